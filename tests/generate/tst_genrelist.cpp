/*
 * These tests cover genre positions stored on titles being turned into genre names, and related
 * list output. They check the rows ListSource yields, narrowing by a caller's SQL condition, the
 * cover pictures an HTML list writes beside its page, and a spreadsheet with genres imported back
 * through TitleImport. Each test builds its own catalogue and fills it with the same four genre
 * titles. It then reads or generates a list from the database path, never through a window.
 */
#include "cataloguefixture.h"
#include "covers.h"
#include "generatehelpers.h"
#include "listfields.h"
#include "listgenerator.h"
#include "listsource.h"
#include "sheetreader.h"
#include "sql.h"
#include "sqlstatement.h"
#include "titleimport.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace {

// Finds a fixed field by its caption; a caption that matches none gives a default-constructed
// field.
ListField fixedField(const QString &caption)
{
    for (const ListField &field : fixedListFields()) {
        if (field.caption == caption)
            return field;
    }
    return {};
}

// Titles with genre positions as the editor stores them and as other tools may have left them.
// The seed genres in position order: Action 0, Adventure 1, Comedy 2, Drama 3 ...
void addGenreTitles(CatalogueFixture &catalogue)
{
    // Stored genre forms: the editor's "0, 3", an unspaced and unsorted "3,1", an empty string,
    // and a position 9999 with no genre behind it.
    const std::vector<std::pair<const char16_t *, const char16_t *>> titles{
        {u"進撃の巨人", u"0, 3"}, {u"Cowboy Bebop", u"3,1"}, {u"No Genres", u""}, {u"Gone Genre", u"9999, 2"}};
    int number = 0;
    for (const auto &[title, genres] : titles) {
        // Ids are zero-padded to four digits in insertion order, e.g. the third title becomes
        // "A0003".
        const QString id = QStringLiteral("A%1").arg(++number, 4, 10, QLatin1Char('0'));
        catalogue.addTitle(id, QString::fromUtf16(title));
        runSql(catalogue.db(), QStringLiteral("UPDATE ANIME SET ANIMEGENRE = ? WHERE ANIMEID = ?"),
               {QString::fromUtf16(genres), id});
    }
}

// Reads "title|stored genres" per title in Anime ID order, so a before-and-after comparison of the
// stored form is direct.
QStringList storedGenres(const QSqlDatabase &db)
{
    SqlStatement rows = runSql(db, QStringLiteral("SELECT ANIMETITLE, ANIMEGENRE FROM ANIME ORDER BY ANIMEID"));
    QStringList read;
    while (rows.next())
        read << rows.value(0).toString() + u'|' + rows.value(1).toString();
    return read;
}

}

