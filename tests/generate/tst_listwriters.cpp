/*
 * Tests the list writers that turn rows of field values into an HTML page, an XML document or an
 * xlsx workbook. It also tests nearby helpers: cell width measurement, a file write on a full
 * device, the title order from ListSource, and the check on HTML style values. Rows::write drives
 * every writer the same way: begin, one row call per entry, then end. The HTML and XML writers
 * hand their bytes to a callback that appends them to a QByteArray, and the tests compare that
 * text line by line after splitting on CRLF. XML output is also parsed again with
 * QXmlStreamReader, and workbooks are written to a temporary folder and read back through
 * readWorkbook.
 */
#include "appglobals.h"
#include "cataloguefixture.h"
#include "failure.h"
#include "generatehelpers.h"
#include "htmllist.h"
#include "listsource.h"
#include "textfile.h"
#include "xlsxlist.h"
#include "xmllist.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

namespace {

// Rows of values as the source hands them over, kept alive for the views.
struct Rows
{
    // One list of field values per row; a row's position in this list is the index passed to
    // ListWriter::row.
    QList<QByteArrayList> values;
    // Calls begin once, then row for each entry with its zero-based index, then end; end runs even
    // when values is empty, so the empty cases still get a whole document.
    void write(ListWriter &writer) const
    {
        writer.begin();
        for (qsizetype r = 0; r < values.size(); ++r) {
            ListRow row;
            for (const QByteArray &value : values.at(r))
                row.values.push_back(value);
            // The title is the first field, or an empty QByteArray when the row has no fields,
            // because QList::value returns a default value out of range.
            row.title = values.at(r).value(0);
            writer.row(r, row);
        }
        writer.end();
    }
};

// Builds an HtmlStyle from ten distinct strings in member order, so each expected line shows which
// member fed it.
HtmlStyle sampleStyle()
{
    return {QStringLiteral("#101010"), QStringLiteral("#202020"), QStringLiteral("Verdana"), QStringLiteral("10pt"),
            QStringLiteral("#303030"), QStringLiteral("#404040"), QStringLiteral("Arial"),   QStringLiteral("9pt"),
            QStringLiteral("#505050"), QStringLiteral("#606060")};
}

// Returns every byte the HTML writer handed to its callback, in write order, for a page with
// version text 1.8.3 and the given captions.
QByteArray htmlText(const QStringList &captions, bool numbering, const Rows &rows, const HtmlStyle &style = sampleStyle())
{
    QByteArray out;
    HtmlListWriter writer([&out](QByteArrayView bytes) { out += bytes; }, style, QStringLiteral("1.8.3"), captions,
                          numbering);
    rows.write(writer);
    return out;
}

// Same as htmlText for the XML writer; the captions here become element names, as the expected
// <favourite> and <productionstudio> lines show.
QByteArray xmlText(const QStringList &elements, bool numbering, const Rows &rows)
{
    QByteArray out;
    XmlListWriter writer([&out](QByteArrayView bytes) { out += bytes; }, QStringLiteral("1.8.3"), elements,
                         numbering);
    rows.write(writer);
    return out;
}

// Splits on CRLF only, so a lone LF stays inside its line; "a\r\nb\r\n" gives a, b and an empty
// piece, and the empty last piece is dropped, leaving a, b.
QStringList linesOf(const QByteArray &text)
{
    QStringList lines = QString::fromUtf8(text).split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.constLast().isEmpty())
        lines.removeLast();
    return lines;
}

// Expected heading cell line, four-space indent included, as the HTML writer emits it.
QString headingCell(const QString &caption)
{
    return QStringLiteral("    <td class=\"title_bg\" height=\"20\"><p align=\"center\" class=\"title_text\">") + caption
        + QStringLiteral("</p></td>");
}

// Expected data cell line; rowClass is content_bg1 or content_bg2, which alternate from row to
// row.
QString cell(const QString &rowClass, const QString &value)
{
    return QStringLiteral("    <td class=\"") + rowClass + QStringLiteral("\" height=\"20\"><p class=\"content_text\">")
        + value + QStringLiteral("</p></td>");
}

