#include "appglobals.h"
#include "catalogue.h"
#include "inifile.h"
#include "loadkanvorolist.h"
#include "scriptedanswerer.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

// The settings file and the catalogue as a user meets them: edited by hand while the program runs, and carried
// along when the program folder is copied.
class TestPortableSettings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void handEditsWhileRunningSurviveTheProgramsWrites();
    void aSettingsFileDeletedWhileRunningIsWrittenWhole();
    void catalogueSetting_data();
    void catalogueSetting();
    void copiedProgramFolderUsesItsOwnCatalogue();
};

namespace {

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

// The program folder's settings and catalogue, started once as a user starts the program.
void startIn(const QString &folder)
{
    AppPath = folder + u'/';
    AppVersion = QStringLiteral("1.8.3");
    ensureSettingsFile(AppPath);
    ScriptedAnswerer answers;
    bool shown = false;
    setMainWindowShower([&] { shown = true; });
    LoadKanvoroList();
    setMainWindowShower({});
    QVERIFY2(answers.shown().isEmpty(), qPrintable(answers.lastText()));
    QVERIFY(shown);
}

}

void TestPortableSettings::handEditsWhileRunningSurviveTheProgramsWrites()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("kanvorolist.ini"));
    writeBytes(path, "[PREF]\nTOP=15\nLEFT=30\n[ANIMESUKI]\nRSS=https://a.example/rss\nMORERSS=\n");
    IniFile ini;
    ini.setFile(path);

    // The user changes the feeds, a value the program also holds, and adds a section, while the program runs.
    writeBytes(path, "[PREF]\nTOP=15\nLEFT=45\n[ANIMESUKI]\nRSS=https://b.example/rss\n"
                     "MORERSS=https://c.example/rss\n[LIBRARY]\nFOLDER=/srv/anime\n");
    QCOMPARE(ini.readCurrentValue(QStringLiteral("ANIMESUKI"), QStringLiteral("MORERSS")),
             QStringLiteral("https://c.example/rss"));
    QCOMPARE(ini.readValue(QStringLiteral("ANIMESUKI"), QStringLiteral("MORERSS")), QString()); // memory as read

    // At exit the program writes everything it keeps; only what it changed replaces the user's lines.
    ini.writeValues({{QStringLiteral("PREF"), QStringLiteral("TOP"), QStringLiteral("60")},
                     {QStringLiteral("PREF"), QStringLiteral("LEFT"), QStringLiteral("30")}});
    QCOMPARE(fileBytes(path), QByteArray("[PREF]\nTOP=60\nLEFT=45\n[ANIMESUKI]\nRSS=https://b.example/rss\n"
                                         "MORERSS=https://c.example/rss\n[LIBRARY]\nFOLDER=/srv/anime\n"));
    QCOMPARE(ini.readValue(QStringLiteral("PREF"), QStringLiteral("TOP")), QStringLiteral("60"));

    // A later change by the program of a key the user edited is the program's again.
    ini.writeValue(QStringLiteral("PREF"), QStringLiteral("LEFT"), QStringLiteral("90"));
    IniFile reader;
    reader.setFile(path);
    QCOMPARE(reader.readValue(QStringLiteral("PREF"), QStringLiteral("LEFT")), QStringLiteral("90"));
    QCOMPARE(reader.readValue(QStringLiteral("LIBRARY"), QStringLiteral("FOLDER")), QStringLiteral("/srv/anime"));
}

void TestPortableSettings::aSettingsFileDeletedWhileRunningIsWrittenWhole()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("kanvorolist.ini"));
    writeBytes(path, "[PREF]\nTOP=15\n[DB]\nFILENAME=kanvorolist.db\n");
    IniFile ini;
    ini.setFile(path);
    QVERIFY(QFile::remove(path));
    ini.writeValue(QStringLiteral("PREF"), QStringLiteral("TOP"), QStringLiteral("30"));
    QCOMPARE(fileBytes(path), QByteArray("[PREF]\nTOP=30\n[DB]\nFILENAME=kanvorolist.db\n"));
    QCOMPARE(ini.readCurrentValue(QStringLiteral("DB"), QStringLiteral("FILENAME")),
             QStringLiteral("kanvorolist.db"));
}

