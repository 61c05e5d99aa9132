/*
 * Streams a list's titles from the catalogue one row at a time. The constructor opens a read-only
 * connection of its own and picks a value rule for each requested field. It reads the genre names
 * once when a field shows genres, and prepares the SELECT that listStatement builds. next() then
 * steps that SELECT and fills the one ListRow with views shaped by the rules. Those views may
 * point into m_repaired or m_genreText, which the next row overwrites, so a row lasts only until
 * the next call of next().
 */
#include "listsource.h"

#include "catalogue.h"
#include "failure.h"
#include "genreorder.h"

#include <QFile>
#include <sqlite3.h>

QByteArrayView favouriteText(bool isNull, qint64 number)
{
    // Only a stored 0 marks a favourite; a null never marks one, whatever number it reads as.
    return (!isNull && number == 0) ? QByteArrayView("*") : QByteArrayView("");
}

QByteArrayView ratingText(QByteArrayView trimmed)
{
    // Indexed by the code, so '0' gives "5", '4' gives "1" and '5' gives the empty text. A longer
    // value such as "10" is returned as it stands.
    static const char *const shown[] = {"5", "4", "3", "2", "1", ""};
    if (trimmed.size() == 1 && trimmed[0] >= '0' && trimmed[0] <= '5')
        return QByteArrayView(shown[trimmed[0] - '0']);
    return trimmed;
}

QByteArrayView trimBlanks(QByteArrayView text)
{
    // Blanks are the space and the controls from tab to carriage return. A value of only blanks
    // comes back empty once start meets end.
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

ListSource::ListSource(const QString &databasePath, const ListQuery &query, const std::vector<ListField> &fields)
    : m_query(query)
{
    sqlite3 *db = nullptr;
    const int opened = sqlite3_open_v2(QFile::encodeName(databasePath).constData(), &db,
                                       SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    // The handle is owned before the result is checked, since SQLite can hand back a handle on a
    // failed open and that handle still needs closing. A null handle means none could be
    // allocated.
    m_db.reset(db);
    if (!db)
        throw Failure(SQLITE_NOMEM, QStringLiteral("Out of memory"), QStringLiteral("SQLite"));
    if (opened != SQLITE_OK)
        throw Failure::fromSqlite(db);
    // Bounded: another program holding the file locked makes the run fail, never hang.
    sqlite3_busy_timeout(db, 5000);
    // Titles sort in reader order, as in the main list.
    registerTextFunctions(db);

    QStringList columns;
    for (const ListField &field : fields) {
        columns << field.column;
        // Rules are kept in field order, so rule i applies to result column i.
        m_rules.push_back(field.column == QStringLiteral("FAVOURITE")    ? Rule::Favourite
                              : field.column == QStringLiteral("RATING")     ? Rule::Rating
                              : field.column == QStringLiteral("ANIMEGENRE") ? Rule::Genres
                                                                              : Rule::Plain);
    }
    // Genre names are read only when a field shows genres, and are kept trimmed and by position
    // for genreNames to index.
    if (std::find(m_rules.begin(), m_rules.end(), Rule::Genres) != m_rules.end()) {
        SqlStatement genres(db, genreListSql());
        while (genres.next())
            m_genres.push_back(genres.value(0).toString().trimmed().toUtf8());
    }
    const ListStatement select = listStatement(query, columns);
    m_select.emplace(db, select.sql, select.values);
    // There is one repair buffer per field plus one for the title at index fields.size(), so two
    // repaired values of one row never share storage.
    m_repaired.resize(fields.size() + 1);
    m_row.values.resize(fields.size());
}

ListSource::~ListSource() = default;

qint64 ListSource::count()
{
    // The count's WHERE comes from the same query as the SELECT, so the two agree on which titles
    // the list holds.
    const ListStatement counted = titleCountStatement(m_query);
    SqlStatement counter(m_db.get(), counted.sql, counted.values);
    if (!counter.next())
        throw Failure(FailureNumber::InvalidArgument, QStringLiteral("The count of the list's titles gave no row."),
                      QStringLiteral("SQLite"));
    return counter.integer(0);
}

QByteArrayView ListSource::read(int column)
{
    const QByteArrayView stored = m_select->textView(column);
    if (stored.isValidUtf8())
        return trimBlanks(stored);
    // Bytes that are not UTF-8 (a catalogue written by another tool) would make a list no reader accepts:
    // they are decoded with replacement characters instead.
    QByteArray &repaired = m_repaired[size_t(column)];
    repaired = QString::fromUtf8(stored).toUtf8();
    return trimBlanks(repaired);
}

QByteArrayView ListSource::genreNames(int column)
{
    m_genreText.clear();
    const QByteArrayView stored = m_select->textView(column);
    // Read by hand, a digit at a time: every title of a list passes here. An item that is not a whole number
    // (or is too large to be a position) names no genre.
    size_t position = 0;
    bool digits = false;
    bool valid = true;
    // The loop runs one place past the end and reads a comma there, so the last item is closed
    // like the others.
    for (qsizetype i = 0; i <= stored.size(); ++i) {
        const char c = i < stored.size() ? stored[i] : ',';
        if (c >= '0' && c <= '9') {
            position = position * 10 + size_t(c - '0');
            // Once the number reaches the genre count, the item stays invalid until its comma, so
            // a long run of digits never indexes past the list.
            valid = valid && position < m_genres.size();
            digits = true;
        } else if (c == ',') {
            // Example with genres {A, "", C}: "0, 1,2,x" gives "A, C". Position 1 names an empty
            // genre, and x has no digits.
            if (digits && valid && !m_genres[position].isEmpty()) {
                if (!m_genreText.isEmpty())
                    m_genreText += ", ";
                m_genreText += m_genres[position];
            }
            position = 0;
            digits = false;
            valid = true;
        } else if (c != ' ') {
            valid = false;
        }
    }
    return m_genreText;
}

bool ListSource::next()
{
    if (!m_select->next())
        return false;
    for (size_t i = 0; i < m_rules.size(); ++i) {
        const int column = int(i);
        switch (m_rules[i]) {
        case Rule::Favourite:
            m_row.values[i] = favouriteText(m_select->isNull(column), m_select->integer(column));
            break;
        case Rule::Rating:
            m_row.values[i] = ratingText(read(column));
            break;
        case Rule::Genres:
            m_row.values[i] = genreNames(column);
            break;
        case Rule::Plain:
            m_row.values[i] = read(column);
            break;
        }
    }
    // The title is read from the column after the fields, the one listStatement appends.
    m_row.title = read(int(m_rules.size()));
    return true;
}
