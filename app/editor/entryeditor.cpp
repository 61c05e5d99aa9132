/*
 * Opens the entry editor modally and holds two process-wide callbacks that other parts of the
 * program install: the main-list refresher and the maker of the episodes-on-disk list. Each
 * callback sits in a function-local static, so it can be set or read at any time without a global
 * constructor order; an unset callback is simply skipped.
 */
#include "entryeditor.h"

#include "frmkanvorodata.h"

namespace {
std::function<void(const QString &)> &mainListRefresher()
{
    static std::function<void(const QString &)> refresher;
    return refresher;
}

DiskEpisodesMaker &diskEpisodesMaker()
{
    static DiskEpisodesMaker maker;
    return maker;
}
}

// When Form_Load fails, the editor is never shown and false is returned.
bool openEntryEditor(QWidget *parent, const EntryRequest &request)
{
    frmKanvoroData editor(request, parent);
    if (!editor.Form_Load())
        return false;
    return editor.exec() == QDialog::Accepted;
}

void setMainListRefresher(std::function<void(const QString &animeId)> refresher)
{
    mainListRefresher() = std::move(refresher);
}

void refreshMainList(const QString &animeId)
{
    if (mainListRefresher())
        mainListRefresher()(animeId);
}

void setDiskEpisodesMaker(DiskEpisodesMaker maker)
{
    diskEpisodesMaker() = std::move(maker);
}

// A title without an id (a new entry) gets no list, and neither does any title while no maker is
// set.
QWidget *makeDiskEpisodes(QWidget *editor, const QString &animeId)
{
    return diskEpisodesMaker() && !animeId.isEmpty() ? diskEpisodesMaker()(editor, animeId) : nullptr;
}
