#include "sql.h"

#include "failure.h"

#include <QSqlError>

QSqlQuery runSql(const QSqlDatabase &db, const QString &statement, const QVariantList &values)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.prepare(statement))
        throw Failure::fromSql(query.lastError());
    for (const QVariant &value : values) {
        // A null text would be stored as NULL; the catalogue stores an empty text as the zero-length text.
        if (value.typeId() == QMetaType::QString && value.toString().isNull())
            query.addBindValue(QStringLiteral(""));
        else
            query.addBindValue(value);
    }
    if (!query.exec())
        throw Failure::fromSql(query.lastError());
    return query;
}

QVariant scalar(const QSqlDatabase &db, const QString &statement, const QVariantList &values)
{
    QSqlQuery query = runSql(db, statement, values);
    return query.next() ? query.value(0) : QVariant();
}

QString escapeLike(const QString &text)
{
    QString escaped;
    escaped.reserve(text.size());
    for (const QChar c : text) {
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
    if (m_open)
        m_db.rollback();
}

void ScopedTransaction::commit()
{
    if (!m_db.commit())
        throw Failure::fromSql(m_db.lastError());
    m_open = false;
}
