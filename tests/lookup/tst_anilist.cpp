/*
 * Tests the AniList lookup service against a local HTTP server that plays back one canned reply:
 * search listings, the request body that carries the typed title, detail fields and the
 * information text built from them, failures sorted into kinds, cancellation, HTML turned into
 * plain text, and the service chosen from the settings. Each networked test builds a Stand, which
 * owns the server, the service aimed at it and spies on the service's three result signals, then
 * makes one request and calls answered() to wait for exactly one signal. Each _data slot feeds
 * rows to the slot of the same name through QFETCH. Name and cover fitting is tested on
 * detailsFromMedia directly, with no server.
 */
#include "anilistreply.h"
#include "anilistservice.h"
#include "appglobals.h"
#include "localhttpserver.h"
#include "lookupservices.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

class TestAniList : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void search_data();
    void search();
    void searchSendsTheTitleOnlyAsAVariable_data();
    void searchSendsTheTitleOnlyAsAVariable();
    void blankTitleAsksNothing();
    void details_data();
    void details();
    void namesAndCoverAreFittedOrRefused_data();
    void namesAndCoverAreFittedOrRefused();
    void detailsFailure_data();
    void detailsFailure();
    void cancelledRequestIsNeverReported();
    void plainDescription_data();
    void plainDescription();
    void settingsChooseTheService_data();
    void settingsChooseTheService();
};

namespace {

// Every field code a details answer carries; valuesFrom starts each at an empty string so a row
// lists only the codes it fills.
const QString kCodes =
    QStringLiteral("TITLE CATEGORY TOTAL GENRE YEAR STUDIO USDISTRO RATING UPDATED DESCRIPTION LINK NAMES COVER");

// Wraps a media list in the data.Page.media shape of a search answer.
QByteArray searchAnswer(const QByteArray &mediaList)
{
    return R"({"data":{"Page":{"media":)" + mediaList + "}}}";
}

// Builds count entries with ids 1 to count and romaji titles Title 1 to Title count, as compact
// JSON.
QByteArray manyMatches(int count)
{
    QJsonArray list;
    for (int n = 1; n <= count; ++n)
        list.append(QJsonObject{{QStringLiteral("id"), n},
                                {QStringLiteral("title"), QJsonObject{{QStringLiteral("romaji"), QStringLiteral("Title %1").arg(n)}}}});
    return QJsonDocument(list).toJson(QJsonDocument::Compact);
}

// A Media object as AniList answers it, with every field the service asks for.
const QByteArray kFullMedia = R"json({"id":1,"title":{"romaji":"Cowboy Bebop","english":"Cowboy Bebop"},
 "format":"TV","episodes":26,"genres":["Action","Adventure","Sci-Fi"],"seasonYear":1998,
 "startDate":{"year":1998},
 "studios":{"edges":[{"isMain":true,"node":{"name":"Sunrise","isAnimationStudio":true}},
                     {"isMain":false,"node":{"name":"Bandai Visual","isAnimationStudio":false}},
                     {"isMain":false,"node":{"name":"Studio Helper","isAnimationStudio":true}},
                     {"isMain":true,"node":{"name":"Main Producer","isAnimationStudio":false}}]},
 "averageScore":86,"updatedAt":1700000000,
 "description":"Enter a world in the distant future &mdash; bounty hunters.<br><br>\n(Source: <i>Sunrise</i>)",
 "siteUrl":"https://anilist.co/anime/1"})json";

// Wraps one Media object in the data.Media shape of a details answer.
QByteArray mediaAnswer(const QByteArray &media)
{
    return R"({"data":{"Media":)" + media + "}}";
}

// The expected values map: every code from kCodes set to an empty string, then overwritten by the
// code, value pairs; an odd last item is ignored.
QHash<QString, QString> valuesFrom(const QStringList &pairs)
{
    QHash<QString, QString> values;
    for (const QString &code : kCodes.split(QLatin1Char(' ')))
        values.insert(code, QString());
    for (qsizetype i = 0; i + 1 < pairs.size(); i += 2)
        values.insert(pairs[i], pairs[i + 1]);
    return values;
}

