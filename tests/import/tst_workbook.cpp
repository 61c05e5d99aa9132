#include "failure.h"
#include "importtests.h"
#include "sheetlayout.h"
#include "sheetreader.h"
#include "workbook.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <xlsxwriter.h>

Q_DECLARE_METATYPE(SheetLayout)

// Reading every kind of workbook people keep their lists in: each class of cell, the layouts, the files
// refused with their reason, and reading away from the window with progress and cancelling. The fixtures
// in data/ were written by hand (zip packages and compound files of a few records) or saved by LibreOffice.
namespace {

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A sheet of the workbook by name, or the one it opens on for an empty name.
SheetReader sheetNamed(const QString &file, const QString &name)
{
    const std::shared_ptr<const Workbook> workbook = Workbook::read(file);
    for (int index = 0; index < workbook->sheetCount(); ++index) {
        if (workbook->sheetName(index) == name)
            return SheetReader(workbook, index);
    }
    return SheetReader(workbook, workbook->activeSheet());
}

const QString kLongText = QString(4000, u'x') + QString(3000, u'é') + QString(3000, u'y');

}

class TestWorkbook : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_dir.isValid()); }
    void cellsReadRight_data();
    void cellsReadRight();
    void sheetsAreOfferedActiveFirst_data();
    void sheetsAreOfferedActiveFirst();
    void readsLegacyWorkbookMarkedVersionZero();
    void readsGeneratedInlineStrings();
    void readsCommaSeparatedText_data();
    void readsCommaSeparatedText();
    void refusesWithItsReason_data();
    void refusesWithItsReason();
    void findsTheLayout_data();
    void findsTheLayout();
    void headingRowCanBeMoved();
    void reportsProgressAndCancels();

private:
    QString path(const QString &name) const { return m_dir.filePath(name); }

    QTemporaryDir m_dir;
};

