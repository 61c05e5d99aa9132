#include "loadkanvorolist.h"

#include "appglobals.h"
#include "catalogue.h"
#include "createdb.h"
#include "errorreport.h"
#include "fieldtables.h"
#include "frmexit.h"
#include "messages.h"
#include "texthelpers.h"
#include "upgrade.h"
#include "waitcursor.h"

#include <QFileInfo>

namespace {

const QString kPref = QStringLiteral("PREF");

std::function<void()> &mainWindowShower()
{
    static std::function<void()> show;
    return show;
}

std::function<void()> &programEnder()
{
    static std::function<void()> end;
    return end;
}

int prefInt16(const QString &key)
{
    return settingToInt16(Settings.readValue(kPref, key), QStringLiteral("[PREF] ") + key);
}

int prefInt32(const QString &key)
{
    return settingToInt32(Settings.readValue(kPref, key), QStringLiteral("[PREF] ") + key);
}

// Creating or upgrading the catalogue reports its failure under its own name, as the load goes on or ends.
bool reportCatalogueBuild(const std::function<void()> &build)
{
    return runReporting(QStringLiteral("basKanvoroList"), QStringLiteral("CreateDB"), build);
}

QString &catalogueForThisRun()
{
    static QString path;
    return path;
}

void findOrCreateCatalogue()
{
    // A catalogue the user named must exist: opening it reports a missing file, and nothing is created or saved.
    if (!catalogueForThisRun().isEmpty()) {
        DBPath = catalogueForThisRun();
        return;
    }
    DBPath = catalogueFromSetting(Settings.readValue(QStringLiteral("DB"), QStringLiteral("FILENAME")).trimmed(),
                                  AppPath);
    if (DBPath.isEmpty()) {
        DBPath = AppPath + QStringLiteral("kanvorolist.db");
        Settings.writeValue(QStringLiteral("DB"), QStringLiteral("FILENAME"), catalogueSettingText(DBPath, AppPath));
        // A failed creation is reported on its own; opening the missing file below then ends the load.
        if (!QFileInfo::exists(DBPath))
            reportCatalogueBuild([] { CreateDB(DBPath, AppVersion, CreateMode::New); });
    }
}

bool isMissingTable(const Failure &failure)
{
    // Whatever number the engine gives it, its own wording names the missing table.
    return failure.source() == QStringLiteral("SQLite")
        && failure.description().contains(QStringLiteral("no such table"), Qt::CaseInsensitive);
}

bool askToUpgrade()
{
    return Messages::askYesNo(nullptr, QStringLiteral("Database file is not up-to-date. "
                                                      "Do you want to update the database file?"));
}

// What the load does once its own handler has returned.
enum class Next { ShowWindow, LoadAgain, End };

Next upgradeOrEnd(WaitCursor &busy, const QString &oldVersion)
{
    busy.restore();
    if (!askToUpgrade())
        return Next::End;
    const bool upgraded = reportCatalogueBuild([&] { upgradeCatalogue(DBPath, oldVersion, AppVersion); });
    return upgraded ? Next::LoadAgain : Next::End;
}

Next load()
{
    WaitCursor busy;
    IniPath = AppPath + QStringLiteral("kanvorolist.ini");
    Settings.setFile(IniPath);
    findOrCreateCatalogue();
    readSettingsValues();
    fillFieldNames();

    openCatalogue(DBPath);
    try {
        openFirstRecordsets();
    } catch (const Failure &failure) {
        if (!isMissingTable(failure) || rsVersion.isOpen() || !rsCategory.isOpen())
            throw;
        return upgradeOrEnd(busy, preVersionTableMarker());
    }

    const QString stored = rsVersion.text(0, QStringLiteral("VERSION"));
    if (KeepDigits(stored).isEmpty())
        throw Failure(FailureNumber::InvalidArgument,
                      QStringLiteral("The catalogue's version row holds no version number: \"%1\".").arg(stored));
    if (isOlderVersion(stored, AppVersion))
        return upgradeOrEnd(busy, stored);

    openRemainingRecordsets();
    fillCatalogueDisplayNames();
    LoadOptionalNames();
    return Next::ShowWindow;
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
    SortOrder = GetListItem(sortBy, 1).trimmed();
    SortIndex = settingToInt16(GetListItem(sortBy, 2).trimmed(), QStringLiteral("[PREF] SORTBY"));
    readHtmlSettings();
    InfoServer = Settings.readValue(QStringLiteral("ANIMENFO"), QStringLiteral("SERVER")).trimmed();
    InfoPort = Settings.readValue(QStringLiteral("ANIMENFO"), QStringLiteral("PORT")).trimmed();
    TorrentFeed = Settings.readValue(QStringLiteral("ANIMESUKI"), QStringLiteral("RSS")).trimmed();
    for (int column = 1; column <= 10; ++column)
        ColumnWidths[column] = prefInt32(QStringLiteral("COL") + QString::number(column));
}

void LoadKanvoroList()
{
    Next next = Next::End;
    runReporting(QStringLiteral("basKanvoroList"), QStringLiteral("LoadKanvoroList"), [&] { next = load(); });
    switch (next) {
    case Next::ShowWindow:
        if (mainWindowShower())
            mainWindowShower()();
        break;
    case Next::LoadAgain:
        // The upgraded file is now in place; loading it again finds the current version.
        LoadKanvoroList();
        break;
    case Next::End:
        CloseCatalogue();
        EndProgram();
        break;
    }
}

void EndProgram()
{
    if (programEnder()) {
        programEnder()();
        return;
    }
    auto *exitWindow = new frmExit(CloseCatalogue);
    exitWindow->setAttribute(Qt::WA_DeleteOnClose);
    exitWindow->show();
}

void setProgramEnder(std::function<void()> end)
{
    programEnder() = std::move(end);
}

void setCatalogueForThisRun(const QString &path)
{
    catalogueForThisRun() = path;
}