// Members are built in declaration order, so server exists before service reads its URL, and
// service before the spies attach to its signals.
struct Stand
{
    // HttpLimits takes the timeout and a 64 KiB answer limit; the huge answer row puts 70000
    // spaces inside the list to go past those 65536 bytes.
    Stand(const QByteArray &reply, int timeoutMs = 10000)
        : service(server.url(QStringLiteral("/graphql")), HttpLimits{timeoutMs, 64 * 1024})
        , matches(&service, &LookupService::searchFinished)
        , details(&service, &LookupService::detailsFinished)
        , failures(&service, &LookupService::failed)
    {
        server.setReply(reply);
    }

    // Waits for the one signal a request gives and checks no second one follows it.
    bool answered()
    {
        const auto count = [this] { return matches.size() + details.size() + failures.size(); };
        // Returns false when nothing arrives within 10 s; the extra processEvents gives a second
        // signal its chance, and any count but one fails.
        if (count() == 0 && !QTest::qWaitFor([&] { return count() > 0; }, 10000))
            return false;
        QCoreApplication::processEvents();
        return count() == 1;
    }

    // Parses the body of the last request the server saw, or gives an empty object when there was
    // none.
    QJsonObject sentBody() const
    {
        return server.requests().isEmpty() ? QJsonObject()
                                           : QJsonDocument::fromJson(server.requests().constLast().body).object();
    }

    LocalHttpServer server;
    AniListService service;
    QSignalSpy matches;
    QSignalSpy details;
    QSignalSpy failures;
};

}

// Rows cover successful listings and each way a search fails; timeoutMs is the service's deadline,
// short only for the silent row.
void TestAniList::search_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<int>("timeoutMs");
    QTest::addColumn<QStringList>("titles"); // the listed titles, keys "1", "2", ... in order
    QTest::addColumn<int>("failureKind");    // -1: the search succeeds
    QTest::addColumn<QString>("messagePart");

    const auto ok = [](const QByteArray &body) { return LocalHttpServer::reply(200, body); };
    const int none = -1;
    QStringList twentyFive;
    for (int n = 1; n <= 25; ++n)
        twentyFive << QStringLiteral("Title %1").arg(n);

    QTest::newRow("no match") << ok(searchAnswer("[]")) << 10000 << QStringList() << none << QString();
    QTest::newRow("one match") << ok(searchAnswer(R"([{"id":1,"title":{"romaji":"Cowboy Bebop","english":"Cowboy Bebop"}}])"))
                               << 10000 << QStringList{QStringLiteral("Cowboy Bebop")} << none << QString();
    // 25 is the page size asked for; a 30-entry answer is cut back to the same 25.
    QTest::newRow("25 matches") << ok(searchAnswer(manyMatches(25))) << 10000 << twentyFive << none << QString();
    QTest::newRow("never more than 25") << ok(searchAnswer(manyMatches(30))) << 10000 << twentyFive << none
                                        << QString();
    // Romaji with English in parentheses when both exist, otherwise whichever is there, and native
    // when it is the only one.
    QTest::newRow("both names, or the one there is")
        << ok(searchAnswer(R"([{"id":1,"title":{"romaji":"Shingeki no Kyojin","english":"Attack on Titan"}},
                              {"id":2,"title":{"romaji":null,"english":"Only English"}},
                              {"id":3,"title":{"native":"ナルト"}}])"))
        << 10000
        << QStringList{QStringLiteral("Shingeki no Kyojin (Attack on Titan)"), QStringLiteral("Only English"),
                       QStringLiteral("ナルト")}
        << none << QString();
    // null, a number, a string id, a null title and a missing id are skipped; only the entry with
    // a numeric id and a title remains and gets key 1.
    QTest::newRow("entries without id or title are left out")
        << ok(searchAnswer(R"([null, 5, {"id":"1","title":{"romaji":"Text id"}}, {"id":1,"title":null},
                              {"id":1,"title":{"romaji":"Kept"}}, {"title":{"romaji":"No id"}}])"))
        << 10000 << QStringList{QStringLiteral("Kept")} << none << QString();

    const int answer = int(LookupFailure::Answer);
    const int connection = int(LookupFailure::Connection);
    const int malformed = int(LookupFailure::Malformed);
    // A 429 gives an Answer failure whose message carries the service's text; without a body the
    // message still says too many requests.
    QTest::newRow("429 with the service's text")
        << LocalHttpServer::reply(429, R"({"errors":[{"message":"Too Many Requests.","status":429}],"data":null})")
        << 10000 << QStringList() << answer << QStringLiteral("too many requests. Please wait a minute");
    QTest::newRow("429 without a body") << LocalHttpServer::reply(429, "") << 10000 << QStringList() << answer
                                        << QStringLiteral("too many requests");
    // Each GraphQL error message goes on a line of its own.
    QTest::newRow("GraphQL errors") << LocalHttpServer::reply(400, R"({"errors":[{"message":"Validation error"},{"message":"Second"}]})")
                                    << 10000 << QStringList() << answer << QStringLiteral("Validation error\nSecond");
    // A 200 answer that is not JSON, or JSON without data or without a list, is Malformed.
    QTest::newRow("not JSON") << ok("<html>maintenance</html>") << 10000 << QStringList() << malformed
                              << QStringLiteral("not JSON");
    QTest::newRow("JSON without data") << ok(R"({"data":null})") << 10000 << QStringList() << malformed
                                       << QStringLiteral("no data");
    QTest::newRow("data without a list") << ok(R"({"data":{"Page":{"media":{}}}})") << 10000 << QStringList()
                                         << malformed << QStringLiteral("no titles");
    // An HTTP error page and an answer past the size limit count as Connection failures, not
    // Answer ones.
    QTest::newRow("server error page") << LocalHttpServer::reply(502, "<html>Bad Gateway</html>", "text/html")
                                       << 10000 << QStringList() << connection << QStringLiteral("502");
    QTest::newRow("huge answer") << ok(searchAnswer("[" + QByteArray(70000, ' ') + "]")) << 10000 << QStringList()
                                 << connection << QStringLiteral("larger than");
    // An empty reply with a 200 ms deadline ends as a Connection failure.
    QTest::newRow("silence") << QByteArray() << 200 << QStringList() << connection << QStringLiteral("Connection error.");
}

