/*
 * Direct C-API loops that set a floor for the program's own work. They read rows with one prepared
 * sqlite3 statement, write HTML, XML and xlsx lists, split names and CSV, compute statistics,
 * match case-folded titles, read back an xlsx sheet and bulk-insert rows. stepRows is the shared
 * reader: each caller passes a callback that turns one row's column views into output, and those
 * views last only until the next step. The HTML and XML writers map stored values through
 * shownValues and genreNames, then write through BufferedFile, which writes one-megabyte pieces
 * and the remainder when it is destroyed. RowInserter keeps one INSERT prepared inside a
 * transaction that commits on destruction.
 */
#include "cfloors.h"

#include "genreorder.h"

#include <QFile>
#include <algorithm>
#include <array>
#include <unordered_map>
#include <unordered_set>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <memory>
#include <minizip/unzip.h>
#include <sqlite3.h>
#include <xlsxwriter.h>

namespace {

// Bytes gathered in memory and handed to the file a megabyte at a time, as any fast writer does.
class BufferedFile
{
public:
    explicit BufferedFile(const QString &target)
        : m_file(std::fopen(QFile::encodeName(target).constData(), "wb"))
    {
        if (!m_file)
            qFatal("The floor cannot write %s", qUtf8Printable(target));
        // The reserve is a quarter above one piece, so an append that crosses the threshold
        // usually fits before the flush.
        m_bytes.reserve(kPiece + kPiece / 4);
    }
    ~BufferedFile()
    {
        // Bytes not yet flushed are written here, so the file is complete only once the object is
        // destroyed.
        flush();
        std::fclose(m_file);
    }
    BufferedFile(const BufferedFile &) = delete;
    BufferedFile &operator=(const BufferedFile &) = delete;

    void append(const char *text, size_t size)
    {
        m_bytes.append(text, size);
        // A flush happens once at least one piece has gathered. A single large append is written
        // whole, so a write can exceed kPiece.
        if (m_bytes.size() >= kPiece)
            flush();
    }

private:
    // 1 << 20 is 1048576 bytes.
    static constexpr size_t kPiece = 1 << 20;
    void flush()
    {
        // A short write is only logged, and the buffer is cleared either way.
        if (std::fwrite(m_bytes.data(), 1, m_bytes.size(), m_file) != m_bytes.size())
            qCritical("The floor could not write its file.");
        m_bytes.clear();
    }
    FILE *m_file;
    std::string m_bytes;
};

void put(BufferedFile &file, const char *text, size_t size)
{
    file.append(text, size);
}

// N counts the literal's terminating NUL, so "<tr>\r\n" with N = 7 writes 6 bytes.
template <size_t N>
void put(BufferedFile &file, const char (&text)[N])
{
    file.append(text, N - 1);
}

// The markup's characters as entities, runs of plain bytes written whole.
void putEscaped(BufferedFile &file, QByteArrayView value, bool apostrophe)
{
    // plain marks the start of the bytes not yet written. For "a<b" the loop writes "a", then
    // "&lt;", and after the loop writes "b".
    const char *plain = value.data();
    const char *end = value.data() + value.size();
    for (const char *c = plain; c < end; ++c) {
        const char *entity = nullptr;
        switch (*c) {
        case '&': entity = "&amp;"; break;
        case '<': entity = "&lt;"; break;
        case '>': entity = "&gt;"; break;
        case '"': entity = "&quot;"; break;
        // The apostrophe becomes an entity only when asked, which is the XML writer's case. The
        // HTML writer leaves it as it is.
        case '\'': entity = apostrophe ? "&apos;" : nullptr; break;
        default: break;
        }
        if (!entity)
            continue;
        put(file, plain, size_t(c - plain));
        put(file, entity, std::strlen(entity));
        plain = c + 1;
    }
    put(file, plain, size_t(end - plain));
}

}

RawCatalogue::RawCatalogue(const QString &path)
{
    // The file is opened read-write without SQLITE_OPEN_CREATE, so a missing catalogue fails and
    // ends the bench.
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        qFatal("The floor cannot open %s: %s", qUtf8Printable(path), sqlite3_errmsg(m_db));
}

RawCatalogue::~RawCatalogue()
{
    sqlite3_close(m_db);
}

