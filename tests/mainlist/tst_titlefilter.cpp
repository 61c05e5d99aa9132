/*
 * Tests the search and filter layer below the main list without a window. searchFolded and
 * searchFoldUtf8 fold text forms into one. searchCondition and titleFilterCondition build SQL with
 * bound values, which matching runs over a seven-title catalogue. TitleSearchIndex must find the
 * same titles and follow writes to the catalogue. filterSummary and shownLine give the texts of
 * the list's line. init builds a fresh catalogue before every test function and data row, fills
 * kTitles, and defines OPTIONAL 0 as the Text field Studio and OPTIONAL 1 as the Selection field
 * Source; cleanup drops it.
 */
#include "catalogue.h"
#include "cataloguefixture.h"
#include "searchfold.h"
#include "sql.h"
#include "sqlstatement.h"
#include "titlefilter.h"
#include "titlesearchindex.h"

#include <QStandardPaths>
#include <QtTest>

namespace {

// Titles in several scripts and forms, with the other fields the search and the filters look at.
// Genres are stored positions; RATING 0 is five stars, 5 none.
struct Title
{
    const char16_t *id;
    const char16_t *title;
    const char16_t *comment;
    const char16_t *optional01; // a Text field, "Studio"
    const char16_t *optional02; // a Selection field, "Source"
    // Comma-separated positions, with or without a space after the comma.
    const char16_t *genres;
    int category;
    int status;
    // 0 marks a favourite, as the favourites results show.
    int favourite;
    // Any value past 5 also counts as unrated: A0006's 7 is found with the unrated titles.
    // Otherwise stars are 5 minus the value, so 1 is four stars.
    int rating;
};

// Each row carries an edge case. A0003 stores "0,3" without a space. A0006 holds positions 10 and
// 0, an apostrophe, and a literal "100%". A0007's カンタム differs from A0004's ｶﾞﾝﾀﾞﾑ only in
// voicing, and its position 12 shares a leading 1 with 10.
const Title kTitles[] = {
    {u"A0001", u"Pokémon", u"", u"OLM", u"Game", u"0, 2", 0, 0, 0, 0},
    {u"A0002", u"進撃の巨人", u"", u"Wit Studio", u"Manga", u"1, 3", 0, 1, 1, 1},
    {u"A0003", u"ＳＰＹ×ＦＡＭＩＬＹ", u"watched with my sister", u"", u"manga", u"0,3", 1, 1, 1, 5},
    {u"A0004", u"ｶﾞﾝﾀﾞﾑ", u"", u"Sunrise", u"", u"3", 2, 2, 0, 2},
    {u"A0005", u"카우보이 비밥", u"", u"Sunrise", u"Original", u"", 1, 0, 1, 4},
    {u"A0006", u"Don't Toy with Me, Miss Nagatoro", u"100% sure", u"", u"", u"10, 0", 0, 2, 1, 7},
    {u"A0007", u"カンタム", u"", u"", u"", u"12", 0, 0, 1, 3},
};

QStringList matching(const QSqlDatabase &db, const Condition &condition)
{
    // An empty condition gives no WHERE, so every title is returned.
    const QString where = condition.sql.isEmpty() ? QString() : QString(QStringLiteral(" WHERE ") + condition.sql);
    // STATUS and CATEGORY are joined so conditions can name their columns; LEFT joins keep titles
    // without a match. Ordered by id so results compare with ids().
    SqlStatement rows = runSql(db,
                               QStringLiteral("SELECT ANIME.ANIMEID FROM (ANIME LEFT JOIN STATUS ON ANIME.STATUS = "
                                              "STATUS.STATUS) LEFT JOIN CATEGORY ON ANIME.ANIMECATG = "
                                              "CATEGORY.CATEGORY")
                                   + where + QStringLiteral(" ORDER BY ANIME.ANIMEID"),
                               condition.values);
    QStringList ids;
    while (rows.next())
        ids << rows.value(0).toString();
    return ids;
}

QStringList ids(const char16_t *list)
{
    const QString text = QString::fromUtf16(list);
    // An empty text gives an empty list rather than one empty item.
    return text.isEmpty() ? QStringList() : text.split(u' ');
}

}

