/*
 * Exercises HttpFetch against a LocalHttpServer that answers with raw bytes set per test, checking
 * the HttpResult carried by the finished signal. Each test starts the server, sets its reply,
 * starts a get or post, optionally with a timeout and a size limit, and waits on a QSignalSpy for
 * the single finished emission. The cases cover status codes, size limits with the length declared
 * or not, a connection cut short, a silent server, aborting, replacing a running request, and
 * addresses that are not web addresses. initTestCase sets AppVersion first because the user-agent
 * check reads it.
 */
#include "appglobals.h"
#include "httpfetch.h"
#include "localhttpserver.h"

#include <QSignalSpy>
#include <QtTest>

class TestNetwork : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs before every test; postCarriesBodyAndHeaders expects this version at the end of the
    // user-agent header.
    void initTestCase() { AppVersion = QStringLiteral("1.8.3"); }

    void answer_data();
    void answer();
    void postCarriesBodyAndHeaders();
    void abortedRequestIsNeverReported();
    void addressThatIsNotWebIsRefusedLater_data();
    void addressThatIsNotWebIsRefusedLater();
};

namespace {

// Returns the first finished result, waiting up to ten seconds if none has arrived yet. On timeout
// it builds a result with status -1 and a message, so the comparisons that follow fail readably
// instead of reading from an empty spy.
HttpResult waitForResult(QSignalSpy &spy)
{
    if (spy.isEmpty() && !spy.wait(10000))
        return HttpResult{-1, QStringLiteral("no finished signal"), {}};
    // takeFirst removes the emission, so a later spy.size() of zero means no second signal came.
    return spy.takeFirst().at(0).value<HttpResult>();
}

} // namespace

void TestNetwork::answer_data()
{
    QTest::addColumn<QByteArray>("raw");
    QTest::addColumn<qint64>("maxBytes");
    QTest::addColumn<int>("timeoutMs");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("errorPart"); // empty: the request succeeds

    // kilo is 1000 bytes, so with maxBytes 1000LL the next row sits exactly at the limit and the
    // declared-length row, kilo plus "x", is one byte past it.
    const QByteArray kilo(1000, 'k');
    // 16 MiB, far above any body used here, so rows with this limit never hit it.
    const qint64 big = 16 * 1024 * 1024;
    QTest::newRow("200 with body") << LocalHttpServer::reply(200, "hello") << big << 30000 << 200
                                   << QByteArray("hello") << QString();
    QTest::newRow("body of exactly the limit") << LocalHttpServer::reply(200, kilo, "text/plain", false) << 1000LL
                                               << 30000 << 200 << kilo << QString();
    // Error statuses still deliver status and body; errorPart only has to appear in errorText,
    // ignoring case.
    QTest::newRow("404 keeps the server's text")
        << LocalHttpServer::reply(404, "no such page") << big << 30000 << 404 << QByteArray("no such page")
        << QStringLiteral("404");
    QTest::newRow("429 keeps the server's text")
        << LocalHttpServer::reply(429, "{\"errors\":[]}") << big << 30000 << 429 << QByteArray("{\"errors\":[]}")
        << QStringLiteral("429");
    // A 1001-byte body against a 1000-byte limit: the expected body is empty, so nothing of an
    // oversize answer is handed back even though the status is 200.
    QTest::newRow("declared length past the limit")
        << LocalHttpServer::reply(200, kilo + "x") << 1000LL << 30000 << 200 << QByteArray()
        << QStringLiteral("1000 bytes");
    // 300000 bytes with the false flag used for the undeclared-length case, so the limit has to
    // hold while the body is being read, and again no partial body is returned.
    QTest::newRow("undeclared length past the limit")
        << LocalHttpServer::reply(200, QByteArray(300000, 'x'), "text/plain", false) << 1000LL << 30000 << 200
        << QByteArray() << QStringLiteral("1000 bytes");
    // The header promises 100 bytes but only 10 follow before the server closes; those ten bytes
    // are kept in body while the result still counts as failed.
    QTest::newRow("connection closed before the declared end")
        << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nonly ten..") << big << 30000 << 200
        << QByteArray("only ten..") << QStringLiteral("closed");
    // An empty reply means the server never answers; with a 200 ms timeout the result has status 0
    // and an error naming 0.2 seconds.
    QTest::newRow("silent server") << QByteArray() << big << 200 << 0 << QByteArray() << QStringLiteral("0.2 seconds");
}

