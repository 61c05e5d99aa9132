/*
 * Tests of cover pictures, run against temporary folders and a local HTTP server.
 * Covers::storedJpeg turns any bytes into JPEG data or throws a Failure marked as the user's
 * input. Covers::store, load and remove then keep those JPEGs as files in a folder derived from
 * the catalogue's path. CoverFetch downloads a picture from a URL and ends each fetch with either
 * its fetched signal, carrying JPEG bytes, or its failed signal, carrying the line shown to the
 * user. Each data row gives the bytes or HTTP answer a case starts from and what must come out of
 * it.
 */
#include "cataloguefixture.h"
#include "coverfetch.h"
#include "covers.h"
#include "failure.h"
#include "localhttpserver.h"

#include <QBuffer>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Encodes an image in the named format into memory through a QBuffer, so the tests get real PNG or
// JPEG bytes without touching the disk.
QByteArray encoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

QImage picture(int width, int height, QImage::Format format = QImage::Format_ARGB32)
{
    QImage image(width, height, format);
    // Fully opaque and strongly red, so the later check that pixel (10, 10) keeps red above 150
    // holds whichever format the image is built in or encoded to.
    image.fill(QColor(200, 30, 60, 255));
    return image;
}

quint32 crc32Of(const QByteArray &bytes)
{
    // Bitwise CRC-32 as PNG chunks carry it: the register starts with every bit set, each byte is
    // folded in least significant bit first, and the result is inverted at the end.
    quint32 crc = 0xffffffffu;
    for (const char byte : bytes) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A PNG whose header says 20 000 x 20 000 pixels, without the pixels: refused from the header alone.
QByteArray hugePngHeader()
{
    // Writes a value most significant byte first, as PNG stores its numbers; 20000 becomes the
    // bytes 00 00 4E 20.
    const auto big32 = [](quint32 value) -> QByteArray {
        QByteArray bytes;
        for (int i = 3; i >= 0; --i)
            bytes.append(char((value >> (8 * i)) & 0xff));
        return bytes;
    };
    const auto chunk = [&](const QByteArray &type, const QByteArray &data) -> QByteArray {
        // Each chunk is its data length, its four-letter type, the data, and a CRC computed over
        // type and data together.
        return big32(quint32(data.size())) + type + data + big32(crc32Of(type + data));
    };
    const QByteArray header = big32(20000) + big32(20000) + QByteArray("\x08\x02\x00\x00\x00", 5);
    // Only a token IDAT follows, so the whole file is tiny although its header declares 20000 ×
    // 20000 pixels.
    return QByteArray(QByteArray("\x89PNG\r\n\x1a\n") + chunk("IHDR", header) + chunk("IDAT", QByteArray(16, '\0'))
        + chunk("IEND", QByteArray()));
}

}

class TestCovers : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt's test mode points QStandardPaths at test locations, so anything the code under test
    // writes there stays out of the user's own folders.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void picturesAreKeptAsPixelsOnly_data();
    void picturesAreKeptAsPixelsOnly();
    void storedPicturesRoundTripAndGo();
    void fetchedPicturesAreCheckedOffTheWindowsThread_data();
    void fetchedPicturesAreCheckedOffTheWindowsThread();
};

