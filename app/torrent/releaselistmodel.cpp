/*
 * Table model over the ListedRelease list of the last Grab. setReleases replaces the whole list
 * inside a model reset. markOwned later sets each row's owned flag from an OwnedTitles set and
 * signals only the rows whose flag changed. data derives every cell from the stored release: it
 * numbers rows from 1, right-aligns Size, and draws owned rows bold in kOwnedColour. headerData
 * gives labels for horizontal headers only.
 */
#include "releaselistmodel.h"

#include "ownedtitles.h"

#include <QColor>
#include <QFont>

namespace {
// The highlight of a series the catalogue holds: orange.
const QColor kOwnedColour(255, 128, 0);
}

void ReleaseListModel::setReleases(QList<ListedRelease> releases)
{
    // The reset tells attached views that all rows and indexes are invalid, which lets the list
    // change length in one step.
    beginResetModel();
    m_releases = std::move(releases);
    endResetModel();
}

void ReleaseListModel::markOwned(const OwnedTitles &titles)
{
    for (qsizetype row = 0; row < m_releases.size(); ++row) {
        ListedRelease &listed = m_releases[row];
        const bool owned = titles.owns(listed.release);
        // Comparing before assigning keeps repaints to the rows whose mark changed. The whole row
        // is signalled because the font and colour apply to every column.
        if (owned != listed.owned) {
            listed.owned = owned;
            Q_EMIT dataChanged(index(int(row), 0), index(int(row), ColumnCount - 1));
        }
    }
}

int ReleaseListModel::rowCount(const QModelIndex &parent) const
{
    // A flat table: a valid parent has no children, so only the root reports rows.
    return parent.isValid() ? 0 : int(m_releases.size());
}

int ReleaseListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant ReleaseListModel::data(const QModelIndex &index, int role) const
{
    // An invalid index, or one past the list, gets an empty variant instead of reaching at().
    if (!index.isValid() || index.row() >= m_releases.size())
        return {};
    const ListedRelease &listed = m_releases.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        // The number is the row's position plus one, not a stored value, so it always follows the
        // current order.
        case Number: return QString::number(index.row() + 1);
        case Title: return listed.release.title;
        case Episode: return listed.release.episode;
        case Group: return listed.release.group;
        case Size: return listed.release.size;
        case Torrent: return listed.release.torrent;
        default: return {};
        }
    case Qt::TextAlignmentRole:
        // Size is the only right-aligned column, the same as its header in headerData, so the
        // sizes line up under it.
        return QVariant::fromValue((index.column() == Size ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    case Qt::FontRole:
        // Owned rows get a bold font. Other rows get an empty variant, so the view keeps its
        // default font.
        if (listed.owned) {
            QFont bold;
            bold.setBold(true);
            return bold;
        }
        return {};
    case Qt::ForegroundRole:
        // The colour follows the same owned flag as the font, so the two always change together.
        return listed.owned ? QVariant(kOwnedColour) : QVariant();
    default: return {};
    }
}

QVariant ReleaseListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers get nothing, so any row labels come from the view, not from this model.
    if (orientation != Qt::Horizontal)
        return {};
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue((section == Size ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    if (role != Qt::DisplayRole)
        return {};
    switch (section) {
    case Number: return QStringLiteral("Number");
    case Title: return QStringLiteral("Anime Title");
    case Episode: return QStringLiteral("Episode");
    case Group: return QStringLiteral("Group");
    case Size: return QStringLiteral("Size");
    case Torrent: return QStringLiteral("Torrent");
    default: return {};
    }
}
