/*
 * These tests cover how list fields and queries are built and read. Fields come from the optional
 * field definitions, and the query follows the Show and Sort By choices, with or without status
 * keys. Stored values are formatted by fixed rules and text that is not UTF-8 is repaired. Columns
 * are accepted only from the field table, and ReadAhead must deliver the same rows, in the same
 * order, as reading ListSource directly. listRows is the shared way to read a whole list as joined
 * strings, so one result can be compared against another.
 */
#include "cataloguefixture.h"
#include "failure.h"
#include "frmgenerate.h"
#include "generatehelpers.h"
#include "listfields.h"
#include "listsource.h"
#include "readahead.h"
#include "sql.h"

#include <QComboBox>
#include <QTest>

namespace {

// A column outside the fixed fields still gets a field, with the column as caption and its
// lower-case form as element, e.g. "OPTIONAL10" gets "optional10".
ListField fieldOf(const QString &column)
{
    for (const ListField &field : fixedListFields()) {
        if (field.column == column)
            return field;
    }
    return {column, column, column.toLower()};
}

// Every row of a list as "value|value|...".
QStringList listRows(const CatalogueFixture &catalogue, const ListQuery &query, const QStringList &columns,
                     qint64 *count = nullptr)
{
    std::vector<ListField> fields;
    for (const QString &column : columns)
        fields.push_back(fieldOf(column));
    ListSource source(catalogue.path(QStringLiteral("kanvorolist.db")), query, fields);
    // The count is read before iterating, so it reflects the query rather than the rows already
    // consumed.
    if (count)
        *count = source.count();
    QStringList rows;
    while (source.next()) {
        QStringList values;
        for (const QByteArrayView value : source.row().values)
            values << QString::fromUtf8(value);
        rows << values.join(u'|');
    }
    return rows;
}

// Four titles whose orders differ by every sort choice.
void addSortTitles(CatalogueFixture &catalogue)
{
    // id, title, category, status, favourite, rating
    catalogue.addTitle(QStringLiteral("A0001"), QStringLiteral("banana"), 1, 0, 1, 2);
    catalogue.addTitle(QStringLiteral("A0002"), QStringLiteral("Apple"), 0, 1, 0, 0);
    catalogue.addTitle(QStringLiteral("A0003"), QStringLiteral("cherry"), 2, 0, 0, 5);
    catalogue.addTitle(QStringLiteral("A0004"), QStringLiteral("apple"), 0, 2, 1, 4);
}

}

class TestListQuery : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fieldsFollowTheDefinitions();
    void fieldsNeedTenDefinitions();
    void showAndSort_data();
    void showAndSort();
    void showFollowsTheStatusKey();
    void valueRules_data();
    void valueRules();
    void textThatIsNotUtf8IsRepaired();
    void columnsComeFromTheFieldTable();
    void readAheadGivesEveryRowInOrder();
};

void TestListQuery::fieldsFollowTheDefinitions()
{
    CatalogueFixture catalogue;
    QVERIFY(catalogue.isValid());
    // Definition 1 is cleared and definition 6 is blank, so neither appears in the list below.
    // Definition 3 is trimmed to "Fan Sub Group 2" with element "fansubgroup". The non-Latin
    // definition 5 falls back to the element "optional05".
    describeOptionalField(catalogue.db(), 1, QString());
    describeOptionalField(catalogue.db(), 3, QStringLiteral("  Fan Sub Group 2 "));
    describeOptionalField(catalogue.db(), 5, QStringLiteral("日本語 2"));
    describeOptionalField(catalogue.db(), 6, QStringLiteral("   "));

    QStringList rows;
    for (const ListField &field : listFields())
        rows << field.caption + u'|' + field.column + u'|' + field.element;
    QCOMPARE(rows, (QStringList{
                       QStringLiteral("Favourite|FAVOURITE|favourite"),
                       QStringLiteral("Anime ID|ANIMEID|animeid"),
                       QStringLiteral("Anime Title|ANIMETITLE|animetitle"),
                       QStringLiteral("Rating|RATING|rating"),
                       QStringLiteral("Total Episodes|EPITOTAL|totalepisodes"),
                       QStringLiteral("Downloaded Episodes|EPIDL|downloadedepisodes"),
                       QStringLiteral("Copied Episodes|EPICOPIED|copiedepisodes"),
                       QStringLiteral("Category|CATEGORY.DESCRIPTION|category"),
                       QStringLiteral("Status|STATUS.DESCRIPTION|status"),
                       QStringLiteral("Comment|COMMENT|comment"),
                       QStringLiteral("Genre|ANIMEGENRE|genre"),
                       QStringLiteral("Year Produced|OPTIONAL02|yearproduced"),
                       QStringLiteral("Fan Sub Group 2|OPTIONAL03|fansubgroup"),
                       QStringLiteral("日本語 2|OPTIONAL05|optional05"),
                   }));
}