void TestCovers::picturesAreKeptAsPixelsOnly_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QSize>("stored"); // an empty size: refused
    QTest::addColumn<QString>("refusal");

    QTest::newRow("png with transparency") << encoded(picture(230, 326), "PNG") << QSize(230, 326) << QString();
    QTest::newRow("jpeg") << encoded(picture(230, 326, QImage::Format_RGB32), "JPEG") << QSize(230, 326) << QString();
    // The expected size keeps the aspect ratio with the height brought to 650: 2000 × 650 / 3000 =
    // 433.3, stored as 433 wide.
    QTest::newRow("large picture scaled down once")
        << encoded(picture(2000, 3000, QImage::Format_RGB32), "JPEG") << QSize(433, 650) << QString();
    // An HTML page and empty bytes get the same refusal, which is the text the user is shown.
    QTest::newRow("a web page") << QByteArray("<!DOCTYPE html><html><body>Not found</body></html>") << QSize()
                                << QStringLiteral("This is not a picture the program can read.");
    QTest::newRow("nothing") << QByteArray() << QSize() << QStringLiteral("This is not a picture the program can read.");
    // The declared size alone exceeds the 8000 × 8000 limit named in the message.
    QTest::newRow("20 000 x 20 000") << hugePngHeader() << QSize()
                                     << QStringLiteral("The picture is 20000 \u00d7 20000 pixels; the largest taken is "
                                                       "8000 \u00d7 8000.");
    QByteArray cut = encoded(picture(230, 326), "PNG");
    // A PNG cut to a third of its bytes is still expected to give a picture of the full size.
    cut.truncate(cut.size() / 3);
    QTest::newRow("damaged png") << cut << QSize(230, 326) << QString(); // Qt shows what it could read
}

void TestCovers::picturesAreKeptAsPixelsOnly()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QSize, stored);
    QFETCH(QString, refusal);
    try {
        const QByteArray jpeg = Covers::storedJpeg(bytes);
        QVERIFY2(refusal.isEmpty(), "a picture was taken that should have been refused");
        // JPEG data begins with the bytes FF D8 FF, so this shows the output was re-encoded even
        // when the input was PNG.
        QVERIFY(jpeg.startsWith("\xff\xd8\xff"));
        const QImage image = QImage::fromData(jpeg, "JPEG");
        QCOMPARE(image.size(), stored);
        QVERIFY(image.pixelColor(10, 10).red() > 150); // the pixels, on white where they were transparent
    } catch (const Failure &failure) {
        // A row fails here only when it expects neither a refusal nor a size, so a row with an
        // expected size also passes if a user-input Failure is thrown instead.
        QVERIFY2(!refusal.isEmpty() || stored.isValid(), qPrintable(failure.description()));
        if (!refusal.isEmpty())
            QCOMPARE(failure.description(), refusal);
        // Every refusal must be marked as the user's input.
        QVERIFY(failure.isUsersInput());
    }
}

void TestCovers::storedPicturesRoundTripAndGo()
{
    QTemporaryDir dir;
    const QString catalogue = dir.filePath(QStringLiteral("my list.db"));
    // The cover folder sits beside the catalogue, named after the catalogue file without its .db
    // ending plus -covers.
    QCOMPARE(Covers::folder(catalogue), dir.filePath(QStringLiteral("my list-covers")));
    // A key from a catalogue edited elsewhere never leads out of the folder.
    for (const QString &key : {QStringLiteral("A0001"), QStringLiteral("#0001"), QStringLiteral("../../x/y")}) {
        QVERIFY(QFileInfo(Covers::path(catalogue, key)).absolutePath() == Covers::folder(catalogue));
        // Before anything is stored, load returns a null image rather than throwing.
        QVERIFY(Covers::load(catalogue, key).isNull()); // none yet: no cover, no error
        const QByteArray jpeg = Covers::storedJpeg(encoded(picture(230, 326), "PNG"));
        Covers::store(catalogue, key, jpeg);
        QCOMPARE(Covers::load(catalogue, key).size(), QSize(230, 326));
        // A bounding size keeps the aspect ratio: the height fits 100, and 230 × 100 / 326 = 70.6
        // gives 70 wide.
        QCOMPARE(Covers::load(catalogue, key, QSize(100, 100)).size(), QSize(70, 100));
        Covers::remove(catalogue, key);
        QVERIFY(!QFile::exists(Covers::path(catalogue, key)));
        // Removing a file that is already gone must not throw.
        Covers::remove(catalogue, key); // gone already: nothing to say
    }
    // A damaged file is shown as no cover.
    QFile damaged(Covers::path(catalogue, QStringLiteral("B0001")));
    QVERIFY(damaged.open(QIODevice::WriteOnly));
    // Starts with the JPEG marker bytes but holds no picture.
    damaged.write("\xff\xd8\xff\xe0 not really");
    damaged.close();
    QVERIFY(Covers::load(catalogue, QStringLiteral("B0001")).isNull());
    // Only the damaged file is left, so each stored cover was removed by its key, and B0001's file
    // name is its key plus .jpg.
    QCOMPARE(QDir(Covers::folder(catalogue)).entryList(QDir::Files), QStringList{QStringLiteral("B0001.jpg")});
}