void TestWorkbook::cellsReadRight_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("text");

    const auto add = [](const char *name, const QString &file, const QString &sheet, int row, int column,
                        const QString &text) {
        QTest::newRow(name) << fixturePath(file) << sheet << row << column << text;
    };
    const QString formulas = QStringLiteral("formulas.xlsx");
    add("formula number", formulas, {}, 1, 2, QStringLiteral("4"));
    add("formula text", formulas, {}, 1, 3, QStringLiteral("ab"));
    add("formula truth value", formulas, {}, 1, 4, QStringLiteral("TRUE"));
    add("formula error", formulas, {}, 1, 5, QStringLiteral("#DIV/0!"));
    add("formula on another workbook", formulas, {}, 1, 6, QStringLiteral("42"));
    const QString inlined = QStringLiteral("inline.xlsx");
    add("inline string", inlined, {}, 1, 1, QStringLiteral("Anime Title"));
    add("inline rich text", inlined, {}, 1, 2, QStringLiteral("plain bold"));
    add("ISO date", inlined, {}, 1, 3, QStringLiteral("2024-03-05"));
    add("ISO date and time", inlined, {}, 1, 4, QStringLiteral("2024-03-05 10:30:00"));
    add("escaped character", inlined, {}, 1, 5, QStringLiteral("line\r"));
    add("cell without reference", inlined, {}, 3, 1, QStringLiteral("no reference"));
    add("next cell without reference", inlined, {}, 3, 2, QStringLiteral("8.5"));
    const QString strings = QStringLiteral("strings.xlsx");
    add("furigana left out", strings, {}, 1, 1, QStringLiteral("東京"));
    add("empty shared string", strings, {}, 1, 2, QString());
    add("rich shared string", strings, {}, 1, 3, QStringLiteral("plain italic"));
    add("runs and furigana", strings, {}, 1, 4, QStringLiteral("魔女の宅急便"));
    const QString dates = QStringLiteral("date1904.xlsx");
    add("date counted from 1904", dates, {}, 1, 1, QStringLiteral("1904-01-01"));
    add("duration past a day", dates, {}, 1, 2, QStringLiteral("37:30:00"));
    add("colour is no time", dates, {}, 1, 3, QStringLiteral("3"));
    add("built-in time", dates, {}, 1, 4, QStringLiteral("18:00:00"));
    add("built-in duration", dates, {}, 1, 5, QStringLiteral("36:00:00"));
    add("strict workbook", QStringLiteral("strict.xlsx"), QStringLiteral("Titles"), 1, 1, QStringLiteral("strict"));
    add("strict number", QStringLiteral("strict.xlsx"), QStringLiteral("Titles"), 1, 2, QStringLiteral("12"));

    // One sheet written by hand (cells.fods) and saved from it by LibreOffice in each format reads the same
    // everywhere, but for what LibreOffice leaves out: tabs and line breaks within a paragraph, and the result
    // of a text formula in the legacy format.
    for (const char *file : {"cells.ods", "cells.fods", "cells-libreoffice.xlsx", "cells-libreoffice.xls"}) {
        const QString name = QString::fromLatin1(file);
        const bool handWritten = name == u"cells.fods";
        const bool legacy = name.endsWith(u".xls");
        const auto cell = [&](const char *what, int row, int column, const QString &text) {
            QTest::addRow("%s: %s", file, what) << fixturePath(name) << QStringLiteral("Cells") << row << column << text;
        };
        cell("repeated spaces", 1, 1, QStringLiteral("a   b"));
        cell("paragraphs", 1, 2, QStringLiteral("first\nsecond"));
        cell("duration", 1, 3, QStringLiteral("27:30:00"));
        cell("time", 1, 4, QStringLiteral("08:05:09"));
        cell("date", 1, 5, QStringLiteral("1989-07-29"));
        cell("formula result", 1, 6, QStringLiteral("16.4"));
        cell("repeated row", 4, 2, QStringLiteral("7"));
        cell("repeated row's text", 4, 6, QStringLiteral("repeated"));
        cell("merged", 5, 1, QStringLiteral("merged"));
        cell("truth value", 5, 2, QStringLiteral("TRUE"));
        if (!legacy)
            cell("text formula", 5, 3, QStringLiteral("xy"));
        cell("under the merge", 6, 1, QString());
        cell("after the merge", 6, 2, QStringLiteral("after merge"));
        cell("tab and line break", 6, 3, handWritten ? QStringLiteral("tab\tand\nbreak") : QStringLiteral("tabandbreak"));
    }
    add("long text continued", QStringLiteral("long.xls"), {}, 2, 2, kLongText);
    add("number after long text", QStringLiteral("long.xls"), {}, 3, 2, QStringLiteral("12.5"));
    add("long text in OpenDocument", QStringLiteral("long.fods"), {}, 2, 2, kLongText);
    const QString excel95 = QStringLiteral("excel95.xls");
    add("Excel 95 text", excel95, {}, 1, 1, QStringLiteral("Anime Title"));
    add("Excel 95 code page", excel95, {}, 2, 1, QStringLiteral("Café"));
    add("Excel 95 typographic", excel95, {}, 2, 2, QStringLiteral("“quoted” – 5€"));
    add("Excel 95 number", excel95, {}, 2, 3, QStringLiteral("8.25"));
    add("Excel 95 date", excel95, {}, 2, 4, QStringLiteral("1989-07-29"));
}

void TestWorkbook::cellsReadRight()
{
    QFETCH(QString, file);
    QFETCH(QString, sheet);
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QString, text);
    QCOMPARE(sheetNamed(file, sheet).text(row, column), text);
}

void TestWorkbook::sheetsAreOfferedActiveFirst_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("offered");
    QTest::newRow("Excel") << fixturePath(QStringLiteral("strict.xlsx")) << QStringList{QStringLiteral("Notes"), QStringLiteral("Titles")};
    QTest::newRow("OpenDocument") << fixturePath(QStringLiteral("active-second.ods")) << QStringList{QStringLiteral("Cells"), QStringLiteral("Other")};
    QTest::newRow("flat OpenDocument") << fixturePath(QStringLiteral("cells.fods")) << QStringList{QStringLiteral("Cells"), QStringLiteral("Other")};
    QTest::newRow("legacy Excel") << fixturePath(QStringLiteral("active-second.xls")) << QStringList{QStringLiteral("Cells"), QStringLiteral("Other")};
    QTest::newRow("legacy Excel without a choice") << fixturePath(QStringLiteral("cells-libreoffice.xls")) << QStringList{QStringLiteral("Other"), QStringLiteral("Cells")};
}

