/*
 * Checks how catalogue titles are matched to feed releases. A Release built from an RSS name is
 * tested against CatalogueTitles::owned for marking, addHandover for Add's refusal and
 * updateHandover for the ANIMEID that Update opens, and the three must agree. Other tests check
 * when owned reads the catalogue again, whether the change comes through the same connection or
 * another. They also check that an OwnedTitles built from a renaming matches exactly like one
 * built from the new titles. init empties ANIME and OTHERNAME, so each data row's titles are the
 * only ones present.
 */
#include "cataloguefixture.h"
#include "ownedtitles.h"
#include "releasehandover.h"
#include "rssfeed.h"
#include "seriestitle.h"
#include "sql.h"

#include <QSqlDatabase>
#include <QTest>

class TestOwnedTitles : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void picksTheTitleOfARelease_data();
    void picksTheTitleOfARelease();
    void readsTheCatalogueAgainOnlyAfterAChange();
    void matchesATitleByAnyOfItsNames_data();
    void matchesATitleByAnyOfItsNames();
    void renamedTitlesMatchAsTitlesReadAfresh_data();
    void renamedTitlesMatchAsTitlesReadAfresh();

private:
    CatalogueFixture m_catalogue;
};

void TestOwnedTitles::initTestCase()
{
    QVERIFY(m_catalogue.isValid());
}

void TestOwnedTitles::init()
{
    runSql(m_catalogue.db(), QStringLiteral("DELETE FROM ANIME"));
    runSql(m_catalogue.db(), QStringLiteral("DELETE FROM OTHERNAME"));
}

