#pragma once

#include "torrentgrab.h"

#include <QAbstractTableModel>

class OwnedTitles;

// The releases of the last Grab as the torrent links list shows them; owned series drawn bold in orange.
class ReleaseListModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { Number, Title, Episode, Group, Size, Torrent, ColumnCount };

    using QAbstractTableModel::QAbstractTableModel;

    void setReleases(QList<ListedRelease> releases);
    // Marks each release again by whether the titles hold its series; only rows whose mark changed are redrawn.
    void markOwned(const OwnedTitles &titles);
    const ListedRelease &release(int row) const { return m_releases.at(row); }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QList<ListedRelease> m_releases;
};
