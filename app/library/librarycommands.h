#pragma once

#include <functional>

class QAbstractItemView;
class QMenu;
class QTableView;
class QWidget;

// Setup > "Library Folders...": the folders window; the watch starts again on the new folders.
void openLibraryFolders(QWidget *parent);
// Stuffs > "Scan Library Folders": the walk and the matching off the window's thread with progress and Cancel,
// then the "Library Scan" window; `refresh` re-reads the main list after Apply.
void scanLibraryFolders(QWidget *parent, const std::function<void()> &refresh);

// The main window's library commands in one call: the two menu entries, "Open Folder" in the list's context menu
// (the list's first column holds the ANIMEID in `animeIdRole`), and the watch of the folders, whose raised counts
// run `refresh`.
void addLibraryCommands(QWidget *window, QMenu *setup, QMenu *stuffs, QTableView *list, int animeIdRole,
                        const std::function<void()> &refresh);
// "Open Folder" in the context menu of a view of the titles (the list, or the same titles shown another way):
// the title clicked is chosen and, when it has files on disk, the menu offers the folder holding most of them.
void addFolderMenu(QAbstractItemView *view, int animeIdRole);
