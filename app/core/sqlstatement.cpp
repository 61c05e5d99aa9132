/*
 * Wraps SQLite's C interface behind SqlStatement. sqliteHandle takes the raw connection out of a
 * Qt connection; the constructors prepare the text and, unless PrepareOnly is given, run it at
 * once. run() resets the statement, binds the values and steps to the first row, which next() then
 * hands out without stepping again. value(), textView(), isNull() and integer() read the current
 * row. Each SQLite error becomes a thrown Failure, and the destructor finalises the prepared
 * statement.
 */
#include "sqlstatement.h"

#include "failure.h"

#include <QSqlDriver>
#include <sqlite3.h>

sqlite3 *sqliteHandle(const QSqlDatabase &db)
{
    // database(name, false) in the overload below never opens a connection, so a closed one yields
    // no handle here. The type name is checked before the QVariant's bytes are read as a sqlite3
    // pointer, which turns away other drivers.
    const QVariant handle = db.isOpen() ? db.driver()->handle() : QVariant();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        throw Failure(3704, QStringLiteral("Operation is not allowed when the object is closed."),
                      QStringLiteral("SQLite"));
    sqlite3 *raw = *static_cast<sqlite3 *const *>(handle.constData());
    if (!raw)
        throw Failure(3704, QStringLiteral("Operation is not allowed when the object is closed."),
                      QStringLiteral("SQLite"));
    return raw;
}

sqlite3 *sqliteHandle(const QString &connectionName)
{
    return sqliteHandle(QSqlDatabase::database(connectionName, false));
}

SqlStatement::SqlStatement(const QSqlDatabase &db, const QString &statement, const QVariantList &values)
    : SqlStatement(sqliteHandle(db), statement, values)
{
}

SqlStatement::SqlStatement(sqlite3 *db, const QString &statement, PrepareOnly)
    : m_db(db)
    , m_text(statement)
{
    const QByteArray text = statement.toUtf8();
    // On failure sqlite3_prepare_v2 leaves m_stmt null, so finalising it does nothing. The Failure
    // is built first and thrown after the finalise.
    if (sqlite3_prepare_v2(db, text.constData(), int(text.size()), &m_stmt, nullptr) != SQLITE_OK) {
        const Failure failure = Failure::fromSqlite(db, statement);
        sqlite3_finalize(m_stmt);
        throw failure;
    }
    if (!m_stmt) // only blanks or a comment: nothing to run, and nothing a caller could mean by it
        throw Failure(1, QStringLiteral("The statement is empty."), QStringLiteral("SQLite"));
}

SqlStatement::SqlStatement(sqlite3 *db, const QString &statement, const QVariantList &values)
    : SqlStatement(db, statement, PrepareOnly{})
{
    run(values); // a throw here still finalises: the delegating constructor has completed the object
}

SqlStatement::~SqlStatement()
{
    sqlite3_finalize(m_stmt);
}

// The moved-from object is left with a null m_stmt, so its destructor's sqlite3_finalize does
// nothing and only the new owner finalises the statement.
SqlStatement::SqlStatement(SqlStatement &&other) noexcept
    : m_db(other.m_db)
    , m_stmt(std::exchange(other.m_stmt, nullptr))
    , m_text(std::move(other.m_text))
    , m_hasRow(other.m_hasRow)
    , m_rowPending(other.m_rowPending)
{
}

void SqlStatement::run(const QVariantList &values)
{
    // Resetting and clearing the bindings let a statement that has already run take a new set of
    // values. The count check then refuses, for example, two values for a statement with three
    // "?".
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
    if (values.size() != sqlite3_bind_parameter_count(m_stmt))
        throw Failure(FailureNumber::InvalidArgument,
                      QStringLiteral("The statement takes %1 values, %2 were given.")
                          .arg(sqlite3_bind_parameter_count(m_stmt))
                          .arg(values.size()),
                      QStringLiteral("SQLite"));
    bind(values);
    step();
    // The step above has already moved onto the first row; m_rowPending makes the first next()
    // report that row instead of stepping past it.
    m_rowPending = m_hasRow;
}

void SqlStatement::bind(const QVariantList &values)
{
    // SQLite numbers its placeholders from 1.
    int index = 1;
    for (const QVariant &value : values) {
        int rc = SQLITE_OK;
        switch (value.typeId()) {
        case QMetaType::UnknownType:
        case QMetaType::Nullptr:
            rc = sqlite3_bind_null(m_stmt, index);
            break;
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Char:
        case QMetaType::SChar:
        case QMetaType::UChar:
            // Every integer kind is bound as a 64-bit integer, and a bool as 0 or 1.
            rc = sqlite3_bind_int64(m_stmt, index, value.toLongLong());
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            rc = sqlite3_bind_double(m_stmt, index, value.toDouble());
            break;
        default: {
            // A null text is bound as the zero-length text, never as NULL.
            const QByteArray text = value.toString().toUtf8();
            // SQLITE_TRANSIENT makes SQLite copy the bytes, because text is freed at the end of
            // this case.
            rc = sqlite3_bind_text(m_stmt, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
            break;
        }
        }
        if (rc != SQLITE_OK)
            throw Failure::fromSqlite(m_db, m_text);
        ++index;
    }
}

void SqlStatement::step()
{
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW) {
        m_hasRow = true;
        return;
    }
    m_hasRow = false;
    if (rc != SQLITE_DONE)
        throw Failure::fromSqlite(m_db, m_text);
}

bool SqlStatement::next()
{
    // After the last row m_hasRow is false, and next() keeps returning false without stepping the
    // finished statement again.
    if (m_rowPending) {
        m_rowPending = false;
        return true;
    }
    if (!m_hasRow)
        return false;
    step();
    return m_hasRow;
}

QVariant SqlStatement::value(int column) const
{
    if (!m_hasRow || column < 0 || column >= columnCount())
        return {};
    // SQLite's storage class picks the QVariant type: INTEGER becomes qlonglong, FLOAT becomes
    // double, NULL becomes the invalid QVariant, and text or blob is read as UTF-8 text.
    switch (sqlite3_column_type(m_stmt, column)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_column_int64(m_stmt, column)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(m_stmt, column));
    case SQLITE_NULL:
        return {};
    default: {
        const auto *bytes = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, column));
        return QVariant(QString::fromUtf8(bytes, sqlite3_column_bytes(m_stmt, column)));
    }
    }
}

QByteArrayView SqlStatement::textView(int column) const
{
    if (!m_hasRow || column < 0 || column >= columnCount())
        return QByteArrayView("");
    const auto *bytes = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, column));
    // sqlite3_column_text returns null for a NULL column, which then reads as the empty view, like
    // a missing column.
    if (!bytes)
        return QByteArrayView("");
    return QByteArrayView(bytes, sqlite3_column_bytes(m_stmt, column));
}

bool SqlStatement::isNull(int column) const
{
    // With no current row, or a column outside the row, the column counts as null.
    return !m_hasRow || column < 0 || column >= columnCount() || sqlite3_column_type(m_stmt, column) == SQLITE_NULL;
}

qint64 SqlStatement::integer(int column) const
{
    if (!m_hasRow || column < 0 || column >= columnCount())
        return 0;
    return sqlite3_column_int64(m_stmt, column);
}

int SqlStatement::columnCount() const
{
    return sqlite3_column_count(m_stmt);
}

QStringList SqlStatement::columnNames() const
{
    QStringList names;
    for (int i = 0; i < columnCount(); ++i)
        names << QString::fromUtf8(sqlite3_column_name(m_stmt, i));
    return names;
}