void TestAniList::search()
{
    QFETCH(QByteArray, reply);
    QFETCH(int, timeoutMs);
    QFETCH(QStringList, titles);
    QFETCH(int, failureKind);
    QFETCH(QString, messagePart);

    Stand stand(reply, timeoutMs);
    stand.service.search(QStringLiteral("Bebop"));
    QVERIFY(stand.answered());

    // Failure rows check one failed signal, its message and its kind, and stop there.
    if (failureKind >= 0) {
        QCOMPARE(stand.failures.size(), 1);
        const QString message = stand.failures.first().at(0).toString();
        QVERIFY2(message.contains(messagePart), qPrintable(message));
        QCOMPARE(int(stand.failures.first().at(1).value<LookupFailure>()), failureKind);
        return;
    }
    QCOMPARE(stand.matches.size(), 1);
    const auto matches = stand.matches.first().at(0).value<QList<LookupMatch>>();
    QStringList listed;
    for (const LookupMatch &match : matches)
        listed << match.title;
    QCOMPARE(listed, titles);
    // Each match's key is checked as its position counted from 1.
    for (qsizetype i = 0; i < matches.size(); ++i)
        QCOMPARE(matches[i].key, QString::number(i + 1));
}

// Titles that must arrive unchanged apart from trimmed blanks, including text with quotes, braces,
// a hash and a backslash.
void TestAniList::searchSendsTheTitleOnlyAsAVariable_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("sent");
    QTest::newRow("plain") << QStringLiteral("Cowboy Bebop") << QStringLiteral("Cowboy Bebop");
    QTest::newRow("blanks around") << QStringLiteral("  Blue Sky Tale ") << QStringLiteral("Blue Sky Tale");
    QTest::newRow("GraphQL and JSON syntax")
        << QStringLiteral(R"(x") { Media(id: 1) { id } } #\)") << QStringLiteral(R"(x") { Media(id: 1) { id } } #\)");
    QTest::newRow("beyond ASCII") << QStringLiteral("Pokémon – ナルト") << QStringLiteral("Pokémon – ナルト");
}