void TestOwnedTitles::picksTheTitleOfARelease_data()
{
    // Each entry is 'ANIMEID=title'. section splits at the first '=' and keeps the rest, so a
    // title may itself contain '='.
    QTest::addColumn<QStringList>("stored"); // ANIMEID=title, in key order
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("refusal");   // Add's warning, "" when Add goes ahead
    QTest::addColumn<QString>("updated");   // the ANIMEID Update opens, "" when it finds none

    // Two titles that differ only by a percent sign: each release goes to its own spelling. With
    // only one of them held, either spelling finds it.
    const QStringList kanojo{QStringLiteral("A0001=100 Kanojo"), QStringLiteral("A0002=100% Kanojo")};
    QTest::newRow("percent sign told apart") << kanojo << QStringLiteral("[Grp] 100% Kanojo - 05 [720p]")
                                             << QStringLiteral("'100% Kanojo' already exists.")
                                             << QStringLiteral("A0002");
    QTest::newRow("no percent sign told apart") << kanojo << QStringLiteral("[Grp] 100 Kanojo - 05 [720p]")
                                                << QStringLiteral("'100 Kanojo' already exists.")
                                                << QStringLiteral("A0001");
    QTest::newRow("one spelling matches the other")
        << QStringList{QStringLiteral("A0001=100 Kanojo")} << QStringLiteral("[Grp] 100% Kanojo - 05 [720p]")
        << QStringLiteral("'100 Kanojo' already exists.") << QStringLiteral("A0001");
    // When only case differs, the refusal quotes the feed's spelling. When characters differ, as
    // with the percent sign above, it quotes the stored title.
    QTest::newRow("case only: the feed's spelling")
        << QStringList{QStringLiteral("K0001=KAZE NO UTA")} << QStringLiteral("[Grp] Kaze no Uta - 05 [720p]")
        << QStringLiteral("'Kaze no Uta' already exists.") << QStringLiteral("K0001");
    // S04 means season 4. The bare series title is not taken as that season, so nothing is owned
    // and Update finds nothing.
    QTest::newRow("season of the number is not the first season")
        << QStringList{QStringLiteral("K0001=Kaze no Uta")} << QStringLiteral("Kaze.no.Uta.S04E28.1080p.WEB.x264-GRP")
        << QString() << QString();
    QTest::newRow("season of the number finds its title")
        << QStringList{QStringLiteral("K0001=Kaze no Uta"), QStringLiteral("K0002=Kaze no Uta Season 4")}
        << QStringLiteral("Kaze.no.Uta.S04E28.1080p.WEB.x264-GRP")
        << QStringLiteral("'Kaze no Uta Season 4' already exists.") << QStringLiteral("K0002");
    // A year in parentheses tells the two titles apart. If only the title without the year is
    // held, the release with the year still finds it.
    const QStringList hunters{QStringLiteral("H0001=Hunter x Hunter"), QStringLiteral("H0002=Hunter x Hunter (2011)")};
    QTest::newRow("year told apart") << hunters << QStringLiteral("[Grp] Hunter x Hunter (2011) - 148 [1080p]")
                                     << QStringLiteral("'Hunter x Hunter (2011)' already exists.")
                                     << QStringLiteral("H0002");
    QTest::newRow("no year told apart") << hunters << QStringLiteral("[Grp] Hunter x Hunter - 62 [1080p]")
                                        << QStringLiteral("'Hunter x Hunter' already exists.")
                                        << QStringLiteral("H0001");
    QTest::newRow("year left out by the catalogue")
        << QStringList{QStringLiteral("H0001=Hunter x Hunter")} << QStringLiteral("[Grp] Hunter x Hunter (2011) - 148")
        << QStringLiteral("'Hunter x Hunter' already exists.") << QStringLiteral("H0001");
    // A parenthesised name that is not a year is tried as another title. When both are held, the
    // name shown before the parentheses wins.
    QTest::newRow("other title in parentheses held by the catalogue")
        << QStringList{QStringLiteral("D0001=Demon Slayer")}
        << QStringLiteral("[Judas] Kimetsu no Yaiba (Demon Slayer) - 26 [1080p][HEVC x265 10bit]")
        << QStringLiteral("'Demon Slayer' already exists.") << QStringLiteral("D0001");
    QTest::newRow("shown title before the other")
        << QStringList{QStringLiteral("D0001=Demon Slayer"), QStringLiteral("K0001=Kimetsu no Yaiba")}
        << QStringLiteral("[Judas] Kimetsu no Yaiba (Demon Slayer) - 26 [1080p][HEVC x265 10bit]")
        << QStringLiteral("'Kimetsu no Yaiba' already exists.") << QStringLiteral("K0001");
    QTest::newRow("season held as a roman numeral")
        << QStringList{QStringLiteral("M0001=Mob Psycho 100"), QStringLiteral("M0002=Mob Psycho 100 III")}
        << QStringLiteral("Mob.Psycho.100.S03E12.1080p.WEB.H264-GRP")
        << QStringLiteral("'Mob Psycho 100 III' already exists.") << QStringLiteral("M0002");
    // A series named only inside a longer title is not owned, so Add goes ahead, yet Update still
    // opens that title.
    QTest::newRow("series inside a longer title")
        << QStringList{QStringLiteral("B0001=Best of Kaze no Uta")} << QStringLiteral("[Grp] Kaze no Uta - 05")
        << QString() << QStringLiteral("B0001");
}

void TestOwnedTitles::picksTheTitleOfARelease()
{
    QFETCH(QStringList, stored);
    QFETCH(QString, name);
    QFETCH(QString, refusal);
    QFETCH(QString, updated);
    for (const QString &row : stored)
        m_catalogue.addTitle(row.section(u'=', 0, 0), row.section(u'=', 1));
    RssItem item;
    item.title = name;
    // Only the title is set; releaseFromRssItem works out the match keys and rule from it.
    const Release release = releaseFromRssItem(item);

    // Marking, Add's refusal and Update's choice agree.
    QCOMPARE(CatalogueTitles::owned(m_catalogue.db())->owns(release), !refusal.isEmpty());
    QCOMPARE(addHandover(m_catalogue.db(), release).refusal, refusal);
    const ReleaseHandover update = updateHandover(m_catalogue.db(), release);
    // An empty updated stands for no request at all.
    QCOMPARE(update.request ? update.request->animeId : QString(), updated);
}

