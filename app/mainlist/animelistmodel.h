#pragma once

#include <QAbstractTableModel>
#include <array>

class Recordset;

// The main list's rows, answered from the title recordset cell by cell: nothing is copied. The row count
// is the one set by the last refresh, so a recordset changed behind the list's back never makes the view
// ask for rows that are gone.
class AnimeListModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column {
        Number,
        Favourite,
        AnimeId,
        AnimeTitle,
        Rating,
        TotalEpisodes,
        DownloadedEpisodes,
        CopiedEpisodes,
        Category,
        Status,
        ColumnCount
    };
    // The ANIMEID of a row, whatever column is asked.
    static constexpr int kAnimeIdRole = Qt::UserRole + 1;

    explicit AnimeListModel(Recordset &titles, QObject *parent = nullptr);

    // Re-queries the recordset (its filter and sort stay) and takes its new row count. Throws Failure.
    void refresh();
    // Takes the recordset's row count without re-querying it.
    void takeRowCount();
    // Shows rows read elsewhere (the list's reader) in place of the recordset's, in one step. Throws Failure,
    // changing nothing.
    void takeRows(Recordset &rows);

    // The row of a title, or -1 when it is not listed.
    int rowOf(const QString &animeId) const;

    // The text the list shows in a cell.
    QString cellText(int row, int column) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    static QString headerText(int column);
    static Qt::Alignment alignment(int column);

private:
    // The title's cover as the tooltip of its title, when it has one.
    QVariant coverToolTip(int row) const;
    static constexpr int kCoverToolTipHeight = 240;

    void findFields();
    QString fieldText(int row, int field) const;

    Recordset &m_titles;
    int m_count = 0;
    std::array<int, ColumnCount> m_field{}; // the recordset field of each column, -1 for none
};
