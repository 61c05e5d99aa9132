#include "celltext.h"
#include "failure.h"
#include "hostilefiles.h"
#include "importtests.h"
#include "sheetreader.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// What every format of the sample sheet reads as. The formula cells ("Twice") read the result each file
// keeps, which the readsEveryFormat rows give.
const QList<QStringList> &sampleTexts()
{
    static const QList<QStringList> texts{
        {QStringLiteral("No"), QStringLiteral("Anime Title"), QStringLiteral("Total Episodes"), QStringLiteral("Category"),
         QStringLiteral("Comment"), QStringLiteral("Aired"), QStringLiteral("Twice")},
        {QStringLiteral("1"), QStringLiteral("Kiki's Delivery Service"), QStringLiteral("1"), QStringLiteral("Movie"),
         QStringLiteral("魔女の宅急便"), QStringLiteral("1989-07-29"), QString()},
        {QStringLiteral("2"), QStringLiteral("千と千尋の神隠し"), QStringLiteral("26"), QStringLiteral("TV"),
         QStringLiteral("0.125"), QString(), QString()},
    };
    return texts;
}

// The sample sheet as typed cells, the way a workbook holds it.
SheetRows sampleCells()
{
    SheetRows cells = textRows(sampleTexts());
    cells[1][0] = 1;
    cells[1][2] = 1;
    cells[1][5] = QDate(1989, 7, 29);
    cells[1][6] = QStringLiteral("=C2*2");
    cells[2][0] = 2;
    cells[2][2] = 26;
    cells[2][4] = 0.125;
    cells[2][6] = QStringLiteral("=C3*2");
    return cells;
}

QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

}

class TestSheetReader : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void readsEveryFormat_data();
    void readsEveryFormat();
    void takesTheActiveSheet();
    void readsTextInEitherEncoding_data();
    void readsTextInEitherEncoding();
    void refusesWhatItCannotRead_data();
    void refusesWhatItCannotRead();
    void numbersShowAsTyped_data();
    void numbersShowAsTyped();
    void dateFormatsAreRecognised_data();
    void dateFormatsAreRecognised();

private:
    QString path(const QString &name) const { return m_dir.filePath(name); }

    QTemporaryDir m_dir;
};

void TestSheetReader::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(writeXlsx(path(QStringLiteral("sample.xlsx")), sampleCells()));
    QVERIFY(QFile::copy(path(QStringLiteral("sample.xlsx")), path(QStringLiteral("workbook-named.xls"))));
    QList<QStringList> csv = sampleTexts();
    QVERIFY(writeCsv(path(QStringLiteral("sample.csv")), csv));
    QVERIFY(QFile::copy(path(QStringLiteral("sample.csv")), path(QStringLiteral("text-named.xls"))));
}

void TestSheetReader::readsEveryFormat_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<SheetReader::Format>("format");
    QTest::addColumn<QStringList>("twice");
    // LibreOffice keeps the results it computed; the library the test writes with keeps the one it was given.
    const QStringList computed{QStringLiteral("2"), QStringLiteral("52")};
    const QStringList given{QStringLiteral("99"), QStringLiteral("99")};
    QTest::newRow("legacy Excel saved by LibreOffice") << fixturePath(QStringLiteral("sample.xls")) << SheetReader::Format::Xls << computed;
    QTest::newRow("OpenDocument saved by LibreOffice") << fixturePath(QStringLiteral("sample.ods")) << SheetReader::Format::Ods << computed;
    QTest::newRow("Excel workbook") << path(QStringLiteral("sample.xlsx")) << SheetReader::Format::Xlsx << given;
    QTest::newRow("comma-separated") << path(QStringLiteral("sample.csv")) << SheetReader::Format::Csv << QStringList{QString(), QString()};
    QTest::newRow("Excel workbook under a .xls name") << path(QStringLiteral("workbook-named.xls"))
                                                     << SheetReader::Format::Xlsx << given;
    QTest::newRow("text under a .xls name") << path(QStringLiteral("text-named.xls")) << SheetReader::Format::Csv
                                            << QStringList{QString(), QString()};
}