// The text a reader gets from the elements of a document, and its error, if any.
QStringList readElementTexts(const QByteArray &document, QString *error)
{
    QStringList texts;
    QXmlStreamReader reader(document);
    while (!reader.atEnd()) {
        // Only animetitle elements are collected; readElementText reads up to the matching end
        // tag, so text split across several tokens comes back whole.
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == QStringLiteral("animetitle"))
            texts << reader.readElementText();
    }
    *error = reader.hasError() ? reader.errorString() : QString();
    return texts;
}

}

// Each pair of slots named x_data and x is a data-driven QTest function: the _data slot declares
// columns and adds rows, and x runs once per row, reading it with QFETCH.
class TestListWriters : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void htmlHead();
    void htmlBody_data();
    void htmlBody();
    void htmlEscaping_data();
    void htmlEscaping();
    void xmlDocument_data();
    void xmlDocument();
    void xmlValuesParse_data();
    void xmlValuesParse();
    void workbook_data();
    void workbook();
    void workbookRefusesOverlongValue();
    void cellWidth_data();
    void cellWidth();
    void fullDiskFailsTheWrite();
    void titlesSortInReaderOrder_data();
    void titlesSortInReaderOrder();
    void styleValuesThatCloseTheSheetAreRefused_data();
    void styleValuesThatCloseTheSheetAreRefused();
};

void TestListWriters::htmlHead()
{
    HtmlStyle style = sampleStyle();
    style.borderColour.clear(); // an empty value leaves its property empty
    const QByteArray text = htmlText({QStringLiteral("Anime Title")}, false, {}, style);
    // The page begins with a three-byte prefix before <html>; every later comparison drops it with
    // mid(3).
    QVERIFY(text.startsWith("\xEF\xBB\xBF<html>\r\n"));
    const QStringList expected{
        QStringLiteral("<html>"),
        QStringLiteral("<head>"),
        QStringLiteral("<title>Kanvoro List</title>"),
        QStringLiteral("<style>"),
        QStringLiteral("<!--"),
        QStringLiteral(".top_text {"),
        QStringLiteral("    color: #000000;"),
        QStringLiteral("    font-family: Verdana;"),
        QStringLiteral("    font-size: 11px;"),
        QStringLiteral("}"),
        QStringLiteral(".border {"),
        QStringLiteral("    background-color: ;"),
        QStringLiteral("}"),
        QStringLiteral(".title_text {"),
        QStringLiteral("    color: #202020;"),
        QStringLiteral("    font-family: Verdana;"),
        QStringLiteral("    font-size: 10pt;"),
        QStringLiteral("    font-weight: bold;"),
        QStringLiteral("}"),
        QStringLiteral(".title_bg {"),
        QStringLiteral("    background-color: #303030;"),
        QStringLiteral("}"),
        QStringLiteral(".content_text {"),
        QStringLiteral("    color: #404040;"),
        QStringLiteral("    font-family: Arial;"),
        QStringLiteral("    font-size: 9pt;"),
        QStringLiteral("}"),
        QStringLiteral(".content_bg1 {"),
        QStringLiteral("    background-color: #505050;"),
        QStringLiteral("}"),
        QStringLiteral(".content_bg2 {"),
        QStringLiteral("    background-color: #606060;"),
        QStringLiteral("}"),
        QStringLiteral("-->"),
        QStringLiteral("</style>"),
        QStringLiteral("</head>"),
        QStringLiteral("<body>"),
        QStringLiteral("<p class=\"top_text\"><b>Kanvoro List 1.8.3</b></p>"),
        QStringLiteral("<p class=\"top_text\">Developed by the Kanvoro List team</p>"),
        QStringLiteral("<table class=\"border\" width=\"96%\"  border=\"0\" cellpadding=\"0\" cellspacing=\"0\">"),
        QStringLiteral("<tr>"),
        QStringLiteral("<td>"),
        QStringLiteral("<table width=\"100%\"  border=\"0\" cellpadding=\"0\" cellspacing=\"1\">"),
        QStringLiteral("<tr>"),
    };
    QCOMPARE(linesOf(text.mid(3)).mid(0, 44), expected);
}

