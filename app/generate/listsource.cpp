#include "listsource.h"

#include "catalogue.h"
#include "failure.h"

#include <QFile>
#include <sqlite3.h>

QByteArrayView favouriteText(bool isNull, qint64 number)
{
    return (!isNull && number == 0) ? QByteArrayView("*") : QByteArrayView("");
}

QByteArrayView ratingText(QByteArrayView trimmed)
{
    static const char *const shown[] = {"5", "4", "3", "2", "1", ""};
    if (trimmed.size() == 1 && trimmed[0] >= '0' && trimmed[0] <= '5')
        return QByteArrayView(shown[trimmed[0] - '0']);
    return trimmed;
}

QByteArrayView trimBlanks(QByteArrayView text)
{
    const auto blank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && blank(text[start]))
        ++start;
    while (end > start && blank(text[end - 1]))
        --end;
    return text.sliced(start, end - start);
}

void ListSource::CloseDatabase::operator()(sqlite3 *db) const
{
    sqlite3_close_v2(db);
}

void ListSource::FinishStatement::operator()(sqlite3_stmt *statement) const
{
    sqlite3_finalize(statement);
}

ListSource::ListSource(const QString &databasePath, const ListQuery &query, const std::vector<ListField> &fields)
    : m_query(query)
{
    sqlite3 *db = nullptr;
    const int opened = sqlite3_open_v2(QFile::encodeName(databasePath).constData(), &db,
                                       SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    m_db.reset(db);
    if (opened != SQLITE_OK)
        fail();
    // Bounded: another program holding the file locked makes the run fail, never hang.
    sqlite3_busy_timeout(db, 5000);
    // Titles sort in reader order, as in the main list.
    registerTextFunctions(db);

    QStringList columns;
    for (const ListField &field : fields) {
        columns << field.column;
        m_rules.push_back(field.column == QStringLiteral("FAVOURITE") ? Rule::Favourite
                              : field.column == QStringLiteral("RATING") ? Rule::Rating
                                                                         : Rule::Plain);
    }
    m_select = prepare(listStatement(query, columns));
    m_repaired.resize(fields.size() + 1);
    m_row.values.resize(fields.size());
}

ListSource::~ListSource() = default;

void ListSource::fail() const
{
    sqlite3 *db = m_db.get();
    if (!db)
        throw Failure(SQLITE_NOMEM, QStringLiteral("Out of memory"), QStringLiteral("SQLite"));
    throw Failure(sqlite3_extended_errcode(db), QString::fromUtf8(sqlite3_errmsg(db)), QStringLiteral("SQLite"));
}

ListSource::Statement ListSource::prepare(const ListStatement &statement)
{
    sqlite3_stmt *raw = nullptr;
    const QByteArray sql = statement.sql.toUtf8();
    if (sqlite3_prepare_v2(m_db.get(), sql.constData(), int(sql.size()), &raw, nullptr) != SQLITE_OK)
        fail();
    Statement prepared(raw);
    for (int i = 0; i < statement.values.size(); ++i) {
        if (sqlite3_bind_int64(raw, i + 1, statement.values.at(i).toLongLong()) != SQLITE_OK)
            fail();
    }
    return prepared;
}

qint64 ListSource::count()
{
    const Statement counter = prepare(countStatement(m_query));
    if (sqlite3_step(counter.get()) != SQLITE_ROW)
        fail();
    return sqlite3_column_int64(counter.get(), 0);
}

QByteArrayView ListSource::read(int column)
{
    sqlite3_stmt *statement = m_select.get();
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(statement, column));
    if (!text)
        return QByteArrayView("");
    const QByteArrayView stored(text, sqlite3_column_bytes(statement, column));
    if (stored.isValidUtf8())
        return trimBlanks(stored);
    // Bytes that are not UTF-8 (a catalogue written by another tool) would make a list no reader accepts:
    // they are decoded with replacement characters instead.
    QByteArray &repaired = m_repaired[size_t(column)];
    repaired = QString::fromUtf8(stored).toUtf8();
    return trimBlanks(repaired);
}

bool ListSource::next()
{
    sqlite3_stmt *statement = m_select.get();
    const int stepped = sqlite3_step(statement);
    if (stepped == SQLITE_DONE)
        return false;
    if (stepped != SQLITE_ROW)
        fail();
    for (size_t i = 0; i < m_rules.size(); ++i) {
        const int column = int(i);
        switch (m_rules[i]) {
        case Rule::Favourite:
            m_row.values[i] = favouriteText(sqlite3_column_type(statement, column) == SQLITE_NULL,
                                            sqlite3_column_int64(statement, column));
            break;
        case Rule::Rating:
            m_row.values[i] = ratingText(read(column));
            break;
        case Rule::Plain:
            m_row.values[i] = read(column);
            break;
        }
    }
    m_row.title = read(int(m_rules.size()));
    return true;
}