void TestWorkbook::sheetsAreOfferedActiveFirst()
{
    QFETCH(QString, file);
    QFETCH(QStringList, offered);
    const std::shared_ptr<const Workbook> workbook = Workbook::read(file);
    QStringList names;
    for (const int index : workbook->offeredSheets())
        names << workbook->sheetName(index);
    QCOMPARE(names, offered);
    // The sheet a reader is made without a choice is the one offered first.
    QCOMPARE(SheetReader(file).sheetName(), offered.first());
}

void TestWorkbook::readsLegacyWorkbookMarkedVersionZero()
{
    QByteArray content = contentOf(fixturePath(QStringLiteral("long.xls")));
    // Every substream's first record, its version set to 0 as some writers leave it.
    for (qsizetype at = content.indexOf(QByteArray("\x09\x08\x10\x00\x00\x06", 6)); at >= 0;
         at = content.indexOf(QByteArray("\x09\x08\x10\x00\x00\x06", 6), at + 1)) {
        content[at + 4] = 0;
        content[at + 5] = 0;
    }
    QVERIFY(writeBytes(path(QStringLiteral("version0.xls")), content));
    const SheetReader sheet(path(QStringLiteral("version0.xls")));
    QCOMPARE(sheet.text(2, 2), kLongText);
}

void TestWorkbook::readsGeneratedInlineStrings()
{
    // The streaming mode of the library the program writes lists with keeps every text in its cell.
    const QString file = path(QStringLiteral("streamed.xlsx"));
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    lxw_workbook *workbook = workbook_new_opt(QFile::encodeName(file).constData(), &options);
    QVERIFY(workbook);
    lxw_worksheet *sheet = workbook_add_worksheet(workbook, "List");
    worksheet_write_string(sheet, 0, 0, "Anime Title", nullptr);
    worksheet_write_string(sheet, 1, 0, "Pokémon <&> \"x\"", nullptr);
    worksheet_write_number(sheet, 1, 1, 26, nullptr);
    QCOMPARE(workbook_close(workbook), LXW_NO_ERROR);
    QVERIFY(contentOf(file).size() > 0);
    const SheetReader read(file);
    QCOMPARE(read.text(1, 1), QStringLiteral("Anime Title"));
    QCOMPARE(read.text(2, 1), QStringLiteral("Pokémon <&> \"x\""));
    QCOMPARE(read.text(2, 2), QStringLiteral("26"));
}

void TestWorkbook::readsCommaSeparatedText_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("text");
    QTest::newRow("CR CR LF ends one line") << QByteArray("No,Title\r\r\n1,Akira\r\r\n2,Ran\r\r\n") << 3 << 3 << 2 << QStringLiteral("Ran");
    QTest::newRow("lone CR ends a line") << QByteArray("No,Title\r1,Akira\r") << 2 << 2 << 2 << QStringLiteral("Akira");
    QTest::newRow("number kept as written") << QByteArray("a,b\n8.20,007\n") << 2 << 2 << 1 << QStringLiteral("8.20");
    QTest::newRow("leading zeros kept") << QByteArray("a,b\n8.20,007\n") << 2 << 2 << 2 << QStringLiteral("007");
    QTest::newRow("Windows-1252") << QByteArray("Title\n\x93Quoted\x94 \x96 5\x80\n") << 2 << 2 << 1 << QStringLiteral("“Quoted” – 5€");
    QTest::newRow("UTF-8") << QByteArray("Title\n\xE2\x80\x9CQuoted\xE2\x80\x9D\n") << 2 << 2 << 1 << QStringLiteral("“Quoted”");
    QTest::newRow("semicolons") << QByteArray("Title;Episodes\nAkira;1\n") << 2 << 2 << 2 << QStringLiteral("1");
    QTest::newRow("line break in quotes") << QByteArray("Title,Comment\nAkira,\"two\r\nlines\"\n") << 2 << 2 << 2 << QStringLiteral("two\nlines");
    QTest::newRow("no final line end") << QByteArray("Title,Comment\nAkira,\"x\"\"y\"") << 2 << 2 << 2 << QStringLiteral("x\"y");
}