void TestListWriters::htmlBody_data()
{
    // titles is how many of the three sample rows htmlBody writes; body is every expected line
    // from index 44 to the end.
    QTest::addColumn<bool>("numbering");
    QTest::addColumn<int>("titles");
    QTest::addColumn<QStringList>("body");

    const QStringList closing{QStringLiteral("</table>"), QStringLiteral("</td>"), QStringLiteral("</tr>"),
                              QStringLiteral("</table>"), QStringLiteral("</body>"), QStringLiteral("</html>")};
    const QString bg1 = QStringLiteral("content_bg1");
    const QString bg2 = QStringLiteral("content_bg2");
    const QString tr = QStringLiteral("<tr>");
    const QString endTr = QStringLiteral("</tr>");
    // Numbering adds a leading No column that counts from 1. Row classes alternate starting with
    // content_bg2, so rows 1 and 3 share a class, and the empty rating of A0002 still gives an
    // empty cell.
    QTest::newRow("numbered")
        << true << 3
        << (QStringList{headingCell(QStringLiteral("No")), headingCell(QStringLiteral("Anime ID")),
                        headingCell(QStringLiteral("Rating")), endTr,
                        tr, cell(bg2, QStringLiteral("1")), cell(bg2, QStringLiteral("A0001")), cell(bg2, QStringLiteral("5")), endTr,
                        tr, cell(bg1, QStringLiteral("2")), cell(bg1, QStringLiteral("A0002")), cell(bg1, QString()), endTr,
                        tr, cell(bg2, QStringLiteral("3")), cell(bg2, QStringLiteral("A0003")), cell(bg2, QStringLiteral("1")), endTr}
            + closing);
    QTest::newRow("not numbered")
        << false << 2
        << (QStringList{headingCell(QStringLiteral("Anime ID")), headingCell(QStringLiteral("Rating")), endTr,
                        tr, cell(bg2, QStringLiteral("A0001")), cell(bg2, QStringLiteral("5")), endTr,
                        tr, cell(bg1, QStringLiteral("A0002")), cell(bg1, QString()), endTr}
            + closing);
    // With no rows only the heading row and the closing tags are left; numbering still adds the No
    // heading.
    QTest::newRow("no titles") << true << 0
                               << (QStringList{headingCell(QStringLiteral("No")), headingCell(QStringLiteral("Anime ID")),
                                               headingCell(QStringLiteral("Rating")), endTr}
                                   + closing);
}

void TestListWriters::htmlBody()
{
    QFETCH(bool, numbering);
    QFETCH(int, titles);
    QFETCH(QStringList, body);
    const QList<QByteArrayList> all{{"A0001", "5"}, {"A0002", ""}, {"A0003", "1"}};
    // The braces build a Rows holding the first titles rows, e.g. titles 2 keeps A0001 and A0002.
    const QByteArray text = htmlText({QStringLiteral("Anime ID"), QStringLiteral("Rating")}, numbering,
                                     {all.mid(0, titles)});
    QCOMPARE(linesOf(text.mid(3)).mid(44), body);
}

void TestListWriters::htmlEscaping_data()
{
    // The ampersand, angle brackets and double quote become entities, even when an entity is
    // already there, so &amp; turns into &amp;amp;; apostrophes, line breaks and non-Latin text
    // pass through unchanged.
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QString>("written");

    QTest::newRow("markup") << QByteArray("<b class=\"x\">Tom & Jerry</b>")
                            << QStringLiteral("&lt;b class=&quot;x&quot;&gt;Tom &amp; Jerry&lt;/b&gt;");
    QTest::newRow("entity already there") << QByteArray("&amp; &lt;") << QStringLiteral("&amp;amp; &amp;lt;");
    QTest::newRow("apostrophe stays") << QByteArray("Don't") << QStringLiteral("Don't");
    QTest::newRow("line break stays") << QByteArray("one\r\ntwo") << QStringLiteral("one\r\ntwo");
    QTest::newRow("non-Latin") << QByteArray("進撃の巨人 & Пётр") << QStringLiteral("進撃の巨人 &amp; Пётр");
}

void TestListWriters::htmlEscaping()
{
    QFETCH(QByteArray, value);
    QFETCH(QString, written);
    // The caption goes through the same escaping as the value.
    const QString caption = QString::fromUtf8(value);
    // {{{value}}} is one Rows with a single one-field row; without numbering that row is the first
    // one, which is why content_bg2 is expected.
    const QString text = QString::fromUtf8(htmlText({caption}, false, {{{value}}}));
    QVERIFY2(text.contains(cell(QStringLiteral("content_bg2"), written)), qPrintable(text));
    QVERIFY(text.contains(headingCell(written)));
}