void TestOwnedTitles::readsTheCatalogueAgainOnlyAfterAChange()
{
    const QSqlDatabase db = m_catalogue.db();
    m_catalogue.addTitle(QStringLiteral("K0001"), QStringLiteral("Kaze no Uta"));
    const auto first = CatalogueTitles::owned(db);
    // The same pointer comes back while nothing has changed, so Add and Update after a Grab reuse
    // one reading.
    QCOMPARE(CatalogueTitles::owned(db), first); // Add and Update after a Grab use what it read

    Release release;
    release.matchKey = QStringLiteral("Mononoke");
    QVERIFY(!first->owns(release));
    // Adding a title makes the next call build a new object that sees it.
    m_catalogue.addTitle(QStringLiteral("M0001"), QStringLiteral("Mononoke"));
    const auto second = CatalogueTitles::owned(db);
    QVERIFY(second != first);
    QVERIFY(second->owns(release));

    // A write by another program (another connection) counts as well.
    {
        // A second connection to the same SQLite file, named 'other' so that the fixture's
        // connection is left as it is.
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
        other.setDatabaseName(db.databaseName());
        QVERIFY(other.open());
        runSql(other, QStringLiteral("DELETE FROM ANIME WHERE ANIMEID = 'M0001'"));
        other.close();
    }
    // removeDatabase runs after the block has ended, so no QSqlDatabase handle for 'other' is
    // still alive when it is removed.
    QSqlDatabase::removeDatabase(QStringLiteral("other"));
    const auto third = CatalogueTitles::owned(db);
    QVERIFY(third != second);
    QVERIFY(!third->owns(release));

    // A write that leaves every title as it was keeps what was built; a retitled entry is marked by its new title,
    // by either rule, the others by the forms worked out before; also when the texts' lengths are shared out
    // differently between key and title.
    m_catalogue.addTitle(QStringLiteral("B0001"), QStringLiteral("Bebop: The Movie"));
    Release series;
    series.rule = MatchRule::Series;
    series.matchKey = QStringLiteral("Bebop - The Movie");
    // Under the Series rule, this dash spelling matches the stored title written with a colon, as
    // the first check below shows.
    series.seriesKey = normalisedSeriesTitle(series.matchKey);
    Release retitled = series;
    retitled.matchKey = QStringLiteral("Mononoke");
    retitled.seriesKey = normalisedSeriesTitle(retitled.matchKey);
    const auto beforeRetitle = CatalogueTitles::owned(db);
    QVERIFY(beforeRetitle->owns(series));
    QVERIFY(!beforeRetitle->owns(retitled));
    // A change to counts alone leaves every title as it was, so the same object is returned.
    runSql(db, QStringLiteral("UPDATE ANIME SET EPIDL = EPIDL + 1"));
    QCOMPARE(CatalogueTitles::owned(db), beforeRetitle);
    // Renaming K0001 makes a new object. K0001 is then found by both the exact and the Series
    // releases, while B0001 still matches as before.
    runSql(db, QStringLiteral("UPDATE ANIME SET ANIMETITLE = 'Mononoke' WHERE ANIMEID = 'K0001'"));
    const auto fourth = CatalogueTitles::owned(db);
    QVERIFY(fourth != beforeRetitle);
    QVERIFY(fourth->owns(release));
    QCOMPARE(fourth->animeId(fourth->matchOf(release)), QStringLiteral("K0001"));
    QCOMPARE(fourth->animeId(fourth->matchOf(retitled)), QStringLiteral("K0001"));
    QCOMPARE(fourth->animeId(fourth->matchOf(series)), QStringLiteral("B0001"));
    // Key and title change so that their total length stays 13: 5+8 becomes 4+9. The change must
    // still be seen, and the old key no longer matches.
    runSql(db, QStringLiteral("UPDATE ANIME SET ANIMEID = 'K000', ANIMETITLE = '1Mononoke' WHERE ANIMEID = 'K0001'"));
    QVERIFY(!CatalogueTitles::owned(db)->owns(release));
}

