#pragma once

#include <QHash>
#include <QString>

class IniFile;

// The titles the user gave to series the scan could not match, remembered in the settings file and used by every
// later scan: [LIBRARY TITLES] SERIES1 (the series' normal form) with TITLE1 (the title's ANIMEID), SERIES2 with
// TITLE2, ... numbered from 1 without gaps.
QHash<QString, QString> readLibraryAssignments(const IniFile &settings);
// Adds or changes assignments (keeping the others) in one write of the file. Throws Failure when it cannot be
// written.
void writeLibraryAssignments(IniFile &settings, const QHash<QString, QString> &added);
