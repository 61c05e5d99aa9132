// The exchange with the title service over TCP, against a stand-in on 127.0.0.1, and the reading of its
// replies.

#include "standinserver.h"
#include "tcplookupservice.h"
#include "tcpreply.h"

#include <QTest>

// Lets LookupFailure serve as a QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(LookupFailure)

namespace {

using Blocks = QList<QByteArray>;

// What a service signalled, in order.
struct Outcome
{
    // Counts every signal of every kind, so a test waiting for a count also notices a second,
    // unwanted signal.
    int signalCount = 0;
    // Optional so that no search result yet differs from an empty list of matches.
    std::optional<QList<LookupMatch>> matches;
    std::optional<LookupDetails> details;
    QString failure;
    // Meaningful only after failed has fired, which overwrites this default.
    LookupFailure kind = LookupFailure::Connection;

    // Connects all three signals with lambdas capturing this; each handler raises signalCount and
    // keeps the latest payload.
    void watch(LookupService &service)
    {
        QObject::connect(&service, &LookupService::searchFinished, [this](const QList<LookupMatch> &found) {
            ++signalCount;
            matches = found;
        });
        QObject::connect(&service, &LookupService::detailsFinished, [this](const LookupDetails &found) {
            ++signalCount;
            details = found;
        });
        QObject::connect(&service, &LookupService::failed, [this](const QString &message, LookupFailure how) {
            ++signalCount;
            failure = message;
            kind = how;
        });
    }

    QStringList titles() const
    {
        QStringList list;
        // Gives an empty list when no search result came.
        for (const LookupMatch &match : matches.value_or(QList<LookupMatch>{}))
            list << match.title;
        return list;
    }
};

// Waits long enough that only the end marker, the close or the size cap can end a reply in a test.
constexpr TcpLookupService::Waits kPatient{60000, 60000};

// A complete details reply; its description holds the single bytes 0x96 and 0x85, which the
// service's code page reads as an en dash and an ellipsis, as the search rows show, and USDISTRO
// is present but empty.
const QByteArray kBebopReply = "<OUTPUT>\n<TITLE>Cowboy Bebop</TITLE>\n<CATEGORY>TV</CATEGORY>\n<TOTAL>26</TOTAL>\n"
                              "<GENRE>Action, Sci-Fi</GENRE>\n<YEAR>1998</YEAR>\n<STUDIO>Sunrise</STUDIO>\n"
                              "<USDISTRO></USDISTRO>\n<RATING>9.2</RATING>\n<UPDATED>2004-01-01</UPDATED>\n"
                              "<DESCRIPTION>Bounty hunters \x96 in space\x85</DESCRIPTION>\n"
                              "<LINK>http://example.org/bebop</LINK>\n</OUTPUT>";

// The text expected from kBebopReply: labels replace tags (TOTAL becomes Episodes, UPDATED becomes
// Last Updates), the empty USDISTRO and the LINK are left out, the description follows a blank
// line, and dash and ellipsis become "-" and "...".
const QString kBebopInformation = QStringLiteral("Title: Cowboy Bebop\nCategory: TV\nEpisodes: 26\nGenre: Action, "
                                                "Sci-Fi\nYear: 1998\nStudio: Sunrise\nRating: 9.2\nLast Updates: "
                                                "2004-01-01\n\nDescription: \nBounty hunters - in space...\n");

QByteArray itemsReply(int count)
{
    // For example itemsReply(2) gives <OUTPUT><RESULT>2</RESULT>, then <ITEM1>Title 1</ITEM1> and
    // <ITEM2>Title 2</ITEM2> each on its own line, then </OUTPUT>.
    QByteArray reply = "<OUTPUT><RESULT>" + QByteArray::number(count) + "</RESULT>\n";
    for (int n = 1; n <= count; ++n)
        reply += "<ITEM" + QByteArray::number(n) + ">Title " + QByteArray::number(n) + "</ITEM"
            + QByteArray::number(n) + ">\n";
    return reply + "</OUTPUT>";
}

}

class TestLookupExchange : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void matchCount_data();
    void matchCount();
    void informationText_data();
    void informationText();
    void request_data();
    void request();
    void search_data();
    void search();
    void details_data();
    void details();
    void noConnection_data();
    void noConnection();
    void boundedReply_data();
    void boundedReply();
    void singleMatchIsFetchedFromItsSearch();
    void cancelledRequestStaysSilent();
};