void TestListWriters::xmlDocument_data()
{
    QTest::addColumn<bool>("numbering");
    QTest::addColumn<int>("titles");
    QTest::addColumn<QStringList>("lines");

    // Opening lines shared by every document; the version matches the text xmlText passes.
    const QStringList head{QStringLiteral("<?xml version=\"1.0\" ?>"), QStringLiteral("<kanvorolist>"),
                           QStringLiteral("    <information>"), QStringLiteral("        <version>1.8.3</version>"),
                           QStringLiteral("        <programmer>the Kanvoro List team</programmer>"),
                           QStringLiteral("    </information>")};
    const QString end = QStringLiteral("</kanvorolist>");
    // With numbering, each anime element starts with a no element counting from 1; an empty value
    // still gets an open and a close tag.
    QTest::newRow("numbered") << true << 2
                              << (head
                                  + QStringList{QStringLiteral("    <anime>"), QStringLiteral("        <no>1</no>"),
                                                QStringLiteral("        <favourite>*</favourite>"),
                                                QStringLiteral("        <productionstudio>Studio A</productionstudio>"),
                                                QStringLiteral("        <productionstudio></productionstudio>"),
                                                QStringLiteral("    </anime>"), QStringLiteral("    <anime>"),
                                                QStringLiteral("        <no>2</no>"),
                                                QStringLiteral("        <favourite></favourite>"),
                                                QStringLiteral("        <productionstudio>B</productionstudio>"),
                                                QStringLiteral("        <productionstudio>C</productionstudio>"),
                                                QStringLiteral("    </anime>"), end});
    QTest::newRow("not numbered") << false << 1
                                  << (head
                                      + QStringList{QStringLiteral("    <anime>"),
                                                    QStringLiteral("        <favourite>*</favourite>"),
                                                    QStringLiteral("        <productionstudio>Studio A</productionstudio>"),
                                                    QStringLiteral("        <productionstudio></productionstudio>"),
                                                    QStringLiteral("    </anime>"), end});
    QTest::newRow("no titles") << true << 0 << (head + QStringList{end});
}

void TestListWriters::xmlDocument()
{
    QFETCH(bool, numbering);
    QFETCH(int, titles);
    QFETCH(QStringList, lines);
    // Two optional fields may reduce to the same element name: both are written, in list order.
    const QList<QByteArrayList> all{{"*", "Studio A", ""}, {"", "B", "C"}};
    const QByteArray text = xmlText({QStringLiteral("favourite"), QStringLiteral("productionstudio"),
                                     QStringLiteral("productionstudio")},
                                    numbering, {all.mid(0, titles)});
    QCOMPARE(linesOf(text), lines);
    QString error;
    // The returned texts are ignored because no animetitle elements are written; only the parse
    // error matters, and it must be empty for every row, including the document with no anime
    // element.
    readElementTexts(text, &error);
    QCOMPARE(error, QString());
}

void TestListWriters::xmlValuesParse_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("read");

    // Unlike in HTML, the apostrophe becomes &apos;. The ampersand is escaped before the other
    // characters, so the source &amp; is written as &amp;amp; and read back as &amp;.
    QTest::newRow("five entities, ampersand first")
        << QByteArray("<a href=\"x\">Tom & Jerry's &amp;</a>")
        << QStringLiteral("&lt;a href=&quot;x&quot;&gt;Tom &amp; Jerry&apos;s &amp;amp;&lt;/a&gt;")
        << QStringLiteral("<a href=\"x\">Tom & Jerry's &amp;</a>");
    // Control characters below space, other than tab and line breaks, are dropped because XML 1.0
    // does not allow them; the character after d stays in both columns.
    QTest::newRow("controls dropped") << QByteArray("a\x01" "b\x0B" "c\x1F" "d\x7F" "e")
                                      << QStringLiteral("abcd\x7F" "e") << QStringLiteral("abcd\x7F" "e");
    // The writer keeps CR LF, but an XML parser normalises line ends, so the read text holds only
    // LF.
    QTest::newRow("tab and line breaks kept") << QByteArray("a\tb\r\nc") << QStringLiteral("a\tb\r\nc")
                                              << QStringLiteral("a\tb\nc");
    QTest::newRow("non-characters dropped") << QByteArray("x\xEF\xBF\xBEy\xEF\xBF\xBFz\xEF\xBF\xBD")
                                            << QStringLiteral("xyz\uFFFD") << QStringLiteral("xyz\uFFFD");
    QTest::newRow("non-Latin") << QByteArray("鋼の錬金術師") << QStringLiteral("鋼の錬金術師")
                               << QStringLiteral("鋼の錬金術師");
    // Longer than the piece the writer hands over at once, in two titles one after the other.
    const QString longText(400000, u'a');
    // 400000 copies of a, followed by the three markup characters, so escaping still happens at
    // the end of a value that spans several written pieces.
    QTest::newRow("longer than a written piece") << QByteArray(longText.toUtf8() + "<&>")
                                                 << QString(longText + QStringLiteral("&lt;&amp;&gt;"))
                                                 << QString(longText + QStringLiteral("<&>"));
}