bool stepRows(sqlite3 *db, const QByteArray &sql, const RawRow &row)
{
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &stmt, nullptr) != SQLITE_OK) {
        qCritical("The floor cannot prepare: %s", sqlite3_errmsg(db));
        return false;
    }
    const int count = sqlite3_column_count(stmt);
    // One vector of views is reused for every row. Each view points into sqlite's memory, which
    // the next step may replace, so a callback must copy anything it keeps.
    std::vector<QByteArrayView> columns(static_cast<size_t>(count));
    int stepped = SQLITE_ROW;
    while ((stepped = sqlite3_step(stmt)) == SQLITE_ROW) {
        for (int i = 0; i < count; ++i) {
            const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(stmt, i));
            // A NULL column has no text pointer and becomes an empty view.
            columns[size_t(i)] = QByteArrayView(text, text ? sqlite3_column_bytes(stmt, i) : 0);
        }
        row(columns);
    }
    sqlite3_finalize(stmt);
    // The loop ends on SQLITE_DONE or on an error. Rows stepped before an error have already
    // reached the callback, even though false is returned.
    if (stepped != SQLITE_DONE)
        qCritical("The floor's statement failed: %s", sqlite3_errmsg(db));
    return stepped == SQLITE_DONE;
}

namespace {

// The genres' names by stored position, read once per list as the program reads them.
std::vector<QByteArray> genreNames(sqlite3 *db)
{
    std::vector<QByteArray> names;
    // Names are trimmed and indexed by their place in the rows that genreListSql returns, and
    // genre positions are looked up in that order.
    stepRows(db, genreListSql().toUtf8(), [&](const std::vector<QByteArrayView> &c) { names.emplace_back(c[0].trimmed().toByteArray()); });
    return names;
}

// Each field's value as the lists show it; `genreText` holds the names of the genre field.
void shownValues(const std::vector<QByteArrayView> &columns, const std::vector<ListCell> &cells,
                 const std::vector<QByteArray> &genres, std::string &genreText, std::vector<QByteArrayView> &values)
{
    // The star text is indexed by the rating code: 0 shows "5", 4 shows "1" and 5 shows "".
    static const char *const stars[] = {"5", "4", "3", "2", "1", ""};
    // values has one entry per cell, so any further column of the SELECT, such as the trailing
    // title, is never shown.
    values.resize(cells.size());
    for (size_t i = 0; i < cells.size(); ++i) {
        const QByteArrayView stored = columns[i].trimmed();
        switch (cells[i]) {
        case ListCell::Plain: values[i] = stored; break;
        // A stored favourite of 0 shows "*"; any other value shows nothing.
        case ListCell::Favourite: values[i] = stored == "0" ? "*" : ""; break;
        case ListCell::Rating:
            // Only a single digit from 0 to 5 is mapped. Any other text is shown as stored.
            values[i] = stored.size() == 1 && stored[0] >= '0' && stored[0] <= '5' ? stars[stored[0] - '0'] : stored;
            break;
        case ListCell::Genres:
            genreText.clear();
            for (const char *g = stored.data(), *end = g + stored.size(); g < end;) {
                const char *comma = std::find(g, end, ',');
                const QByteArrayView item = QByteArrayView(g, comma - g).trimmed();
                // An item counts only if it has 1 to 9 digits; the cap keeps position far from
                // overflow. With names [Action, Comedy, Drama, Horror], "0, 3" shows "Action,
                // Horror".
                bool whole = !item.isEmpty() && item.size() < 10;
                size_t position = 0;
                for (const char digit : item) {
                    whole = whole && digit >= '0' && digit <= '9';
                    position = position * 10 + size_t(digit - '0');
                }
                // A position past the list, or one whose name is empty, is dropped with no
                // separator added.
                if (whole && position < genres.size() && !genres[position].isEmpty()) {
                    if (!genreText.empty())
                        genreText += ", ";
                    genreText.append(genres[position].constData(), size_t(genres[position].size()));
                }
                g = comma + 1;
            }
            // The view points into genreText, which is rebuilt for the next row, so the row's
            // writer uses it before then.
            values[i] = QByteArrayView(genreText.data(), qsizetype(genreText.size()));
            break;
        }
    }
}

}