void TestAniList::searchSendsTheTitleOnlyAsAVariable()
{
    QFETCH(QString, typed);
    QFETCH(QString, sent);

    // The reply is an empty list; only the request is of interest.
    Stand stand(LocalHttpServer::reply(200, searchAnswer("[]")));
    stand.service.search(typed);
    QVERIFY(stand.answered());
    QCOMPARE(stand.matches.size(), 1);

    const SeenRequest &request = stand.server.requests().constLast();
    QCOMPARE(request.method, QByteArray("POST"));
    QCOMPARE(request.path, QByteArray("/graphql"));
    // The request must be a JSON POST to the endpoint's path.
    QCOMPARE(request.headers.value("content-type"), QByteArray("application/json"));
    QCOMPARE(request.headers.value("accept"), QByteArray("application/json"));
    const QJsonObject body = stand.sentBody();
    // The body has exactly two keys, and the variables hold only search, carrying the trimmed
    // title.
    QCOMPARE(body.keys(), (QStringList{QStringLiteral("query"), QStringLiteral("variables")}));
    QCOMPARE(body.value(QStringLiteral("variables")).toObject(), (QJsonObject{{QStringLiteral("search"), sent}}));
    const QString query = body.value(QStringLiteral("query")).toString();
    QVERIFY(query.startsWith(QStringLiteral("query ($search: String)")));
    QVERIFY(query.contains(QStringLiteral("Page(perPage: 25)")));
    QVERIFY(query.contains(QStringLiteral("media(search: $search, type: ANIME)")));
    // The title is absent from the query text, so quotes or braces typed into it cannot alter the
    // query.
    QVERIFY(!query.contains(sent));
}

void TestAniList::blankTitleAsksNothing()
{
    Stand stand(LocalHttpServer::reply(200, searchAnswer(manyMatches(3))));
    // A blank title sends nothing to the server, yet still answers later with an empty list.
    stand.service.search(QStringLiteral("   "));
    QCOMPARE(stand.matches.size(), 0); // never from inside the call
    QVERIFY(stand.answered());
    QCOMPARE(stand.matches.first().at(0).value<QList<LookupMatch>>().size(), 0);
    QVERIFY(stand.server.requests().isEmpty());
}

