/*
 * Checks how titles reach the catalogue through TitleWriter and come back through readTitle, along
 * with the checks run before a save: episode counts, genre positions and incomplete song lines.
 * Most tests build a fresh CatalogueFixture and save a TitleRecord made by entry. They then query
 * the tables, either with rows on the fixture's own connection or with committedRows on a second
 * connection to the same file, which sees only committed data. Refusals and thrown Failure
 * exceptions are checked to leave every table as before and no transaction open.
 */
#include "cataloguefixture.h"
#include "editorhelpers.h"
#include "failure.h"
#include "songlines.h"
#include "sql.h"
#include "titlereader.h"
#include "titlewriter.h"

#include <QTest>

// Registering SongLine as a metatype lets QList<SongLine> serve as a QTest data column in
// incompleteSongsAreNamed_data.
Q_DECLARE_METATYPE(SongLine)

namespace {

// Builds a record with only the title set, so every other field keeps its default and a test sets
// just what it checks.
TitleRecord entry(const QString &title)
{
    TitleRecord record;
    record.title = title;
    return record;
}

// The catalogue as another program would find it in the file, committed rows only.
QStringList committedRows(const CatalogueFixture &fixture, const QString &select)
{
    // A fixed connection name lets each call add, use and remove the same second connection
    // without clashing with the fixture's own.
    const QString name = QStringLiteral("committed");
    QStringList result;
    {
        // A second connection to the same SQLite file sees only what the writer's connection has
        // committed, so a transaction left open shows up as missing rows.
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        other.setDatabaseName(fixture.path(QStringLiteral("kanvorolist.db")));
        other.open();
        result = rows(other, select);
        other.close();
    }
    // Runs only after 'other' has gone out of scope with the braces above, as
    // QSqlDatabase::removeDatabase needs every handle to that connection released first.
    QSqlDatabase::removeDatabase(name);
    return result;
}

}

class TestTitleWriter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void newTitlesGetKeysOfTheirPrefix();
    void newTitleWritesRowSongsAndSites();
    void duplicateTitleIsRefusedAndLeavesNoTransaction_data();
    void duplicateTitleIsRefusedAndLeavesNoTransaction();
    void editingReplacesSongsAndSites();
    void failedSaveLeavesTheCatalogueUnchanged();
    void codesWithoutTheirRowsSurviveAnEditSave();
    void savingATitleDeletedMeanwhileWritesNothing();
    void otherNamesAreSavedWithTheTitleAndReadBack();
    void aNameOfAnotherTitleIsRefused_data();
    void aNameOfAnotherTitleIsRefused();
    void episodeCountNamesTheBox_data();
    void episodeCountNamesTheBox();
    void genrePositionsAreChecked_data();
    void genrePositionsAreChecked();
    void incompleteSongsAreNamed_data();
    void incompleteSongsAreNamed();
};

void TestTitleWriter::newTitlesGetKeysOfTheirPrefix()
{
    CatalogueFixture fixture;
    QVERIFY(fixture.isValid());
    TitleWriter writer(fixture.db());
    // Keys are the title's first letter in upper case plus a four-digit count per letter, case
    // aside: 'bleach' gives B0001, then 'Berserk' gives B0002.
    QCOMPARE(writer.saveNew(entry(QStringLiteral("bleach"))).animeId, QStringLiteral("B0001"));
    QCOMPARE(writer.saveNew(entry(QStringLiteral("Berserk"))).animeId, QStringLiteral("B0002"));
    // A title that does not start with a letter falls under '#', whether it starts with a digit or
    // an apostrophe, and shares one count.
    QCOMPARE(writer.saveNew(entry(QStringLiteral("4 Kids"))).animeId, QStringLiteral("#0001"));
    QCOMPARE(writer.saveNew(entry(QStringLiteral("'Allo"))).animeId, QStringLiteral("#0002"));
}