void writeHtmlRows(sqlite3 *db, const QByteArray &sql, const QString &target, const std::vector<ListCell> &cells,
                   bool numbering)
{
    const std::vector<QByteArray> genres = genreNames(db);
    BufferedFile out(target);
    long long index = 0;
    // A long long needs at most 20 characters, so 24 bytes hold it with its NUL.
    char number[24];
    std::string genreText;
    std::vector<QByteArrayView> values;
    const auto cell = [&out](const char *rowClass, QByteArrayView value) {
        put(out, "    <td class=\"");
        // Both row classes, content_bg1 and content_bg2, are exactly 11 bytes long.
        put(out, rowClass, 11);
        put(out, "\" height=\"20\"><p class=\"content_text\">");
        putEscaped(out, value, false);
        put(out, "</p></td>\r\n");
    };
    stepRows(db, sql, [&](const std::vector<QByteArrayView> &columns) {
        shownValues(columns, cells, genres, genreText, values);
        // Rows alternate classes, and the first row (index 0) gets content_bg2.
        const char *rowClass = index % 2 == 0 ? "content_bg2" : "content_bg1";
        put(out, "<tr>\r\n");
        if (numbering)
            cell(rowClass, QByteArrayView(number, qsizetype(std::snprintf(number, sizeof number, "%lld", index + 1))));
        for (const QByteArrayView value : values)
            cell(rowClass, value);
        put(out, "</tr>\r\n");
        ++index;
    });
}

void writeXmlRows(sqlite3 *db, const QByteArray &sql, const QString &target, const std::vector<ListCell> &cells,
                  const std::vector<QByteArray> &elements, bool numbering)
{
    const std::vector<QByteArray> genres = genreNames(db);
    BufferedFile out(target);
    long long index = 0;
    // The longest line is 12 bytes of indent and <no>, 20 digits and 7 bytes of closing tag, which
    // is 39 bytes plus the NUL.
    char number[48];
    std::string genreText;
    std::vector<QByteArrayView> values;
    stepRows(db, sql, [&](const std::vector<QByteArrayView> &columns) {
        shownValues(columns, cells, genres, genreText, values);
        put(out, "    <anime>\r\n");
        // The pre-increment numbers the first row 1.
        if (numbering)
            put(out, number, size_t(std::snprintf(number, sizeof number, "        <no>%lld</no>\r\n", ++index)));
        // Values and element names are paired up to the shorter of the two lists.
        for (size_t i = 0; i < values.size() && i < elements.size(); ++i) {
            const QByteArray &element = elements[i];
            put(out, "        <");
            put(out, element.constData(), size_t(element.size()));
            put(out, ">");
            putEscaped(out, values[i], true);
            put(out, "</");
            put(out, element.constData(), size_t(element.size()));
            put(out, ">\r\n");
        }
        put(out, "    </anime>\r\n");
    });
}

void writeXlsxRows(sqlite3 *db, const QByteArray &sql, const QString &target, const QStringList &captions,
                   const std::vector<bool> &numbers, bool numbering)
{
    lxw_workbook_options options{};
    // In constant-memory mode libxlsxwriter writes each row out once the next one starts, so cells
    // go in strictly row by row, as they do here.
    options.constant_memory = LXW_TRUE;
    lxw_workbook *workbook = workbook_new_opt(QFile::encodeName(target).constData(), &options);
    lxw_worksheet *sheet = workbook ? workbook_add_worksheet(workbook, nullptr) : nullptr;
    lxw_format *bold = workbook ? workbook_add_format(workbook) : nullptr;
    if (!sheet || !bold)
        qFatal("The floor cannot start a workbook");
    format_set_bold(bold);
    // With numbering, every data column shifts one place right to make room for "No".
    const lxw_col_t first = numbering ? 1 : 0;
    if (numbering)
        worksheet_write_string(sheet, 0, 0, "No", bold);
    for (int i = 0; i < captions.size(); ++i)
        worksheet_write_string(sheet, 0, lxw_col_t(first + i), captions.at(i).toUtf8().constData(), bold);
    // Row 0 is the heading. The first data row is 1, which is also its number.
    lxw_row_t row = 0;
    std::string cell;
    stepRows(db, sql, [&](const std::vector<QByteArrayView> &columns) {
        ++row;
        if (numbering)
            worksheet_write_number(sheet, row, 0, double(row), nullptr);
        // Every column of the SELECT is written from its raw stored text, without the shown-value
        // mapping of the HTML and XML lists.
        for (size_t i = 0; i < columns.size(); ++i) {
            const lxw_col_t column = lxw_col_t(first + i);
            cell.assign(columns[i].data(), size_t(columns[i].size()));
            char *end = nullptr;
            const long long value = cell.empty() ? 0 : std::strtoll(cell.c_str(), &end, 10);
            // A column marked numeric becomes a number only if strtoll used the whole text. "12"
            // is written as 12, but "12a" and an empty cell, which leaves end null, are written as
            // text.
            if (i < numbers.size() && numbers[i] && end && *end == '\0')
                worksheet_write_number(sheet, row, column, double(value), nullptr);
            else
                worksheet_write_string(sheet, row, column, cell.c_str(), nullptr);
        }
    });
    // workbook_close writes the file and frees the workbook, the sheet and the format.
    if (workbook_close(workbook) != LXW_NO_ERROR)
        qCritical("The floor could not write %s", qUtf8Printable(target));
}

