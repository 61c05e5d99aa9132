/*
 * Fills a read-only list with one row for each file the library index holds for a title, keeping
 * each file's path in the first column's user role. Enter on the current row, or a left
 * double-click on a row, opens that path with the desktop's default program, and a warning naming
 * the file appears if that fails. diskEpisodesFor builds the list and deletes it again when the
 * title has no files, returning nullptr.
 */
#include "diskepisodes.h"

#include "desktopconventions.h"
#include "fileopener.h"
#include "librarysession.h"
#include "messages.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>

namespace {
constexpr int kPathRole = Qt::UserRole;
}

DiskEpisodesList::DiskEpisodesList(const QString &animeId, QWidget *parent)
    : QTreeWidget(parent)
{
    setObjectName(QStringLiteral("lvwDiskEpisodes"));
    setAccessibleName(QStringLiteral("Episodes on disk"));
    setHeaderLabels({QStringLiteral("Episode"), QStringLiteral("File"), QStringLiteral("Folder")});
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setToolTip(QStringLiteral("Double-click or Enter plays the episode"));
    showCutTextAsToolTip(this); // long release names
    for (const LibraryIndex::TitleFile &file : LibrarySession::instance().index().filesOf(animeId)) {
        auto *item = new QTreeWidgetItem(this, {file.episode, file.fileName, file.folder});
        // The path is kept apart from the shown columns and is read back as bytes in openItem.
        item->setData(0, kPathRole, file.path);
    }
    header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    header()->resizeSection(1, 260);
    // Selecting the first row lets Enter open it at once, without a click.
    if (topLevelItemCount() > 0)
        setCurrentItem(topLevelItem(0));
}

void DiskEpisodesList::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentItem()) {
        openItem(currentItem());
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

void DiskEpisodesList::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Only the left button plays, as the main list's double click edits only with it.
    if (event->button() == Qt::LeftButton) {
        if (QTreeWidgetItem *item = itemAt(event->position().toPoint())) {
            setCurrentItem(item);
            openItem(item);
            return;
        }
    }
    // Other buttons, or a double-click away from any row, keep the tree's usual handling.
    QTreeWidget::mouseDoubleClickEvent(event);
}

void DiskEpisodesList::openItem(QTreeWidgetItem *item)
{
    if (!item)
        return;
    if (!openOnDesktop(item->data(0, kPathRole).toByteArray()))
        Messages::warning(this, QStringLiteral("The file \"%1\" could not be opened.").arg(item->text(1)));
}

QWidget *diskEpisodesFor(QWidget *parent, const QString &animeId)
{
    auto *list = new DiskEpisodesList(animeId, parent);
    if (list->isEmpty()) {
        delete list;
        return nullptr;
    }
    return list;
}