void TestTitleWriter::newTitleWritesRowSongsAndSites()
{
    CatalogueFixture fixture;
    QVERIFY(fixture.isValid());
    TitleRecord record = entry(QStringLiteral("  Kiki's Delivery Service "));
    record.favourite = true;
    record.rating = 1;
    record.total = 1;
    record.downloaded = 1;
    record.copied = 0;
    record.category = 2;
    record.status = 1;
    record.genres = QStringLiteral("1, 5");
    record.comment = QStringLiteral(" It's lovely ");
    record.optional[2] = QStringLiteral("Ghibli's");
    // Type labels are stored as codes, Opening as 0 and Ending as 1, and the blanks around the
    // third song's title are trimmed on writing.
    record.songs = {{QStringLiteral("Rouge no Dengon"), QStringLiteral("Yumi Arai"), QStringLiteral("Opening")},
                    {QStringLiteral("No singer"), QString(), QStringLiteral("Ending")},
                    {QStringLiteral(" Yasashisa "), QStringLiteral("Yumi Arai"), QStringLiteral("Ending")}};
    record.webSites = {QStringLiteral("http://example.org/kiki"), QStringLiteral("   "),
                       QStringLiteral("example.org/it's")};

    const TitleWriter::Saved saved = TitleWriter(fixture.db()).saveNew(record);
    QCOMPARE(saved.animeId, QStringLiteral("K0001"));
    QVERIFY(!saved.existingTitle);
    // The stored row trims title and comment and keeps the genre text as given. optional[2] lands
    // in OPTIONAL03, the array being zero-based and the columns one-based; OPTIONAL10, never set,
    // is empty.
    QCOMPARE(committedRows(fixture, QStringLiteral("SELECT ANIMEID, ANIMETITLE, ANIMECATG, ANIMEGENRE, EPITOTAL, EPIDL, "
                                                   "EPICOPIED, STATUS, COMMENT, FAVOURITE, RATING, OPTIONAL03, "
                                                   "OPTIONAL10 FROM ANIME")),
             QStringList{QStringLiteral("K0001|Kiki's Delivery Service|2|1, 5|1|1|0|1|It's lovely|0|1|Ghibli's|")});
    // The line without a singer is skipped and leaves its number out.
    QCOMPARE(committedRows(fixture, QStringLiteral("SELECT ANIMEID, LINENUM, MUSIC, SINGER, TYPE FROM MUSIC "
                                                   "ORDER BY LINENUM")),
             (QStringList{QStringLiteral("K0001|00001|Rouge no Dengon|Yumi Arai|0"),
                          QStringLiteral("K0001|00003|Yasashisa|Yumi Arai|1")}));
    QCOMPARE(committedRows(fixture, QStringLiteral("SELECT ANIMEID, LINENUM, WEBSITE FROM WEBSITE ORDER BY LINENUM")),
             (QStringList{QStringLiteral("K0001|00001|http://example.org/kiki"),
                          QStringLiteral("K0001|00003|example.org/it's")}));

    // What was written reads back as the editor shows it.
    const TitleRecord read = readTitle(QStringLiteral("K0001"));
    QCOMPARE(read.title, QStringLiteral("Kiki's Delivery Service"));
    // Only the two saved songs come back, and each stored type code is read back as its label.
    QCOMPARE(read.songs.size(), 2);
    QCOMPARE(read.songs.at(1).type, QStringLiteral("Ending"));
    QCOMPARE(read.webSites.last(), QStringLiteral("example.org/it's"));
    QCOMPARE(read.optional[2], QStringLiteral("Ghibli's"));
    QVERIFY(read.favourite);
}

void TestTitleWriter::duplicateTitleIsRefusedAndLeavesNoTransaction_data()
{
    // All three spellings match the stored title once blanks are trimmed and case is folded, the
    // accented capital included.
    QTest::addColumn<QString>("typed");
    QTest::newRow("same spelling") << QStringLiteral("Pokémon");
    QTest::newRow("other case, accented letter too") << QStringLiteral("POKÉMON");
    QTest::newRow("with blanks around") << QStringLiteral(" pokémon ");
}