// For "[Grp] Title_01 (1080p).mkv" the count is 5: [Grp], Title, 01, (1080p) and mkv. Blanks,
// underscores and dots are stepped over one at a time.
qsizetype splitNameTokens(const QStringList &names)
{
    qsizetype tokens = 0;
    for (const QString &name : names) {
        const QChar *c = name.constData();
        const QChar *end = c + name.size();
        while (c < end) {
            char16_t close = 0;
            switch (c->unicode()) {
            case u'[': close = u']'; break;
            case u'(': close = u')'; break;
            // The CJK lenticular brackets 【 and 】 pair like the square and round brackets.
            case u'\u3010': close = u'\u3011'; break;
            default: break;
            }
            if (close) {
                // An unclosed bracket runs to the end of the name and still counts as one token.
                while (++c < end && c->unicode() != close) {
                }
                ++tokens;
                if (c < end)
                    ++c;
                continue;
            }
            // A plain token: up to the next blank, separator or opening bracket.
            const QChar *start = c;
            while (c < end && c->unicode() != u' ' && c->unicode() != u'_' && c->unicode() != u'.'
                   && c->unicode() != u'[' && c->unicode() != u'(' && c->unicode() != u'\u3010')
                ++c;
            if (c > start)
                ++tokens;
            else
                ++c;
        }
    }
    return tokens;
}

qsizetype splitCsvFields(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("The floor cannot read %s", qUtf8Printable(path));
    // The file is read in 1 MiB pieces. The quote state carries across pieces, so a quoted field
    // split between two reads stays quoted.
    static constexpr qint64 kPiece = 1 << 20;
    std::vector<char> buffer(static_cast<size_t>(kPiece));
    qsizetype fields = 0;
    bool quoted = false;
    qint64 read = 0;
    // Where each field of the row ends, as any reader must know to hand the fields on.
    std::vector<const char *> ends;
    while ((read = file.read(buffer.data(), kPiece)) > 0) {
        for (const char *c = buffer.data(), *end = c + read; c < end; ++c) {
            if (*c == '"') {
                // A doubled quote "" toggles twice, so an escaped quote leaves the state
                // unchanged.
                quoted = !quoted;
            } else if (!quoted && *c == ',') {
                // Only the count of these pointers is used; the bytes they point to are never read
                // back.
                ends.push_back(c);
            } else if (!quoted && *c == '\n') {
                ends.push_back(c);
                // For a,"b,c" followed by a newline, the first comma and the newline end fields.
                // The comma inside quotes does not, so the row adds 2.
                fields += qsizetype(ends.size());
                ends.clear();
            }
        }
    }
    // Field ends after the last newline belong to a row that no newline closed and are added here.
    return fields + qsizetype(ends.size());
}