void TestNetwork::answer()
{
    QFETCH(QByteArray, raw);
    QFETCH(qint64, maxBytes);
    QFETCH(int, timeoutMs);
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, errorPart);

    LocalHttpServer server;
    QVERIFY(server.isListening());
    server.setReply(raw);
    HttpFetch fetch;
    QSignalSpy spy(&fetch, &HttpFetch::finished);
    // Limits takes the timeout in milliseconds first, then the maximum body size in bytes.
    fetch.get(server.url(QStringLiteral("/feed")), HttpFetch::Limits{timeoutMs, maxBytes});
    const HttpResult result = waitForResult(spy);

    QCOMPARE(result.status, status);
    QCOMPARE(result.body, body);
    if (errorPart.isEmpty()) {
        QCOMPARE(result.errorText, QString());
        QVERIFY(result.ok());
    } else {
        QVERIFY2(result.errorText.contains(errorPart, Qt::CaseInsensitive), qPrintable(result.errorText));
        QVERIFY(!result.ok());
    }
    // Once finished has fired, the fetch must no longer report itself running.
    QVERIFY(!fetch.isRunning());
    // Lets any queued second emission be delivered before the count is checked.
    QCoreApplication::processEvents();
    QCOMPARE(spy.size(), 0); // exactly one signal per request
}

void TestNetwork::postCarriesBodyAndHeaders()
{
    LocalHttpServer server;
    server.setReply(LocalHttpServer::reply(200, "{}"));
    HttpFetch fetch;
    fetch.setAccept("application/json");
    QSignalSpy spy(&fetch, &HttpFetch::finished);
    const QByteArray body = "{\"query\":\"q\",\"variables\":{\"search\":\"Cowboy \\u00e9\"}}";
    fetch.post(server.url(QStringLiteral("/graphql")), body, "application/json");
    QVERIFY(waitForResult(spy).ok());

    // Exactly one request reached the server; the header lookups below use lower-case names.
    QCOMPARE(server.requests().size(), 1);
    const SeenRequest &seen = server.requests().first();
    QCOMPARE(seen.method, QByteArray("POST"));
    QCOMPARE(seen.path, QByteArray("/graphql"));
    QCOMPARE(seen.body, body);
    QCOMPARE(seen.headers.value("content-type"), QByteArray("application/json"));
    QCOMPARE(seen.headers.value("accept"), QByteArray("application/json"));
    // Built from AppVersion as set in initTestCase.
    QCOMPARE(seen.headers.value("user-agent"), QByteArray("KanvoroList/1.8.3"));
}

void TestNetwork::abortedRequestIsNeverReported()
{
    LocalHttpServer server;
    QSignalSpy seen(&server, &LocalHttpServer::requestSeen);
    HttpFetch fetch;
    QSignalSpy spy(&fetch, &HttpFetch::finished);

    // A 300 ms timeout puts this request's deadline inside the 600 ms wait at the end, so a late
    // timeout report from it would be caught there.
    fetch.get(server.url(), HttpFetch::Limits{300, 1000});
    // Waiting until the server has seen the request makes abort hit a request in flight, not one
    // that never started.
    QVERIFY(seen.wait(10000));
    fetch.abort();
    QVERIFY(!fetch.isRunning());

    // A new request replaces one still running without a signal for the old one.
    server.setReply(LocalHttpServer::reply(200, "first"));
    // This non-web request is replaced at once by the next get; its refusal must not be reported
    // either, so the first result seen has the server's body.
    fetch.get(QUrl(QStringLiteral("file:///etc/hostname")));
    fetch.get(server.url());
    const HttpResult result = waitForResult(spy);
    QCOMPARE(result.body, QByteArray("first"));
    // Past the dropped request's deadline nothing else arrives.
    QVERIFY(!spy.wait(600));
}

void TestNetwork::addressThatIsNotWebIsRefusedLater_data()
{
    QTest::addColumn<QUrl>("url");
    QTest::newRow("file") << QUrl(QStringLiteral("file:///etc/passwd"));
    QTest::newRow("ftp") << QUrl(QStringLiteral("ftp://127.0.0.1/x"));
    // An empty URL and one with no host are refused just like the non-http schemes.
    QTest::newRow("empty") << QUrl();
    QTest::newRow("no host") << QUrl(QStringLiteral("http:///path"));
}

void TestNetwork::addressThatIsNotWebIsRefusedLater()
{
    QFETCH(QUrl, url);
    HttpFetch fetch;
    QSignalSpy spy(&fetch, &HttpFetch::finished);
    fetch.get(url);
    QCOMPARE(spy.size(), 0); // callers may connect after the call
    // The refusal arrives later through the event loop, with status 0 because no HTTP exchange
    // took place.
    const HttpResult result = waitForResult(spy);
    QVERIFY(!result.ok());
    QCOMPARE(result.status, 0);
    QVERIFY(result.errorText.contains(QStringLiteral("not a web address")));
}

QTEST_GUILESS_MAIN(TestNetwork)
#include "tst_network.moc"