void TestTitleWriter::duplicateTitleIsRefusedAndLeavesNoTransaction()
{
    QFETCH(QString, typed);
    CatalogueFixture fixture;
    QVERIFY(fixture.isValid());
    fixture.addTitle(QStringLiteral("P0001"), QStringLiteral("Pokémon"));
    TitleRecord record = entry(typed);
    record.songs = {{QStringLiteral("Song"), QStringLiteral("Singer"), QStringLiteral("Opening")}};

    TitleWriter writer(fixture.db());
    const TitleWriter::Saved refused = writer.saveNew(record);
    // existingTitle carries the stored spelling, not the typed one, the refusal message quotes it,
    // and no key is handed out.
    QCOMPARE(refused.existingTitle, std::optional<QString>(QStringLiteral("Pokémon")));
    QCOMPARE(refused.refusal, std::optional<QString>(QStringLiteral("'Pokémon' already exists.")));
    QVERIFY(refused.animeId.isEmpty());
    // The refused record's song is not written either.
    QCOMPARE(rows(fixture.db(), QStringLiteral("SELECT count(*) FROM MUSIC")), QStringList{QStringLiteral("0")});

    // The refusal left no transaction open: the next save is committed to the file.
    QCOMPARE(writer.saveNew(entry(QStringLiteral("Pokémon 2"))).animeId, QStringLiteral("P0002"));
    // The new title takes the next count under the same letter, after the key already in the
    // catalogue.
    QCOMPARE(committedRows(fixture, QStringLiteral("SELECT ANIMEID FROM ANIME ORDER BY ANIMEID")),
             (QStringList{QStringLiteral("P0001"), QStringLiteral("P0002")}));
}

void TestTitleWriter::editingReplacesSongsAndSites()
{
    CatalogueFixture fixture;
    QVERIFY(fixture.isValid());
    const QString id = fixture.addTitle(QStringLiteral("N0001"), QStringLiteral("Naruto"));
    fixture.addTitle(QStringLiteral("N0002"), QStringLiteral("Nana"));
    addSong(fixture.db(), id, 1, QStringLiteral("Old song"), QStringLiteral("Old singer"), 0);
    addSong(fixture.db(), QStringLiteral("N0002"), 1, QStringLiteral("Rose"), QStringLiteral("Anna"), 0);
    addWebSite(fixture.db(), id, 1, QStringLiteral("old.example.org"));

    TitleRecord record = entry(QStringLiteral("Nana")); // editing does not check for duplicates
    record.total = 220;
    record.songs = {{QStringLiteral("New song"), QStringLiteral("New singer"), QStringLiteral("Others")}};
    // saveExisting replaces the songs and sites of this key only: its old song and site go, while
    // the other title's song stays.
    TitleWriter(fixture.db()).saveExisting(id, record);

    QCOMPARE(rows(fixture.db(), QStringLiteral("SELECT ANIMETITLE, EPITOTAL FROM ANIME WHERE ANIMEID = ?"), {id}),
             QStringList{QStringLiteral("Nana|220")});
    // The 'Others' label is stored as type 2.
    QCOMPARE(rows(fixture.db(), QStringLiteral("SELECT ANIMEID, MUSIC, TYPE FROM MUSIC ORDER BY ANIMEID")),
             (QStringList{QStringLiteral("N0001|New song|2"), QStringLiteral("N0002|Rose|0")}));
    QCOMPARE(rows(fixture.db(), QStringLiteral("SELECT count(*) FROM WEBSITE")), QStringList{QStringLiteral("0")});
}