qint64 countStatsInOnePass(sqlite3 *db)
{
    struct Totals
    {
        qint64 titles = 0, episodes = 0, downloaded = 0, copied = 0, favourites = 0, unrated = 0;
    } totals;
    std::unordered_map<qint64, qint64> byStatus, byCategory, byGenre;
    std::array<qint64, 6> byRating{};
    std::unordered_map<std::string, qint64> bySelection;
    // atoll skips leading blanks, and empty text counts as 0.
    const auto number = [](QByteArrayView text) { return text.isEmpty() ? 0 : std::atoll(std::string(text.data(), size_t(text.size())).c_str()); };
    stepRows(db,
             "SELECT EPITOTAL, EPIDL, EPICOPIED, FAVOURITE, RATING, STATUS, ANIMECATG, ANIMEGENRE, OPTIONAL01 "
             "FROM ANIME",
             [&](const std::vector<QByteArrayView> &c) {
                 ++totals.titles;
                 totals.episodes += number(c[0]);
                 totals.downloaded += number(c[1]);
                 totals.copied += number(c[2]);
                 // A stored FAVOURITE of 0 counts as a favourite, matching the "*" in the lists.
                 totals.favourites += number(c[3]) == 0 ? 1 : 0;
                 const qint64 rating = c[4].isEmpty() ? -1 : number(c[4]);
                 if (rating < 0 || rating > 4)
                     ++totals.unrated;
                 // Codes 0 to 4 land in slot 5 - code, so "2" goes to slot 3. An empty rating, 5
                 // or any other value goes to slot 0 and counts as unrated.
                 ++byRating[rating >= 0 && rating <= 4 ? size_t(5 - rating) : 0];
                 ++byStatus[number(c[5])];
                 ++byCategory[number(c[6])];
                 // Each comma-separated genre position is counted. An empty genre field adds
                 // nothing.
                 for (const char *g = c[7].data(), *end = g + c[7].size(); g < end;) {
                     const char *comma = std::find(g, end, ',');
                     ++byGenre[number(QByteArrayView(g, comma - g))];
                     g = comma + 1;
                 }
                 const QByteArrayView selection = c[8].trimmed();
                 ++bySelection[std::string(selection.data(), size_t(selection.size()))];
             });
    // The charts' names, each table read once.
    qsizetype names = 0;
    for (const char *sql : {"SELECT STATUS, DESCRIPTION FROM STATUS", "SELECT CATEGORY, DESCRIPTION FROM CATEGORY",
                            "SELECT DESCRIPTION FROM GENRE ORDER BY DESCRIPTION, GENRE, rowid",
                            "SELECT LINENUM, DESCRIPTION FROM OPTIONALVALUE WHERE OPTIONAL = 0"})
        stepRows(db, sql, [&](const std::vector<QByteArrayView> &) { ++names; });
    return names >= 0 ? totals.titles : 0;
}

void foldAscii(std::string &text)
{
    for (char &c : text)
        c = (c >= 'A' && c <= 'Z') ? char(c + 32) : c;
}

qint64 countTitlesNamed(sqlite3 *db, const std::vector<std::string> &wanted)
{
    // The set holds `wanted` exactly as passed, so callers fold the names first, as foldedTitles
    // does.
    std::unordered_set<std::string> folded(wanted.begin(), wanted.end());
    qint64 found = 0;
    std::string title;
    stepRows(db, "SELECT ANIMETITLE FROM ANIME", [&](const std::vector<QByteArrayView> &c) {
        title.assign(c[0].data(), size_t(c[0].size()));
        foldAscii(title);
        // Each matching row counts, so a title stored twice counts twice.
        found += folded.count(title) ? 1 : 0;
    });
    return found;
}

namespace {

// The sheet part of the workbook, unpacked whole.
QByteArray firstSheetPart(const QString &path)
{
    unzFile zip = unzOpen64(QFile::encodeName(path).constData());
    if (!zip)
        qFatal("The floor cannot open %s", qUtf8Printable(path));
    QByteArray part;
    unz_file_info64 info{};
    if (unzLocateFile(zip, "xl/worksheets/sheet1.xml", 0) == UNZ_OK
        && unzGetCurrentFileInfo64(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) == UNZ_OK
        && unzOpenCurrentFile(zip) == UNZ_OK) {
        // The whole part is read into memory in one go. A short read, a missing part or a failed
        // open leaves it empty, and readXlsxRows then reports 0 rows.
        part.resize(qsizetype(info.uncompressed_size));
        if (unzReadCurrentFile(zip, part.data(), unsigned(part.size())) != int(part.size()))
            part.clear();
        unzCloseCurrentFile(zip);
    }
    unzClose(zip);
    return part;
}

// The five entities XML writes, turned back into characters in place.
void unescapeInPlace(QByteArray &text)
{
    if (!text.contains('&'))
        return;
    // &amp; goes last, so "&amp;lt;" becomes "&lt;" and not "<".
    text.replace("&lt;", "<").replace("&gt;", ">").replace("&quot;", "\"").replace("&apos;", "'").replace("&amp;", "&");
}

}