// Each row is a Media object and what the service makes of it: the field values and the
// information text.
void TestAniList::details_data()
{
    QTest::addColumn<QByteArray>("media");
    QTest::addColumn<QStringList>("values"); // code, value pairs; codes not named are ""
    QTest::addColumn<QString>("information");

    // Only Sunrise is both main and an animation studio, so it alone is the studio; TV becomes TV
    // Series, averageScore 86 shows as 86%, and updatedAt seconds become a year-month-day. The
    // description loses its tags and folds the double break into one line; the dash entity is
    // decoded in DESCRIPTION but written as a hyphen in the information. Equal romaji and English
    // titles give one name, and no coverImage leaves COVER empty.
    QTest::newRow("every field")
        << kFullMedia
        << QStringList{QStringLiteral("TITLE"), QStringLiteral("Cowboy Bebop"),
                       QStringLiteral("CATEGORY"), QStringLiteral("TV Series"),
                       QStringLiteral("TOTAL"), QStringLiteral("26"),
                       QStringLiteral("GENRE"), QStringLiteral("Action, Adventure, Sci-Fi"),
                       QStringLiteral("YEAR"), QStringLiteral("1998"),
                       QStringLiteral("STUDIO"), QStringLiteral("Sunrise"),
                       QStringLiteral("RATING"), QStringLiteral("86"),
                       QStringLiteral("UPDATED"), QStringLiteral("2023-11-14"),
                       QStringLiteral("DESCRIPTION"),
                       QStringLiteral("Enter a world in the distant future \u2014 bounty hunters.\n(Source: Sunrise)"),
                       QStringLiteral("LINK"), QStringLiteral("https://anilist.co/anime/1"),
                       QStringLiteral("NAMES"), QStringLiteral("Cowboy Bebop")}
        << QStringLiteral("Title: Cowboy Bebop\nCategory: TV Series\nEpisodes: 26\nGenre: Action, Adventure, Sci-Fi\n"
                          "Year: 1998\nStudio: Sunrise\nRating: 86%\nLast Updates: 2023-11-14\n"
                          "Link: https://anilist.co/anime/1\n\nDescription: \n"
                          "Enter a world in the distant future - bounty hunters.\n(Source: Sunrise)\n");
    // With every optional field null only the title and its name remain, and the information has a
    // single line.
    QTest::newRow("every optional field null")
        << QByteArray(R"({"id":5,"title":{"romaji":"Bare","english":null},"format":null,"episodes":null,
                         "genres":null,"seasonYear":null,"startDate":null,"studios":null,"averageScore":null,
                         "updatedAt":null,"description":null,"siteUrl":null})")
        << QStringList{QStringLiteral("TITLE"), QStringLiteral("Bare"), QStringLiteral("NAMES"), QStringLiteral("Bare")}
        << QStringLiteral("Title: Bare\n");
    // No field has the expected type, not even title, so every value and the information text are
    // empty, yet a details signal is still given rather than a failure.
    QTest::newRow("fields of the wrong type")
        << QByteArray(R"({"title":"Flat","format":7,"episodes":"12","genres":"Action","seasonYear":1998.5,
                         "startDate":{"year":"1998"},"studios":{"edges":{"isMain":true}},"averageScore":true,
                         "updatedAt":-5,"description":["x"],"siteUrl":{}})")
        << QStringList() << QString();
    // MOVIE becomes Movie; the year comes from startDate when seasonYear is null; an empty romaji
    // leaves the English title; a repeated studio, a null node and a null edge are dropped.
    QTest::newRow("movie from its start year, English title, studios without repeats")
        << QByteArray(R"({"title":{"romaji":"","english":"The Movie"},"format":"MOVIE","seasonYear":null,
                         "startDate":{"year":2001},"studios":{"edges":[
                           {"isMain":true,"node":{"name":"Bones","isAnimationStudio":true}},
                           {"isMain":true,"node":{"name":"Sunrise","isAnimationStudio":true}},
                           {"isMain":true,"node":{"name":"Bones","isAnimationStudio":true}},
                           {"isMain":true,"node":null}, null]}})")
        << QStringList{QStringLiteral("TITLE"), QStringLiteral("The Movie"), QStringLiteral("CATEGORY"),
                       QStringLiteral("Movie"), QStringLiteral("YEAR"), QStringLiteral("2001"),
                       QStringLiteral("STUDIO"), QStringLiteral("Bones, Sunrise"), QStringLiteral("NAMES"),
                       QStringLiteral("The Movie")}
        << QStringLiteral("Title: The Movie\nCategory: Movie\nYear: 2001\nStudio: Bones, Sunrise\n");
}

void TestAniList::details()
{
    QFETCH(QByteArray, media);
    QFETCH(QStringList, values);
    QFETCH(QString, information);

    Stand stand(LocalHttpServer::reply(200, mediaAnswer(media)));
    // The key 21 must be sent as the number 21 in the id variable; the server answers with
    // kFullMedia whatever id is asked for.
    stand.service.fetchDetails({QStringLiteral("Shown title"), QStringLiteral("21")});
    QVERIFY(stand.answered());
    QCOMPARE(stand.details.size(), 1);

    const QJsonObject body = stand.sentBody();
    QCOMPARE(body.value(QStringLiteral("variables")).toObject(), (QJsonObject{{QStringLiteral("id"), 21}}));
    QVERIFY(body.value(QStringLiteral("query")).toString().contains(QStringLiteral("Media(id: $id, type: ANIME)")));

    const auto details = stand.details.first().at(0).value<LookupDetails>();
    // The whole values map is compared, so a code filled when it should be empty also fails.
    QCOMPARE(details.values, valuesFrom(values));
    QCOMPARE(details.information, information);
}

