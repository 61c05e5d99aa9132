#pragma once

#include <QString>

// The modes the entry editor opens in.
enum class EntryMode {
    New = 0,
    NewFromRelease = 1,    // a new title preset from a torrent release
    Edit = 2,
    UpdateFromRelease = 3, // an existing title whose counts a torrent release raises
};

// What the editor opens on: animeId names the title for Edit and UpdateFromRelease, animeTitle presets a
// NewFromRelease title, episode is the release's episode for the release modes. Kept apart from the editor
// so windows below it can say what to open without linking it.
struct EntryRequest
{
    EntryMode mode = EntryMode::New;
    QString animeId;
    QString animeTitle;
    QString episode;
};