class TestGenreList : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void genreFieldNamesEachGenre()
    {
        CatalogueFixture catalogue;
        QVERIFY(catalogue.isValid());
        addGenreTitles(catalogue);
        ListSource source(catalogue.path(QStringLiteral("kanvorolist.db")), ListQuery{},
                          {fixedField(QStringLiteral("Anime Title")), fixedField(QStringLiteral("Genre"))});
        QStringList rows;
        // Row values are UTF-8 bytes, decoded here for comparison.
        while (source.next())
            rows << QString::fromUtf8(source.row().values.at(0)) + u'|' + QString::fromUtf8(source.row().values.at(1));
        // A position whose genre is gone is left out rather than shown as a number.
        QCOMPARE(rows, (QStringList{QStringLiteral("進撃の巨人|Action, Drama"), QStringLiteral("Cowboy Bebop|Drama, Adventure"),
                                    QStringLiteral("No Genres|"), QStringLiteral("Gone Genre|Comedy")}));
    }

    void narrowedListHoldsTheShownTitles()
    {
        CatalogueFixture catalogue;
        QVERIFY(catalogue.isValid());
        addGenreTitles(catalogue);
        ListQuery query;
        query.sortIndex = 1;
        // The narrowing is an SQL condition with its bound values. It matches A0001 by the "巨人" in
        // its title and A0003 by its empty genre, which gives the count of 2.
        query.narrowing = {QStringLiteral("instr(KV_SEARCHFOLD(ANIME.ANIMETITLE), ?) > 0 OR ANIME.ANIMEGENRE = ?"),
                           {QStringLiteral("巨人"), QStringLiteral("")}};
        ListSource source(catalogue.path(QStringLiteral("kanvorolist.db")), query,
                          {fixedField(QStringLiteral("Anime ID"))});
        // The narrowing is one condition: its OR stays inside it.
        QCOMPARE(source.count(), qint64(2));
        QStringList ids;
        while (source.next())
            ids << QString::fromUtf8(source.row().values.at(0));
        QCOMPARE(ids, (QStringList{QStringLiteral("A0001"), QStringLiteral("A0003")}));
        query.showIndex = 1; // favourites: none of them
        QCOMPARE(ListSource(catalogue.path(QStringLiteral("kanvorolist.db")), query, {}).count(), qint64(0));
    }

    void htmlListShowsCoversBesideThePage_data()
    {
        QTest::addColumn<bool>("showCovers");
        QTest::newRow("Show Covers") << true;
        QTest::newRow("without") << false;
    }

    void htmlListShowsCoversBesideThePage()
    {
        QFETCH(bool, showCovers);
        CatalogueFixture catalogue;
        QVERIFY(catalogue.isValid());
        addGenreTitles(catalogue);
        const QString database = catalogue.path(QStringLiteral("kanvorolist.db"));
        // Only A0002 gets a stored cover, so exactly one image appears on the page.
        Covers::store(database, QStringLiteral("A0002"), Covers::storedJpeg(QByteArray::fromBase64("iVBORw0KGgoAAAANSUhEUgAAAAQAAAAECAIAAAAmkwkpAAAAEElEQVR4nGM4IWcDRwzEcQDgQxIh0JD36gAAAABJRU5ErkJggg==")));
        ListRequest request;
        request.kind = ListKind::Html;
        request.fields = {fixedField(QStringLiteral("Anime Title"))};
        request.numbering = false;
        request.showCovers = showCovers;
        request.query.sortIndex = 1;
        request.databasePath = database;
        request.target = catalogue.path(QStringLiteral("my list.htm"));
        generateList(request);

        QFile page(request.target);
        QVERIFY(page.open(QIODevice::ReadOnly));
        const QString html = QString::fromUtf8(page.readAll());
        // Covers go into a folder named after the page with "_files" appended, created only when
        // covers are shown.
        const QString folder = catalogue.path(QStringLiteral("my list_files"));
        QCOMPARE(html.contains(QStringLiteral("<p align=\"center\" class=\"title_text\">Cover</p>")), showCovers);
        QCOMPARE(html.count(QStringLiteral("<img ")), showCovers ? 1 : 0);
        QCOMPARE(QFile::exists(folder), showCovers);
        if (!showCovers)
            return;
        // The title with a picture shows it from the folder beside the page; the others have an empty cell.
        QVERIFY(html.contains(QStringLiteral("<td class=\"content_bg1\"><img src=\"my%20list_files/A0002.jpg\" alt=\"\" "
                                             "height=\"120\"></td>")));
        // The other three titles get empty cover cells, split between the two alternating row
        // classes.
        QCOMPARE(html.count(QStringLiteral("<td class=\"content_bg2\"></td>")) + html.count(QStringLiteral("<td class=\"content_bg1\"></td>")), 3);
        QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("A0002.jpg")});
        // The exported picture must keep the size of the stored cover.
        QCOMPARE(Covers::load(database, QStringLiteral("A0002")).size(), QImage(QDir(folder).filePath(QStringLiteral("A0002.jpg"))).size());
    }

    void spreadsheetWithGenresImportsBack()
    {
        CatalogueFixture catalogue;
        QVERIFY(catalogue.isValid());
        addGenreTitles(catalogue);
        const QStringList before = storedGenres(catalogue.db());

        ListRequest request;
        request.kind = ListKind::Spreadsheet;
        request.fields = {fixedField(QStringLiteral("Anime Title")), fixedField(QStringLiteral("Genre"))};
        request.numbering = false;
        request.query.sortIndex = 1;
        request.databasePath = catalogue.path(QStringLiteral("kanvorolist.db"));
        request.target = catalogue.path(QStringLiteral("genres.xlsx"));
        generateList(request);

        // The genres are gone from the catalogue; the import of the list gives them back by name.
        runSql(catalogue.db(), QStringLiteral("UPDATE ANIME SET ANIMEGENRE = ''"));
        const SheetReader sheet(request.target);
        QCOMPARE(sheet.text(1, 1), QStringLiteral("Anime Title"));
        QCOMPARE(sheet.text(1, 2), QStringLiteral("Genre"));
        ImportPlan plan;
        // Sheet rows and columns count from 1. Row 1 holds the header, so the import starts at row
        // 2 and runs through the last row.
        plan.titleColumn = 1;
        plan.columns = {{1, QStringLiteral("ANIMETITLE"), QStringLiteral("Anime Title")},
                        {2, QStringLiteral("ANIMEGENRE"), QStringLiteral("Genre")}};
        plan.firstRow = 2;
        plan.lastRow = sheet.rowCount();
        {
            // The block ends the import's lifetime after finish() and before the catalogue is read
            // again.
            TitleImport import(catalogue.db(), sheet, plan);
            while (!import.atEnd())
                import.writeNext();
            import.finish();
        }
        QStringList after = storedGenres(catalogue.db());
        QStringList expected = before;
        // Stored forms are the editor's; a gone genre has nothing to come back as.
        expected.replaceInStrings(QStringLiteral("|3,1"), QStringLiteral("|1, 3"));
        expected.replaceInStrings(QStringLiteral("|9999, 2"), QStringLiteral("|2"));
        expected.replaceInStrings(QStringLiteral("|0, 3"), QStringLiteral("|0, 3"));
        QCOMPARE(after, expected);
    }
};

static RegisterTest registerGenreList(new TestGenreList);
#include "tst_genrelist.moc"
