#include "titleimport.h"

#include "animeid.h"
#include "failure.h"
#include "importfields.h"
#include "othernames.h"
#include "sheetreader.h"
#include "sql.h"
#include "texthelpers.h"
#include "valuelists.h"

#include <QScopeGuard>
#include <QSet>

#include <QLocale>
#include <algorithm>
#include <cmath>

namespace {

// Every column a new title fills besides its key and genres, with what it gets when the sheet gives it nothing.
struct Default
{
    QString column;
    QVariant value;
};

const QList<Default> &newTitleColumns()
{
    static const QList<Default> columns = [] {
        QList<Default> list{
            {QStringLiteral("ANIMETITLE"), QStringLiteral("")}, {QStringLiteral("FAVOURITE"), 1},
            {QStringLiteral("RATING"), 5},                      {QStringLiteral("EPITOTAL"), 0},
            {QStringLiteral("EPIDL"), 0},                       {QStringLiteral("EPICOPIED"), 0},
            {QStringLiteral("ANIMECATG"), 0},                   {QStringLiteral("STATUS"), 0},
            {QStringLiteral("COMMENT"), QStringLiteral("")},
        };
        for (int field = 1; field <= 10; ++field)
            list.append({QStringLiteral("OPTIONAL%1").arg(field, 2, 10, QLatin1Char('0')), QStringLiteral("")});
        return list;
    }();
    return columns;
}

QString insertStatement()
{
    QStringList names;
    for (const Default &column : newTitleColumns())
        names << column.column;
    return QStringLiteral("INSERT INTO ANIME(ANIMEID, ANIMEGENRE, ") + names.join(QStringLiteral(", "))
        + QStringLiteral(") VALUES(?, ?") + QStringLiteral(", ?").repeated(names.size()) + u')';
}

// The optional field a column belongs to, 1 to 10, or 0 for a standard column.
int optionalField(const QString &column)
{
    return column.startsWith(QLatin1String("OPTIONAL")) ? column.mid(8).toInt() : 0;
}

// The page cache an import may fill: enough for the key's index of a million titles.
constexpr int kImportCacheKb = 32 * 1024;

// The text columns' declared size; a longer value would be refused by the catalogue.
constexpr int kTextColumnSize = 255;

QString record(int row)
{
    return QStringLiteral("Record ") + QString::number(row) + QStringLiteral(": ");
}

// A text's length as SQLite's length() counts it: in characters, a surrogate pair being one.
int characterCount(const QString &text)
{
    int count = 0;
    for (const QChar c : text)
        count += c.isLowSurrogate() ? 0 : 1;
    return count;
}

// A cell holding nothing but blanks, found without copying a cell however large.
bool isBlank(const QString &cell)
{
    return std::all_of(cell.cbegin(), cell.cend(), [](QChar c) { return c.isSpace(); });
}

// A value quoted in a note, cut short so that a long comment does not fill the list.
QString quoted(const QString &text)
{
    constexpr qsizetype kShown = 60;
    QString shown = text.size() > kShown ? QString(text.left(kShown) + QStringLiteral("...")) : text;
    shown.replace(u'\n', u' ').replace(u'\r', u' ');
    return u'\'' + shown + u'\'';
}

QVariant wholeNumber(int row, const ImportColumn &column, const QString &cell)
{
    bool ok = false;
    const qint64 number = cell.trimmed().toLongLong(&ok);
    if (!ok || number < std::numeric_limits<qint32>::min() || number > std::numeric_limits<qint32>::max())
        throw Failure(FailureNumber::TypeMismatch, record(row) + QStringLiteral("'") + cell
                                                       + QStringLiteral("' in ") + column.caption
                                                       + QStringLiteral(" is not a whole number of episodes."));
    return number;
}

void checkLength(int row, const ImportColumn &column, const QString &cell)
{
    if (cell.size() > kTextColumnSize)
        throw Failure(FailureNumber::Overflow, record(row) + column.caption + QStringLiteral(" holds ")
                                                   + QString::number(cell.size())
                                                   + QStringLiteral(" characters; at most 255 can be stored."));
}

// A number in the user's way of writing numbers, or failing that in the plain one.
std::optional<double> localNumber(const QString &text)
{
    bool ok = false;
    double value = QLocale().toDouble(text.trimmed(), &ok);
    if (!ok)
        value = QLocale::c().toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

}

ImportPlan planImport(const ImportFieldTable &fields, const QStringList &captions, int titleColumn, int records,
                      bool append, int firstColumn, int firstRow)
{
    ImportPlan plan;
    plan.titleColumn = titleColumn;
    plan.firstRow = firstRow;
    plan.lastRow = firstRow + records - 1;
    plan.append = append;
    for (qsizetype i = 0; i < captions.size(); ++i) {
        const QString column = fields.columnOf(captions.at(i));
        if (!column.isEmpty() && column != QLatin1String("NONE"))
            plan.columns.append({int(i) + firstColumn, column, captions.at(i)});
    }
    return plan;
}

TitleImport::TitleImport(QSqlDatabase db, const SheetReader &sheet, ImportPlan plan)
    : TitleImport(std::move(db), [&sheet](int row, int column) { return sheet.text(row, column); }, std::move(plan))
{
}

TitleImport::TitleImport(QSqlDatabase db, CellText cells, ImportPlan plan)
    : m_db(std::move(db)), m_cells(std::move(cells)), m_plan(std::move(plan)), m_row(m_plan.firstRow)
{
    auto types = runSql(m_db, QStringLiteral("SELECT OPTIONAL, TYPE FROM OPTIONAL"));
    while (types.next()) {
        const int field = types.value(0).toInt() + 1;
        if (field >= 1 && field <= 10)
            m_optionalTypes[field] = types.value(1).toInt();
    }
    sqlite3 *handle = sqliteHandle(m_db);
    m_insert.emplace(handle, insertStatement(), SqlStatement::PrepareOnly{});
    m_savepoint.emplace(handle, QStringLiteral("SAVEPOINT import_record"), SqlStatement::PrepareOnly{});
    m_release.emplace(handle, QStringLiteral("RELEASE import_record"), SqlStatement::PrepareOnly{});
    m_rollbackRecord.emplace(handle, QStringLiteral("ROLLBACK TO import_record"), SqlStatement::PrepareOnly{});
    // A new key lands anywhere in the key's index (I9999 sorts after I10000): a large import keeps the index in
    // memory rather than reading its pages again for every title. The connection's own size comes back after.
    m_cacheSize = scalar(m_db, QStringLiteral("PRAGMA cache_size")).toInt();
    runSql(m_db, QStringLiteral("PRAGMA cache_size = %1").arg(-kImportCacheKb));
    m_transaction.emplace(m_db);
    // Inside the import's transaction, so Cancel takes the added values back with the titles.
    appendListValues(m_db, QStringLiteral("CATEGORY"), m_plan.addCategories);
    appendListValues(m_db, QStringLiteral("STATUS"), m_plan.addStatuses);
    appendListValues(m_db, QStringLiteral("GENRE"), m_plan.addGenres);
    m_genres.emplace(m_db);
    readExistingTitles();
}

TitleImport::~TitleImport()
{
    if (!m_transaction)
        return;
    try {
        finish();
    } catch (const Failure &) {
        // Nothing is left to report to: the records written are lost with the transaction.
    }
}

void TitleImport::readExistingTitles()
{
    // There is no index on titles, so the catalogue is read once, but SQLite hands over only the titles as
    // long as one the sheet names: a short sheet touches a small part of a large catalogue.
    QSet<QString> wanted;
    QVariantList lengths;
    QSet<int> seenLengths;
    for (int row = m_plan.firstRow; row <= m_plan.lastRow; ++row) {
        const QString title = m_cells(row, m_plan.titleColumn).trimmed();
        if (title.isEmpty())
            continue;
        wanted.insert(title.toCaseFolded());
        const int length = characterCount(title);
        if (!seenLengths.contains(length)) {
            seenLengths.insert(length);
            lengths << length;
        }
    }
    if (wanted.isEmpty())
        return;
    QString select = QStringLiteral("SELECT ANIMEID, ANIMETITLE FROM ANIME");
    // Past a few hundred lengths nearly every title qualifies, and the statement would grow for nothing.
    // A title stored with blanks around it (by an older import) is a candidate whatever its length.
    if (lengths.size() <= 300) {
        select += QStringLiteral(" WHERE length(ANIMETITLE) IN (?") + QStringLiteral(", ?").repeated(lengths.size() - 1)
            + QStringLiteral(") OR ANIMETITLE <> trim(ANIMETITLE)");
    } else {
        lengths.clear();
    }
    auto titles = runSql(m_db, select, lengths);
    while (titles.next()) {
        const QString title = foldedKey(titles.value(1).toString());
        if (wanted.contains(title))
            m_titles[title].append(titles.value(0).toString().trimmed());
    }
    // A record names an existing title by any of its names; a title's own name comes first.
    const QHash<QString, QStringList> byOtherName = OtherNames::titlesByName(m_db, wanted, lengths);
    for (auto other = byOtherName.cbegin(); other != byOtherName.cend(); ++other) {
        if (!m_titles.contains(other.key())) {
            m_titles.insert(other.key(), other.value());
            m_otherNamed.insert(other.key());
        }
    }
}

void TitleImport::noteAdded(int row, const QString &foldedTitle, const QString &animeId)
{
    bool ok = false;
    const qint64 number = animeId.mid(1).toLongLong(&ok);
    if (ok && animeId == AddedTitle{row, animeId.front().unicode(), number}.key())
        m_added.insert(qHash(foldedTitle), AddedTitle{row, animeId.front().unicode(), number});
    else
        m_titles[foldedTitle].append(animeId);
}

QStringList TitleImport::keysOf(const QString &foldedTitle) const
{
    QStringList keys = m_titles.value(foldedTitle);
    const size_t hash = qHash(foldedTitle);
    for (auto added = m_added.constFind(hash); added != m_added.cend() && added.key() == hash; ++added) {
        if (m_cells(added->row, m_plan.titleColumn).trimmed().toCaseFolded() == foldedTitle)
            keys << added->key();
    }
    return keys;
}

QString TitleImport::AddedTitle::key() const
{
    return QChar(prefix) + QString::number(number).rightJustified(4, u'0');
}

void TitleImport::finish()
{
    if (!m_transaction)
        return;
    // A refused commit rolls back as the guard goes: a transaction left open would swallow every later write.
    const auto release = qScopeGuard([this] { end(); });
    m_transaction->commit();
}

void TitleImport::cancel()
{
    end();
}

void TitleImport::end()
{
    m_transaction.reset();
    try {
        runSql(m_db, QStringLiteral("PRAGMA cache_size = %1").arg(m_cacheSize));
    } catch (const Failure &) {
        // Only the memory the connection may keep is left larger.
    }
}

QList<ImportWarning> TitleImport::writeNext()
{
    const int row = m_row++;
    QList<ImportWarning> warnings;
    Written written;
    try {
        written = writeRecord(row, warnings);
    } catch (...) {
        if (m_recordSavepoint) {
            m_recordSavepoint = false;
            try {
                m_rollbackRecord->run({});
                m_release->run({});
            } catch (const Failure &) {
                // The record's own failure is the one to report.
            }
        }
        throw;
    }
    switch (written.outcome) {
    case Outcome::Skipped: ++m_counts.skipped; break;
    case Outcome::Updated: ++m_counts.updated; break;
    case Outcome::Added:
        ++m_counts.added;
        noteAdded(row, written.foldedTitle, written.animeId);
        m_lastKeys.insert(written.animeId.front(), written.animeId);
        break;
    }
    return warnings;
}

TitleImport::Written TitleImport::writeRecord(int row, QList<ImportWarning> &warnings)
{
    // Stored as the editor stores a title: without the blanks around it.
    const QString title = m_cells(row, m_plan.titleColumn).trimmed();
    if (title.isEmpty()) {
        warnings << ImportWarning{row, QString(), record(row) + QStringLiteral("'Anime Title' is empty. Record skipped.")};
        return {};
    }
    const QString foldedTitle = title.toCaseFolded();
    const QStringList existing = keysOf(foldedTitle);
    const bool newTitle = existing.isEmpty();
    if (!newTitle && !m_plan.append)
        return {};

    QStringList columns;
    QVariantList values;
    for (const ImportColumn &column : std::as_const(m_plan.columns)) {
        const QString cell =
            column.sheetColumn == m_plan.titleColumn ? title : m_cells(row, column.sheetColumn);
        const QVariant value = convert(row, column, cell, newTitle, warnings);
        if (value.isValid()) {
            columns << column.column;
            values << value;
        }
    }

    if (!newTitle && m_otherNamed.contains(foldedTitle)) {
        // Found by another of its names, the title keeps its own name and key.
        const qsizetype given = columns.indexOf(QStringLiteral("ANIMETITLE"));
        if (given >= 0) {
            columns.removeAt(given);
            values.removeAt(given);
        }
        if (columns.isEmpty())
            return {Outcome::Updated, {}, {}};
    }
    if (!newTitle) {
        bool replaced = false;
        for (const QString &animeId : existing)
            replaced = noteReplacements(row, title, animeId, columns, values) || replaced;
        if (replaced)
            ++m_counts.replaced;
        QStringList assignments;
        for (const QString &column : std::as_const(columns))
            assignments << column + QStringLiteral(" = ?");
        const QString update =
            QStringLiteral("UPDATE ANIME SET ") + assignments.join(QStringLiteral(", ")) + QStringLiteral(" WHERE ANIMEID = ?");
        // A title held by several rows is updated in each or in none. A new title's one INSERT needs no
        // savepoint: a statement that fails leaves nothing of itself behind.
        m_savepoint->run({});
        m_recordSavepoint = true;
        for (const QString &animeId : existing)
            runSql(m_db, update, QVariantList(values) << animeId);
        m_release->run({});
        m_recordSavepoint = false;
        return {Outcome::Updated, {}, {}};
    }

    const QString animeId = newKey(title);
    const qsizetype genres = columns.indexOf(QStringLiteral("ANIMEGENRE"));
    QVariantList newRow{animeId, genres >= 0 ? values.at(genres) : QVariant(QStringLiteral(""))};
    for (const Default &column : newTitleColumns()) {
        const qsizetype given = columns.indexOf(column.column);
        newRow << (given >= 0 ? values.at(given) : column.value);
    }
    m_insert->run(newRow);
    return {Outcome::Added, foldedTitle, animeId};
}

QVariant TitleImport::convert(int row, const ImportColumn &column, const QString &cell, bool newTitle,
                              QList<ImportWarning> &warnings)
{
    const QString &name = column.column;
    // An empty cell asks for no change: an existing title keeps what it holds (a new one takes the default).
    if (!newTitle && name != QLatin1String("ANIMETITLE") && isBlank(cell))
        return {};
    const auto warn = [&](const QString &text) { warnings << ImportWarning{row, column.caption, record(row) + text}; };
    if (name == QLatin1String("FAVOURITE")) {
        if (cell == QLatin1String("*"))
            return 0;
        if (cell.isEmpty())
            return 1;
        warn(QStringLiteral("Favourite must be asterisk (*), or empty. Field ignored."));
        return {};
    }
    if (name == QLatin1String("RATING")) {
        if (cell.isEmpty())
            return 5;
        if (const std::optional<int> code = ratingCode(m_plan.ratingScale, cell)) {
            // A score of 0 is no score: an existing title keeps its stars.
            if (*code == 5 && !newTitle)
                return {};
            return *code;
        }
        switch (m_plan.ratingScale) {
        case RatingScale::OutOf10: warn(QStringLiteral("Rating must be empty, or 0 - 10. Field ignored.")); break;
        case RatingScale::OutOf100: warn(QStringLiteral("Rating must be empty, or 0 - 100. Field ignored.")); break;
        case RatingScale::Stars: warn(QStringLiteral("Rating must be empty, or 1 - 5. Field ignored.")); break;
        }
        return {};
    }
    if (name == QLatin1String("ANIMEGENRE"))
        return genreValue(row, column, cell, newTitle, warnings);
    if (name == QLatin1String("EPITOTAL") || name == QLatin1String("EPIDL") || name == QLatin1String("EPICOPIED"))
        return wholeNumber(row, column, cell);
    if (name == QLatin1String("ANIMETITLE")) {
        checkLength(row, column, cell);
        return cell;
    }
    if (name == QLatin1String("COMMENT"))
        return cell;
    if (name == QLatin1String("ANIMECATG") || name == QLatin1String("STATUS")) {
        // An empty cell asks for nothing: a new title takes the first value, as one made in the editor does.
        if (cell.trimmed().isEmpty())
            return newTitle ? QVariant(0) : QVariant();
        const bool category = name == QLatin1String("ANIMECATG");
        const QVariant code = lookupCode(category ? QStringLiteral("CATEGORY") : QStringLiteral("STATUS"), cell);
        if (code.isValid())
            return code;
        warn(QStringLiteral("'") + cell + QStringLiteral("' not found in ")
             + (category ? QStringLiteral("Category") : QStringLiteral("Status")) + QStringLiteral(" field. Field ignored."));
        // Ignored means the stored value stays; only a new title needs one.
        return newTitle ? QVariant(0) : QVariant();
    }
    if (const int field = optionalField(name); field >= 1 && field <= 10)
        return optionalValue(row, column, field, cell, newTitle, warnings);
    throw Failure(FailureNumber::InvalidArgument, QStringLiteral("The column %1 cannot be imported.").arg(name));
}

QVariant TitleImport::optionalValue(int row, const ImportColumn &column, int field, const QString &cell,
                                    bool newTitle, QList<ImportWarning> &warnings)
{
    if (cell.isEmpty())
        return newTitle ? QVariant(QStringLiteral("")) : QVariant();
    const auto warn = [&](const QString &text) { warnings << ImportWarning{row, column.caption, record(row) + text}; };
    switch (m_optionalTypes[field]) {
    case 1: {
        const std::optional<double> number = localNumber(cell);
        if (!number) {
            warn(column.caption + QStringLiteral(" only accepts numbers. Field ignored."));
            return newTitle ? QVariant(QStringLiteral("")) : QVariant();
        }
        const double whole = std::nearbyint(*number);
        if (whole < -32768 || whole > 32767)
            throw Failure(FailureNumber::Overflow, record(row) + QStringLiteral("'") + cell + QStringLiteral("' in ")
                                                       + column.caption
                                                       + QStringLiteral(" is outside the numbers -32768 to 32767."));
        return QString::number(int(whole));
    }
    case 2: {
        // The value's text, as the editor stores a choice, in the list's own spelling.
        const QVariant value = lookup(QStringLiteral("SELECT trim(DESCRIPTION) FROM OPTIONALVALUE WHERE OPTIONAL = ? AND "
                                                     "KV_FOLD(trim(DESCRIPTION)) = KV_FOLD(?) ORDER BY LINENUM LIMIT 1"),
                                      {field - 1, cell.trimmed()});
        if (value.isValid())
            return value.toString();
        warn(QStringLiteral("'") + cell + QStringLiteral("' not found in Optional field's custom values. Field ignored."));
        return newTitle ? QVariant(QStringLiteral("")) : QVariant();
    }
    default:
        checkLength(row, column, cell);
        return cell;
    }
}

QVariant TitleImport::genreValue(int row, const ImportColumn &column, const QString &cell, bool newTitle,
                                  QList<ImportWarning> &warnings)
{
    if (isBlank(cell))
        return newTitle ? QVariant(QStringLiteral("")) : QVariant();
    if (cell.size() > ImportGenres::kLongestCell) {
        warnings << ImportWarning{row, column.caption,
                                  record(row) + column.caption + QStringLiteral(" holds ") + QString::number(cell.size())
                                      + QStringLiteral(" characters, more than a list of genres. Field ignored.")};
        return newTitle ? QVariant(QStringLiteral("")) : QVariant();
    }
    QList<int> positions;
    for (const QString &name : ImportGenres::namesIn(cell)) {
        const int position = m_genres->positionOf(name);
        if (position >= 0) {
            if (!positions.contains(position))
                positions << position;
            continue;
        }
        // A name the list lacks would be warned in every record that has it; once tells the user.
        const QString key = name.toCaseFolded();
        if (m_warnedGenres.contains(key))
            continue;
        m_warnedGenres.insert(key);
        warnings << ImportWarning{row, column.caption,
                                  record(row) + u'\'' + name
                                      + QStringLiteral("' does not exist in Genre list. Field ignored.")};
    }
    // Nothing the list knows leaves a title's genres as they are.
    if (positions.isEmpty())
        return newTitle ? QVariant(QStringLiteral("")) : QVariant();
    std::sort(positions.begin(), positions.end());
    QStringList stored;
    for (const int position : std::as_const(positions))
        stored << QString::number(position);
    return stored.join(QStringLiteral(", "));
}

QVariant TitleImport::lookupCode(const QString &table, const QString &description)
{
    // A sheet repeats its few categories and statuses in every record: each is looked up once.
    QHash<QString, QVariant> &codes = m_codes[table == QLatin1String("CATEGORY") ? 0 : 1];
    const auto known = codes.constFind(description);
    if (known != codes.constEnd())
        return *known;
    // table is one of the two fixed lookup tables named by the caller.
    return codes[description] = lookup(
        QStringLiteral("SELECT %1 FROM %1 WHERE KV_FOLD(trim(DESCRIPTION)) = KV_FOLD(?) ORDER BY %1 LIMIT 1").arg(table),
        {description.trimmed()});
}

QVariant TitleImport::lookup(const QString &select, const QVariantList &values)
{
    // The lookup lists do not change while the import runs, and a sheet repeats its few descriptions.
    QString key = select;
    for (const QVariant &value : values)
        key += u'\n' + value.toString();
    const auto known = m_lookups.constFind(key);
    if (known != m_lookups.constEnd())
        return *known;
    const QVariant found = scalar(m_db, select, values);
    m_lookups.insert(key, found);
    return found;
}

bool TitleImport::noteReplacements(int row, const QString &title, const QString &animeId,
                                   const QStringList &columns, const QVariantList &values)
{
    if (columns.isEmpty())
        return false;
    // The column names come from the import field table, never from the sheet.
    auto stored = runSql(m_db, QStringLiteral("SELECT ") + columns.join(QStringLiteral(", "))
                                   + QStringLiteral(" FROM ANIME WHERE ANIMEID = ?"),
                         {animeId});
    if (!stored.next())
        return false;
    bool replaced = false;
    for (qsizetype i = 0; i < columns.size(); ++i) {
        const QVariant old = stored.value(int(i));
        if (old.toString() == values.at(i).toString())
            continue;
        replaced = true;
        const QString caption = m_plan.captionOf(columns.at(i));
        m_replacements << ImportWarning{row, caption,
                                        record(row) + quoted(title) + u' ' + caption + QStringLiteral(": ")
                                            + quoted(shownValue(columns.at(i), old)) + QStringLiteral(" → ")
                                            + quoted(shownValue(columns.at(i), values.at(i)))};
    }
    return replaced;
}

QString TitleImport::shownValue(const QString &column, const QVariant &stored)
{
    if (column == QLatin1String("FAVOURITE"))
        return stored.toInt() == 0 ? QStringLiteral("*") : QString();
    if (column == QLatin1String("RATING")) {
        const int code = stored.toInt();
        return code >= 0 && code <= 4 ? QString::number(5 - code) : QString();
    }
    if (column == QLatin1String("ANIMECATG") || column == QLatin1String("STATUS")) {
        const QString table = column == QLatin1String("ANIMECATG") ? QStringLiteral("CATEGORY") : QStringLiteral("STATUS");
        const QVariant description =
            lookup(QStringLiteral("SELECT trim(DESCRIPTION) FROM %1 WHERE %1 = ? ORDER BY rowid LIMIT 1").arg(table),
                   {stored});
        return description.isValid() ? description.toString() : stored.toString();
    }
    if (column == QLatin1String("ANIMEGENRE"))
        return m_genres->namesOf(stored.toString());
    return stored.toString();
}

QString TitleImport::newKey(const QString &title)
{
    // This import is the only writer while it runs: after its own last key of a prefix the rule gives the
    // next one without reading the catalogue again. The keys of a prefix are read through the key's index.
    const QChar prefix = animeIdPrefix(title);
    const auto last = m_lastKeys.constFind(prefix);
    if (last != m_lastKeys.constEnd())
        return nextAnimeId(prefix, {*last});
    const QChar lower = prefix.toLower();
    auto keys = runSql(m_db,
                       QStringLiteral("SELECT ANIMEID FROM ANIME WHERE (ANIMEID >= ? AND ANIMEID < ?) "
                                      "OR (ANIMEID >= ? AND ANIMEID < ?)"),
                       {QString(prefix), QString(QChar(prefix.unicode() + 1)), QString(lower),
                        QString(QChar(lower.unicode() + 1))});
    QStringList ids;
    while (keys.next())
        ids << keys.value(0).toString();
    return nextAnimeId(prefix, ids);
}
