#pragma once

#include <QByteArrayView>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

struct sqlite3;
struct sqlite3_stmt;

// The raw SQLite handle of an open connection, for the statement wrapper and for registering functions.
// Throws Failure when the connection is closed or not SQLite.
sqlite3 *sqliteHandle(const QSqlDatabase &db);
sqlite3 *sqliteHandle(const QString &connectionName);

// The one way the program runs SQL: a prepared statement with its values bound to the "?" placeholders
// (a null text is bound as the zero-length text, as the catalogue stores empty texts). It runs as soon as it
// is made, so a write is done when the constructor returns; rows are then read with next()/value().
// Every failure throws Failure with SQLite's code and message; the failing statement goes to the log.
class SqlStatement
{
public:
    SqlStatement(const QSqlDatabase &db, const QString &statement, const QVariantList &values = {});
    SqlStatement(sqlite3 *db, const QString &statement, const QVariantList &values = {});
    // Prepares without running (to learn the columns, or to check a statement); run() runs it.
    struct PrepareOnly {};
    SqlStatement(sqlite3 *db, const QString &statement, PrepareOnly);
    ~SqlStatement();
    SqlStatement(SqlStatement &&other) noexcept;
    SqlStatement(const SqlStatement &) = delete;
    SqlStatement &operator=(const SqlStatement &) = delete;
    SqlStatement &operator=(SqlStatement &&) = delete;

    // Runs the statement (again) with these values: one prepared INSERT serves many rows.
    void run(const QVariantList &values);

    // Moves to the next row; false after the last one.
    bool next();
    QVariant value(int column) const;
    // The current row's column as SQLite holds its text (UTF-8, a number as its digits), without a copy: for
    // readers that stream many rows. Valid until the next next() or run(); NULL and a column outside the row
    // read as the empty view.
    QByteArrayView textView(int column) const;
    bool isNull(int column) const;
    qint64 integer(int column) const;
    int columnCount() const;
    QStringList columnNames() const;

    sqlite3_stmt *handle() const { return m_stmt; }

private:
    void bind(const QVariantList &values);
    void step();

    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_stmt = nullptr;
    QString m_text;
    bool m_hasRow = false;
    bool m_rowPending = false; // the first row is stepped to by the constructor, handed out by next()
};