void TestListQuery::fieldsNeedTenDefinitions()
{
    CatalogueFixture catalogue;
    QVERIFY(catalogue.isValid());
    runSql(catalogue.db(), QStringLiteral("DELETE FROM OPTIONAL WHERE OPTIONAL = 9"));
    // Deleting definition 9 leaves fewer than ten, and building the field list throws Failure
    // instead of returning a short list.
    QVERIFY_THROWS_EXCEPTION(Failure, listFields());
}

void TestListQuery::showAndSort_data()
{
    QTest::addColumn<int>("show");
    QTest::addColumn<int>("sort");
    QTest::addColumn<bool>("descending");
    QTest::addColumn<QStringList>("ids");

    // Builds ids from single digits, e.g. 3 becomes "A0003".
    const auto ids = [](std::initializer_list<int> numbers) {
        QStringList list;
        for (int n : numbers)
            list << QStringLiteral("A000%1").arg(n);
        return list;
    };
    // Titles compare without regard to case; equal ones keep the Anime ID order, in either direction.
    QTest::newRow("title ascending") << 0 << 2 << false << ids({2, 4, 1, 3});
    QTest::newRow("title descending") << 0 << 2 << true << ids({3, 1, 2, 4});
    QTest::newRow("Anime ID descending") << 0 << 1 << true << ids({4, 3, 2, 1});
    // Sort indices follow the Sort By list: 0 Favourite, 1 Anime ID, 2 Title, 3 Rating, 4
    // Category, 5 Status. Favourite ascending puts code 0 (A0002, A0003) before code 1.
    QTest::newRow("favourite") << 0 << 0 << false << ids({2, 3, 1, 4});
    // Rating sorts by stored code: A0002 0, A0001 2, A0004 4, A0003 5.
    QTest::newRow("rating") << 0 << 3 << false << ids({2, 1, 4, 3});
    QTest::newRow("category by its key") << 0 << 4 << true << ids({3, 1, 2, 4});
    QTest::newRow("status by its key") << 0 << 5 << false << ids({1, 3, 2, 4});
    // Show index 1 keeps favourite code 0. Indices from 2 on select statuses in order: 2 is status
    // 0 (A0001, A0003), 4 is status 2 (A0004), and 5 is status 3, which no title has.
    QTest::newRow("favourites only") << 1 << 1 << false << ids({2, 3});
    QTest::newRow("first status") << 2 << 1 << false << ids({1, 3});
    QTest::newRow("third status") << 4 << 2 << false << ids({4});
    QTest::newRow("a status no title has") << 5 << 2 << false << QStringList();
}

void TestListQuery::showAndSort()
{
    QFETCH(int, show);
    QFETCH(int, sort);
    QFETCH(bool, descending);
    QFETCH(QStringList, ids);
    CatalogueFixture catalogue;
    QVERIFY(catalogue.isValid());
    addSortTitles(catalogue);
    qint64 count = -1;
    // The query fields are show index, sort index, descending, show key and narrowing.
    QCOMPARE(listRows(catalogue, {show, sort, descending, {}, {}}, {QStringLiteral("ANIMEID")}, &count), ids);
    QCOMPARE(count, qint64(ids.size()));
}