void TestTitleWriter::codesWithoutTheirRowsSurviveAnEditSave()
{
    CatalogueFixture fixture;
    QVERIFY(fixture.isValid());
    // Category 9 and status 8 have no rows; song type 7 neither (a file edited by hand, or an old upgrade).
    const QString id = fixture.addTitle(QStringLiteral("M0001"), QStringLiteral("Monster"), 9, 8);
    addSong(fixture.db(), id, 1, QStringLiteral("Grain"), QStringLiteral("Kuniaki"), 7);
    addSong(fixture.db(), id, 2, QStringLiteral("For the Love"), QStringLiteral("David"), 1);

    const TitleRecord stored = readTitle(id);
    QCOMPARE(stored.category, 9);
    QCOMPARE(stored.status, 8);
    QCOMPARE(stored.songs.size(), 2);
    QCOMPARE(stored.songs.at(0).type, QString());
    // With no type row for code 7 the label reads back empty, while storedTypeCode keeps the 7.
    QCOMPARE(stored.songs.at(0).storedTypeCode, 7);

    // Saving what was read, unchanged, must write the codes back as they were rather than clear or
    // refuse them.
    TitleWriter(fixture.db()).saveExisting(id, stored);
    QCOMPARE(rows(fixture.db(), QStringLiteral("SELECT ANIMECATG, STATUS FROM ANIME WHERE ANIMEID = ?"), {id}),
             QStringList{QStringLiteral("9|8")});
    QCOMPARE(rows(fixture.db(), QStringLiteral("SELECT LINENUM, MUSIC, TYPE FROM MUSIC ORDER BY LINENUM")),
             (QStringList{QStringLiteral("00001|Grain|7"), QStringLiteral("00002|For the Love|1")}));
}

void TestTitleWriter::savingATitleDeletedMeanwhileWritesNothing()
{
    CatalogueFixture fixture;
    QVERIFY(fixture.isValid());
    TitleRecord record = entry(QStringLiteral("Gone"));
    record.songs = {{QStringLiteral("Song"), QStringLiteral("Singer"), QStringLiteral("Opening")}};
    record.webSites = {QStringLiteral("gone.example.org")};
    // The key G0001 has no row, so the save throws Failure; its songs and sites must not be
    // written without a title row.
    QVERIFY_THROWS_EXCEPTION(Failure, TitleWriter(fixture.db()).saveExisting(QStringLiteral("G0001"), record));
    for (const QString &table : {QStringLiteral("ANIME"), QStringLiteral("MUSIC"), QStringLiteral("WEBSITE")})
        QCOMPARE(rows(fixture.db(), QStringLiteral("SELECT count(*) FROM ") + table), QStringList{QStringLiteral("0")});
}

void TestTitleWriter::otherNamesAreSavedWithTheTitleAndReadBack()
{
    CatalogueFixture fixture;
    QVERIFY(fixture.isValid());
    TitleRecord record = entry(QStringLiteral("Kaguya-sama: Love Is War"));
    // Blank and repeated names and the title's own name say nothing: they are not kept.
    record.otherNames = {{QStringLiteral("Kaguya-sama wa Kokurasetai"), QStringLiteral("Romaji")},
                         {QStringLiteral("  "), QStringLiteral("Own")},
                         {QStringLiteral("KAGUYA-SAMA WA KOKURASETAI"), QStringLiteral("Synonym")},
                         {QStringLiteral("kaguya-sama: love is war"), QStringLiteral("English")},
                         {QStringLiteral("Love\tis War"), QStringLiteral("Own")}};
    TitleWriter writer(fixture.db());
    const QString id = writer.saveNew(record).animeId;
    // Matching ignores case, so the upper-case repeat and the title in lower case are dropped. The
    // tab inside the last name becomes a single space, and the kept names stay in their order.
    const QList<OtherName> kept{{QStringLiteral("Kaguya-sama wa Kokurasetai"), QStringLiteral("Romaji")},
                                {QStringLiteral("Love is War"), QStringLiteral("Own")}};
    QCOMPARE(readTitle(id).otherNames, kept);

    // Editing replaces them; a failed save keeps the ones before.
    record.otherNames = {{QStringLiteral("Love is War"), QStringLiteral("Synonym")}};
    writer.saveExisting(id, record);
    QCOMPARE(readTitle(id).otherNames, record.otherNames);
    // The too-long optional text makes the whole save fail, so the cleared list of names must not
    // reach the catalogue either.
    record.optional[0] = QString(256, u'x');
    record.otherNames.clear();
    QVERIFY_THROWS_EXCEPTION(Failure, writer.saveExisting(id, record));
    QCOMPARE(readTitle(id).otherNames, (QList<OtherName>{{QStringLiteral("Love is War"), QStringLiteral("Synonym")}}));
}