void TestListWriters::xmlValuesParse()
{
    QFETCH(QByteArray, value);
    QFETCH(QString, written);
    QFETCH(QString, read);
    // Two rows with the same value check that the second element starts cleanly after a long or
    // escaped first one; numbering adds a no element to each.
    const QByteArray text = xmlText({QStringLiteral("animetitle")}, true, {{{value}, {value}}});
    QVERIFY(QString::fromUtf8(text).contains(QStringLiteral("<animetitle>") + written
                                             + QStringLiteral("</animetitle>")));
    QString error;
    // The reader must return the decoded text twice, proving that the escaped output parses back
    // to the read column.
    QCOMPARE(readElementTexts(text, &error), (QStringList{read, read}));
    QCOMPARE(error, QString());
}

void TestListWriters::workbook_data()
{
    QTest::addColumn<bool>("numbering");
    QTest::addColumn<int>("titles");

    QTest::newRow("numbered") << true << 2;
    QTest::newRow("not numbered") << false << 2;
    QTest::newRow("no titles") << true << 0;
}

void TestListWriters::workbook()
{
    QFETCH(bool, numbering);
    QFETCH(int, titles);
    // The folder and list.xlsx are removed when folder goes out of scope at the end of the test.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("list.xlsx"));
    // The first title mixes ideographs with markup characters; the second mixes a tab with a
    // control byte, and only its tab-led prefix is checked later.
    const QList<QByteArrayList> all{{"A0001", "進撃の巨人 & <Attack>", "12"},
                                    {"A0002", "tab\tcontrol\x01", ""}};
    XlsxListWriter writer(path, {QStringLiteral("Anime ID"), QStringLiteral("Anime Title"), QStringLiteral("Total Episodes")},
                          numbering);
    Rows{all.mid(0, titles)}.write(writer);

    const SheetContents sheet = readWorkbook(path);
    QVERIFY2(sheet.read, qPrintable(sheet.error));
    // One heading row plus one row per title.
    QCOMPARE(int(sheet.rows.size()), 1 + titles);
    // first is the column of the first field: 1 when the No column takes column 0, otherwise 0.
    const int first = numbering ? 1 : 0;
    const std::vector<SheetCell> &heading = sheet.rows.at(0);
    QCOMPARE(int(heading.size()), first + 3);
    if (numbering)
        QCOMPARE(heading.at(0).text, QStringLiteral("No"));
    QCOMPARE(heading.at(size_t(first)).text, QStringLiteral("Anime ID"));
    QCOMPARE(heading.at(size_t(first + 2)).text, QStringLiteral("Total Episodes"));
    // Every heading cell, No included, must be bold text.
    for (const SheetCell &caption : heading)
        QVERIFY(caption.bold && caption.type == SheetCell::Text);
    for (int r = 0; r < titles; ++r) {
        const std::vector<SheetCell> &row = sheet.rows.at(size_t(r + 1));
        if (numbering) {
            QCOMPARE(row.at(0).type, SheetCell::Number);
            // The No column holds numbers, not text, counting from 1 in row order.
            QCOMPARE(row.at(0).number, double(r + 1));
        }
        QCOMPARE(row.at(size_t(first)).text, QString::fromUtf8(all.at(r).at(0)));
        QVERIFY(!row.at(size_t(first)).bold);
    }
    if (titles > 0) {
        const std::vector<SheetCell> &row = sheet.rows.at(1);
        QCOMPARE(row.at(size_t(first + 1)).text, QStringLiteral("進撃の巨人 & <Attack>"));
        // Counts are field values: they stay text.
        QCOMPARE(row.at(size_t(first + 2)).type, SheetCell::Text);
        QCOMPARE(row.at(size_t(first + 2)).text, QStringLiteral("12"));
        // Only the prefix is compared, so this holds whatever the writer does with the control
        // byte after it.
        QVERIFY(sheet.rows.at(2).at(size_t(first + 1)).text.startsWith(QStringLiteral("tab\tcontrol")));
    }
    // One width per column, each positive even when the sheet has only its heading row.
    QCOMPARE(int(sheet.widths.size()), first + 3);
    for (double width : sheet.widths)
        QVERIFY(width > 0);
    // The title column is sized from its longest text, wider than the column of the short counts.
    if (titles > 0)
        QVERIFY(sheet.widths.at(size_t(first + 1)) > sheet.widths.at(size_t(first + 2)));
}