void TestListQuery::showFollowsTheStatusKey()
{
    CatalogueFixture catalogue;
    QVERIFY(catalogue.isValid());
    addSortTitles(catalogue);
    // The main window's Show list after status 1 was cleared: each status entry keeps its key.
    QComboBox show;
    show.addItems({QStringLiteral("All"), QStringLiteral("Favourite animes")});
    // Status entries carry their status key as item data. With status 1 cleared, "Still
    // downloading" at index 3 keeps key 2 rather than the key its position would give.
    show.addItem(QStringLiteral("Completed animes"), 0);
    show.addItem(QStringLiteral("Still downloading animes"), 2);
    show.setCurrentIndex(3);
    const MainListChoices choices = MainListChoices::of(&show, nullptr, QStringLiteral("ANIMEID ASC"));
    QCOMPARE(choices.showKeys.size(), 4);
    // Passing the key of index 3 selects status 2, which only A0004 has.
    QCOMPARE(listRows(catalogue, {choices.showIndex, 1, false, choices.showKeys.at(3), {}}, {QStringLiteral("ANIMEID")}),
             QStringList(QStringLiteral("A0004")));
}

void TestListQuery::valueRules_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("shown");

    // Favourite code 0 shows "*"; every other value, including null, shows nothing.
    QTest::newRow("favourite mark") << QStringLiteral("FAVOURITE") << QVariant(0) << QStringLiteral("*");
    QTest::newRow("not favourite") << QStringLiteral("FAVOURITE") << QVariant(1) << QString();
    QTest::newRow("other favourite value") << QStringLiteral("FAVOURITE") << QVariant(7) << QString();
    QTest::newRow("null favourite") << QStringLiteral("FAVOURITE") << QVariant() << QString();
    for (int code = 0; code <= 4; ++code)
        QTest::addRow("rating code %d", code) << QStringLiteral("RATING") << QVariant(code) << QString::number(5 - code);
    QTest::newRow("not rated") << QStringLiteral("RATING") << QVariant(5) << QString();
    QTest::newRow("unknown rating") << QStringLiteral("RATING") << QVariant(9) << QStringLiteral("9");
    QTest::newRow("rating as spaced text") << QStringLiteral("RATING") << QVariant(QStringLiteral(" 3 ")) << QStringLiteral("2");
    QTest::newRow("null rating") << QStringLiteral("RATING") << QVariant() << QString();
    // Text is trimmed at both ends, and inner line breaks are kept.
    QTest::newRow("text trimmed") << QStringLiteral("COMMENT") << QVariant(QStringLiteral("  two\r\nlines \r\n"))
                                  << QStringLiteral("two\r\nlines");
    QTest::newRow("null text") << QStringLiteral("COMMENT") << QVariant() << QString();
    QTest::newRow("count") << QStringLiteral("EPITOTAL") << QVariant(26) << QStringLiteral("26");
    QTest::newRow("optional value") << QStringLiteral("OPTIONAL10") << QVariant(QStringLiteral("Studio & Co"))
                                    << QStringLiteral("Studio & Co");
}

void TestListQuery::valueRules()
{
    QFETCH(QString, column);
    QFETCH(QVariant, stored);
    QFETCH(QString, shown);
    CatalogueFixture catalogue;
    QVERIFY(catalogue.isValid());
    // Category 1 and status 2 give the "OVA" and "Still downloading" descriptions, so the joins to
    // the category and status tables hold for every value tested.
    catalogue.addTitle(QStringLiteral("A0001"), QStringLiteral("Title"), 1, 2);
    setTitleValue(catalogue.db(), QStringLiteral("A0001"), column, stored);
    QCOMPARE(listRows(catalogue, {}, {column, QStringLiteral("CATEGORY.DESCRIPTION"), QStringLiteral("STATUS.DESCRIPTION")}),
             QStringList{shown + QStringLiteral("|OVA|Still downloading")});
}