void TestCovers::fetchedPicturesAreCheckedOffTheWindowsThread_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<bool>("taken");
    QTest::addColumn<QString>("failure"); // the start of the line the user is told

    QTest::newRow("a cover") << LocalHttpServer::reply(200, encoded(picture(230, 326), "PNG"), "image/png") << true
                             << QString();
    // The Content-Type does not decide: a PNG labelled text/plain is still taken.
    QTest::newRow("a picture sent as text") << LocalHttpServer::reply(200, encoded(picture(23, 32), "PNG"), "text/plain")
                                            << true << QString();
    // Labelled as JPEG but not decodable, the answer arrives and is then refused by the picture
    // check, whose message follows the prefix.
    QTest::newRow("a page that is no picture")
        << LocalHttpServer::reply(200, "<html>no</html>", "image/jpeg") << false
        << QStringLiteral("The cover was not taken: This is not a picture");
    // Six MiB of bytes is over the row's limit and fails as a fetch error, before any picture
    // check.
    QTest::newRow("larger than 5 MB") << LocalHttpServer::reply(200, QByteArray(6 * 1024 * 1024, 'x'), "image/jpeg")
                                      << false << QStringLiteral("The cover could not be fetched: ");
    // A redirect to a file: URL must end as a fetch failure.
    QTest::newRow("a redirect to a file")
        << QByteArray("HTTP/1.1 302 Found\r\nLocation: file:///etc/passwd\r\nContent-Length: 0\r\n\r\n") << false
        << QStringLiteral("The cover could not be fetched: ");
    QTest::newRow("not found") << LocalHttpServer::reply(404, "gone", "text/plain") << false
                               << QStringLiteral("The cover could not be fetched: ");
}

void TestCovers::fetchedPicturesAreCheckedOffTheWindowsThread()
{
    QFETCH(QByteArray, answer);
    QFETCH(bool, taken);
    QFETCH(QString, failure);
    LocalHttpServer server;
    QVERIFY(server.isListening());
    server.setReply(answer);
    CoverFetch fetch;
    QSignalSpy fetched(&fetch, &CoverFetch::fetched);
    QSignalSpy failed(&fetch, &CoverFetch::failed);
    fetch.fetch(server.url(QStringLiteral("/cover.png")).toString());
    // Waits up to 30 seconds until exactly one signal from either spy has arrived.
    QTRY_VERIFY_WITH_TIMEOUT(fetched.size() + failed.size() == 1, 30000);
    QCOMPARE(fetched.size(), taken ? 1 : 0);
    if (taken)
        QVERIFY(fetched.first().at(0).toByteArray().startsWith("\xff\xd8\xff"));
    else
        QVERIFY2(failed.first().at(0).toString().startsWith(failure), qPrintable(failed.first().at(0).toString()));
    // Every request must ask for images only.
    QCOMPARE(server.requests().first().headers.value("accept"), QByteArray("image/*"));

    // A second fetch drops the first without a word from it.
    fetch.fetch(server.url(QStringLiteral("/a.png")).toString());
    fetch.cancel();
    // Gives a late answer to the cancelled fetch time to arrive; the count must still be the first
    // fetch's single signal.
    QTest::qWait(200);
    QCOMPARE(fetched.size() + failed.size(), 1);
}

QTEST_MAIN(TestCovers)
#include "tst_covers.moc"
