#include "failure.h"
#include "hostilefiles.h"
#include "importtests.h"
#include "sheetcells.h"
#include "sheetlayout.h"
#include "sheetreader.h"
#include "workbook.h"
#include "workbookprogress.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <QTemporaryDir>
#include <QTest>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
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

// What a read of a hostile file came to in a process of its own: a crash there fails the test rather than
// ending the run, and the growth of its peak memory is the read's alone.
struct ChildRead
{
    bool ended = false;        // the process ended by itself
    QString failure;           // the refusal's description, "" when the file was read
    int sheets = 0;
    QString firstCell;         // row 1, column 1 of the first sheet
    qint64 peakGrowthKb = 0;
};

ChildRead readInChild(const QString &path)
{
    ChildRead result;
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return result;
    const pid_t child = fork();
    if (child == 0) {
        ::close(pipeEnds[0]);
        rusage before{};
        getrusage(RUSAGE_SELF, &before);
        const WorkbookRead read = readWorkbook(path);
        rusage after{};
        getrusage(RUSAGE_SELF, &after);
        QByteArray report = QByteArray::number(qint64(after.ru_maxrss - before.ru_maxrss)) + '\n';
        if (read.workbook) {
            report += QByteArray::number(read.workbook->sheetCount()) + '\n'
                + SheetReader(read.workbook, 0).text(1, 1).left(40).toUtf8() + '\n';
        } else {
            report += "0\n\n" + (read.failure ? read.failure->description() : QStringLiteral("cancelled")).toUtf8();
        }
        for (qsizetype written = 0; written < report.size();) {
            const ssize_t got = ::write(pipeEnds[1], report.constData() + written, size_t(report.size() - written));
            if (got <= 0)
                break;
            written += got;
        }
        _exit(0);
    }
    ::close(pipeEnds[1]);
    if (child < 0) {
        ::close(pipeEnds[0]);
        return result;
    }
    QByteArray report;
    char buffer[4096];
    for (ssize_t got; (got = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        report.append(buffer, got);
    ::close(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    result.ended = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    const QList<QByteArray> lines = report.split('\n');
    if (lines.size() < 4)
        return result;
    result.peakGrowthKb = lines.at(0).toLongLong();
    result.sheets = lines.at(1).toInt();
    result.firstCell = QString::fromUtf8(lines.at(2));
    result.failure = QString::fromUtf8(lines.mid(3).join('\n'));
    return result;
}

QByteArray repeated(const QByteArray &piece, int times)
{
    QByteArray result;
    result.reserve(piece.size() * times);
    for (int i = 0; i < times; ++i)
        result += piece;
    return result;
}

// An .xlsx of the given parts beside the package's relationships, its workbook naming the sheets. The sheet is
// the rows of its sheet data, or with wholePart the part itself.
QByteArray xlsxPackage(const QByteArray &sheetEntries, const QByteArray &sheet, const QByteArray &sharedStrings = {},
                       bool wholePart = false)
{
    QList<std::pair<QString, QByteArray>> parts{
        {QStringLiteral("_rels/.rels"),
         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship Id=\"rId1\" "
         "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
         "Target=\"xl/workbook.xml\"/></Relationships>"},
        {QStringLiteral("xl/_rels/workbook.xml.rels"),
         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship Id=\"rId1\" "
         "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
         "Target=\"worksheets/sheet1.xml\"/><Relationship Id=\"rId2\" "
         "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings\" "
         "Target=\"sharedStrings.xml\"/></Relationships>"},
        {QStringLiteral("xl/workbook.xml"),
         "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
         "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>"
             + sheetEntries + "</sheets></workbook>"},
        {QStringLiteral("xl/worksheets/sheet1.xml"),
         wholePart ? sheet
                   : "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>" + sheet
                 + "</sheetData></worksheet>"}};
    if (!sharedStrings.isNull())
        parts.append({QStringLiteral("xl/sharedStrings.xml"),
                      "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">" + sharedStrings + "</sst>"});
    return zipArchive(parts);
}

const QByteArray kOdsMimeType = "application/vnd.oasis.opendocument.spreadsheet";

// The body of an OpenDocument spreadsheet, flat (a .fods) or as the content part of a packed one.
QByteArray odsDocument(const QByteArray &tables, bool flat)
{
    return "<?xml version=\"1.0\"?><office:document" + QByteArray(flat ? "" : "-content")
        + " xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
          "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
          "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" office:mimetype=\""
        + kOdsMimeType + "\"><office:body><office:spreadsheet>" + tables
        + "</office:spreadsheet></office:body></office:document" + QByteArray(flat ? "" : "-content") + ">";
}

QByteArray odsPackage(const QByteArray &content, const QByteArray &manifest = {})
{
    QList<std::pair<QString, QByteArray>> parts{{QStringLiteral("mimetype"), kOdsMimeType},
                                                {QStringLiteral("content.xml"), content}};
    if (!manifest.isNull())
        parts.append({QStringLiteral("META-INF/manifest.xml"), manifest});
    return zipArchive(parts);
}

// A legacy workbook: the globals (with the given records before the sheet entries) and one sheet of cells,
// named by entries sheet entries.
QByteArray xlsWorkbook(const QByteArray &globalRecords, const QByteArray &cells, int entries = 1)
{
    const QByteArray start = biffBof(0x0005) + globalRecords;
    const qsizetype entrySize = biffBoundSheet(0, "Titles").size();
    const quint32 sheetAt = quint32(start.size() + entrySize * entries + biffEof().size());
    return start + repeated(biffBoundSheet(sheetAt, "Titles"), entries) + biffEof() + biffBof(0x0010) + cells + biffEof();
}

// A shared-strings record holding texts of count characters "x", each carried one character to a CONTINUE
// record, as a writer splitting text at every record's end would leave it.
QByteArray splitSharedStrings(int texts, int count)
{
    QByteArray records;
    QByteArray piece;
    bool first = true;
    const auto put = [&](quint32 value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            piece += char(value >> (8 * i));
    };
    const auto endPiece = [&] {
        records += biffRecord(first ? 0x00FC : 0x003C, piece);
        first = false;
        piece.clear();
    };
    put(quint32(texts), 4);
    put(quint32(texts), 4);
    for (int text = 0; text < texts; ++text) {
        put(quint32(count), 2);
        piece += '\0'; // one byte per character
        piece += 'x';
        for (int i = 1; i < count; ++i) {
            endPiece();
            piece = QByteArray("\0x", 2); // each piece starts again with its flags
        }
    }
    endPiece();
    return records;
}

QByteArray labelSst(quint16 row, quint16 column, quint32 index)
{
    QByteArray data;
    for (const quint16 value : {row, column, quint16(0)}) {
        data += char(value & 0xFF);
        data += char(value >> 8);
    }
    for (int i = 0; i < 4; ++i)
        data += char(index >> (8 * i));
    return biffRecord(0x00FD, data);
}

// Peak memory any of these files may add to a read: far above what their cells take, far below what the
// files reached before they were bounded.
constexpr qint64 kPeakCapKb = 300 * 1024;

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
    void sheetPartIsReadAsXml_data();
    void sheetPartIsReadAsXml();
    void refusesWithItsReason_data();
    void refusesWithItsReason();
    void findsTheLayout_data();
    void findsTheLayout();
    void headingRowCanBeMoved();
    void reportsProgressAndCancels();
    void hostileFilesStayWithinTheBudget_data();
    void hostileFilesStayWithinTheBudget();
    void leavingDuringAReadCancelsIt();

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
    // The reader takes the file 256 kB at a time: a field or line end cut by a piece's end is read whole.
    const auto cutAt = [](qsizetype before, const QByteArray &rest) -> QByteArray {
        QByteArray content("Title,Comment\nFiller,");
        content += QByteArray(256 * 1024 - content.size() - before - 1, 'x') + '\n';
        return content + rest;
    };
    const QByteArray quoted("Akira,\"a \"\"b\"\"\r\nc\"\r\n");
    const QString quotedText = QStringLiteral("a \"b\"\nc");
    for (const qsizetype before : {1, 2, 3, 4, 7, 8, 9, 10, 11, 13})
        QTest::newRow(qPrintable(QStringLiteral("quoted field %1 bytes before a piece's end").arg(before)))
            << cutAt(before, quoted) << 3 << 3 << 2 << quotedText;
    for (const qsizetype before : {1, 2, 6, 7, 8})
        QTest::newRow(qPrintable(QStringLiteral("plain field %1 bytes before a piece's end").arg(before)))
            << cutAt(before, "Akira,plain\r\r\nRan,x\r\n") << 4 << 3 << 2 << QStringLiteral("plain");
    const QByteArray longText = QByteArray(300 * 1024, 'y') + "\"\"" + QByteArray(300 * 1024, 'z');
    QTest::newRow("quoted field over three pieces")
        << cutAt(5, QByteArray("Akira,\"" + longText + "\"\nRan,x\n")) << 4 << 3 << 2
        << QString::fromLatin1(QByteArray(longText).replace("\"\"", "\""));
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

void TestWorkbook::sheetPartIsReadAsXml_data()
{
    QTest::addColumn<QByteArray>("part"); // the rows, or a whole part when it starts with its declaration
    QTest::addColumn<QString>("firstCell");
    QTest::addColumn<QString>("refusal"); // "" when the file is read

    const QByteArray declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n";
    const QByteArray main = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
    const auto inlineCell = [](const QByteArray &text) -> QByteArray {
        return "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>" + text + "</t></is></c></row>";
    };
    QTest::newRow("entities and references") << inlineCell("a &amp; b &lt;c&gt; &quot;&apos; &#233;&#x4E2D;&#x1F600;")
                                             << QStringLiteral("a & b <c> \"' é中😀") << QString();
    QTest::newRow("CDATA and a comment in a value")
        << QByteArray("<row><c t=\"str\"><v><![CDATA[x<y]]><!-- a note -->z</v></c></row>") << QStringLiteral("x<yz")
        << QString();
    QTest::newRow("line ends in a value")
        << QByteArray("<row><c t=\"str\"><v>first\r\nsecond\rthird</v></c></row>") << QStringLiteral("first\nsecond\nthird")
        << QString();
    QTest::newRow("runs without their phonetic reading")
        << inlineCell("</t><r><rPr><b/></rPr><t xml:space=\"preserve\"> Tokyo</t></r><rPh sb=\"0\" eb=\"1\"><t>skip</t></rPh><t>")
        << QStringLiteral(" Tokyo") << QString();
    QTest::newRow("attributes in single quotes, spaced, referenced")
        << QByteArray("<row r = '1' ><c r='A1' t='&#115;' ><v > 0 </v></c></row>") << QStringLiteral("shared")
        << QString();
    QTest::newRow("prefixed elements and a byte-order mark")
        << "\xEF\xBB\xBF" + declaration + "<x:worksheet xmlns:x=\"" + main + "\"><x:sheetData><x:row r=\"1\">"
            + "<x:c r=\"A1\"><x:f>1+1</x:f><x:v>2</x:v></x:c></x:row></x:sheetData></x:worksheet>"
        << QStringLiteral("2") << QString();
    // Long texts cross the pieces the part is read in, with their references and line ends.
    QTest::newRow("texts across pieces")
        << inlineCell(repeated("ab&amp;", 30000) + repeated("x\r\n", 30000)) << QString::fromLatin1(repeated("ab&", 30000) + repeated("x\n", 30000))
        << QString();
    // A part in another encoding is left to the general reader.
    const QString utf16Part = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16\"?><worksheet xmlns=\"%1\"><sheetData>"
                                             "<row><c t=\"inlineStr\"><is><t>utf-16 é</t></is></c></row></sheetData></worksheet>")
                                  .arg(QString::fromLatin1(main));
    QTest::newRow("a part in UTF-16")
        << QByteArray("\xFF\xFE") + QByteArray(reinterpret_cast<const char *>(utf16Part.utf16()), utf16Part.size() * 2)
        << QStringLiteral("utf-16 é") << QString();

    const QString damaged = QStringLiteral("damaged");
    QTest::newRow("an end tag not matching") << QByteArray("<row><c><v>1</v></row>") << QString() << damaged;
    QTest::newRow("an entity no document declares") << inlineCell("a&nbsp;b") << QString() << damaged;
    QTest::newRow("a reference to no character") << inlineCell("a&#0;b") << QString() << damaged;
    QTest::newRow("bytes that are not UTF-8") << inlineCell("a\xC3(b") << QString() << damaged;
    QTest::newRow("a control character") << inlineCell("a\x01b") << QString() << damaged;
    QTest::newRow("a name no XML allows") << QByteArray("<row><c s[=\"1\"><v>1</v></c></row>") << QString() << damaged;
    QTest::newRow("an instruction without a name") << QByteArray("<row><?x<y z?><c><v>1</v></c></row>") << QString()
                                                   << damaged;
    QTest::newRow("an element inside a value") << QByteArray("<row><c><v>1<b/></v></c></row>") << QString() << damaged;
    QTest::newRow("a tag never closed") << QByteArray("<row><c r=\"A1\"") << QString() << damaged;
    QTest::newRow("a document type")
        << declaration + "<!DOCTYPE worksheet [<!ENTITY e \"x\">]><worksheet xmlns=\"" + main
            + "\"><sheetData><row><c t=\"str\"><v>&e;</v></c></row></sheetData></worksheet>"
        << QString() << damaged;
    QTest::newRow("a second declaration")
        << declaration + "<worksheet xmlns=\"" + main + "\"><sheetData>" + declaration + "</sheetData></worksheet>"
        << QString() << damaged;
    QTest::newRow("a cell nested past the depth") << repeated("<x>", 70) + "<row><c><v>1</v></c></row>" + repeated("</x>", 70)
                                                  << QString() << QStringLiteral("nests its elements too deeply");
}

void TestWorkbook::sheetPartIsReadAsXml()
{
    QFETCH(QByteArray, part);
    QFETCH(QString, firstCell);
    QFETCH(QString, refusal);
    const bool wholePart = !part.startsWith("<row") && !part.startsWith("<x>");
    QVERIFY(writeBytes(path(QStringLiteral("part.xlsx")),
                       xlsxPackage("<sheet name=\"Titles\" sheetId=\"1\" r:id=\"rId1\"/>", part,
                                   "<si><t>shared</t></si>", wholePart)));
    const WorkbookRead read = readWorkbook(path(QStringLiteral("part.xlsx")));
    if (refusal.isEmpty()) {
        QVERIFY2(read.workbook, read.failure ? qPrintable(read.failure->description()) : "cancelled");
        QCOMPARE(SheetReader(read.workbook, 0).text(1, 1), firstCell);
    } else {
        QVERIFY(!read.workbook);
        QVERIFY(read.failure);
        QVERIFY2(read.failure->description().contains(refusal), qPrintable(read.failure->description()));
    }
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
    QVERIFY(read.failure->isUsersInput()); // told plainly, not as a fault of the program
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

void TestWorkbook::hostileFilesStayWithinTheBudget_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("refusal"); // "" when the file is read
    QTest::addColumn<int>("sheets");
    QTest::addColumn<QString>("firstCell");

    const QByteArray oneSheet = "<sheet name=\"Titles\" sheetId=\"1\" r:id=\"rId1\"/>";
    const QByteArray cellRow = "<row>" + repeated("<c><v>7</v></c>", 50) + "</row>";
    const QString budget = QStringLiteral("holds more than a list of titles can");

    // Text nested deeper than any stack holds, one text element in another.
    QTest::newRow("xlsx: shared text nested 140 000 deep")
        << QStringLiteral("nested.xlsx")
        << xlsxPackage(oneSheet, "<row><c t=\"s\"><v>0</v></c></row>",
                       "<si><t>" + repeated("<t>", 140000) + "deep" + repeated("</t>", 140000) + "</t></si>")
        << QStringLiteral("nests its elements too deeply") << 0 << QString();
    // Every entry names the one sheet part: it is read once.
    QTest::newRow("xlsx: 500 sheet entries naming one part")
        << QStringLiteral("entries.xlsx")
        << xlsxPackage(repeated("<sheet name=\"Titles\" sheetId=\"1\" r:id=\"rId1\"/>", 500), repeated(cellRow, 2000), "")
        << QString() << 1 << QStringLiteral("7");
    QTest::newRow("xlsx: one shared text named by 20 000 cells")
        << QStringLiteral("strings.xlsx")
        << xlsxPackage(oneSheet, repeated("<row><c t=\"s\"><v>0</v></c></row>", 20000), repeated("<si><t>a</t></si>", 60000))
        << QString() << 1 << QStringLiteral("a");
    // Rows repeated past the budget are counted before they are written out.
    const QByteArray repeatedRows = "<table:table table:name=\"Titles\"><table:table-row table:number-rows-repeated=\"1048576\">"
                                    "<table:table-cell table:number-columns-repeated=\"16384\" office:value-type=\"string\">"
                                    "<text:p>x</text:p></table:table-cell></table:table-row></table:table>";
    QTest::newRow("fods: a row of 16 384 cells repeated a million times")
        << QStringLiteral("rows.fods") << odsDocument(repeated(repeatedRows, 4), true) << budget << 0 << QString();
    QTest::newRow("ods: rows repeated within the budget")
        << QStringLiteral("within.ods")
        << odsPackage(odsDocument("<table:table table:name=\"Titles\"><table:table-row table:number-rows-repeated=\"100000\">"
                                  "<table:table-cell table:number-columns-repeated=\"20\" office:value-type=\"string\">"
                                  "<text:p>x</text:p></table:table-cell></table:table-row></table:table>",
                                  false))
        << QString() << 1 << QStringLiteral("x");
    QTest::newRow("ods: one cell of repeated-space elements")
        << QStringLiteral("spaces.ods")
        << odsPackage(odsDocument("<table:table table:name=\"Titles\"><table:table-row><table:table-cell><text:p>"
                                      + repeated("<text:s text:c=\"1024\"/>", 40000)
                                      + "</text:p></table:table-cell></table:table-row></table:table>",
                                  false))
        << QStringLiteral("more than 16777216 characters") << 0 << QString();
    QTest::newRow("ods: nested spans")
        << QStringLiteral("spans.ods")
        << odsPackage(odsDocument("<table:table table:name=\"Titles\"><table:table-row><table:table-cell><text:p>"
                                      + repeated("<text:span>", 20000) + "deep" + repeated("</text:span>", 20000)
                                      + "</text:p></table:table-cell></table:table-row></table:table>",
                                  false))
        << QStringLiteral("nests its elements too deeply") << 0 << QString();
    // Every sheet entry names the one sheet: it is read once.
    QByteArray numbers;
    for (quint16 row = 0; row < 1000; ++row)
        numbers += biffNumber(row, 0, row + 1);
    QTest::newRow("xls: 4 000 sheet entries naming one sheet")
        << QStringLiteral("entries.xls") << compoundFile(xlsWorkbook(QByteArray(), numbers, 4000)) << QString() << 1
        << QStringLiteral("1");
    QTest::newRow("xls: a directory whose chain loops")
        << QStringLiteral("loop.xls") << compoundFile(xlsWorkbook(QByteArray(), numbers), true)
        << QStringLiteral("damaged") << 0 << QString();
    // Two texts of 60 000 characters, each carried over 60 000 records: read in linear time.
    QTest::newRow("xls: shared texts over 120 000 CONTINUE records")
        << QStringLiteral("continued.xls")
        << compoundFile(xlsWorkbook(splitSharedStrings(2, 60000), labelSst(0, 0, 1) + labelSst(1, 0, 0)))
        << QString() << 1 << QString(40, u'x');
    // Blank lines cost nothing until a value follows them; one past the last row any sheet holds is refused.
    QTest::newRow("csv: 64 MB of line ends") << QStringLiteral("lines.csv") << QByteArray(64 * 1024 * 1024, '\n')
                                             << QString() << 1 << QString();
    QTest::newRow("csv: a quote never closed")
        << QStringLiteral("unclosed.csv") << QByteArray("Title\n\"" + QByteArray(SheetCells::kMaxCellChars + 1024, 'x'))
        << QStringLiteral("more than 16777216 characters") << 0 << QString();
    QTest::newRow("csv: a value after 2 000 000 line ends")
        << QStringLiteral("far.csv") << QByteArray(2000000, '\n') + "Akira\n" << QStringLiteral("past row 1048576") << 0
        << QString();
}

void TestWorkbook::hostileFilesStayWithinTheBudget()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(QString, refusal);
    QFETCH(int, sheets);
    QFETCH(QString, firstCell);
    // Small files, but for the text files of many lines and the records read in linear time.
    QVERIFY2(content.size() < 128 * 1024 || name.endsWith(u".csv") || name.startsWith(u"continued"),
             qPrintable(QString::number(content.size())));
    QVERIFY(writeBytes(path(name), content));
    const ChildRead read = readInChild(path(name));
    QVERIFY2(read.ended, "the read ended the process");
    if (refusal.isEmpty()) {
        QVERIFY2(read.failure.isEmpty(), qPrintable(read.failure));
        QCOMPARE(read.sheets, sheets);
        QCOMPARE(read.firstCell, firstCell);
    } else {
        QVERIFY2(read.failure.contains(refusal), qPrintable(read.failure));
        QVERIFY2(read.failure.contains(name), qPrintable(read.failure));
    }
#if !defined(__SANITIZE_ADDRESS__)
    // The sanitizers' own bookkeeping would be measured too.
    QVERIFY2(read.peakGrowthKb < kPeakCapKb, qPrintable(QString::number(read.peakGrowthKb)));
#endif
}

void TestWorkbook::leavingDuringAReadCancelsIt()
{
    // Long enough to be read for a good while after the program is told to leave.
    QByteArray content("No,Anime Title,Comment\n");
    content.reserve(48 * 1024 * 1024);
    for (int row = 1; content.size() < 40 * 1024 * 1024; ++row)
        content += QByteArray::number(row) + ",Title " + QByteArray::number(row) + ",a comment on the title\n";
    const QString file = path(QStringLiteral("long-read.csv"));
    QVERIFY(writeBytes(file, content));

    std::shared_ptr<const Workbook> read;
    bool returned = false;
    QString secondRefusal;
    QTimer::singleShot(0, qApp, [&] {
        QTimer::singleShot(0, qApp, [&] {
            // A second import started while the first is read, then File > Exit, which ends every event loop.
            try {
                readWorkbookShowingProgress(nullptr, file);
            } catch (const Failure &failure) {
                secondRefusal = failure.description();
            }
            QCoreApplication::exit(0);
        });
        read = readWorkbookShowingProgress(nullptr, file);
        returned = true;
    });
    QCoreApplication::exec();
    QVERIFY(returned);
    QVERIFY2(!read, "the read went on to the end of the file");
    QVERIFY2(secondRefusal.contains(QStringLiteral("Another file is being read")), qPrintable(secondRefusal));
    // Once it is over, the next read runs.
    QVERIFY(!workbookReadRunning());
    QVERIFY(writeBytes(path(QStringLiteral("short.csv")), QByteArray("Title\nAkira\n")));
    QTimer::singleShot(0, qApp, [&] {
        read = readWorkbookShowingProgress(nullptr, path(QStringLiteral("short.csv")));
        QCoreApplication::exit(0);
    });
    QCoreApplication::exec();
    QVERIFY(read);
    QCOMPARE(SheetReader(read, 0).text(2, 1), QStringLiteral("Akira"));
}

static RegisterTest registered(new TestWorkbook);

#include "tst_workbook.moc"