void TestLookupExchange::matchCount_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<int>("count");
    QTest::newRow("zero before a tag") << QStringLiteral("<RESULT>0</RESULT>") << 0;
    QTest::newRow("one") << QStringLiteral("<OUTPUT><RESULT>1\n<TITLE>") << 1;
    QTest::newRow("two digits") << QStringLiteral("<RESULT>12</RESULT>") << 12;
    QTest::newRow("only two characters read") << QStringLiteral("<RESULT>123</RESULT>") << 12;
    // A leading blank is still parsed, while a non-digit, a tag with nothing after it, a missing
    // tag or an empty reply all give 0 rather than an error.
    QTest::newRow("leading blank") << QStringLiteral("<RESULT> 7<") << 7;
    QTest::newRow("not a number") << QStringLiteral("<RESULT>x1") << 0;
    QTest::newRow("tag at the end") << QStringLiteral("<RESULT>") << 0;
    QTest::newRow("no result element") << QStringLiteral("<OUTPUT><ERROR>2</ERROR></OUTPUT>") << 0;
    QTest::newRow("empty reply") << QString() << 0;
}

void TestLookupExchange::matchCount()
{
    QFETCH(QString, reply);
    QFETCH(int, count);
    // matchCount and informationText are free functions, tested here without any network.
    QCOMPARE(::matchCount(reply), count);
}

void TestLookupExchange::informationText_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<QString>("information");
    // informationText works on decoded text, so the reply's bytes 0x96 and 0x85 are first replaced
    // by the en dash and ellipsis that decoding yields.
    QTest::newRow("whole reply") << QString::fromLatin1(kBebopReply).replace(QChar(0x96), QChar(0x2013)).replace(QChar(0x85), QChar(0x2026))
                                 << true << kBebopInformation;
    // An empty element drops its whole line, label included, and LINK itself is never shown.
    QTest::newRow("empty element without its label")
        << QStringLiteral("<TITLE>A</TITLE>\n<CATEGORY></CATEGORY>\n<TOTAL>3</TOTAL>\n<LINK>x</LINK>") << true
        << QStringLiteral("Title: A\nEpisodes: 3\n");
    QTest::newRow("text before the title dropped")
        << QStringLiteral("<OUTPUT><RESULT>1\n<TITLE>A</TITLE>\n<YEAR>1999</YEAR>\n<LINK>x</LINK>") << true
        << QStringLiteral("Title: A\nYear: 1999\n");
    QTest::newRow("blank lines collapse")
        << QStringLiteral("<TITLE>A</TITLE>\n\n\n\n<YEAR>1999</YEAR>\n<LINK>x") << true
        << QStringLiteral("Title: A\nYear: 1999\n");
    // Typographic dashes and the ellipsis are flattened to ASCII; with no line break in the input
    // the text has no trailing newline.
    QTest::newRow("dashes and ellipsis")
        << (QStringLiteral("<TITLE>A") + QChar(0x2013) + u'B' + QChar(0x2014) + u'C' + QChar(0x2026)
            + QStringLiteral("</TITLE><LINK>"))
        << true << QStringLiteral("Title: A-B-C...");
    QTest::newRow("empty description") << QStringLiteral("<TITLE>A</TITLE>\n<DESCRIPTION></DESCRIPTION>\n<LINK>x")
                                       << true << QStringLiteral("Title: A\n");
    QTest::newRow("empty link") << QStringLiteral("<TITLE>A</TITLE>\n<LINK></LINK>\n</OUTPUT>") << true
                                << QStringLiteral("Title: A\n");
    // Without a LINK element the reply counts as broken off and no text is returned; a reply
    // without TITLE gives none either.
    QTest::newRow("no link: broken off") << QStringLiteral("<TITLE>A</TITLE>\n<YEAR>1999</YEAR>") << false
                                         << QString();
    QTest::newRow("no title") << QStringLiteral("<OUTPUT><YEAR>1999</YEAR><LINK>x</LINK>") << false << QString();
}

void TestLookupExchange::informationText()
{
    QFETCH(QString, reply);
    QFETCH(bool, shown);
    QFETCH(QString, information);
    const std::optional<QString> text = ::informationText(reply);
    // No value means the reply was not a complete description.
    QCOMPARE(text.has_value(), shown);
    if (shown)
        QCOMPARE(*text, information);
}