void TestTitleWriter::aNameOfAnotherTitleIsRefused_data()
{
    QTest::addColumn<QString>("editedId"); // empty for a new title
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("otherNames");
    QTest::addColumn<QString>("refusal"); // empty when the save goes through

    // Refusal messages quote names in their stored spelling, so the title typed in capitals or
    // lower case still yields this same text.
    const QString kaguya = QStringLiteral("'Kaguya-sama: Love Is War' is already another name of "
                                          "'Kaguya-sama wa Kokurasetai'.");
    // Kept as escapes; the same text is written below as K0001's native name, so the two compare
    // exactly.
    const QString native = QStringLiteral("\u304b\u3050\u3084\u69d8\u306f\u544a\u3089\u305b\u305f\u3044");
    QTest::newRow("new title is another's other name, case aside")
        << QString() << QStringLiteral(" KAGUYA-SAMA: LOVE IS WAR ") << QStringList() << kaguya;
    QTest::newRow("new title's other name is another's title")
        << QString() << QStringLiteral("Trigun Badlands Rumble") << QStringList{QStringLiteral(" trigun ")}
        << QStringLiteral("'Trigun' already exists as a title.");
    // Case folding covers accented capitals, and the message quotes the stored title, not the
    // typed other name.
    QTest::newRow("accented letters fold too")
        << QString() << QStringLiteral("Pocket Monsters") << QStringList{QStringLiteral("POK\u00c9MON")}
        << QStringLiteral("'Pok\u00e9mon' already exists as a title.");
    QTest::newRow("new title's other name is another's other name, native script")
        << QString() << QStringLiteral("Love Is War") << QStringList{QStringLiteral("Love"), native}
        << QStringLiteral("'%1' is already another name of 'Kaguya-sama wa Kokurasetai'.").arg(native);
    QTest::newRow("edited title becomes another's other name")
        << QStringLiteral("E0001") << QStringLiteral("kaguya-sama: love is war") << QStringList() << kaguya;
    QTest::newRow("edited title's other name is another's title")
        << QStringLiteral("E0001") << QStringLiteral("Eden") << QStringList{QStringLiteral("Kaguya-sama wa kokurasetai")}
        << QStringLiteral("'Kaguya-sama wa Kokurasetai' already exists as a title.");
    // Names a title already owns are not held against it when that same title is edited.
    QTest::newRow("a title keeps its own names when edited")
        << QStringLiteral("K0001") << QStringLiteral("Kaguya-sama wa Kokurasetai")
        << QStringList{QStringLiteral("Kaguya-sama: Love Is War"), native} << QString();
    QTest::newRow("names of no other title are saved")
        << QString() << QStringLiteral("Kaguya-sama: Ultra Romantic") << QStringList{QStringLiteral("Kaguya-sama")}
        << QString();
}

void TestTitleWriter::aNameOfAnotherTitleIsRefused()
{
    QFETCH(QString, editedId);
    QFETCH(QString, title);
    QFETCH(QStringList, otherNames);
    QFETCH(QString, refusal);
    CatalogueFixture fixture;
    QVERIFY(fixture.isValid());
    // Four titles, with two other names under K0001, give each data row something to clash with.
    fixture.addTitle(QStringLiteral("K0001"), QStringLiteral("Kaguya-sama wa Kokurasetai"));
    fixture.addTitle(QStringLiteral("T0001"), QStringLiteral("Trigun"));
    fixture.addTitle(QStringLiteral("P0001"), QStringLiteral("Pok\u00e9mon"));
    fixture.addTitle(QStringLiteral("E0001"), QStringLiteral("Eden"));
    OtherNames::write(fixture.db(), QStringLiteral("K0001"),
                      {{QStringLiteral("Kaguya-sama: Love Is War"), OtherNames::english()},
                       {QStringLiteral("\u304b\u3050\u3084\u69d8\u306f\u544a\u3089\u305b\u305f\u3044"),
                        OtherNames::native()}});
    // Titles and other names in one sorted list, compared before and after the save to prove a
    // refusal wrote nothing.
    const QString everything = QStringLiteral("SELECT ANIMEID, ANIMETITLE FROM ANIME UNION ALL "
                                              "SELECT ANIMEID, NAME FROM OTHERNAME ORDER BY 1, 2");
    const QStringList before = rows(fixture.db(), everything);

    TitleRecord record = entry(title);
    for (const QString &name : otherNames)
        record.otherNames.append({name, OtherNames::synonym()});
    TitleWriter writer(fixture.db());
    std::optional<QString> refused;
    QString savedId = editedId;
    if (editedId.isEmpty()) {
        const TitleWriter::Saved saved = writer.saveNew(record);
        refused = saved.refusal;
        savedId = saved.animeId;
    } else {
        // saveExisting returns only the refusal, as an optional, while saveNew also carries the
        // new key.
        refused = writer.saveExisting(editedId, record);
    }
    // value_or turns an absent refusal into an empty text, matching the rows that expect the save
    // to go through.
    QCOMPARE(refused.value_or(QString()), refusal);
    // A refused entry writes nothing and leaves no transaction open; an accepted one is committed whole.
    if (!refusal.isEmpty()) {
        QCOMPARE(committedRows(fixture, everything), before);
        return;
    }
    const QStringList after = committedRows(fixture, everything);
    // An accepted save stores the title trimmed and each other name under the same key, as the
    // second connection sees them.
    QVERIFY(after.contains(savedId + u'|' + title.trimmed()));
    for (const QString &name : otherNames)
        QVERIFY(after.contains(savedId + u'|' + name));
}

