#pragma once

#include <QCache>
#include <QImage>
#include <QListView>
#include <QString>

// The main list as a grid of covers with each title underneath: the same model, so the same titles, search,
// filters and order as the list, and the list's own selection. Only the pictures of the items painted are read,
// each scaled once and kept in a bounded cache.
class CoverGrid : public QListView
{
    Q_OBJECT

public:
    // `model` answers the title in `titleColumn` and the key under `keyRole`.
    CoverGrid(QAbstractItemModel *model, int titleColumn, int keyRole, QWidget *parent = nullptr);

    // The list this grid shows another way. The keys the list acts on (Insert, Enter, Delete, F5, Home, End) are
    // handed to it, so they do what they do there, on the title chosen here: the two share one selection.
    void standFor(QAbstractItemView *list) { m_list = list; }

    static constexpr QSize kCoverSize{120, 170};
    // The picture of a title as painted, read on first use; a null image when it has none.
    QImage cover(const QString &animeId) const;
    // Forgets the pictures read, after a save or a refresh may have changed them.
    void forgetCovers() { m_covers.clear(); }
    qsizetype coversRead() const { return m_read; }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QAbstractItemView *m_list = nullptr;
    int m_keyRole;
    mutable QCache<QString, QImage> m_covers;
    mutable qsizetype m_read = 0;
};