void TestListWriters::workbookRefusesOverlongValue()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("list.xlsx"));
    XlsxListWriter writer(path, {QStringLiteral("Anime Title"), QStringLiteral("Comment")}, true);
    writer.begin();
    const QByteArray title("Long Story");
    // 32768 is one more than the 32767 characters accepted just below.
    const QByteArray comment(32768, 'x');
    // Values come first, then the title that the failure message quotes.
    ListRow row{{title, comment}, title};
    try {
        writer.row(0, row);
        QFAIL("a value longer than a cell was written");
    } catch (const Failure &failure) {
        // The message must name the field caption and the quoted row title, so a user can find the
        // entry at fault.
        QVERIFY2(failure.description().contains(QStringLiteral("Comment"))
                     && failure.description().contains(QStringLiteral("\"Long Story\"")),
                 qPrintable(failure.description()));
    }
    // Exactly the limit fits.
    row.values[1] = QByteArrayView(comment).first(32767);
    // Row 1 is accepted right after row 0 was refused, so a refused row does not stop the writer.
    writer.row(1, row);
}

void TestListWriters::cellWidth_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("width");

    // Widths count character cells: only the widest line counts, whether it ends in CR LF or LF;
    // an accented letter counts once; each ideograph counts twice, so five ideographs give 10.
    QTest::newRow("empty") << QByteArray() << 0;
    QTest::newRow("plain") << QByteArray("Naruto") << 6;
    QTest::newRow("widest line") << QByteArray("ab\r\nabcde\nabc") << 5;
    QTest::newRow("accents count once") << QByteArray("Pokémon") << 7;
    QTest::newRow("ideographs count twice") << QByteArray("進撃の巨人") << 10;
}

void TestListWriters::cellWidth()
{
    QFETCH(QByteArray, text);
    QFETCH(int, width);
    QCOMPARE(textCellWidth(text), width);
}

void TestListWriters::fullDiskFailsTheWrite()
{
    // On Linux, /dev/full opens normally but every write to it fails as if the disk were full; the
    // test is skipped where the device is absent.
    if (!QFileInfo::exists(QStringLiteral("/dev/full")))
        QSKIP("no /dev/full to stand for a full disk");
    try {
        TextFile file(QStringLiteral("/dev/full"));
        file.write(QByteArray(64 * 1024, 'x'));
        file.close();
        QFAIL("writing to a full disk succeeded");
    } catch (const Failure &failure) {
        // Either the 64 KiB write or the close must throw a Failure whose number is FileIo;
        // reaching QFAIL means neither did.
        QCOMPARE(failure.number(), FailureNumber::FileIo);
    }
}

void TestListWriters::titlesSortInReaderOrder_data()
{
    QTest::addColumn<bool>("descending");
    QTest::addColumn<QStringList>("titles");

    // Accents with their base letter, case aside, numbers by value; equal titles by Anime ID in either direction.
    QTest::newRow("ascending") << false
                               << QStringList{QStringLiteral("apple"), QStringLiteral("Eden"), QStringLiteral("\u00C9lan"),
                                              QStringLiteral("ember"), QStringLiteral("Part 2"), QStringLiteral("part 2"),
                                              QStringLiteral("Part 10"), QStringLiteral("zeta")};
    // The descending order is the reverse, yet Part 2 still comes before part 2, because equal
    // titles keep ascending Anime ID in both directions.
    QTest::newRow("descending") << true
                                << QStringList{QStringLiteral("zeta"), QStringLiteral("Part 10"), QStringLiteral("Part 2"),
                                               QStringLiteral("part 2"), QStringLiteral("ember"), QStringLiteral("\u00C9lan"),
                                               QStringLiteral("Eden"), QStringLiteral("apple")};
}

