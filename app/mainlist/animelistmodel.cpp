/*
 * Presents the title recordset as a ten-column table without copying rows. The field index of each
 * column is looked up by name after every requery or row takeover, and m_count is fixed at that
 * moment, so data only reads rows the recordset had at the last reset. refresh, takeRowCount and
 * takeRows each wrap their work in a model reset and end that reset even when the recordset
 * throws, so attached views never stay inside an unfinished reset.
 */
#include "animelistmodel.h"

#include "catalogue.h"
#include "covers.h"
#include "recordset.h"

#include <QFileInfo>
#include <QUrl>

AnimeListModel::AnimeListModel(Recordset &titles, QObject *parent)
    : QAbstractTableModel(parent)
    , m_titles(titles)
{
    // -1 means no field until findFields runs; the Number column stays -1 after it too.
    m_field.fill(-1);
}

void AnimeListModel::findFields()
{
    // Indexed by Column, so the order must follow the enum; Number has no field and is computed
    // from the row.
    static const std::array<const char16_t *, ColumnCount> names{
        nullptr,     u"FAVOURITE", u"ANIMEID",   u"ANIMETITLE",           u"RATING",
        u"EPITOTAL", u"EPIDL",     u"EPICOPIED", u"CATEGORY.DESCRIPTION", u"STATUS.DESCRIPTION"};
    for (int column = 0; column < ColumnCount; ++column)
        m_field[size_t(column)] = names[size_t(column)] ? m_titles.fieldIndex(QString::fromUtf16(names[size_t(column)])) : -1;
}

void AnimeListModel::refresh()
{
    beginResetModel();
    try {
        m_titles.requery();
        findFields();
        m_count = m_titles.recordCount();
    } catch (...) {
        // After a failed requery the list shows as empty rather than pointing at rows that may not
        // exist; the reset is still ended before rethrowing.
        m_count = 0;
        endResetModel();
        throw;
    }
    endResetModel();
}

void AnimeListModel::takeRowCount()
{
    beginResetModel();
    try {
        findFields();
        // A closed recordset counts as empty.
        m_count = m_titles.isOpen() ? m_titles.recordCount() : 0;
    } catch (...) {
        m_count = 0;
        endResetModel();
        throw;
    }
    endResetModel();
}

void AnimeListModel::takeRows(Recordset &rows)
{
    beginResetModel();
    try {
        m_titles.takeRows(rows);
        findFields();
        m_count = m_titles.recordCount();
    } catch (...) {
        // Unlike refresh, the count is left as it was before the failed takeover.
        endResetModel();
        throw;
    }
    endResetModel();
}

int AnimeListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_count;
}

int AnimeListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QString AnimeListModel::fieldText(int row, int field) const
{
    return m_titles.fetchedValue(row, field).toString().trimmed();
}

int AnimeListModel::rowOf(const QString &animeId) const
{
    // A linear scan over the fetched rows comparing trimmed ANIMEID text; the first match wins.
    for (int row = 0; row < m_count; ++row) {
        if (fieldText(row, m_field[AnimeId]) == animeId)
            return row;
    }
    return -1;
}

QString AnimeListModel::cellText(int row, int column) const
{
    switch (column) {
    case Number:
        return QString::number(row + 1);
    case Favourite: {
        const QVariant favourite = m_titles.fetchedValue(row, m_field[Favourite]);
        // 0 is the favourite mark, shown as "*"; null or any other number shows nothing.
        return (!favourite.isNull() && favourite.toLongLong() == 0) ? QStringLiteral("*") : QString();
    }
    case Rating: {
        const QVariant rating = m_titles.fetchedValue(row, m_field[Rating]);
        bool ok = false;
        const qint64 code = rating.toLongLong(&ok);
        // 0 is the best rating, shown as 5; 5 means not rated.
        return (ok && code >= 0 && code <= 4) ? QString::number(5 - code) : QString();
    }
    default:
        // Every other column shows its field's trimmed text; the range check keeps an unknown
        // column from indexing m_field.
        return (column > 0 && column < ColumnCount) ? fieldText(row, m_field[size_t(column)]) : QString();
    }
}

// Answers from the rows the last refresh fetched: painting never runs SQL and never throws.
QVariant AnimeListModel::data(const QModelIndex &index, int role) const
{
    // Rows at or past the count fixed by the last reset answer nothing, even if the recordset has
    // since grown.
    if (!index.isValid() || index.row() >= m_count)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return cellText(index.row(), index.column());
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(alignment(index.column()) | Qt::AlignVCenter);
    case kAnimeIdRole:
        return fieldText(index.row(), m_field[AnimeId]);
    case Qt::ToolTipRole:
        return index.column() == AnimeTitle ? coverToolTip(index.row()) : QVariant();
    default:
        return {};
    }
}

QVariant AnimeListModel::coverToolTip(int row) const
{
    // Looked for when the pointer rests on a title, so a list of any length reads no picture until then.
    const QString path = Covers::path(cnCatalogue().databaseName(), fieldText(row, m_field[AnimeId]));
    // The file must exist and also load as a picture, so an unreadable file gives no tooltip
    // rather than a broken image; the title and file URL are HTML-escaped because the tooltip is
    // rich text.
    if (!QFileInfo::exists(path) || Covers::load(cnCatalogue().databaseName(), fieldText(row, m_field[AnimeId])).isNull())
        return {};
    return QStringLiteral("<p>%1</p><img src=\"%2\" height=\"%3\">")
        .arg(cellText(row, AnimeTitle).toHtmlEscaped(), QUrl::fromLocalFile(path).toString().toHtmlEscaped())
        .arg(kCoverToolTipHeight);
}

QVariant AnimeListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers and sections out of range fall back to the base class.
    if (orientation != Qt::Horizontal || section < 0 || section >= ColumnCount)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return headerText(section);
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(alignment(section) | Qt::AlignVCenter);
    return {};
}

QString AnimeListModel::headerText(int column)
{
    static const std::array<const char16_t *, ColumnCount> headers{
        u"Number",         u"Favourite",           u"Anime ID",        u"Anime Title", u"Rating",
        u"Total Episodes", u"Downloaded Episodes", u"Copied Episodes", u"Category",    u"Status"};
    // The column must lie in 0 to ColumnCount - 1; headerData checks this before calling.
    return QString::fromUtf16(headers[size_t(column)]);
}

Qt::Alignment AnimeListModel::alignment(int column)
{
    switch (column) {
    case Favourite:
    case Rating:
        return Qt::AlignHCenter;
    case TotalEpisodes:
    case DownloadedEpisodes:
    case CopiedEpisodes:
        return Qt::AlignRight;
    default:
        return Qt::AlignLeft;
    }
}
