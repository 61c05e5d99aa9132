#pragma once

#include <QString>
#include <exception>

class QSqlError;
struct sqlite3;

// The one kind of failure the program raises. It carries what the error report shows:
// a number, a description and the name of the component that failed.
// Most failures are the program's or the system's and go to the error report with their number and procedure.
// A failure that is the user's input (a file of the wrong kind chosen, a workbook protected with a password) is
// no fault to report: the user is told its description in a plain box.
class Failure : public std::exception
{
public:
    Failure(qint64 number, QString description, QString source = QStringLiteral("KanvoroList"));

    // A refusal of what the user gave, told in the user's words.
    static Failure usersInput(qint64 number, QString description);
    Failure asUsersInput() const;
    bool isUsersInput() const { return m_usersInput; }

    // SQLite's result code and message, with the source "SQLite".
    static Failure fromSql(const QSqlError &error);
    // The last failure of a SQLite connection, with the source "SQLite"; the statement that failed, when
    // given, goes to the log rather than into the report the user sees.
    static Failure fromSqlite(sqlite3 *db, const QString &statement = {});

    qint64 number() const { return m_number; }
    const QString &description() const { return m_description; }
    const QString &source() const { return m_source; }
    const char *what() const noexcept override;

private:
    qint64 m_number;
    QString m_description;
    QString m_source;
    QByteArray m_what;
    bool m_usersInput = false;
};

// Numbers of our own failures, chosen to match the classic run-time error numbers users may know.
namespace FailureNumber {
constexpr qint64 InvalidArgument = 5;
constexpr qint64 Overflow = 6;
constexpr qint64 TypeMismatch = 13;
constexpr qint64 FileNotFound = 53;
constexpr qint64 FileIo = 57;
constexpr qint64 PathNotFound = 76;
constexpr qint64 InternalError = 51;
}