void TestLookupExchange::request_data()
{
    QTest::addColumn<bool>("isSearch");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QByteArray>("sentTitle");
    QTest::newRow("blanks become underscores") << true << QStringLiteral("Blue Sky Tale") << QByteArray("Blue_Sky_Tale");
    QTest::newRow("leading and trailing blanks") << true << QStringLiteral(" Blue ") << QByteArray("_Blue_");
    // Search titles are sent in the service's single-byte code page: the accented letter becomes
    // one byte, typographic characters become their code-page bytes, and characters the page lacks
    // become ?.
    QTest::newRow("accented letter is one byte") << true << QStringLiteral("Pok\u00e9mon") << QByteArray("Pok\xe9mon");
    QTest::newRow("typographic characters") << true << QStringLiteral("\u20ac \u2013 \u2026") << QByteArray("\x80_\x96_\x85");
    QTest::newRow("outside the code page") << true << QStringLiteral("\u65e5\u672c") << QByteArray("??");
    // A details request sends the match's key unchanged, blanks included.
    QTest::newRow("a match is asked for as it stands") << false << QStringLiteral("Blue Sky Tale")
                                                       << QByteArray("Blue Sky Tale");
}

void TestLookupExchange::request()
{
    QFETCH(bool, isSearch);
    QFETCH(QString, title);
    QFETCH(QByteArray, sentTitle);
    StandInServer server;
    // One canned answer; only the request is checked here.
    server.answer({{"<OUTPUT><RESULT>0</RESULT></OUTPUT>"}});
    TcpLookupService service(QStringLiteral("127.0.0.1"), server.portText(), kPatient);
    Outcome outcome;
    outcome.watch(service);
    if (isSearch)
        service.search(title);
    else
        service.fetchDetails({title, title});
    // Waiting for the signal makes sure the server has received the request before it is read.
    QTRY_COMPARE(outcome.signalCount, 1);
    QCOMPARE(server.requests().size(), 1);
    // Searches and details requests use the same envelope and field list; only the form of the
    // title differs.
    QCOMPARE(server.requests().first(),
             "<ANIME><TITLE>" + sentTitle
                 + "</TITLE><FIELD>TITLE CATEGORY TOTAL GENRE YEAR STUDIO USDISTRO RATING UPDATED DESCRIPTION(W) "
                   "LINK</FIELD></ANIME>");
}

void TestLookupExchange::search_data()
{
    QTest::addColumn<Blocks>("blocks");
    // Whether the server closes the connection after its blocks; with false, only the end marker
    // can end the reply.
    QTest::addColumn<bool>("close");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<QString>("failure");

    QStringList twelve;
    for (int n = 1; n <= 12; ++n)
        twelve << QStringLiteral("Title %1").arg(n);
    const QByteArray twelveReply = itemsReply(12);

    QTest::newRow("no match") << Blocks{"<OUTPUT><RESULT>0</RESULT></OUTPUT>"} << true << QStringList() << QString();
    // Inserts <RESULT>1</RESULT> right after the 8 characters of <OUTPUT>, turning a details reply
    // into a one-match search reply whose title comes from <TITLE>.
    QTest::newRow("one match") << Blocks{kBebopReply.left(8) + "<RESULT>1</RESULT>\n" + kBebopReply.mid(8)} << true
                               << QStringList{QStringLiteral("Cowboy Bebop")} << QString();
    // The four pieces cover the reply exactly, 40 + 70 + (size − 114) + 4 bytes, the last being
    // the final PUT> of the end marker.
    QTest::newRow("twelve matches, in small blocks, connection kept open")
        << Blocks{twelveReply.left(40), twelveReply.mid(40, 70), twelveReply.mid(110, twelveReply.size() - 114),
                  twelveReply.right(4)}
        << false << twelve << QString();
    QTest::newRow("end marker split across blocks, connection kept open")
        << Blocks{"<OUTPUT><RESULT>2</RESULT><ITEM1>A</ITEM1><ITEM2>B</ITEM2></OUT", "PUT>"} << false
        << QStringList{QStringLiteral("A"), QStringLiteral("B")} << QString();
    // Upper-half bytes are decoded through the code page: 0x96 to an en dash, 0x85 to an ellipsis,
    // 0x93 and 0x94 to curly quotes and 0x80 to the euro sign.
    QTest::newRow("bytes of the code page's upper half")
        << Blocks{"<RESULT>2<ITEM1>A \x96 B\x85</ITEM1><ITEM2>\x93Q\x94 \x80</ITEM2></OUTPUT>"} << true
        << QStringList{QStringLiteral("A \u2013 B\u2026"), QStringLiteral("\u201cQ\u201d \u20ac")} << QString();
    QTest::newRow("no result element counts as none") << Blocks{"<OUTPUT><ERROR>1</ERROR></OUTPUT>"} << true
                                                      << QStringList() << QString();
    // A close with no reply or a partial one yields an empty list, not a failure.
    QTest::newRow("closed without a reply") << Blocks{} << true << QStringList() << QString();
    QTest::newRow("closed early") << Blocks{"<OUTPUT><RES"} << true << QStringList() << QString();
    // Numbered items must run without gaps: a missing ITEM2 fails even though ITEM3 is there.
    QTest::newRow("a numbered item missing") << Blocks{"<RESULT>3<ITEM1>A</ITEM1><ITEM3>C</ITEM3></OUTPUT>"} << true
                                             << QStringList() << QStringLiteral("The service's answer lacks the <ITEM2> element.");
    QTest::newRow("one match without its title") << Blocks{"<RESULT>1</RESULT><TITL"} << true << QStringList()
                                                 << QStringLiteral("The service's answer lacks the <TITLE> element.");
}