void TestOwnedTitles::matchesATitleByAnyOfItsNames_data()
{
    QTest::addColumn<QStringList>("stored"); // ANIMEID=title, in key order
    QTest::addColumn<QStringList>("others"); // ANIMEID=other name
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("refusal"); // Add's warning names the title's own name
    QTest::addColumn<QString>("updated");

    const QStringList kaguya{QStringLiteral("K0001=Kaguya-sama: Love Is War")};
    const QStringList kaguyaNames{QStringLiteral("K0001=Kaguya-sama wa Kokurasetai"),
                                  QStringLiteral("K0001=\u304b\u3050\u3084\u69d8\u306f\u544a\u3089\u305b\u305f\u3044")};
    QTest::newRow("romaji name of an English title")
        << kaguya << kaguyaNames
        << QStringLiteral("[SubsPlease] Kaguya-sama wa Kokurasetai - 05 (1080p) [A1B2C3D4].mkv")
        << QStringLiteral("'Kaguya-sama: Love Is War' already exists.") << QStringLiteral("K0001");
    QTest::newRow("scene spelling of the romaji name")
        << kaguya << kaguyaNames << QStringLiteral("Kaguya-sama.wa.Kokurasetai.S01E05.1080p.WEB.x264-GRP")
        << QStringLiteral("'Kaguya-sama: Love Is War' already exists.") << QStringLiteral("K0001");
    // When one title's own name equals another title's other name, the title that has it as its
    // own name wins.
    QTest::newRow("own name before another title's other name")
        << QStringList{QStringLiteral("A0001=Attack on Titan"), QStringLiteral("S0001=Shingeki no Kyojin")}
        << QStringList{QStringLiteral("A0001=Shingeki no Kyojin")}
        << QStringLiteral("[Grp] Shingeki no Kyojin - 05 [720p]")
        << QStringLiteral("'Shingeki no Kyojin' already exists.") << QStringLiteral("S0001");
    // The other name matches the series, but S04 asks for season 4, which is not held.
    QTest::newRow("later season by another name")
        << QStringList{QStringLiteral("A0001=Attack on Titan")} << QStringList{QStringLiteral("A0001=Shingeki no Kyojin")}
        << QStringLiteral("Shingeki.no.Kyojin.S04E28.1080p.WEB.x264-GRP") << QString() << QString();
    // An other name whose ANIMEID has no ANIME row matches nothing.
    QTest::newRow("name of a title that is gone")
        << QStringList{QStringLiteral("A0001=Attack on Titan")} << QStringList{QStringLiteral("Z0009=Shingeki no Kyojin")}
        << QStringLiteral("[Grp] Shingeki no Kyojin - 05 [720p]") << QString() << QString();
    // As with own titles, a series found only inside a longer other name is not owned, but Update
    // still opens that title.
    QTest::newRow("series inside a longer other name")
        << QStringList{QStringLiteral("B0001=Best of the Wind")} << QStringList{QStringLiteral("B0001=Best of Kaze no Uta")}
        << QStringLiteral("[Grp] Kaze no Uta - 05") << QString() << QStringLiteral("B0001");
}

void TestOwnedTitles::matchesATitleByAnyOfItsNames()
{
    QFETCH(QStringList, stored);
    QFETCH(QStringList, others);
    QFETCH(QString, name);
    QFETCH(QString, refusal);
    QFETCH(QString, updated);
    for (const QString &row : stored)
        m_catalogue.addTitle(row.section(u'=', 0, 0), row.section(u'=', 1));
    // Taken before the other names are inserted, so the check below shows that owned notices an
    // OTHERNAME change.
    const auto before = CatalogueTitles::owned(m_catalogue.db());
    for (const QString &row : others)
        runSql(m_catalogue.db(), QStringLiteral("INSERT INTO OTHERNAME(ANIMEID, NAME, KIND) VALUES(?, ?, 'Romaji')"),
               {row.section(u'=', 0, 0), row.section(u'=', 1)});
    RssItem item;
    item.title = name;
    const Release release = releaseFromRssItem(item);

    // A name added since the last reading is seen at once.
    const auto titles = CatalogueTitles::owned(m_catalogue.db());
    QVERIFY(titles != before);
    QCOMPARE(titles->owns(release), !refusal.isEmpty());
    QCOMPARE(addHandover(m_catalogue.db(), release).refusal, refusal);
    const ReleaseHandover update = updateHandover(m_catalogue.db(), release);
    QCOMPARE(update.request ? update.request->animeId : QString(), updated);
}

