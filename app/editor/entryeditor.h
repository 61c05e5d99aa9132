#pragma once

#include <QString>
#include <functional>

class QWidget;

// The modes the entry editor opens in.
namespace EntryMode {
constexpr int New = 0;
constexpr int NewFromRelease = 1;    // a new title preset from a torrent release
constexpr int Edit = 2;
constexpr int UpdateFromRelease = 3; // an existing title whose counts a torrent release raises
}

// Runs the entry editor modally over parent. animeId names the title for Edit and UpdateFromRelease,
// animeTitle presets a NewFromRelease title, episode is the release's episode for the release modes.
// Returns true when the entry was saved; a load failure is reported and the editor does not open.
bool openEntryEditor(QWidget *parent, int mode, const QString &animeId, const QString &animeTitle = {},
                     const QString &episode = {});

// What the editor runs after every save, once it has closed: the main list refreshes and shows the title.
void setMainListRefresher(std::function<void(const QString &animeId)> refresher);
// Runs the refresher, when one is set.
void refreshMainList(const QString &animeId);
