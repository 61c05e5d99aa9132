#pragma once

#include <QString>
#include <functional>

class QWidget;

// The modes the entry editor opens in.
enum class EntryMode {
    New = 0,
    NewFromRelease = 1,    // a new title preset from a torrent release
    Edit = 2,
    UpdateFromRelease = 3, // an existing title whose counts a torrent release raises
};

// What the editor opens on: animeId names the title for Edit and UpdateFromRelease, animeTitle presets a
// NewFromRelease title, episode is the release's episode for the release modes.
struct EntryRequest
{
    EntryMode mode = EntryMode::New;
    QString animeId;
    QString animeTitle;
    QString episode;
};

// Runs the entry editor modally over parent. Returns true when the entry was saved; a load failure is
// reported and the editor does not open.
bool openEntryEditor(QWidget *parent, const EntryRequest &request);

// What the editor runs after every save, once it has closed: the main list refreshes and shows the title.
void setMainListRefresher(std::function<void(const QString &animeId)> refresher);
// Runs the refresher, when one is set.
void refreshMainList(const QString &animeId);
