#pragma once

#include <QTreeWidget>

// The episodes on disk of one title, as the library index holds them: episode, file name and folder, read only.
// Double-click or Enter on one opens it with the desktop's default player.
class DiskEpisodesList : public QTreeWidget
{
    Q_OBJECT
public:
    DiskEpisodesList(const QString &animeId, QWidget *parent = nullptr);
    bool isEmpty() const { return topLevelItemCount() == 0; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void openItem(QTreeWidgetItem *item);
};

// The list for the editor: nullptr when the title has no files on disk, so the editor stays as it is.
QWidget *diskEpisodesFor(QWidget *parent, const QString &animeId);