void TestAniList::detailsFailure_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<int>("failureKind");
    QTest::addColumn<QString>("messagePart");

    // A 404 carrying the service's error text is an Answer failure quoting it.
    QTest::newRow("no such title")
        << QStringLiteral("99") << LocalHttpServer::reply(404, R"({"errors":[{"message":"Not Found.","status":404}],"data":{"Media":null}})")
        << int(LookupFailure::Answer) << QStringLiteral("Not Found.");
    // A 200 answer without Media is an Answer failure too.
    QTest::newRow("Media missing") << QStringLiteral("99") << LocalHttpServer::reply(200, R"({"data":{}})")
                                   << int(LookupFailure::Answer) << QStringLiteral("no entry");
    // A key that is not a number gives a Malformed failure about the key itself; the server's
    // reply is left empty.
    QTest::newRow("key that is no id") << QStringLiteral("Cowboy Bebop") << QByteArray() << int(LookupFailure::Malformed)
                                       << QStringLiteral("not an AniList title key");
    // The first 200 bytes of a full answer are cut-off JSON, which is Malformed.
    QTest::newRow("truncated JSON") << QStringLiteral("1") << LocalHttpServer::reply(200, mediaAnswer(kFullMedia).left(200))
                                    << int(LookupFailure::Malformed) << QStringLiteral("not JSON");
}

void TestAniList::detailsFailure()
{
    QFETCH(QString, key);
    QFETCH(QByteArray, reply);
    QFETCH(int, failureKind);
    QFETCH(QString, messagePart);

    Stand stand(reply);
    // The key serves as both the shown title and the key.
    stand.service.fetchDetails({key, key});
    QVERIFY(stand.answered());
    QCOMPARE(stand.failures.size(), 1);
    const QString message = stand.failures.first().at(0).toString();
    QVERIFY2(message.contains(messagePart), qPrintable(message));
    QCOMPARE(int(stand.failures.first().at(1).value<LookupFailure>()), failureKind);
}

void TestAniList::cancelledRequestIsNeverReported()
{
    // A silent server and a 300 ms deadline, so the first request would fail if it were still
    // reported.
    Stand stand(QByteArray(), 300);
    QSignalSpy seen(&stand.server, &LocalHttpServer::requestSeen);
    stand.service.search(QStringLiteral("Silent"));
    // Cancels only after the server has seen the request, so an answer still pending is what gets
    // dropped.
    QVERIFY(seen.wait(10000));
    stand.service.cancel();

    // A request replaces the one before it, whose answer is never told.
    stand.server.setReply(LocalHttpServer::reply(200, mediaAnswer(kFullMedia)));
    // The search is replaced at once by the details request, so only the details answer may
    // arrive.
    stand.service.search(QStringLiteral("Dropped"));
    stand.service.fetchDetails({QStringLiteral("Cowboy Bebop"), QStringLiteral("1")});
    QVERIFY(stand.answered());
    QCOMPARE(stand.details.size(), 1);
    QVERIFY(!stand.failures.wait(600)); // past the cancelled request's deadline
    // The replaced search never reports matches.
    QCOMPARE(stand.matches.size(), 0);
}

void TestAniList::plainDescription_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("plain");
    QTest::newRow("tags dropped") << QStringLiteral("<i>Bebop</i> and <b class=\"x\">Swordfish</b>")
                                  << QStringLiteral("Bebop and Swordfish");
    // Each run of breaks, newlines and blanks becomes one newline, as does a paragraph's close and
    // the next one's open.
    QTest::newRow("line breaks kept, runs folded")
        << QStringLiteral("One.<br>Two.<BR/><br />\n\n  Three.</p><p>Four.") << QStringLiteral("One.\nTwo.\nThree.\nFour.");
    // Named entities, including &nbsp; and &#39;, are decoded.
    QTest::newRow("named entities") << QStringLiteral("Caf&eacute; &amp; &quot;Tom&quot;&nbsp;&hellip;&#39;")
                                    << QStringLiteral("Café & \"Tom\" …'");
    // Decimal and hex entities, with x in either case, up to a code point beyond 16 bits.
    QTest::newRow("numeric entities") << QStringLiteral("&#8212;&#x2026;&#X41;&#128512;")
                                      << QStringLiteral("—…A😀");
    // Decoding happens once: the decoded <i> is not then taken as a tag, and &amp;amp; leaves
    // &amp;.
    QTest::newRow("escaped markup stays text") << QStringLiteral("&lt;i&gt;not a tag&lt;/i&gt; &amp;amp;")
                                               << QStringLiteral("<i>not a tag</i> &amp;");
    // A bare < or &, an unknown name, and numbers that are zero, a surrogate or out of range are
    // all kept as written.
    QTest::newRow("what is no entity or tag stays")
        << QStringLiteral("a < b && c &unknown; &#0; &#xD800; &#99999999; R&D")
        << QStringLiteral("a < b && c &unknown; &#0; &#xD800; &#99999999; R&D");
    // Empty in, empty out.
    QTest::newRow("empty") << QString() << QString();
}