void TestPortableSettings::catalogueSetting_data()
{
    QTest::addColumn<QString>("catalogue"); // relative to the test's root folder
    QTest::addColumn<QString>("setting");   // "@" stands for the root folder

    QTest::newRow("beside the program") << QStringLiteral("app/kanvorolist.db") << QStringLiteral("kanvorolist.db");
    QTest::newRow("in a subfolder") << QStringLiteral("app/data/my list.db") << QStringLiteral("data/my list.db");
    QTest::newRow("outside") << QStringLiteral("elsewhere/kanvorolist.db")
                             << QStringLiteral("@/elsewhere/kanvorolist.db");
    QTest::newRow("a sibling named alike") << QStringLiteral("app2/kanvorolist.db")
                                           << QStringLiteral("@/app2/kanvorolist.db");
    QTest::newRow("a file named with dots") << QStringLiteral("app/..db") << QStringLiteral("..db");
}

void TestPortableSettings::catalogueSetting()
{
    QFETCH(QString, catalogue);
    QFETCH(QString, setting);
    QTemporaryDir dir;
    const QString root = QDir(dir.path()).canonicalPath();
    const QString appPath = root + QStringLiteral("/app/");
    const QString absolute = root + u'/' + catalogue;
    const QString expected = QString(setting).replace(QStringLiteral("@"), root);

    QCOMPARE(catalogueSettingText(absolute, appPath), expected);
    QCOMPARE(catalogueFromSetting(expected, appPath), absolute);
    QCOMPARE(catalogueFromSetting(QString(), appPath), QString());
}

void TestPortableSettings::copiedProgramFolderUsesItsOwnCatalogue()
{
    QTemporaryDir dir;
    const QString original = dir.filePath(QStringLiteral("Kanvoro List"));
    const QString copy = dir.filePath(QStringLiteral("Kanvoro List copy"));
    QVERIFY(QDir().mkpath(original) && QDir().mkpath(copy));

    startIn(original);
    QCOMPARE(Settings.readValue(QStringLiteral("DB"), QStringLiteral("FILENAME")), QStringLiteral("kanvorolist.db"));
    QCOMPARE(DBPath, QDir(original).filePath(QStringLiteral("kanvorolist.db")));
    CloseCatalogue();

    // The user copies the folder, the catalogue in it, and starts the copy.
    for (const QString &name : {QStringLiteral("kanvorolist.ini"), QStringLiteral("kanvorolist.db")})
        QVERIFY(QFile::copy(QDir(original).filePath(name), QDir(copy).filePath(name)));
    const QByteArray originalCatalogue = fileBytes(QDir(original).filePath(QStringLiteral("kanvorolist.db")));
    startIn(copy);
    QCOMPARE(DBPath, QDir(copy).filePath(QStringLiteral("kanvorolist.db")));
    CloseCatalogue();
    QCOMPARE(fileBytes(QDir(original).filePath(QStringLiteral("kanvorolist.db"))), originalCatalogue);

    // A catalogue the user named outside the folder stays where it is named.
    const QString outside = dir.filePath(QStringLiteral("shared/kanvorolist.db"));
    QVERIFY(QDir().mkpath(QFileInfo(outside).absolutePath()));
    QVERIFY(QFile::copy(QDir(original).filePath(QStringLiteral("kanvorolist.db")), outside));
    IniFile edit;
    edit.setFile(QDir(copy).filePath(QStringLiteral("kanvorolist.ini")));
    edit.writeValue(QStringLiteral("DB"), QStringLiteral("FILENAME"), outside);
    startIn(copy);
    QCOMPARE(DBPath, outside);
    CloseCatalogue();
}

QTEST_MAIN(TestPortableSettings)
#include "tst_portablesettings.moc"