class TestTitleFilter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void init()
    {
        // QtTest calls init before every data row as well, so no row sees another row's writes.
        m_catalogue = std::make_unique<CatalogueFixture>();
        QVERIFY(m_catalogue->isValid());
        const QSqlDatabase db = m_catalogue->db();
        for (const Title &title : kTitles) {
            // addTitle takes the main fields; the comment, both optional fields and the genres
            // come from a following UPDATE.
            m_catalogue->addTitle(QString::fromUtf16(title.id), QString::fromUtf16(title.title), title.category,
                                  title.status, title.favourite, title.rating);
            runSql(db,
                   QStringLiteral("UPDATE ANIME SET COMMENT = ?, OPTIONAL01 = ?, OPTIONAL02 = ?, ANIMEGENRE = ? "
                                  "WHERE ANIMEID = ?"),
                   {QString::fromUtf16(title.comment), QString::fromUtf16(title.optional01),
                    QString::fromUtf16(title.optional02), QString::fromUtf16(title.genres),
                    QString::fromUtf16(title.id)});
        }
        // Studio, stored in OPTIONAL01, becomes a Text field (TYPE 0) and is searched. Source,
        // stored in OPTIONAL02, becomes a Selection field (TYPE 2), which the search leaves out.
        runSql(db, QStringLiteral("UPDATE OPTIONAL SET DESCRIPTION = ?, TYPE = ? WHERE OPTIONAL = ?"),
               {QStringLiteral("Studio"), 0, 0});
        runSql(db, QStringLiteral("UPDATE OPTIONAL SET DESCRIPTION = ?, TYPE = ? WHERE OPTIONAL = ?"),
               {QStringLiteral("Source"), 2, 1});
    }
    void cleanup() { m_catalogue.reset(); }

    void foldingMakesFormsOne_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("folded");
        QTest::newRow("ascii capitals") << QStringLiteral("Cowboy BEBOP") << QStringLiteral("cowboy bebop");
        QTest::newRow("latin accents") << QStringLiteral("Pokémon Évoli") << QStringLiteral("pokemon evoli");
        // Full-width letters become ASCII and are lower-cased, while × is kept as it is.
        QTest::newRow("full-width latin") << QStringLiteral("ＳＰＹ×ＦＡＭＩＬＹ") << QStringLiteral("spy×family");
        // Half-width kana with a separate voicing mark fold to the composed full-width kana, ｶﾞ to
        // ガ.
        QTest::newRow("half-width kana") << QStringLiteral("ｶﾞﾝﾀﾞﾑ") << QStringLiteral("ガンダム");
        QTest::newRow("kana voicing stays") << QStringLiteral("ガ") << QStringLiteral("ガ");
        QTest::newRow("hangul whole") << QStringLiteral("카우보이") << QStringLiteral("카우보이");
        QTest::newRow("capital sharp s") << QStringLiteral("STRAẞE") << QStringLiteral("straße");
        QTest::newRow("greek accents") << QStringLiteral("Ἀθῆναι") << QStringLiteral("αθηναι");
    }
    void foldingMakesFormsOne()
    {
        QFETCH(QString, text);
        QFETCH(QString, folded);
        QCOMPARE(searchFolded(text), folded);
        // The UTF-8 fold must give exactly the same text as the QString fold.
        std::string utf8;
        searchFoldUtf8(text.toStdString(), utf8);
        QCOMPARE(QString::fromStdString(utf8), folded);
    }

    void searchFindsAnyPartOfAnyText_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("accent typed bare") << QStringLiteral("pokemon") << ids(u"A0001");
        QTest::newRow("accent typed") << QStringLiteral("POKÉ") << ids(u"A0001");
        QTest::newRow("japanese middle") << QStringLiteral("の巨") << ids(u"A0002");
        QTest::newRow("half-width typed full") << QStringLiteral("ガンダ") << ids(u"A0004");
        QTest::newRow("voicing tells apart") << QStringLiteral("カンタ") << ids(u"A0007");
        QTest::newRow("full-width typed half") << QStringLiteral("spy") << ids(u"A0003");
        QTest::newRow("korean part") << QStringLiteral("보이") << ids(u"A0005");
        QTest::newRow("comment") << QStringLiteral("SISTER") << ids(u"A0003");
        QTest::newRow("optional text field") << QStringLiteral("sunrise") << ids(u"A0004 A0005");
        // "original" appears only in A0005's Selection field, so nothing is found.
        QTest::newRow("selection field not searched") << QStringLiteral("original") << ids(u"");
        QTest::newRow("apostrophe literal") << QStringLiteral("don't") << ids(u"A0006");
        // The % is literal: only A0006's "100%" holds "0%". As a wildcard, it would match almost
        // every title.
        QTest::newRow("wildcards literal") << QStringLiteral("0%") << ids(u"A0006");
        // No title holds an underscore, so finding none shows it was not read as a one-character
        // wildcard.
        QTest::newRow("underscore literal") << QStringLiteral("_") << ids(u"");
        // Title and studio are matched one at a time, so text spanning both is not found.
        QTest::newRow("not across fields") << QStringLiteral("pokémon\nolm") << ids(u"");
        QTest::newRow("blank finds all") << QStringLiteral("  ") << ids(u"A0001 A0002 A0003 A0004 A0005 A0006 A0007");
    }
    void searchFindsAnyPartOfAnyText()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, expected);
        const QSqlDatabase db = m_catalogue->db();
        QCOMPARE(matching(db, searchCondition(typed, SearchScope::of(db))), expected);
        // The main list's index finds the very same titles.
        TitleSearchIndex index;
        index.attach(db);
        // The index is filled for the same scope the SQL search reads from the catalogue.
        index.update(db, SearchScope::of(db));
        const qsizetype found = index.find(searchKey(typed));
        TitleFilter filter;
        filter.search = typed;
        // A blank search gives an empty key, and no index check is run for it. Otherwise the count
        // found must equal the SQL result, and the condition built from the index's hits must list
        // the very same ids.
        if (!searchKey(typed).isEmpty()) {
            QCOMPARE(found, expected.size());
            QCOMPARE(matching(db, titleFilterCondition(filter, SearchScope::of(db), SearchForm::FoundByIndex)), expected);
        }
    }

    void indexFollowsTheCatalogue()
    {
        const QSqlDatabase db = m_catalogue->db();
        TitleSearchIndex index;
        index.attach(db);
        index.update(db, SearchScope::of(db));
        // No title holds "bebop" yet.
        QCOMPARE(index.find(searchKey(QStringLiteral("bebop"))), 0);
        // A write on the same connection, then one on another: each is read before the next search.
        runSql(db, QStringLiteral("UPDATE ANIME SET COMMENT = ? WHERE ANIMEID = ?"),
               {QStringLiteral("like Bebop"), QStringLiteral("A0001")});
        // A0001's comment now holds it, so the count goes from 0 to 1.
        index.update(db, SearchScope::of(db));
        QCOMPARE(index.find(searchKey(QStringLiteral("bebop"))), 1);
        QVERIFY(index.found("A0001"));
        {
            // Scoped so the cloned connection is closed and its handle destroyed before
            // removeDatabase. Qt warns when a connection is removed while a QSqlDatabase for it is
            // still alive.
            QSqlDatabase other = QSqlDatabase::cloneDatabase(db, QStringLiteral("other"));
            QVERIFY(other.open());
            runSql(other, QStringLiteral("UPDATE ANIME SET ANIMETITLE = ? WHERE ANIMEID = ?"),
                   {QStringLiteral("Cowboy Bebop"), QStringLiteral("A0007")});
            other.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("other"));
        // The write came through another connection, yet the next update still takes in A0007's
        // new title.
        index.update(db, SearchScope::of(db));
        QCOMPARE(index.find(searchKey(QStringLiteral("bebop"))), 2);
        QVERIFY(index.found("A0007"));
        // Other names once kept, and a Text field put in use, are searched too.
        runSql(db, QStringLiteral("INSERT INTO OTHERNAME VALUES (?, ?, ?)"),
               {QStringLiteral("A0005"), QStringLiteral("Cowboy Bebop"), QStringLiteral("english")});
        // OPTIONAL 1 becomes a Text field, so A0005's "Original" is now searched. The other name
        // is the third "bebop" hit, after the comment and A0007's title.
        runSql(db, QStringLiteral("UPDATE OPTIONAL SET DESCRIPTION = ?, TYPE = ? WHERE OPTIONAL = ?"),
               {QStringLiteral("Source text"), 0, 1});
        index.update(db, SearchScope::of(db));
        QCOMPARE(index.find(searchKey(QStringLiteral("bebop"))), 3);
        QCOMPARE(index.find(searchKey(QStringLiteral("original"))), 1);
    }

    void searchFindsOtherNamesOnceKept()
    {
        // A catalogue from before other names were kept has no table for them and still searches.
        const QSqlDatabase db = m_catalogue->db();
        // Dropping the table makes SearchScope::of report no other names, and the search must
        // still build and run.
        runSql(db, QStringLiteral("DROP TABLE IF EXISTS OTHERNAME"));
        QVERIFY(!SearchScope::of(db).otherNames);
        QVERIFY(matching(db, searchCondition(QStringLiteral("Shingeki"), SearchScope::of(db))).isEmpty());
        runSql(db, QStringLiteral("CREATE TABLE IF NOT EXISTS OTHERNAME (ANIMEID TEXT, NAME TEXT, KIND TEXT)"));
        runSql(db, QStringLiteral("INSERT INTO OTHERNAME VALUES (?, ?, ?), (?, ?, ?)"),
               {QStringLiteral("A0002"), QStringLiteral("Shingeki no Kyojin"), QStringLiteral("romaji"),
                QStringLiteral("A0002"), QStringLiteral("Attack on Titan"), QStringLiteral("english")});
        // The scope is read again once the table exists. Romaji, English and the original title
        // then each find A0002.
        const SearchScope scope = SearchScope::of(db);
        QVERIFY(scope.otherNames);
        QCOMPARE(matching(db, searchCondition(QStringLiteral("shingeki"), scope)), ids(u"A0002"));
        QCOMPARE(matching(db, searchCondition(QStringLiteral("TITAN"), scope)), ids(u"A0002"));
        QCOMPARE(matching(db, searchCondition(QStringLiteral("巨人"), scope)), ids(u"A0002"));
    }

    void filtersNarrowAndJoin_data()
    {
        QTest::addColumn<int>("part");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QString>("summary");
        // Position 0 is in "0, 2", "0,3" and "10, 0", whatever the spacing.
        QTest::newRow("genre") << 0 << ids(u"A0001 A0003 A0006") << QStringLiteral("Genre: Action");
        // Both positions are needed. A0002's "1, 3" has Drama but not Action, so only A0003's
        // "0,3" is left.
        QTest::newRow("genres all of") << 1 << ids(u"A0003") << QStringLiteral("Genre: Action, Drama");
        QTest::newRow("genres any of") << 2 << ids(u"A0001 A0002 A0003 A0004 A0006")
                                       << QStringLiteral("Genre: any of Action, Drama");
        // Position 10 is matched whole: A0007's 12 is not taken for it, and A0006's other position
        // 0 does not stop it.
        QTest::newRow("genre position not a prefix") << 3 << ids(u"A0006") << QStringLiteral("Genre: Ten");
        QTest::newRow("categories") << 4 << ids(u"A0003 A0004 A0005") << QStringLiteral("Category: Movie, OVA");
        QTest::newRow("status") << 5 << ids(u"A0002 A0003") << QStringLiteral("Status: Incomplete");
        QTest::newRow("at least four stars") << 6 << ids(u"A0001 A0002") << QStringLiteral("Rating: 4 stars or more");
        QTest::newRow("unrated") << 7 << ids(u"A0003 A0006") << QStringLiteral("Rating: unrated");
        QTest::newRow("five stars or unrated") << 8 << ids(u"A0001 A0003 A0006")
                                               << QStringLiteral("Rating: 5 stars or unrated");
        QTest::newRow("favourites") << 9 << ids(u"A0001 A0004") << QStringLiteral("Favourites");
        QTest::newRow("not favourites") << 10 << ids(u"A0002 A0003 A0005 A0006 A0007")
                                        << QStringLiteral("Not favourites");
        // Both Manga and manga match the ticked MANGA.
        QTest::newRow("selection case ignored") << 11 << ids(u"A0002 A0003") << QStringLiteral("Source: MANGA");
        QTest::newRow("everything joined")
            << 12 << ids(u"A0003")
            << QStringLiteral("Find 'a' \u00B7 Genre: Drama \u00B7 Status: Incomplete \u00B7 Contains 'sis' in Comment");
    }
    void filtersNarrowAndJoin()
    {
        QFETCH(int, part);
        QFETCH(QStringList, expected);
        QFETCH(QString, summary);
        TitleFilter filter;
        const FilterChoice action{0, QStringLiteral("Action")};
        const FilterChoice drama{3, QStringLiteral("Drama")};
        // part picks a single filter setting; the default case joins several.
        switch (part) {
        case 0: filter.genres = {action}; break;
        case 1: filter.genres = {action, drama}; break;
        case 2: filter.genres = {action, drama}; filter.genreMatch = GenreMatch::AnyOf; break;
        case 3: filter.genres = {{10, QStringLiteral("Ten")}}; break;
        case 4: filter.categories = {{1, QStringLiteral("Movie")}, {2, QStringLiteral("OVA")}}; break;
        case 5: filter.statuses = {{1, QStringLiteral("Incomplete")}}; break;
        case 6: filter.minStars = 4; break;
        case 7: filter.unrated = true; break;
        case 8: filter.minStars = 5; filter.unrated = true; break;
        case 9: filter.favourite = FavouriteChoice::Favourites; break;
        case 10: filter.favourite = FavouriteChoice::NotFavourites; break;
        case 11: filter.selections = {{QStringLiteral("OPTIONAL02"), QStringLiteral("Source"), {QStringLiteral("MANGA")}}}; break;
        default:
            filter.search = QStringLiteral("a");
            filter.genres = {drama};
            filter.statuses = {{1, QStringLiteral("Incomplete")}};
            // The dialog's condition is given directly as SQL with a bound value carrying its own
            // wildcards. dialogText is the summary's text for it.
            filter.dialog = {QStringLiteral("KV_FOLD(COMMENT) LIKE KV_FOLD(?) ESCAPE '\\'"), {QStringLiteral("%sis%")}};
            filter.dialogText = QStringLiteral("Contains 'sis' in Comment");
            break;
        }
        // Every case sets something, so no part may leave the filter empty.
        QVERIFY(!filter.isEmpty());
        const QSqlDatabase db = m_catalogue->db();
        QCOMPARE(matching(db, titleFilterCondition(filter, SearchScope::of(db))), expected);
        QCOMPARE(filterSummary(filter), summary);
        // The same condition on the shared recordset, as the main list puts it there.
        rsAnime.setFilter(titleFilterCondition(filter, SearchScope::of(db)).sql,
                          titleFilterCondition(filter, SearchScope::of(db)).values);
        rsAnime.requery();
        QCOMPARE(rsAnime.recordCount(), int(expected.size()));
        rsAnime.clearFilter();
    }

    void emptyFilterAdmitsEverything()
    {
        TitleFilter filter;
        // A blank search and a selection with no values count as no filter: no SQL and an empty
        // summary.
        filter.search = QStringLiteral(" ");
        filter.selections = {{QStringLiteral("OPTIONAL02"), QStringLiteral("Source"), {}}};
        QVERIFY(filter.isEmpty());
        QVERIFY(titleFilterCondition(filter, SearchScope::of(m_catalogue->db())).sql.isEmpty());
        QCOMPARE(filterSummary(filter), QString());
    }

    void shownLineCountsWithGroups_data()
    {
        QTest::addColumn<qint64>("shown");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<QString>("line");
        // Counts are grouped in threes with a space: 100000 becomes "100 000".
        QTest::newRow("large") << qint64(312) << qint64(100000)
                               << QStringLiteral("312 of 100 000 titles shown \u00B7 Genre: Comedy");
        QTest::newRow("millions") << qint64(1234567) << qint64(12345678)
                                  << QStringLiteral("1 234 567 of 12 345 678 titles shown \u00B7 Genre: Comedy");
        // The total decides the singular, so 0 shown of 1 still reads "title".
        QTest::newRow("one") << qint64(0) << qint64(1) << QStringLiteral("0 of 1 title shown \u00B7 Genre: Comedy");
    }
    void shownLineCountsWithGroups()
    {
        QFETCH(qint64, shown);
        QFETCH(qint64, total);
        QFETCH(QString, line);
        QCOMPARE(shownLine(shown, total, QStringLiteral("Genre: Comedy")), line);
    }

private:
    // Made in init and dropped in cleanup for every test function and data row.
    std::unique_ptr<CatalogueFixture> m_catalogue;
};

// No widgets are built here, so no GUI application is needed.
QTEST_GUILESS_MAIN(TestTitleFilter)
#include "tst_titlefilter.moc"