void TestOwnedTitles::renamedTitlesMatchAsTitlesReadAfresh_data()
{
    QTest::addColumn<QStringList>("titles"); // in key order
    QTest::addColumn<int>("row");            // renamed
    QTest::addColumn<QString>("title");      // its new title
    // When worked is true, the matches run on before first, so the renamed object starts from
    // forms already worked out. false covers the case where none were.
    QTest::addColumn<bool>("worked");        // the forms were worked out before the renaming

    const QStringList kanojo{QStringLiteral("100 Kanojo"), QStringLiteral("Mononoke"), QStringLiteral("100% Kanojo"),
                             QStringLiteral("Frieren"), QStringLiteral("Shingeki no Kyojin"),
                             QStringLiteral("Shingeki no Kyojin Season 2"), QStringLiteral("Kaze no Uta")};
    QTest::newRow("new name") << kanojo << 1 << QStringLiteral("Sousou no Frieren") << true;
    // Rows 0 and 2 share a form, differing only by '%'. Renaming either must leave the other still
    // found.
    QTest::newRow("first of a shared form renamed") << kanojo << 0 << QStringLiteral("Blue Lock") << true;
    QTest::newRow("later of a shared form renamed") << kanojo << 2 << QStringLiteral("Blue Lock") << true;
    QTest::newRow("renamed into a later row's form") << kanojo << 1 << QStringLiteral("KAZE NO UTA") << true;
    // The new title differs from row 0 only by spacing and case, so row 6 is renamed into row 0's
    // form.
    QTest::newRow("renamed into an earlier row's form") << kanojo << 6 << QStringLiteral("100  kanojo") << true;
    QTest::newRow("renamed to another title's other name") << kanojo << 1 << QStringLiteral("Attack on Titan")
                                                            << true;
    // Row 3 is renamed while its old title stays listed as row 3's other name.
    QTest::newRow("form left to its other name") << kanojo << 3 << QStringLiteral("Kaze no Uta 2") << true;
    QTest::newRow("season renamed") << kanojo << 5 << QStringLiteral("Shingeki no Kyojin S3") << true;
    // A title made only of punctuation.
    QTest::newRow("renamed to punctuation alone") << kanojo << 4 << QStringLiteral("!!!") << true;
    QTest::newRow("forms not worked out before") << kanojo << 0 << QStringLiteral("Blue Lock") << false;
}

void TestOwnedTitles::renamedTitlesMatchAsTitlesReadAfresh()
{
    QFETCH(QStringList, titles);
    QFETCH(int, row);
    QFETCH(QString, title);
    QFETCH(bool, worked);
    QStringList animeIds;
    for (qsizetype i = 0; i < titles.size(); ++i)
        animeIds << QStringLiteral("A%1").arg(i + 1, 4, 10, QLatin1Char('0'));
    // Other names are given by row index; rows 4 and 3 each get one.
    const QList<OtherTitleName> others{{4, QStringLiteral("Attack on Titan")}, {3, QStringLiteral("Frieren")}};
    const OwnedTitles before(animeIds, titles, nullptr, others);
    const auto matches = [](const OwnedTitles &owned, const QString &name) {
        NameMatch exact;
        exact.matchKey = name;
        NameMatch series = exact;
        series.rule = MatchRule::Series;
        series.seriesKey = normalisedSeriesTitle(name);
        // Five lookups for each name: exact and Series matching, Update's target for each of them,
        // and the other-season lookup for the Series form.
        return QList<qsizetype>{owned.matchOf(exact), owned.matchOf(series), owned.updateTarget(exact),
                                owned.updateTarget(series), owned.otherSeasonOf(series)};
    };
    if (worked)
        matches(before, titles.constFirst());
    // renamed is derived from before with one row replaced, while afresh is built straight from
    // the changed list.
    const OwnedTitles renamed(before, {{row, title}});
    QStringList afterTitles = titles;
    afterTitles[row] = title;
    const OwnedTitles afresh(animeIds, afterTitles, nullptr, others);
    QCOMPARE(renamed.title(row), title);
    // Every name either set of titles holds, and a few more, finds the same rows.
    QStringList names = titles + afterTitles;
    // The extra names cover an other name, a later season, a fragment and a name that matches
    // nothing.
    names << QStringLiteral("Attack on Titan") << QStringLiteral("Shingeki no Kyojin S4")
          << QStringLiteral("Kyojin") << QStringLiteral("Nothing Like It");
    for (const QString &name : std::as_const(names))
        QVERIFY2(matches(renamed, name) == matches(afresh, name), qPrintable(name));
}

QTEST_MAIN(TestOwnedTitles)
#include "tst_ownedtitles.moc"