void TestLookupExchange::search()
{
    QFETCH(Blocks, blocks);
    QFETCH(bool, close);
    QFETCH(QStringList, titles);
    QFETCH(QString, failure);
    StandInServer server;
    server.answer({blocks, close});
    TcpLookupService service(QStringLiteral("127.0.0.1"), server.portText(), kPatient);
    Outcome outcome;
    outcome.watch(service);
    service.search(QStringLiteral("Bebop"));
    QTRY_COMPARE(outcome.signalCount, 1);
    // An empty expected failure means failed never fired, so with one signal counted it was
    // searchFinished.
    QCOMPARE(outcome.failure, failure);
    if (failure.isEmpty()) {
        QCOMPARE(outcome.titles(), titles);
        for (const LookupMatch &match : *outcome.matches)
            QCOMPARE(match.key, match.title); // a match is fetched by its title as listed
    } else {
        // Missing elements are reported as Malformed, apart from connection and answer failures.
        QCOMPARE(outcome.kind, LookupFailure::Malformed);
    }
}

void TestLookupExchange::details_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("failure");
    QTest::addColumn<LookupFailure>("kind");

    // The kind column is not read for this row, since no failure is expected.
    QTest::newRow("whole reply") << kBebopReply << QString() << LookupFailure::Answer;
    // Error codes from the service map to fixed messages of kind Answer.
    QTest::newRow("error 1") << QByteArray("<OUTPUT><ERROR>1</ERROR></OUTPUT>")
                             << QStringLiteral("Server error 1! - Empty query string") << LookupFailure::Answer;
    QTest::newRow("error 2") << QByteArray("<OUTPUT><ERROR>2</ERROR></OUTPUT>")
                             << QStringLiteral("Server error 2! - Database Error") << LookupFailure::Answer;
    QTest::newRow("error 3") << QByteArray("<OUTPUT><ERROR>3</ERROR></OUTPUT>")
                             << QStringLiteral("Server error 3! - Unexpected Error") << LookupFailure::Answer;
    // An empty or cut-off reply gets the insufficient-data message, still of kind Answer.
    QTest::newRow("too short") << QByteArray("<OUTPUT></OUTPUT>")
                               << QStringLiteral("Server timed out, or retuned insufficient data.") << LookupFailure::Answer;
    QTest::newRow("broken off before the link") << kBebopReply.left(kBebopReply.indexOf("<LINK>"))
                                                << QStringLiteral("Server timed out, or retuned insufficient data.")
                                                << LookupFailure::Answer;
    // A reply long enough to read but without TITLE counts as Malformed instead.
    QTest::newRow("long reply without a title") << QByteArray("<OUTPUT><CATEGORY>TV</CATEGORY></OUTPUT>")
                                                << QStringLiteral("The service's answer lacks the <TITLE> element.")
                                                << LookupFailure::Malformed;
}