void TestAniList::plainDescription()
{
    QFETCH(QString, html);
    QFETCH(QString, plain);
    QCOMPARE(AniList::plainDescription(html), plain);
}

// SERVICE is matched ignoring case and surrounding blanks; an empty or unknown name gives some
// other service.
void TestAniList::settingsChooseTheService_data()
{
    QTest::addColumn<QString>("service");
    QTest::addColumn<bool>("aniList");
    QTest::newRow("AniList") << QStringLiteral("AniList") << true;
    QTest::newRow("any case, blanks around") << QStringLiteral(" anilist ") << true;
    QTest::newRow("none named") << QString() << false;
    QTest::newRow("unknown name") << QStringLiteral("Elsewhere") << false;
}

void TestAniList::settingsChooseTheService()
{
    QFETCH(QString, service);
    QFETCH(bool, aniList);

    QTemporaryDir dir;
    // Settings is pointed at a fresh ini so SERVICE and ANILIST come only from this row.
    Settings.setFile(dir.filePath(QStringLiteral("kanvorolist.ini")));
    LocalHttpServer server;
    server.setReply(LocalHttpServer::reply(200, searchAnswer("[]")));
    Settings.writeValue(QStringLiteral("LOOKUP"), QStringLiteral("SERVICE"), service);
    // ANILIST holds the endpoint, here the local server's /gql path.
    Settings.writeValue(QStringLiteral("LOOKUP"), QStringLiteral("ANILIST"), server.url(QStringLiteral("/gql")).toString());

    const std::unique_ptr<LookupService> chosen = makeLookupService();
    // The chosen service is told apart by its display name.
    QCOMPARE(chosen->displayName() == QStringLiteral("AniList"), aniList);
    if (aniList) {
        // The endpoint comes from the settings too.
        QSignalSpy matches(chosen.get(), &LookupService::searchFinished);
        chosen->search(QStringLiteral("Bebop"));
        QVERIFY(matches.wait(10000));
        QCOMPARE(server.requests().size(), 1);
        // The one request must go to the path taken from the settings.
        QCOMPARE(server.requests().first().path, QByteArray("/gql"));
    }
}

