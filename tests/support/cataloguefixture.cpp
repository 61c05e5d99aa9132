/*
 * Builds a throwaway catalogue for a test. The constructor points the program's path and settings
 * globals at a fresh temporary folder, creates a new database there, then opens the shared
 * catalogue connection and its recordsets. It sets m_valid only after all of those steps, so a
 * test should check isValid before using db or addTitle. Rows written by addTitle go through that
 * shared connection.
 */
#include "cataloguefixture.h"

#include "appglobals.h"
#include "catalogue.h"
#include "createdb.h"
#include "failure.h"
#include "sql.h"

#include <QDir>

CatalogueFixture::CatalogueFixture()
{
    // Without a temporary folder, the constructor returns before any global is changed, and the
    // fixture stays invalid.
    if (!m_dir.isValid())
        return;
    AppPath = m_dir.path() + u'/';
    AppVersion = QStringLiteral("1.8.3");
    ensureSettingsFile(AppPath);
    IniPath = AppPath + QStringLiteral("kanvorolist.ini");
    Settings.setFile(IniPath);
    DBPath = AppPath + QStringLiteral("kanvorolist.db");
    try {
        CreateDB(DBPath, AppVersion, CreateMode::New);
    } catch (const Failure &failure) {
        qWarning("%s", failure.what());
        return;
    }
    openCatalogue(DBPath);
    openFirstRecordsets();
    openRemainingRecordsets();
    m_valid = true;
}

CatalogueFixture::~CatalogueFixture()
{
    // This runs even when construction stopped early.
    CloseCatalogue();
}

QSqlDatabase CatalogueFixture::db() const
{
    return cnCatalogue();
}

QString CatalogueFixture::addTitle(const QString &id, const QString &title, int category, int status,
                                   int favourite, int rating)
{
    // Genre, episode counts, comment and all ten optional fields get empty text or zero; for
    // example, addTitle("A1", "X") stores category 0, status 0, favourite 1, rating 5.
    runSql(db(),
           QStringLiteral("INSERT INTO ANIME(ANIMEID, ANIMETITLE, ANIMECATG, ANIMEGENRE, EPITOTAL, EPIDL, EPICOPIED, "
                          "STATUS, COMMENT, FAVOURITE, RATING, OPTIONAL01, OPTIONAL02, OPTIONAL03, OPTIONAL04, "
                          "OPTIONAL05, OPTIONAL06, OPTIONAL07, OPTIONAL08, OPTIONAL09, OPTIONAL10) "
                          "VALUES(?, ?, ?, '', 0, 0, 0, ?, '', ?, ?, '', '', '', '', '', '', '', '', '', '')"),
           {id, title, category, status, favourite, rating});
    return id;
}
