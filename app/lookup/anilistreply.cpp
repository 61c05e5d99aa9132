/*
 * Turns AniList's HTTP answers into search matches or title details for the look-up. answerData
 * first sorts each answer into either a data object or a FailedAnswer, checking the service's
 * error messages, rate limiting, connection errors and JSON validity in that order.
 * readSearchAnswer and readDetailsAnswer then pick their part of that data. detailsFromMedia fills
 * a table of coded values from one Media object, using small helpers that reduce each field to
 * text, which is empty when the field is missing or mistyped. informationText lays those values
 * out as labelled lines, and plainDescription strips the description's HTML and decodes entities
 * through a table built once.
 */
#include "anilistreply.h"

#include "anilistquery.h"

#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QRegularExpression>
#include <QUrl>

#include <array>
#include <cmath>
#include <optional>

using AniList::kServiceName;

namespace {

// Caps the matches kept from one search, matching the perPage value the search query asks for.
constexpr int kMaxMatches = 25;
// The HTTP status for rate limiting, which answerData gives its own message with advice to wait.
constexpr int kTooManyRequests = 429;

// Only a JSON string counts; a number, null or missing value gives an empty string, so callers
// need only test isEmpty.
QString text(const QJsonValue &value)
{
    return value.isString() ? value.toString().trimmed() : QString();
}

// A JSON number that is a whole number a double holds exactly.
std::optional<qint64> whole(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    // Rejects NaN, infinities, fractions and magnitudes beyond 2^53, past which a double no longer
    // holds every whole number. For example, 12.0 gives 12 and 12.5 gives nothing.
    if (!std::isfinite(number) || std::trunc(number) != number || std::fabs(number) > 9007199254740992.0)
        return std::nullopt;
    return static_cast<qint64>(number);
}

// Empty for anything whole() refuses, so a missing or fractional count produces no line instead of
// a 0.
QString wholeText(const QJsonValue &value)
{
    const std::optional<qint64> number = whole(value);
    return number ? QString::number(*number) : QString();
}

// Returns the first non-empty string in order. Taking QJsonValue lets callers mix raw JSON fields
// with QStrings they have already trimmed.
QString firstText(std::initializer_list<QJsonValue> values)
{
    for (const QJsonValue &value : values) {
        const QString found = text(value);
        if (!found.isEmpty())
            return found;
    }
    return {};
}

// AniList's formats as the words of the seeded categories where there is one.
QString categoryFromFormat(const QString &format)
{
    static const QHash<QString, QString> words = {
        {QStringLiteral("TV"), QStringLiteral("TV Series")}, {QStringLiteral("TV_SHORT"), QStringLiteral("TV Short")},
        {QStringLiteral("MOVIE"), QStringLiteral("Movie")},  {QStringLiteral("SPECIAL"), QStringLiteral("Special")},
        {QStringLiteral("OVA"), QStringLiteral("OVA")},      {QStringLiteral("ONA"), QStringLiteral("ONA")},
        {QStringLiteral("MUSIC"), QStringLiteral("Music Video")},
    };
    // Any format not in the table is returned as AniList spells it.
    return words.value(format, format);
}

QString genres(const QJsonValue &value)
{
    QStringList names;
    const QJsonArray list = value.toArray();
    // Non-string and blank entries are skipped, so ["Action", null, "Drama"] gives "Action,
    // Drama".
    for (const QJsonValue &genre : list) {
        const QString name = text(genre);
        if (!name.isEmpty())
            names.append(name);
    }
    return names.join(QStringLiteral(", "));
}

QString mainAnimationStudios(const QJsonValue &studios)
{
    QStringList names;
    const QJsonArray edges = studios.toObject().value(QStringLiteral("edges")).toArray();
    // A studio is kept only when its edge is marked main and its node is an animation studio.
    // Repeated names are dropped, keeping the first occurrence's order.
    for (const QJsonValue &edge : edges) {
        const QJsonObject node = edge.toObject().value(QStringLiteral("node")).toObject();
        const QString name = text(node.value(QStringLiteral("name")));
        if (edge.toObject().value(QStringLiteral("isMain")).toBool()
            && node.value(QStringLiteral("isAnimationStudio")).toBool() && !name.isEmpty()
            && !names.contains(name))
            names.append(name);
    }
    return names.join(QStringLiteral(", "));
}

QString updatedDate(const QJsonValue &value)
{
    const std::optional<qint64> seconds = whole(value);
    // Zero, negative and fractional timestamps give no date.
    if (!seconds || *seconds <= 0)
        return {};
    // Converted in UTC so the day does not shift with the local time zone, then written in ISO
    // yyyy-MM-dd form.
    return QDateTime::fromSecsSinceEpoch(*seconds, Qt::UTC).date().toString(Qt::ISODate);
}

// The information in the look-up's usual layout: one labelled line per value the title has, the
// description after a blank line on lines of its own.
// Every name AniList gives a title: romaji, English, native, synonyms. The editor leaves out the one its title
// field holds when they are assigned.
QList<OtherName> otherNames(const QJsonObject &title, const QJsonValue &synonyms, QStringList &notes)
{
    // Titles come first in romaji, English, native order, followed by synonyms in AniList's order.
    // Titles are read with toString, so a missing one is passed on as an empty name.
    QList<OtherName> names{{title.value(QStringLiteral("romaji")).toString(), OtherNames::romaji()},
                           {title.value(QStringLiteral("english")).toString(), OtherNames::english()},
                           {title.value(QStringLiteral("native")).toString(), OtherNames::native()}};
    const QJsonArray list = synonyms.toArray();
    for (const QJsonValue &synonym : list) {
        // Non-string synonyms are skipped, so a null in the list adds nothing.
        if (synonym.isString())
            names.append({synonym.toString(), OtherNames::synonym()});
    }
    // A list far past what any title has is cut, and said so.
    return OtherNames::fitted(names, QString(), &notes);
}

// The cover's address when it is a web address; anything else is refused with a line saying so.
QString coverAddress(const QJsonValue &coverImage, QStringList &notes)
{
    // Only the large size is requested by the details query, so it is the one read here.
    const QString address = text(coverImage.toObject().value(QStringLiteral("large")));
    if (address.isEmpty())
        return {};
    // StrictMode makes QUrl mark malformed input invalid instead of repairing it, so the isValid
    // test below catches it.
    const QUrl url(address, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    // Besides needing an http or https scheme and a host, the raw text is capped at 2048
    // characters. Any failure adds one note and yields no cover, without failing the whole answer.
    if (!url.isValid() || (scheme != u"http" && scheme != u"https") || url.host().isEmpty()
        || address.size() > 2048) {
        notes << QStringLiteral("The cover's address is not a web address; no cover was taken.");
        return {};
    }
    // Returned in fully encoded form.
    return url.toString(QUrl::FullyEncoded);
}

QString informationText(const QHash<QString, QString> &values)
{
    // The order of this table is the line order of the text. Codes whose value is empty get no
    // line, and codes not listed here, such as NAMES and COVER, never appear in the text.
    static const std::array<std::pair<QString, QString>, 10> lines = {{
        {QStringLiteral("TITLE"), QStringLiteral("Title: ")},
        {QStringLiteral("CATEGORY"), QStringLiteral("Category: ")},
        {QStringLiteral("TOTAL"), QStringLiteral("Episodes: ")},
        {QStringLiteral("GENRE"), QStringLiteral("Genre: ")},
        {QStringLiteral("YEAR"), QStringLiteral("Year: ")},
        {QStringLiteral("STUDIO"), QStringLiteral("Studio: ")},
        {QStringLiteral("USDISTRO"), QStringLiteral("US Distro: ")},
        {QStringLiteral("RATING"), QStringLiteral("Rating: ")},
        {QStringLiteral("UPDATED"), QStringLiteral("Last Updates: ")},
        {QStringLiteral("LINK"), QStringLiteral("Link: ")},
    }};
    QString information;
    // For example, a rating of "78" yields "Rating: 78%" and a TOTAL of "12" yields "Episodes:
    // 12".
    for (const auto &[code, label] : lines) {
        const QString value = values.value(code);
        if (value.isEmpty())
            continue;
        // AniList's score is out of 100, as its own pages show it.
        information += label + value + (code == u"RATING" ? QStringLiteral("%\n") : QStringLiteral("\n"));
    }
    // The description comes last, set off by a blank line and a heading line of its own, as in
    // "...Link: x\n\nDescription: \nText\n".
    const QString description = values.value(QStringLiteral("DESCRIPTION"));
    if (!description.isEmpty())
        information += QStringLiteral("\nDescription: \n") + description + QLatin1Char('\n');
    // En and em dashes and the ellipsis character become ASCII throughout the text, in labels and
    // values alike.
    information.replace(QChar(0x2013), QLatin1Char('-'));
    information.replace(QChar(0x2014), QLatin1Char('-'));
    information.replace(QChar(0x2026), QStringLiteral("..."));
    return information;
}

const QHash<QString, char32_t> &namedEntities()
{
    // Built once on first use. Names are case-sensitive, so "Agrave" and "agrave" map to different
    // characters.
    static const QHash<QString, char32_t> entities = [] {
        QHash<QString, char32_t> table = {
            {QStringLiteral("quot"), 0x22},    {QStringLiteral("amp"), 0x26},     {QStringLiteral("apos"), 0x27},
            {QStringLiteral("lt"), 0x3C},      {QStringLiteral("gt"), 0x3E},      {QStringLiteral("OElig"), 0x152},
            {QStringLiteral("oelig"), 0x153},  {QStringLiteral("Scaron"), 0x160}, {QStringLiteral("scaron"), 0x161},
            {QStringLiteral("Yuml"), 0x178},   {QStringLiteral("circ"), 0x2C6},   {QStringLiteral("tilde"), 0x2DC},
            {QStringLiteral("ensp"), 0x2002},  {QStringLiteral("emsp"), 0x2003},  {QStringLiteral("thinsp"), 0x2009},
            {QStringLiteral("ndash"), 0x2013}, {QStringLiteral("mdash"), 0x2014}, {QStringLiteral("lsquo"), 0x2018},
            {QStringLiteral("rsquo"), 0x2019}, {QStringLiteral("sbquo"), 0x201A}, {QStringLiteral("ldquo"), 0x201C},
            {QStringLiteral("rdquo"), 0x201D}, {QStringLiteral("bdquo"), 0x201E}, {QStringLiteral("dagger"), 0x2020},
            {QStringLiteral("Dagger"), 0x2021}, {QStringLiteral("bull"), 0x2022}, {QStringLiteral("hellip"), 0x2026},
            {QStringLiteral("permil"), 0x2030}, {QStringLiteral("prime"), 0x2032}, {QStringLiteral("Prime"), 0x2033},
            {QStringLiteral("lsaquo"), 0x2039}, {QStringLiteral("rsaquo"), 0x203A}, {QStringLiteral("euro"), 0x20AC},
            {QStringLiteral("trade"), 0x2122}, {QStringLiteral("larr"), 0x2190}, {QStringLiteral("rarr"), 0x2192},
            {QStringLiteral("hearts"), 0x2665}, {QStringLiteral("star"), 0x2606},
        };
        // The Latin-1 names, U+00A0 to U+00FF in order.
        const QStringList latin1 = QStringLiteral(
            "nbsp iexcl cent pound curren yen brvbar sect uml copy ordf laquo not shy reg macr deg plusmn sup2 "
            "sup3 acute micro para middot cedil sup1 ordm raquo frac14 frac12 frac34 iquest Agrave Aacute Acirc "
            "Atilde Auml Aring AElig Ccedil Egrave Eacute Ecirc Euml Igrave Iacute Icirc Iuml ETH Ntilde Ograve "
            "Oacute Ocirc Otilde Ouml times Oslash Ugrave Uacute Ucirc Uuml Yacute THORN szlig agrave aacute "
            "acirc atilde auml aring aelig ccedil egrave eacute ecirc euml igrave iacute icirc iuml eth ntilde "
            "ograve oacute ocirc otilde ouml divide oslash ugrave uacute ucirc uuml yacute thorn yuml")
                                        .split(QLatin1Char(' '));
        // Each name's index is added to 0xA0, so nbsp is 0xA0, iexcl is 0xA1, and so on down the
        // list.
        for (qsizetype i = 0; i < latin1.size(); ++i)
            table.insert(latin1[i], char32_t(0xA0 + i));
        return table;
    }();
    return entities;
}

// The character an entity's name stands for; nothing for a name or number that is no character.
std::optional<char32_t> entityCharacter(const QString &name)
{
    // A name without '#' is looked up in the named table, and a name not found there gives
    // nothing.
    if (!name.startsWith(QLatin1Char('#'))) {
        const auto found = namedEntities().constFind(name);
        return found == namedEntities().constEnd() ? std::nullopt : std::optional<char32_t>(*found);
    }
    // After '#', an x or X means hexadecimal digits follow, otherwise the digits are decimal;
    // "#233" and "#xE9" both give U+00E9.
    const bool hex = name.size() > 1 && (name[1] == u'x' || name[1] == u'X');
    bool ok = false;
    const uint code = name.mid(hex ? 2 : 1).toUInt(&ok, hex ? 16 : 10);
    // Rejects code 0, values past the last Unicode code point and surrogate halves, since none of
    // them stands for a character on its own.
    if (!ok || code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return std::nullopt;
    return char32_t(code);
}

QString decodeEntities(const QString &text)
{
    // Digit and name lengths are bounded (up to 7 decimal digits, up to 6 hex digits, 2 to 8 name
    // characters) and the semicolon is required, so "&amp" without one is left as it stands.
    static const QRegularExpression entity(QStringLiteral("&(#[0-9]{1,7}|#[xX][0-9A-Fa-f]{1,6}|[A-Za-z][A-Za-z0-9]{1,7});"));
    QString decoded;
    qsizetype copied = 0;
    // An unknown entity does not advance copied, so its text is carried over unchanged with the
    // next slice that is copied.
    QRegularExpressionMatchIterator matches = entity.globalMatch(text);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        const std::optional<char32_t> character = entityCharacter(match.captured(1));
        if (!character)
            continue; // not an entity we know: left as it stands
        // Copies the text between the previous decoded entity and this one, then appends this
        // entity's character.
        decoded += QStringView(text).mid(copied, match.capturedStart() - copied);
        decoded += QString::fromUcs4(&*character, 1);
        copied = match.capturedEnd();
    }
    // Appends the tail after the last decoded entity; with no known entity, this is the whole text
    // unchanged.
    decoded += QStringView(text).mid(copied);
    return decoded;
}

AniList::FailedAnswer malformed(const QString &what)
{
    // Every answer that cannot be understood shares this prefix and the Malformed kind.
    return {QStringLiteral("%1's answer could not be read: %2").arg(kServiceName, what), LookupFailure::Malformed};
}

// The `data` object of a successful answer, or why there is none.
std::variant<QJsonObject, AniList::FailedAnswer> answerData(const HttpResult &result)
{
    // A body that is not JSON leaves document.object() empty, so the error scan finds nothing. Its
    // parse error is then reported only after the status and connection checks.
    QJsonParseError parseError{};
    const QJsonDocument document = QJsonDocument::fromJson(result.body, &parseError);
    const QJsonObject answer = document.object();

    // The service's own words come first: GraphQL errors ride on refusals and on successes alike.
    QStringList messages;
    const QJsonArray errors = answer.value(QStringLiteral("errors")).toArray();
    for (const QJsonValue &error : errors) {
        const QString message = text(error.toObject().value(QStringLiteral("message")));
        if (!message.isEmpty())
            messages.append(message);
    }
    // 429 is checked before the generic service message so the user gets the advice to wait. Any
    // GraphQL messages follow after a blank line.
    if (result.status == kTooManyRequests) {
        QString message = QStringLiteral("%1 is receiving too many requests. Please wait a minute and try again.")
                              .arg(kServiceName);
        if (!messages.isEmpty())
            message += QStringLiteral("\n\n") + messages.join(QLatin1Char('\n'));
        return AniList::FailedAnswer{message, LookupFailure::Answer};
    }
    // The service's own messages take precedence over a transport failure. An error status that
    // carries a readable GraphQL error therefore shows the service's words, not "Connection
    // error".
    if (!messages.isEmpty())
        return AniList::FailedAnswer{kServiceName + QStringLiteral(" says: ") + messages.join(QLatin1Char('\n')),
                                     LookupFailure::Answer};
    // Reached only when the body held no readable error messages.
    if (!result.ok())
        return AniList::FailedAnswer{QStringLiteral("Connection error.\n\n") + result.errorText,
                                     LookupFailure::Connection};
    // Checked after the status, so a failed connection with an empty body is reported as a
    // connection error rather than as bad JSON.
    if (parseError.error != QJsonParseError::NoError)
        return malformed(QStringLiteral("it is not JSON (%1 at byte %2).")
                             .arg(parseError.errorString())
                             .arg(parseError.offset));
    const QJsonValue data = answer.value(QStringLiteral("data"));
    // A missing, null or non-object data field is treated as malformed.
    if (!data.isObject())
        return malformed(QStringLiteral("it holds no data."));
    return data.toObject();
}

} // namespace

namespace AniList {

std::variant<QList<LookupMatch>, FailedAnswer> readSearchAnswer(const HttpResult &result)
{
    const auto data = answerData(result);
    if (const FailedAnswer *failed = std::get_if<FailedAnswer>(&data))
        return *failed;
    const QJsonValue media
        = std::get<QJsonObject>(data).value(QStringLiteral("Page")).toObject().value(QStringLiteral("media"));
    // An empty media array is accepted and gives an empty list; only a missing or non-array field
    // is a failure.
    if (!media.isArray())
        return malformed(QStringLiteral("it lists no titles."));

    QList<LookupMatch> matches;
    const QJsonArray list = media.toArray();
    for (const QJsonValue &entry : list) {
        const QJsonObject anime = entry.toObject();
        const std::optional<qint64> id = whole(anime.value(QStringLiteral("id")));
        const QJsonObject title = anime.value(QStringLiteral("title")).toObject();
        const QString romaji = text(title.value(QStringLiteral("romaji")));
        const QString english = text(title.value(QStringLiteral("english")));
        // The shown name prefers romaji, then English, then native. The native field is read
        // straight from JSON and is trimmed by text() inside firstText.
        QString shown = firstText({romaji, english, title.value(QStringLiteral("native"))});
        // Entries lacking a positive whole id or any name are dropped one by one instead of
        // failing the whole search.
        if (!id || *id <= 0 || shown.isEmpty())
            continue; // nothing to list it by or fetch it with
        // Both names where they differ, as users know a title by either.
        if (!romaji.isEmpty() && !english.isEmpty() && romaji.compare(english, Qt::CaseInsensitive) != 0)
            shown += QStringLiteral(" (") + english + QLatin1Char(')');
        // The id becomes the match key as decimal text, which AniListService::fetchDetails parses
        // back.
        matches.append({shown, QString::number(*id)});
        // Stops at kMaxMatches even if the service sent more.
        if (matches.size() == kMaxMatches)
            break;
    }
    return matches;
}

std::variant<LookupDetails, FailedAnswer> readDetailsAnswer(const HttpResult &result)
{
    const auto data = answerData(result);
    if (const FailedAnswer *failed = std::get_if<FailedAnswer>(&data))
        return *failed;
    const QJsonValue media = std::get<QJsonObject>(data).value(QStringLiteral("Media"));
    // A null or missing Media means there is no entry for the id, reported as an Answer failure
    // rather than a Malformed one.
    if (!media.isObject())
        return FailedAnswer{QStringLiteral("%1 has no entry for this title.").arg(kServiceName), LookupFailure::Answer};
    return detailsFromMedia(media.toObject());
}

LookupDetails detailsFromMedia(const QJsonObject &media)
{
    const QJsonObject title = media.value(QStringLiteral("title")).toObject();
    const QString format = text(media.value(QStringLiteral("format")));
    // Prefers the season year and falls back to the start date's year when there is none.
    QString year = wholeText(media.value(QStringLiteral("seasonYear")));
    if (year.isEmpty())
        year = wholeText(media.value(QStringLiteral("startDate")).toObject().value(QStringLiteral("year")));

    LookupDetails details;
    QHash<QString, QString> &values = details.values;
    // The title value is romaji, or English when there is no romaji; the native title never fills
    // it.
    values.insert(QStringLiteral("TITLE"),
                  firstText({title.value(QStringLiteral("romaji")), title.value(QStringLiteral("english"))}));
    // CATEGORY stays empty when the format is missing, rather than running "" through the word
    // table.
    values.insert(QStringLiteral("CATEGORY"), format.isEmpty() ? QString() : categoryFromFormat(format));
    values.insert(QStringLiteral("TOTAL"), wholeText(media.value(QStringLiteral("episodes"))));
    values.insert(QStringLiteral("GENRE"), genres(media.value(QStringLiteral("genres"))));
    values.insert(QStringLiteral("YEAR"), year);
    values.insert(QStringLiteral("STUDIO"), mainAnimationStudios(media.value(QStringLiteral("studios"))));
    // AniList lists licensors among its other studios without telling them apart.
    values.insert(QStringLiteral("USDISTRO"), QString());
    values.insert(QStringLiteral("RATING"), wholeText(media.value(QStringLiteral("averageScore"))));
    values.insert(QStringLiteral("UPDATED"), updatedDate(media.value(QStringLiteral("updatedAt"))));
    // text() trims the raw HTML, and plainDescription trims again after stripping it.
    values.insert(QStringLiteral("DESCRIPTION"), plainDescription(text(media.value(QStringLiteral("description")))));
    values.insert(QStringLiteral("LINK"), text(media.value(QStringLiteral("siteUrl"))));
    // Notes from fitting the names go into details.notes, the same list coverAddress adds to
    // below.
    details.otherNames = otherNames(title, media.value(QStringLiteral("synonyms")), details.notes);
    QStringList names;
    for (const OtherName &name : std::as_const(details.otherNames))
        names << name.name;
    // A single-text form of the names, kept apart from the list stored in otherNames.
    values.insert(QStringLiteral("NAMES"), names.join(QStringLiteral("; ")));
    values.insert(QStringLiteral("COVER"), coverAddress(media.value(QStringLiteral("coverImage")), details.notes));
    // Built last, once every value is in, so the text matches the values handed back.
    details.information = informationText(values);
    return details;
}

QString plainDescription(const QString &html)
{
    // Turns <br>, <br/>, <br /> and </p>, in any case and spacing, into newlines before the
    // remaining tags are removed.
    static const QRegularExpression lineBreak(QStringLiteral("<\\s*(br\\s*/?|/p)\\s*>"),
                                              QRegularExpression::CaseInsensitiveOption);
    // Removes any remaining tag; a lone '<' with no closing '>' stays as text.
    static const QRegularExpression tag(QStringLiteral("<[^<>]*>"));
    static const QRegularExpression blankRun(QStringLiteral("[ \\t]*\\n\\s*"));

    QString plain = html;
    // Line endings are normalised to \n first, so the later patterns see only one kind.
    plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    plain.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    plain.replace(lineBreak, QStringLiteral("\n"));
    plain.remove(tag);
    // Entities after the tags, so an escaped "&lt;i&gt;" stays text.
    plain = decodeEntities(plain);
    // Turns non-breaking spaces, including ones decoded from &nbsp;, into ordinary spaces.
    plain.replace(QChar(0xA0), QLatin1Char(' '));
    // Paragraphs follow one another line by line, as the information text has no blank lines within.
    plain.replace(blankRun, QStringLiteral("\n"));
    return plain.trimmed();
}

}