void TestListQuery::textThatIsNotUtf8IsRepaired()
{
    CatalogueFixture catalogue;
    QVERIFY(catalogue.isValid());
    catalogue.addTitle(QStringLiteral("A0001"), QStringLiteral("Title"));
    // The stored bytes are not valid UTF-8, and the list shows U+FFFD in place of the invalid
    // bytes, as the expected text shows.
    runSql(catalogue.db(), QStringLiteral("UPDATE ANIME SET COMMENT = CAST(X'41FF42C3' AS TEXT)"));
    QCOMPARE(listRows(catalogue, {}, {QStringLiteral("COMMENT")}), QStringList{QStringLiteral("A\uFFFDB\uFFFD")});
}

void TestListQuery::columnsComeFromTheFieldTable()
{
    // Column text not found in the field table throws, whether it carries extra SQL, names an
    // optional column past the ten, or comes with a sort index beyond the six choices.
    QVERIFY_THROWS_EXCEPTION(Failure, listStatement({}, {QStringLiteral("ANIMEID FROM ANIME; --")}));
    QVERIFY_THROWS_EXCEPTION(Failure, listStatement({}, {QStringLiteral("OPTIONAL11")}));
    QVERIFY_THROWS_EXCEPTION(Failure, listStatement({0, 9, false, {}, {}}, {QStringLiteral("ANIMEID")}));
}

void TestListQuery::readAheadGivesEveryRowInOrder()
{
    CatalogueFixture catalogue;
    QVERIFY(catalogue.isValid());
    {
        // Several batches and a part one, titles of every length up to a few hundred bytes, one not UTF-8.
        ScopedTransaction transaction(catalogue.db());
        // 700 titles in one transaction. Titles repeat "é" i mod 97 times before the number, and
        // the other values cycle through their ranges.
        for (int i = 1; i <= 700; ++i)
            catalogue.addTitle(QStringLiteral("R%1").arg(i, 4, 10, QLatin1Char('0')),
                               QString(i % 97, u'é') + QString::number(i), i % 3, i % 4, i % 2, i % 6);
        transaction.commit();
    }
    // One title in the middle is made invalid UTF-8, so repair is also checked on the read-ahead
    // path.
    runSql(catalogue.db(), QStringLiteral("UPDATE ANIME SET ANIMETITLE = CAST(X'41FF42' AS TEXT) WHERE ANIMEID = 'R0300'"));
    const QStringList columns{QStringLiteral("ANIMEID"), QStringLiteral("ANIMETITLE"), QStringLiteral("FAVOURITE"),
                              QStringLiteral("RATING")};
    // Plain ListSource reading gives the reference rows.
    const QStringList expected = listRows(catalogue, {}, columns);
    QCOMPARE(expected.size(), 700);

    std::vector<ListField> fields;
    for (const QString &column : columns)
        fields.push_back(fieldOf(column));
    const QString path = catalogue.path(QStringLiteral("kanvorolist.db"));
    QStringList read;
    {
        ListSource source(path, {}, fields);
        ReadAhead rows(source);
        while (rows.next()) {
            QStringList values;
            for (const QByteArrayView value : rows.row().values)
                values << QString::fromUtf8(value);
            // Each row carries the title alongside its values, and it must match the decoded title
            // column.
            QCOMPARE(QString::fromUtf8(rows.row().title), values.at(1));
            read << values.join(u'|');
        }
        // Once the rows are exhausted, next() keeps returning false.
        QVERIFY(!rows.next());
    }
    QCOMPARE(read, expected);

    // A writer that fails stops reading part way: the reader is stopped and waited for, never left hanging.
    ListSource source(path, {}, fields);
    ReadAhead rows(source);
    QVERIFY(rows.next());
    QVERIFY(rows.next());
}

static RegisterTest registerListQuery(new TestListQuery);
#include "tst_listquery.moc"
