#include "failure.h"

#include <QSqlError>
#include <QtDebug>
#include <sqlite3.h>

Failure::Failure(qint64 number, QString description, QString source)
    : m_number(number)
    , m_description(std::move(description))
    , m_source(std::move(source))
    , m_what(m_description.toUtf8())
{
}

Failure Failure::usersInput(qint64 number, QString description)
{
    return Failure(number, std::move(description)).asUsersInput();
}

Failure Failure::asUsersInput() const
{
    Failure refusal = *this;
    refusal.m_usersInput = true;
    return refusal;
}

Failure Failure::fromSql(const QSqlError &error)
{
    bool ok = false;
    qint64 code = error.nativeErrorCode().toLongLong(&ok);
    if (!ok || code == 0)
        code = 1; // SQLITE_ERROR: a failure must never look like success in the report
    QString text = error.databaseText();
    if (text.isEmpty())
        text = error.text();
    return Failure(code, text, QStringLiteral("SQLite"));
}

Failure Failure::fromSqlite(sqlite3 *db, const QString &statement)
{
    int code = db ? sqlite3_errcode(db) : SQLITE_MISUSE;
    if (code == SQLITE_OK)
        code = SQLITE_ERROR; // a failure must never look like success in the report
    const QString message = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("no connection");
    // An interrupted statement was stopped on purpose (a newer request, a write waiting): nothing to log.
    if (!statement.isEmpty() && code != SQLITE_INTERRUPT)
        qWarning().noquote() << "SQLite failed:" << message << "in:" << statement;
    return Failure(code, message, QStringLiteral("SQLite"));
}

const char *Failure::what() const noexcept
{
    return m_what.constData();
}