void TestSheetReader::readsEveryFormat()
{
    QFETCH(QString, file);
    QFETCH(SheetReader::Format, format);
    QFETCH(QStringList, twice);
    const SheetReader sheet(file);
    QCOMPARE(sheet.format(), format);
    QCOMPARE(sheet.rowCount(), 3);
    QVERIFY(sheet.columnCount() >= 6); // a trailing empty column may or may not count as used
    for (int row = 1; row <= 3; ++row) {
        for (int column = 1; column <= 6; ++column)
            QCOMPARE(sheet.text(row, column), sampleTexts().at(row - 1).at(column - 1));
    }
    QCOMPARE(sheet.text(1, 7), QStringLiteral("Twice"));
    QCOMPARE(sheet.text(2, 7), twice.at(0));
    QCOMPARE(sheet.text(3, 7), twice.at(1));
    QCOMPARE(sheet.text(4, 1), QString());
    QCOMPARE(sheet.text(1, 200), QString());
}

void TestSheetReader::takesTheActiveSheet()
{
    const QString file = path(QStringLiteral("active.xlsx"));
    QVERIFY(writeXlsx(file, textRows({{QStringLiteral("on the active sheet")}}), 1));
    const SheetReader sheet(file);
    QCOMPARE(sheet.text(1, 1), QStringLiteral("on the active sheet"));
}

void TestSheetReader::readsTextInEitherEncoding_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("UTF-8 with a byte-order mark") << QByteArray("\xEF\xBB\xBFNo,Anime Title\r\n1,Pok\xC3\xA9mon\r\n");
    QTest::newRow("Latin-1") << QByteArray("No,Anime Title\n1,Pok\xE9mon\n");
}

void TestSheetReader::readsTextInEitherEncoding()
{
    QFETCH(QByteArray, content);
    const QString file = path(QStringLiteral("encoded.csv"));
    QVERIFY(writeBytes(file, content));
    const SheetReader sheet(file);
    QCOMPARE(sheet.text(1, 1), QStringLiteral("No"));
    QCOMPARE(sheet.text(2, 2), QStringLiteral("Pokémon"));
}

void TestSheetReader::refusesWhatItCannotRead_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<qint64>("number");
    QTest::addColumn<QString>("mentions");

    const QByteArray workbook = contentOf(path(QStringLiteral("sample.xlsx")));
    QVERIFY(!workbook.isEmpty());
    // A legacy workbook whose write-access record is turned into the record that says the rest is encrypted,
    // as saving with a password leaves it.
    QByteArray locked = contentOf(fixturePath(QStringLiteral("sample.xls")));
    const qsizetype writeAccess = locked.indexOf(QByteArray("\x5C\x00\x70\x00", 4));
    QVERIFY(writeAccess > 0);
    locked[writeAccess] = '\x2F';

    QTest::newRow("missing") << QStringLiteral("missing.xls") << QByteArray() << FailureNumber::FileNotFound
                             << QStringLiteral("missing.xls");
    QTest::newRow("empty") << QStringLiteral("empty.xls") << QByteArray("") << kBadFileFormat << QStringLiteral("empty.xls");
    QTest::newRow("a picture renamed") << QStringLiteral("picture.xls") << QByteArray("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16)
                                       << kBadFileFormat << QStringLiteral("picture.xls");
    QTest::newRow("cut-off workbook") << QStringLiteral("cut.xlsx") << workbook.left(workbook.size() / 2) << kBadFileFormat
                                      << QStringLiteral("cut.xlsx");
    QByteArray damaged = workbook;
    for (qsizetype i = damaged.size() / 4; i < damaged.size() / 2; i += 7)
        damaged[i] = char(~damaged.at(i));
    QTest::newRow("damaged workbook") << QStringLiteral("damaged.xlsx") << damaged << kBadFileFormat
                                      << QStringLiteral("damaged.xlsx");
    QTest::newRow("unmatched quote") << QStringLiteral("quotes.csv") << QByteArray("No,Anime Title\n1,\"Akira\"x\n")
                                     << kBadFileFormat << QStringLiteral("line 2");
    QTest::newRow("compound file without a workbook")
        << QStringLiteral("container.xls") << QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(4096, '\0')
        << kBadFileFormat << QStringLiteral("container.xls");
    QTest::newRow("protected by a password") << QStringLiteral("locked.xls") << locked << kBadFileFormat
                                             << QStringLiteral("password");
    // Excel 4 wrote its workbooks as records alone, with no container; a container may hold one too.
    const QByteArray excel4 = biffRecord(0x0409, QByteArray("\0\0\x00\x01\0\0", 6)) + biffRecord(0x000A, QByteArray());
    const QString excel4Refusal = QStringLiteral("an Excel 4 workbook; save it as .xlsx or .xls from a newer version");
    QTest::newRow("Excel 4 workbook") << QStringLiteral("excel4.xls") << excel4 << kBadFileFormat << excel4Refusal;
    QTest::newRow("Excel 4 workbook in a container")
        << QStringLiteral("contained4.xls") << compoundFile(excel4) << kBadFileFormat << excel4Refusal;
    // Whole and readable as a package, its content encrypted: protected, not damaged.
    const QByteArray manifest = "<manifest:manifest xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\">"
                                "<manifest:file-entry manifest:full-path=\"content.xml\" manifest:media-type=\"text/xml\">"
                                "<manifest:encryption-data manifest:checksum-type=\"SHA1/1K\"/></manifest:file-entry>"
                                "</manifest:manifest>";
    QTest::newRow("OpenDocument protected by a password")
        << QStringLiteral("locked.ods")
        << zipArchive({{QStringLiteral("mimetype"), QByteArray("application/vnd.oasis.opendocument.spreadsheet")},
                       {QStringLiteral("META-INF/manifest.xml"), manifest},
                       {QStringLiteral("content.xml"), QByteArray("\x8F\x11\xE2 encrypted bytes \x03")}})
        << kBadFileFormat << QStringLiteral("protected with a password; it is not damaged");
}

