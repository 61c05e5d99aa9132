/*
 * Small helpers over SqlStatement: running a statement in one call, reading a single value,
 * escaping LIKE patterns, and tying a transaction to a C++ scope.
 */
#include "sql.h"

#include "failure.h"

#include <QSqlError>

SqlStatement runSql(const QSqlDatabase &db, const QString &statement, const QVariantList &values)
{
    return SqlStatement(db, statement, values);
}

QVariant scalar(const QSqlDatabase &db, const QString &statement, const QVariantList &values)
{
    SqlStatement query(db, statement, values);
    // next() hands out the row the constructor already stepped to, so no second step is run.
    return query.next() ? query.value(0) : QVariant();
}

QString escapeLike(const QString &text)
{
    QString escaped;
    escaped.reserve(text.size());
    for (const QChar c : text) {
        // Each wildcard, and the escape character itself, gets a backslash in front: "5%_a"
        // becomes "5\%\_a".
        if (c == u'\\' || c == u'%' || c == u'_')
            escaped += u'\\';
        escaped += c;
    }
    return escaped;
}

ScopedTransaction::ScopedTransaction(QSqlDatabase db)
    : m_db(std::move(db))
{
    if (!m_db.transaction())
        throw Failure::fromSql(m_db.lastError());
    m_open = true;
}

ScopedTransaction::~ScopedTransaction()
{
    // This also runs when commit() threw, since m_open then stays true and the transaction is
    // rolled back.
    if (m_open)
        m_db.rollback();
}

void ScopedTransaction::commit()
{
    if (!m_db.commit())
        throw Failure::fromSql(m_db.lastError());
    m_open = false;
}