void TestWorkbook::readsCommaSeparatedText()
{
    QFETCH(QByteArray, content);
    QFETCH(int, rows);
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QString, text);
    QVERIFY(writeBytes(path(QStringLiteral("text.csv")), content));
    const SheetReader sheet(path(QStringLiteral("text.csv")));
    QCOMPARE(sheet.rowCount(), rows);
    QCOMPARE(sheet.text(row, column), text);
}

void TestWorkbook::refusesWithItsReason_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("mentions");
    QTest::newRow("zip bomb by ratio") << fixturePath(QStringLiteral("bomb-ratio.xlsx")) << QStringLiteral("512 MB");
    QTest::newRow("zip bomb by size") << fixturePath(QStringLiteral("bomb-total.xlsx")) << QStringLiteral("512 MB");
    QTest::newRow("zip without a sheet") << fixturePath(QStringLiteral("nosheet.xlsx")) << QStringLiteral("no sheet");
    QTest::newRow("MyAnimeList export") << fixturePath(QStringLiteral("animelist.xml")) << QStringLiteral("from MyAnimeList XML");
    QTest::newRow("encrypted workbook") << fixturePath(QStringLiteral("encrypted.xlsx")) << QStringLiteral("password");
    const QByteArray workbook = contentOf(fixturePath(QStringLiteral("formulas.xlsx")));
    QVERIFY(writeBytes(path(QStringLiteral("truncated.xlsx")), workbook.left(workbook.size() - 40)));
    QTest::newRow("truncated zip") << path(QStringLiteral("truncated.xlsx")) << QStringLiteral("cut short");
    QVERIFY(writeBytes(path(QStringLiteral("nul.csv")), QByteArray("Title\nA\0B\n", 10)));
    QTest::newRow("NUL bytes") << path(QStringLiteral("nul.csv")) << QStringLiteral("no text file holds");
    // The content part's packed bytes damaged midway: its stream ends early, and the reader must stop there.
    QByteArray damaged = contentOf(fixturePath(QStringLiteral("cells.ods")));
    const qsizetype content = damaged.indexOf("content.xml");
    QVERIFY(content > 0);
    for (qsizetype at = content + 600; at < content + 700; ++at)
        damaged[at] = char(at * 31);
    QVERIFY(writeBytes(path(QStringLiteral("damaged.ods")), damaged));
    QTest::newRow("damaged part") << path(QStringLiteral("damaged.ods")) << QStringLiteral("damaged");
    QByteArray cutLegacy = contentOf(fixturePath(QStringLiteral("long.xls")));
    cutLegacy.truncate(1500);
    QVERIFY(writeBytes(path(QStringLiteral("cut.xls")), cutLegacy));
    QTest::newRow("truncated legacy workbook") << path(QStringLiteral("cut.xls")) << QStringLiteral("damaged");
}

void TestWorkbook::refusesWithItsReason()
{
    QFETCH(QString, file);
    QFETCH(QString, mentions);
    const WorkbookRead read = readWorkbook(file);
    QVERIFY(!read.workbook);
    QVERIFY(read.failure);
    QCOMPARE(read.failure->number(), kBadFileFormat);
    QVERIFY2(read.failure->description().contains(mentions), qPrintable(read.failure->description()));
    QVERIFY2(read.failure->description().contains(QFileInfo(file).fileName()), qPrintable(read.failure->description()));
}

