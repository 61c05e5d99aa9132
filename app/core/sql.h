#pragma once

#include "sqlstatement.h"

#include <QSqlDatabase>
#include <QVariantList>

// Runs one statement with its values bound to the "?" placeholders. A failure throws Failure with
// SQLite's result code and message. The returned statement is positioned before its first row.
SqlStatement runSql(const QSqlDatabase &db, const QString &statement, const QVariantList &values = {});

// The first column of the first row, or an invalid QVariant when there is no row.
QVariant scalar(const QSqlDatabase &db, const QString &statement, const QVariantList &values = {});

// Escapes the LIKE wildcards of a text so it matches itself; pair with ESCAPE '\'.
QString escapeLike(const QString &text);

// Holds a transaction that rolls back unless committed, whatever way the scope is left.
class ScopedTransaction
{
public:
    explicit ScopedTransaction(QSqlDatabase db);
    ~ScopedTransaction();
    ScopedTransaction(const ScopedTransaction &) = delete;
    ScopedTransaction &operator=(const ScopedTransaction &) = delete;

    void commit();

private:
    QSqlDatabase m_db;
    bool m_open = false;
};