qint64 readXlsxRows(const QString &path, const RawRow &row)
{
    const QByteArray part = firstSheetPart(path);
    const char *c = part.constData();
    const char *end = c + part.size();
    std::vector<QByteArray> cells;
    std::vector<QByteArrayView> views;
    qint64 rows = 0;
    const auto finishRow = [&] {
        // The views point into cells, which stay unchanged until they are cleared after the
        // callback.
        views.assign(cells.begin(), cells.end());
        row(views);
        cells.clear();
        ++rows;
    };
    bool inRow = false;
    // Every cell's text is the content of its <v> or <t>: the writer puts one or the other in each <c>.
    while ((c = static_cast<const char *>(std::memchr(c, '<', size_t(end - c))))) {
        ++c;
        // The heading row counts and is handed on like any other row.
        if (end - c >= 4 && std::memcmp(c, "row ", 4) == 0) {
            if (inRow)
                finishRow();
            inRow = true;
        } else if (end - c >= 2 && (std::memcmp(c, "v>", 2) == 0 || std::memcmp(c, "t>", 2) == 0)) {
            const char *text = c + 2;
            const char *close = static_cast<const char *>(std::memchr(text, '<', size_t(end - text)));
            // Text with no closing '<' ends the scan, and the cells gathered so far still form a
            // final row.
            if (!close)
                break;
            QByteArray cell(text, close - text);
            unescapeInPlace(cell);
            cells.push_back(std::move(cell));
            // The scan resumes at the closing tag's '<'. That tag matches neither test and is
            // passed over.
            c = close;
        }
    }
    // The last row has no following row tag to finish it, so it is finished here.
    if (inRow)
        finishRow();
    return rows;
}

RowInserter::RowInserter(sqlite3 *db, const QByteArray &table, const QList<QByteArray> &columns)
    : m_db(db)
{
    // Table T with columns A and B gives "INSERT INTO T(A, B) VALUES(?, ?)".
    QByteArray sql = "INSERT INTO " + table + '(' + columns.join(", ") + ") VALUES(";
    for (qsizetype i = 0; i < columns.size(); ++i)
        sql += i == 0 ? "?" : ", ?";
    sql += ')';
    if (sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK
        || sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &m_stmt, nullptr) != SQLITE_OK)
        qFatal("The floor cannot insert: %s", sqlite3_errmsg(db));
}

RowInserter::~RowInserter()
{
    // The statement is finalized before COMMIT. A failed commit is only logged.
    sqlite3_finalize(m_stmt);
    if (sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
        qCritical("The floor's commit failed: %s", sqlite3_errmsg(m_db));
}

void RowInserter::insert(const std::vector<QByteArrayView> &values)
{
    for (size_t i = 0; i < values.size(); ++i)
        sqlite3_bind_text(m_stmt, int(i + 1), values[i].data() ? values[i].data() : "", int(values[i].size()),
                          SQLITE_STATIC);
    if (sqlite3_step(m_stmt) != SQLITE_DONE)
        qCritical("The floor's insert failed: %s", sqlite3_errmsg(m_db));
    // reset lets the same prepared statement step again for the next row.
    sqlite3_reset(m_stmt);
}

void insertRows(sqlite3 *db, const QByteArray &table, const QList<QByteArray> &columns, const RowSource &next)
{
    RowInserter inserter(db, table, columns);
    std::vector<QByteArray> values;
    std::vector<QByteArrayView> views;
    // The RowSource fills values until it returns false. The inserter's destructor then commits
    // when this function returns.
    while (next(values)) {
        views.assign(values.begin(), values.end());
        inserter.insert(views);
    }
}

std::vector<std::string> foldedTitles(sqlite3 *db)
{
    std::vector<std::string> titles;
    stepRows(db, "SELECT ANIMETITLE FROM ANIME", [&](const std::vector<QByteArrayView> &c) {
        // emplace_back returns the new string, which is folded in place.
        foldAscii(titles.emplace_back(c[0].data(), size_t(c[0].size())));
    });
    return titles;
}
