/*
 * Starts the program: LoadKanvoroList runs load through runReporting, handing it a second callback
 * that closes the catalogue and opens the exit window. load points Settings at kanvorolist.ini in
 * AppPath and settles DBPath, making a new catalogue when the setting is empty and no file exists.
 * It then reads the settings into globals, opens the catalogue connection and both groups of
 * recordsets, and finally calls the main-window shower. The shower appears only if
 * setMainWindowShower was called before the load.
 */
#include "loadkanvorolist.h"

#include "appglobals.h"
#include "catalogue.h"
#include "createdb.h"
#include "errorreport.h"
#include "frmexit.h"
#include "texthelpers.h"
#include "waitcursor.h"

#include <QFileInfo>

namespace {

const QString kPref = QStringLiteral("PREF");

// A function-local static, so it exists before any caller uses it. It stays empty until
// setMainWindowShower fills it.
std::function<void()> &mainWindowShower()
{
    static std::function<void()> show;
    return show;
}

// A failure names the key as "[PREF] key", so a bad value points straight at its line in the
// settings file.
int prefInt16(const QString &key)
{
    return settingToInt16(Settings.readValue(kPref, key), QStringLiteral("[PREF] ") + key);
}

int prefInt32(const QString &key)
{
    return settingToInt32(Settings.readValue(kPref, key), QStringLiteral("[PREF] ") + key);
}

void findOrCreateCatalogue()
{
    // The setting is used as written. Only an empty one is replaced with the default; a path to a
    // missing file is left for openCatalogue to reject.
    DBPath = Settings.readValue(QStringLiteral("DB"), QStringLiteral("FILENAME")).trimmed();
    if (DBPath.isEmpty()) {
        DBPath = AppPath + QStringLiteral("kanvorolist.db");
        Settings.writeValue(QStringLiteral("DB"), QStringLiteral("FILENAME"), DBPath);
        // A failed creation is reported by CreateDB; opening the missing file below then ends the load.
        if (!QFileInfo::exists(DBPath))
            CreateDB(CreateMode::New, QString());
    }
}

void load()
{
    // The wait cursor lasts for the whole load, including a catalogue creation.
    WaitCursor busy;
    IniPath = AppPath + QStringLiteral("kanvorolist.ini");
    // Must come before findOrCreateCatalogue and readSettingsValues, which both read through
    // Settings.
    Settings.setFile(IniPath);
    findOrCreateCatalogue();
    readSettingsValues();
    openCatalogue(DBPath);
    openFirstRecordsets();
    openRemainingRecordsets();
    // An empty shower is skipped, so a load with no window set still ends normally.
    if (mainWindowShower())
        mainWindowShower()();
}

}

void setMainWindowShower(std::function<void()> show)
{
    mainWindowShower() = std::move(show);
}

void readSettingsValues()
{
    // Geometry and column widths are 32-bit: a maximised window on a wide screen is more than 32767 twips wide.
    MainWindowGeometry.top = prefInt32(QStringLiteral("TOP"));
    MainWindowGeometry.left = prefInt32(QStringLiteral("LEFT"));
    MainWindowGeometry.width = prefInt32(QStringLiteral("WIDTH"));
    MainWindowGeometry.height = prefInt32(QStringLiteral("HEIGHT"));
    MainWindowGeometry.state = prefInt16(QStringLiteral("WSTATE"));
    ShowIndex = prefInt16(QStringLiteral("SHOW"));
    const QString sortBy = Settings.readValue(kPref, QStringLiteral("SORTBY"));
    // SORTBY is a list: item 1 is the sort order text and item 2 its index.
    SortOrder = GetListItem(sortBy, 1).trimmed();
    SortIndex = settingToInt16(GetListItem(sortBy, 2).trimmed(), QStringLiteral("[PREF] SORTBY"));
    readHtmlSettings();
    InfoServer = Settings.readValue(QStringLiteral("ANIMENFO"), QStringLiteral("SERVER")).trimmed();
    InfoPort = Settings.readValue(QStringLiteral("ANIMENFO"), QStringLiteral("PORT")).trimmed();
    TorrentFeed = Settings.readValue(QStringLiteral("ANIMESUKI"), QStringLiteral("RSS")).trimmed();
    // Element 0 of ColumnWidths stays unused; keys COL1 to COL10 fill elements 1 to 10.
    for (int column = 1; column <= 10; ++column)
        ColumnWidths[column] = prefInt32(QStringLiteral("COL") + QString::number(column));
}

void LoadKanvoroList()
{
    // The module and procedure names are passed for the report.
    runReporting(QStringLiteral("basKanvoroList"), QStringLiteral("LoadKanvoroList"), load, [] {
        CloseCatalogue();
        EndProgram();
    });
}

void EndProgram()
{
    // The window has no parent; WA_DeleteOnClose frees it when it closes.
    auto *exitWindow = new frmExit(CloseCatalogue);
    exitWindow->setAttribute(Qt::WA_DeleteOnClose);
    exitWindow->show();
}
