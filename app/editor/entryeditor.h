#pragma once

#include "entryrequest.h"

#include <QString>
#include <functional>

class QWidget;

// Runs the entry editor modally over parent. Returns true when the entry was saved; a load failure is
// reported and the editor does not open.
bool openEntryEditor(QWidget *parent, const EntryRequest &request);

// What the editor runs after every save, once it has closed: the main list refreshes and shows the title.
void setMainListRefresher(std::function<void(const QString &animeId)> refresher);
// Runs the refresher, when one is set.
void refreshMainList(const QString &animeId);

// Makes the list of a title's episodes on disk for the editor, nullptr when it has none (the library folders, which
// the main window links, set it); the editor places it under its fields.
using DiskEpisodesMaker = std::function<QWidget *(QWidget *editor, const QString &animeId)>;
void setDiskEpisodesMaker(DiskEpisodesMaker maker);
QWidget *makeDiskEpisodes(QWidget *editor, const QString &animeId);