void TestWorkbook::findsTheLayout_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<SheetLayout>("layout");
    // headingRow, numbered, firstColumn, lastColumn, firstRecord, lastRecord
    QTest::newRow("the program's own list") << QByteArray("No,Anime Title,Total Episodes\n1,Akira,1\n2,Ran,26\n")
                                            << SheetLayout{1, true, 2, 3, 2, 3};
    QTest::newRow("titles in column 1") << QByteArray("Anime Title,Total Episodes\nAkira,1\nRan,26\n")
                                        << SheetLayout{1, false, 1, 2, 2, 3};
    QTest::newRow("title row above, blank row between")
        << QByteArray("My anime list\nAnime Title,Episodes,Status\nAkira,1,Done\n,,\nRan,26,Watching\n")
        << SheetLayout{2, false, 1, 3, 3, 5};
    QTest::newRow("numbers that do not count") << QByteArray("No,Title\n5,Akira\n9,Ran\n") << SheetLayout{1, false, 1, 2, 2, 3};
    QTest::newRow("group labels above") << QByteArray("Info,,Episodes,\nTitle,Studio,Total,Seen\nAkira,TMS,1,1\n")
                                        << SheetLayout{2, false, 1, 4, 3, 3};
    QTest::newRow("a column without heading") << QByteArray("Title,Episodes\nAkira,1,note\n") << SheetLayout{1, false, 1, 3, 2, 2};
}

void TestWorkbook::findsTheLayout()
{
    QFETCH(QByteArray, content);
    QFETCH(SheetLayout, layout);
    QVERIFY(writeBytes(path(QStringLiteral("layout.csv")), content));
    const SheetLayout found = detectLayout(SheetReader(path(QStringLiteral("layout.csv"))));
    QCOMPARE(found.headingRow, layout.headingRow);
    QCOMPARE(found.numbered, layout.numbered);
    QCOMPARE(found.firstColumn, layout.firstColumn);
    QCOMPARE(found.lastColumn, layout.lastColumn);
    QCOMPARE(found.firstRecord, layout.firstRecord);
    QCOMPARE(found.lastRecord, layout.lastRecord);
}

void TestWorkbook::headingRowCanBeMoved()
{
    QVERIFY(writeBytes(path(QStringLiteral("moved.csv")), QByteArray("My list\nNo,Title\n1,Akira\n2,Ran\n")));
    const SheetReader sheet(path(QStringLiteral("moved.csv")));
    QCOMPARE(detectLayout(sheet), (SheetLayout{2, true, 2, 2, 3, 4}));
    // Taken from the title row, column 1 no longer numbers the records below it.
    QCOMPARE(layoutWithHeadingRow(sheet, 1), (SheetLayout{1, false, 1, 2, 2, 4}));
    QCOMPARE(layoutWithHeadingRow(sheet, 1).recordCount(), 3);
    QCOMPARE(layoutWithHeadingRow(sheet, 9), SheetLayout{});
}

void TestWorkbook::reportsProgressAndCancels()
{
    QByteArray content("No,Anime Title\n");
    for (int row = 1; row <= 30000; ++row)
        content += QByteArray::number(row) + ",Title " + QByteArray::number(row) + '\n';
    const QString file = path(QStringLiteral("many.csv"));
    QVERIFY(writeBytes(file, content));

    QList<int> seen;
    const WorkbookRead read = readWorkbook(file, [&](int permille) {
        seen << permille;
        return true;
    });
    QVERIFY(read.workbook);
    QCOMPARE(SheetReader(read.workbook, 0).text(30001, 2), QStringLiteral("Title 30000"));
    QVERIFY(seen.size() > 2);
    QCOMPARE(seen.last(), 1000);
    QVERIFY(std::is_sorted(seen.begin(), seen.end()));

    int calls = 0;
    const WorkbookRead cancelled = readWorkbook(file, [&](int) { return ++calls < 3; });
    QVERIFY(cancelled.cancelled());
    QCOMPARE(calls, 3);
}

static RegisterTest registered(new TestWorkbook);

#include "tst_workbook.moc"
