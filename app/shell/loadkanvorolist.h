#pragma once

#include <QString>

#include <functional>

// The start-up load: settings, the catalogue found or created (and upgraded with the user's consent),
// the connection and shared recordsets, the field tables, then the main window. Any failure is reported
// and ends the program.
void LoadKanvoroList();

// A catalogue named on the command line: used for this run instead of [DB] FILENAME, which stays as it is.
// An empty path puts the settings file's choice back.
void setCatalogueForThisRun(const QString &path);

// What the load runs last to show the main window with its saved geometry; set once by the program.
void setMainWindowShower(std::function<void()> show);

// [PREF], [HTML], [ANIMENFO] and [ANIMESUKI] into the globals, in the load's order. Throws Failure on a
// [PREF] value that is not a whole number in range.
void readSettingsValues();

// Ends the program through the exit window, which closes the catalogue first.
void EndProgram();
// Replaces what EndProgram does (tests); an empty function puts the exit window back.
void setProgramEnder(std::function<void()> end);