void TestSheetReader::refusesWhatItCannotRead()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(qint64, number);
    QFETCH(QString, mentions);
    if (!content.isNull())
        QVERIFY(writeBytes(path(name), content));
    try {
        const SheetReader sheet(path(name));
        QFAIL("the file was read");
    } catch (const Failure &failure) {
        QCOMPARE(failure.number(), number);
        QVERIFY2(failure.description().contains(mentions), qPrintable(failure.description()));
    }
}

void TestSheetReader::numbersShowAsTyped_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("whole") << 12.0 << QStringLiteral("12");
    QTest::newRow("negative whole") << -3.0 << QStringLiteral("-3");
    QTest::newRow("fraction") << 0.125 << QStringLiteral("0.125");
    QTest::newRow("fifteen digits") << 1234567.891234567891 << QStringLiteral("1234567.89123457");
    QTest::newRow("beyond exact wholes") << 1e20 << QStringLiteral("1e+20");
}

void TestSheetReader::numbersShowAsTyped()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(numberCellText(value), text);
}

void TestSheetReader::dateFormatsAreRecognised_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("date");
    QTest::addColumn<bool>("time");
    QTest::newRow("day first") << QStringLiteral("dd/mm/yyyy") << true << false;
    QTest::newRow("month and year") << QStringLiteral("mmm yy") << true << false;
    QTest::newRow("minutes") << QStringLiteral("hh:mm") << false << true;
    QTest::newRow("elapsed hours") << QStringLiteral("[h]:mm") << false << true;
    QTest::newRow("date and time") << QStringLiteral("yyyy-mm-dd hh:mm:ss") << true << true;
    QTest::newRow("general") << QStringLiteral("General") << false << false;
    QTest::newRow("number in colour") << QStringLiteral("[Red]0.00") << false << false;
    QTest::newRow("quoted letters") << QStringLiteral("0 \"days\"") << false << false;
}

void TestSheetReader::dateFormatsAreRecognised()
{
    QFETCH(QString, code);
    QFETCH(bool, date);
    QFETCH(bool, time);
    const DateParts parts = dateFormatParts(code);
    QCOMPARE(parts.date, date);
    QCOMPARE(parts.time, time);
}

static RegisterTest registered(new TestSheetReader);

#include "tst_sheetreader.moc"