void TestLookupExchange::details()
{
    QFETCH(QByteArray, reply);
    QFETCH(QString, failure);
    QFETCH(LookupFailure, kind);
    StandInServer server;
    server.answer({{reply}});
    TcpLookupService service(QStringLiteral("127.0.0.1"), server.portText(), kPatient);
    Outcome outcome;
    outcome.watch(service);
    // The match is built by hand with no search before it, so the details must come from a request
    // to the service.
    service.fetchDetails({QStringLiteral("Cowboy Bebop"), QStringLiteral("Cowboy Bebop")});
    QTRY_COMPARE(outcome.signalCount, 1);
    QCOMPARE(outcome.failure, failure);
    if (!failure.isEmpty()) {
        QCOMPARE(outcome.kind, kind);
        return;
    }
    QCOMPARE(outcome.details->information, kBebopInformation);
    const QHash<QString, QString> values = outcome.details->values;
    // One value for each of the eleven names in the requested field list.
    QCOMPARE(values.size(), 11);
    QCOMPARE(values.value(QStringLiteral("TITLE")), QStringLiteral("Cowboy Bebop"));
    QCOMPARE(values.value(QStringLiteral("GENRE")), QStringLiteral("Action, Sci-Fi"));
    // The default shows that USDISTRO is present with an empty value, not missing.
    QCOMPARE(values.value(QStringLiteral("USDISTRO"), QStringLiteral("absent")), QString());
    QCOMPARE(values.value(QStringLiteral("LINK")), QStringLiteral("http://example.org/bebop"));
    // Unlike the information text, the values keep the decoded dash and ellipsis.
    QCOMPARE(values.value(QStringLiteral("DESCRIPTION")), QStringLiteral("Bounty hunters \u2013 in space\u2026"));
}

void TestLookupExchange::noConnection_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("port");
    QTest::newRow("nothing listens") << QStringLiteral("127.0.0.1") << QString::number(closedPort());
    // An empty, non-numeric, zero or out-of-range port and an empty host all end the same way as a
    // refused connection.
    QTest::newRow("no port") << QStringLiteral("127.0.0.1") << QString();
    QTest::newRow("port not a number") << QStringLiteral("127.0.0.1") << QStringLiteral("http");
    QTest::newRow("port 0") << QStringLiteral("127.0.0.1") << QStringLiteral("0");
    QTest::newRow("port beyond 65535") << QStringLiteral("127.0.0.1") << QStringLiteral("65536");
    QTest::newRow("no host") << QString() << QStringLiteral("8080");
}

void TestLookupExchange::noConnection()
{
    QFETCH(QString, host);
    QFETCH(QString, port);
    TcpLookupService service(host, port, kPatient);
    Outcome outcome;
    outcome.watch(service);
    service.search(QStringLiteral("Bebop"));
    QTRY_COMPARE(outcome.signalCount, 1);
    // Every case here gives this one message and the Connection kind.
    QCOMPARE(outcome.failure, QStringLiteral("Connection error."));
    QCOMPARE(outcome.kind, LookupFailure::Connection);
}

void TestLookupExchange::boundedReply_data()
{
    QTest::addColumn<Blocks>("blocks");
    // The second wait handed to the service; 50 ms ends a silent reply quickly.
    QTest::addColumn<int>("replyWaitMs");
    QTest::addColumn<QString>("detailsFailure");
    QTest::newRow("silent service, short wait")
        << Blocks{} << 50 << QStringLiteral("Server timed out, or retuned insufficient data.");
    // 32 blocks of 64 KiB make 2 MiB of x on an open connection; with a 60-second wait only the
    // size cap can end it.
    QTest::newRow("endless stream, capped") << Blocks(32, QByteArray(64 * 1024, 'x')) << 60000
                                            << QStringLiteral("The service's answer lacks the <TITLE> element.");
}

