#pragma once

#include "inifile.h"

#include <QString>
#include <array>

// Program-wide state set at start-up and read by every window.
extern QString AppPath;    // the program folder, ending in the path separator
extern QString AppVersion; // major.minor.revision
extern QString IniPath;
extern QString DBPath;
extern IniFile Settings;

// The settings values held between the start-up load and exit.
extern int ShowIndex;
extern QString SortOrder;
extern int SortIndex;
extern std::array<int, 11> ColumnWidths; // elements 1 to 10, twips
extern QString InfoServer;
extern QString InfoPort;
extern QString TorrentFeed;
extern QString BorderColour;
extern QString TitleTextColour;
extern QString TitleBGColour;
extern QString TitleTextFont;
extern QString TitleTextFontSize;
extern QString ContentTextColour;
extern QString ContentBGColour1;
extern QString ContentBGColour2;
extern QString ContentTextFont;
extern QString ContentTextFontSize;

// The main window's saved geometry (twips) and state (0 normal, 1 minimised, 2 maximised), applied once.
struct SavedGeometry
{
    int top = 0;
    int left = 0;
    int width = 0;
    int height = 0;
    int state = 0;
};
extern SavedGeometry MainWindowGeometry;

// The program folder: where the program lies when that folder is writable, else the user's data folder.
QString resolveAppPath(const QString &programDir);

// [DB] FILENAME for a catalogue: relative to the program folder when the catalogue lies inside it, so a copied
// program folder uses the catalogue copied with it; its absolute path otherwise.
QString catalogueSettingText(const QString &cataloguePath, const QString &appPath);
// The catalogue [DB] FILENAME names: a relative path is taken from the program folder, an absolute one as it is.
QString catalogueFromSetting(const QString &text, const QString &appPath);

// Puts the delivered settings file into AppPath when none is there yet.
void ensureSettingsFile(const QString &appPath);

// Whether a style value can stand inside the page's style sheet: it holds no "<", ">", "{" or "}", with
// which a value could end its rule or the style element and put its own markup or script in the page.
bool isSafeStyleValue(QStringView value);

// The ten [HTML] style values, trimmed, into their globals (a value isSafeStyleValue refuses is read as empty);
// and back into the settings file, in key order.
void readHtmlSettings();
void writeHtmlSettings();
QList<IniFile::Entry> htmlSettingEntries();

// Conversions of settings values to whole numbers; each names the key in its failure.
int settingToInt16(const QString &text, const QString &what);
int settingToInt32(const QString &text, const QString &what);

// Pixels and the twips the settings file and layouts are written in (96 DPI).
constexpr int kTwipsPerPixel = 15;
constexpr int twipsToPixels(int twips) { return twips / kTwipsPerPixel; }
constexpr int pixelsToTwips(int pixels) { return pixels * kTwipsPerPixel; }