void TestListWriters::titlesSortInReaderOrder()
{
    QFETCH(bool, descending);
    QFETCH(QStringList, titles);
    CatalogueFixture catalogue;
    QVERIFY(catalogue.isValid());
    // The titles are stored in a mixed order, so output in insertion order cannot pass as sorted.
    const QStringList stored{QStringLiteral("Part 10"), QStringLiteral("zeta"), QStringLiteral("\u00C9lan"),
                             QStringLiteral("Part 2"), QStringLiteral("apple"), QStringLiteral("ember"),
                             QStringLiteral("part 2"), QStringLiteral("Eden")};
    for (int i = 0; i < stored.size(); ++i)
        catalogue.addTitle(QStringLiteral("A%1").arg(i + 1, 4, 10, QLatin1Char('0')), stored.at(i));
    ListQuery query;
    query.sortIndex = 2;
    query.descending = descending;
    ListSource source(catalogue.path(QStringLiteral("kanvorolist.db")), query, {});
    QStringList read;
    // next advances the source and row gives the current row, so titles are collected in the order
    // the query returns them.
    while (source.next())
        read << QString::fromUtf8(source.row().title);
    QCOMPARE(read, titles);
}

void TestListWriters::styleValuesThatCloseTheSheetAreRefused_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("written"); // the font-family line of the heading text

    // Values that close the style sheet, start another rule or hold markup give an empty
    // font-family; a quoted list of families passes unchanged.
    QTest::newRow("script") << QStringLiteral("</style><script>alert(1)</script>") << QStringLiteral("    font-family: ;");
    QTest::newRow("another rule") << QStringLiteral("Arial} body {display: none") << QStringLiteral("    font-family: ;");
    QTest::newRow("picture") << QStringLiteral("<img src=x onerror=alert(1)>") << QStringLiteral("    font-family: ;");
    QTest::newRow("family list") << QStringLiteral("\"Noto Sans\", serif")
                                 << QStringLiteral("    font-family: \"Noto Sans\", serif;");
}

void TestListWriters::styleValuesThatCloseTheSheetAreRefused()
{
    QFETCH(QString, value);
    QFETCH(QString, written);
    // Read from the settings file, as at start-up.
    QTemporaryDir dir;
    // The global settings file is swapped for a temporary one only while readHtmlSettings runs,
    // then restored, so later tests read the usual settings.
    const QString before = Settings.file();
    IniFile file;
    file.setFile(dir.filePath(QStringLiteral("kanvorolist.ini")));
    file.writeValue(QStringLiteral("HTML"), QStringLiteral("TITLETEXTFONT"), value);
    Settings.setFile(file.file());
    readHtmlSettings();
    Settings.setFile(before);
    // The read value is kept only when isSafeStyleValue accepts it and is emptied otherwise; the
    // expected value uses the same check, so this line follows that function.
    QCOMPARE(TitleTextFont, isSafeStyleValue(value) ? value : QString());

    // And handed to the writer directly: the page never holds it.
    HtmlStyle style = sampleStyle();
    style.titleTextFont = value;
    const QStringList lines = linesOf(htmlText({QStringLiteral("Anime Title")}, false, {}, style).mid(3));
    // After the prefix, index 15 is the font-family line of .title_text, as in the htmlHead list.
    QCOMPARE(lines.value(15), written);
    QCOMPARE(lines.filter(QStringLiteral("<script")).size(), 0);
    // </style> must stay at index 34, proving the value neither added lines to the sheet nor
    // closed it early.
    QCOMPARE(lines.indexOf(QStringLiteral("</style>")), 34);
}

// A static object registers the test before main runs; the moc include supplies the meta-object
// code Q_OBJECT needs for a class declared in this source file.
static RegisterTest registerListWriters(new TestListWriters);
#include "tst_listwriters.moc"