void TestTitleWriter::failedSaveLeavesTheCatalogueUnchanged()
{
    CatalogueFixture fixture;
    QVERIFY(fixture.isValid());
    TitleRecord record = entry(QStringLiteral("Monster"));
    record.webSites = {QStringLiteral("monster.example.org")};
    record.songs = {{QStringLiteral("Grain"), QStringLiteral("Kuniaki Haishima"), QStringLiteral("Interlude")}};
    TitleWriter writer(fixture.db());
    try {
        // 'Interlude' is not one of the song type labels, so the save throws and the failure's
        // description names the label.
        writer.saveNew(record);
        QFAIL("a song type outside the list was written");
    } catch (const Failure &failure) {
        QVERIFY(failure.description().contains(QStringLiteral("Interlude")));
    }
    // The title row is not left behind either: the whole save was rolled back.
    QCOMPARE(rows(fixture.db(), QStringLiteral("SELECT count(*) FROM ANIME")), QStringList{QStringLiteral("0")});

    // A text longer than its column is refused by the catalogue and rolls back the row with it.
    const QString id = fixture.addTitle(QStringLiteral("M0001"), QStringLiteral("Monster"));
    TitleRecord tooLong = entry(QStringLiteral("Monster"));
    // 256 characters exceed the column's limit, which the catalogue itself enforces during the
    // save.
    tooLong.optional[0] = QString(256, u'x');
    tooLong.webSites = {QStringLiteral("new.example.org")};
    QVERIFY_THROWS_EXCEPTION(Failure, writer.saveExisting(id, tooLong));
    // The new site is rolled back together with the refused row.
    QCOMPARE(rows(fixture.db(), QStringLiteral("SELECT count(*) FROM WEBSITE")), QStringList{QStringLiteral("0")});
}

void TestTitleWriter::episodeCountNamesTheBox_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("expected"); // -1: refused
    QTest::newRow("digits") << QStringLiteral("26") << 26;
    QTest::newRow("five digits") << QStringLiteral("99999") << 99999;
    QTest::newRow("empty") << QString() << -1;
    QTest::newRow("not a number") << QStringLiteral("12a") << -1;
}

void TestTitleWriter::episodeCountNamesTheBox()
{
    QFETCH(QString, text);
    QFETCH(int, expected);
    if (expected >= 0) {
        QCOMPARE(episodeCount(text, QStringLiteral("Downloaded")), expected);
        return;
    }
    try {
        episodeCount(text, QStringLiteral("Downloaded"));
        QFAIL("the box's text was taken as a number");
    } catch (const Failure &failure) {
        // An empty box and a trailing letter are both refused with a message naming the box passed
        // as the second argument.
        QCOMPARE(failure.description(), QStringLiteral("Enter a number of episodes in Downloaded."));
    }
}