// The main macro needs only the class declared above, so the slots defined after it still run.
QTEST_GUILESS_MAIN(TestAniList)
void TestAniList::namesAndCoverAreFittedOrRefused_data()
{
    // Rows run detailsFromMedia on a Media object directly; names are compared as name|kind in the
    // order kept.
    QTest::addColumn<QJsonObject>("media");
    QTest::addColumn<QStringList>("names"); // name|kind, in the order kept
    QTest::addColumn<QString>("cover");
    QTest::addColumn<QString>("note"); // the line telling what was cut or refused; "" when nothing was

    const QJsonObject kaguya{{QStringLiteral("romaji"), QStringLiteral("Kaguya-sama wa Kokurasetai")},
                             {QStringLiteral("english"), QStringLiteral("Kaguya-sama: Love Is War")},
                             {QStringLiteral("native"), QStringLiteral("\u304b\u3050\u3084\u69d8\u306f\u544a\u3089\u305b\u305f\u3044")}};
    const QStringList kaguyaNames{QStringLiteral("Kaguya-sama wa Kokurasetai|Romaji"),
                                  QStringLiteral("Kaguya-sama: Love Is War|English"),
                                  QStringLiteral("\u304b\u3050\u3084\u69d8\u306f\u544a\u3089\u305b\u305f\u3044|Native")};
    // Builds a Media object with Kaguya's three titles and the given synonyms and
    // coverImage.large.
    const auto media = [&](const QJsonValue &synonyms, const QJsonValue &cover) {
        return QJsonObject{{QStringLiteral("title"), kaguya},
                           {QStringLiteral("synonyms"), synonyms},
                           {QStringLiteral("coverImage"), QJsonObject{{QStringLiteral("large"), cover}}}};
    };
    const QString address = QStringLiteral("https://s4.anilist.co/file/anilistcdn/media/anime/cover/large/bx101921.jpg");

    // The synonym repeating the romaji title in capitals, the empty one and the number 5 are
    // dropped; Love is War differs from the English title, so it stays as a Synonym. Dropping
    // repeats adds no note.
    QTest::newRow("every kind, repeats left out")
        << media(QJsonArray{QStringLiteral("Love is War"), QStringLiteral("KAGUYA-SAMA WA KOKURASETAI"), QString(), 5},
                 address)
        << kaguyaNames + QStringList{QStringLiteral("Love is War|Synonym")} << address << QString();
    // Each run of tab, newline, bell, zero width space, line separator and blanks becomes one
    // space between words, and trailing blanks go.
    QTest::newRow("control characters and blank runs")
        << media(QJsonArray{QStringLiteral("Kaguya\tsama\n\u0007 Love\u200b\u2028Battle  ")}, QJsonValue())
        << kaguyaNames + QStringList{QStringLiteral("Kaguya sama Love Battle|Synonym")} << QString() << QString();
    QJsonArray many;
    for (int i = 0; i < 10000; ++i)
        many.append(QStringLiteral("Name %1").arg(i));
    QStringList first = kaguyaNames;
    // kMaxNamesPerTitle counts the three titles too: 3 titles plus 10000 synonyms make 10003, the
    // first 100 are kept and 9903 are left out, as the note says.
    for (int i = 0; i < OtherNames::kMaxNamesPerTitle - 3; ++i)
        first << QStringLiteral("Name %1|Synonym").arg(i);
    QTest::newRow("ten thousand synonyms") << media(many, QJsonValue()) << first << QString()
                                           << QStringLiteral("9903 names past the first 100 were left out.");
    // 1 << 20 is 1048576 characters, cut to kMaxNameLength; the note gives that length as 255.
    QTest::newRow("a name of a million characters")
        << media(QJsonArray{QString(1 << 20, u'x')}, QJsonValue())
        << kaguyaNames + QStringList{QString(OtherNames::kMaxNameLength, u'x') + QStringLiteral("|Synonym")}
        << QString() << QStringLiteral("A name of 1048576 characters was cut to 255.");
    // A file: address is refused with a note and leaves COVER empty.
    QTest::newRow("cover on a file") << media(QJsonArray(), QStringLiteral("file:///etc/passwd")) << kaguyaNames
                                     << QString()
                                     << QStringLiteral("The cover's address is not a web address; no cover was taken.");
    // An https address with no host is refused the same way.
    QTest::newRow("cover without a host") << media(QJsonArray(), QStringLiteral("https:///cover.jpg")) << kaguyaNames
                                          << QString()
                                          << QStringLiteral("The cover's address is not a web address; no cover was taken.");
    // A cover that is not a string is ignored without a note.
    QTest::newRow("cover of another type") << media(QJsonArray(), QJsonObject()) << kaguyaNames << QString() << QString();
}

void TestAniList::namesAndCoverAreFittedOrRefused()
{
    QFETCH(QJsonObject, media);
    QFETCH(QStringList, names);
    QFETCH(QString, cover);
    QFETCH(QString, note);
    const LookupDetails details = AniList::detailsFromMedia(media);
    QStringList kept;
    for (const OtherName &name : details.otherNames)
        kept << name.name + u'|' + name.kind;
    QCOMPARE(kept, names);
    QCOMPARE(details.values.value(QStringLiteral("COVER")), cover);
    // notes must hold the single note when the row expects one, and nothing otherwise.
    QCOMPARE(details.notes, note.isEmpty() ? QStringList() : QStringList{note});
}

#include "tst_anilist.moc"
