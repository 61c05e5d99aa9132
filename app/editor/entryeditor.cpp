#include "entryeditor.h"

#include "frmkanvorodata.h"

namespace {
std::function<void(const QString &)> &mainListRefresher()
{
    static std::function<void(const QString &)> refresher;
    return refresher;
}
}

bool openEntryEditor(QWidget *parent, int mode, const QString &animeId, const QString &animeTitle,
                     const QString &episode)
{
    frmKanvoroData editor(parent);
    editor.KANVOROPROGRESS = mode;
    editor.strAnimeID_Load = animeId;
    editor.strAnimeTitle_Load = animeTitle;
    editor.strEpisode_Load = episode;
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