void TestTitleWriter::genrePositionsAreChecked_data()
{
    QTest::addColumn<QString>("indexList");
    QTest::addColumn<QList<int>>("expected"); // empty with refused set: a failure
    QTest::addColumn<bool>("refused");
    // An empty list yields no positions and no failure.
    QTest::newRow("none") << QString() << QList<int>{} << false;
    QTest::newRow("three") << QStringLiteral("0, 3, 12") << QList<int>{0, 3, 12} << false;
    // Positions must lie below the count passed, 21 here, so 21 itself is refused, as is a part
    // that is not a number.
    QTest::newRow("beyond the list") << QStringLiteral("0, 21") << QList<int>{} << true;
    QTest::newRow("not a number") << QStringLiteral("0, x") << QList<int>{} << true;
}

void TestTitleWriter::genrePositionsAreChecked()
{
    QFETCH(QString, indexList);
    QFETCH(QList<int>, expected);
    QFETCH(bool, refused);
    if (refused)
        QVERIFY_THROWS_EXCEPTION(Failure, genrePositions(indexList, 21));
    else
        QCOMPARE(genrePositions(indexList, 21), expected);
}

void TestTitleWriter::incompleteSongsAreNamed_data()
{
    QTest::addColumn<QList<SongLine>>("songs");
    QTest::addColumn<QString>("question");

    const SongLine complete{QStringLiteral("Tank!"), QStringLiteral("Seatbelts"), QStringLiteral("Opening")};
    QTest::newRow("every line complete") << QList<SongLine>{complete, complete} << QString();
    // An empty line loses nothing; a type whose row is gone still counts as a type.
    QTest::newRow("an empty line") << QList<SongLine>{complete, SongLine{QStringLiteral(" "), {}, {}}} << QString();
    // Code 7 with an empty label counts as a type, as with the stored code read back in
    // codesWithoutTheirRowsSurviveAnEditSave.
    QTest::newRow("a stored type without its row")
        << QList<SongLine>{SongLine{QStringLiteral("Tank!"), QStringLiteral("Seatbelts"), {}, 7}} << QString();
    // One incomplete line gets a question in the singular naming its number, its title and both
    // missing parts.
    QTest::newRow("a title only") << QList<SongLine>{SongLine{QStringLiteral("Rain"), {}, {}}}
                                  << QStringLiteral("Song line 1 (\"Rain\") has no singer and no type, so it will not "
                                                    "be saved.\r\n\r\nDo you want to save without it? Choose No to go "
                                                    "back and complete it.");
    QTest::newRow("two lines") << QList<SongLine>{SongLine{{}, QStringLiteral("Yoko Kanno"), QStringLiteral("Ending")},
                                                  complete,
                                                  SongLine{QStringLiteral("Rain"), QStringLiteral("Steve Conte"), {}}}
                               << QStringLiteral("These song lines are not complete and will not be saved:\r\n"
                                                 "\r\nLine 1: no title"
                                                 "\r\nLine 3 (\"Rain\"): no type"
                                                 "\r\n\r\nDo you want to save without them? Choose No to go back "
                                                 "and complete them.");
}

void TestTitleWriter::incompleteSongsAreNamed()
{
    QFETCH(QList<SongLine>, songs);
    QFETCH(QString, question);
    // An empty question means there is nothing to ask before saving.
    QCOMPARE(incompleteSongsQuestion(songs), question);
    // The lines named are exactly the ones the save leaves out although they hold something.
    for (int i = 0; i < songs.size(); ++i) {
        const SongLine &song = songs.at(i);
        // A line holds something when any of its texts is non-blank or a stored type code is set.
        // The blank second line of 'an empty line' holds nothing, so it is never named, and
        // numbers are one-based, hence i + 1.
        const bool holdsSomething = !QString(song.title + song.singer + song.type).trimmed().isEmpty()
            || song.storedTypeCode >= 0;
        QCOMPARE(incompleteSongLines(songs).contains(i + 1), holdsSomething && !songIsComplete(song));
    }
}

static RegisterTest registered(new TestTitleWriter);
#include "tst_titlewriter.moc"