void TestLookupExchange::boundedReply()
{
    QFETCH(Blocks, blocks);
    QFETCH(int, replyWaitMs);
    QFETCH(QString, detailsFailure);
    StandInServer server;
    server.answer({blocks, false});
    // The first wait stays at 60 seconds; only the reply wait varies between rows.
    TcpLookupService service(QStringLiteral("127.0.0.1"), server.portText(), {60000, replyWaitMs});
    Outcome outcome;
    outcome.watch(service);

    // A search that gets nothing usable finds nothing; fetching a match fails.
    service.search(QStringLiteral("Bebop"));
    // QTRY's default five-second limit means the capped stream must be cut within its 2 MiB, not
    // by the 60-second wait.
    QTRY_COMPARE(outcome.signalCount, 1);
    // The search treats an unusable reply as no matches.
    QVERIFY(outcome.failure.isEmpty());
    QCOMPARE(outcome.titles(), QStringList());

    service.fetchDetails({QStringLiteral("Bebop"), QStringLiteral("Bebop")});
    QTRY_COMPARE(outcome.signalCount, 2);
    // For details the same replies become failures: silence is insufficient data, and the capped
    // stream lacks TITLE.
    QCOMPARE(outcome.failure, detailsFailure);
}

void TestLookupExchange::singleMatchIsFetchedFromItsSearch()
{
    StandInServer server;
    server.answer({{kBebopReply.left(8) + "<RESULT>1</RESULT>\n" + kBebopReply.mid(8)}});
    TcpLookupService service(QStringLiteral("127.0.0.1"), server.portText(), kPatient);
    Outcome outcome;
    outcome.watch(service);
    service.search(QStringLiteral("Bebop"));
    QTRY_COMPARE(outcome.signalCount, 1);
    // Fetches the single match the search returned.
    service.fetchDetails(outcome.matches->first());
    QTRY_COMPARE(outcome.signalCount, 2);
    QCOMPARE(outcome.details->information, kBebopInformation);
    // Still one connection: the details came from the search's reply without asking again.
    QCOMPARE(server.connections(), 1);

    // Another title is asked for.
    service.fetchDetails({QStringLiteral("Other"), QStringLiteral("Other")});
    QTRY_COMPARE(outcome.signalCount, 3);
    // A title not kept from the search needs a new connection.
    QCOMPARE(server.connections(), 2);
}

void TestLookupExchange::cancelledRequestStaysSilent()
{
    StandInServer server;
    // Picks the reply by the requested title: Silent gets no blocks on an open connection, any
    // other title the one-match reply.
    server.setResponder([](const QByteArray &request) {
        if (StandInServer::requestedTitle(request) == "Silent")
            return StandInServer::Reply{{}, false};
        return StandInServer::Reply{{kBebopReply.left(8) + "<RESULT>1</RESULT>\n" + kBebopReply.mid(8)}};
    });
    TcpLookupService service(QStringLiteral("127.0.0.1"), server.portText(), kPatient);
    Outcome outcome;
    outcome.watch(service);
    service.search(QStringLiteral("Bebop"));
    QTRY_COMPARE(outcome.signalCount, 1);

    // Cancelled at once: the kept match's answer is dropped.
    service.fetchDetails(outcome.matches->first());
    // Cancelling right after fetchDetails must suppress detailsFinished, even though this answer
    // needs no request.
    service.cancel();
    // Cancelled while waiting: the close that would end the reply finds no request.
    service.search(QStringLiteral("Silent"));
    // Two requests: the first search and Silent, since the fetch of the kept match sent none.
    QTRY_COMPARE(server.requests().size(), 2);
    service.cancel();
    // Closing would end the Silent reply as an empty search, but the cancel must keep it from
    // signalling.
    server.closeConnections();

    // Once a later exchange on another service is through, anything the cancelled ones sent would be in.
    StandInServer other;
    other.answer({{"<OUTPUT><RESULT>0</RESULT></OUTPUT>"}});
    // Its exchange runs the event loop long enough for any late signal from the cancelled service
    // to be delivered.
    TcpLookupService later(QStringLiteral("127.0.0.1"), other.portText(), kPatient);
    Outcome laterOutcome;
    laterOutcome.watch(later);
    later.search(QStringLiteral("Bebop"));
    QTRY_COMPARE(laterOutcome.signalCount, 1);
    // Still only the first search's signal.
    QCOMPARE(outcome.signalCount, 1);
}

// QTEST_MAIN builds a main that runs every private slot in declaration order, each data-driven one
// once per row.
QTEST_MAIN(TestLookupExchange)
#include "tst_lookupexchange.moc"
