/*
 * Turns a title into a service request, and a service reply into a match list, readable
 * information text and raw field values. readSearchReply uses matchCount and textBetween to pull
 * either the one described title or the numbered ITEM elements. readDetailsReply first screens for
 * service error codes and replies too short to use, then builds the information through
 * informationText and the replacement table, and last collects each requested field's value. Every
 * tag is found as plain text, first occurrence first, and the functions share nothing but constant
 * tables.
 */
#include "tcpreply.h"

#include "westerntext.h"

#include <array>
#include <utility>

const QString kReplyEnd = QStringLiteral("</OUTPUT>");

const QStringList kRequestedFields = {
    QStringLiteral("TITLE"),  QStringLiteral("CATEGORY"), QStringLiteral("TOTAL"),       QStringLiteral("GENRE"),
    QStringLiteral("YEAR"),   QStringLiteral("STUDIO"),   QStringLiteral("USDISTRO"),    QStringLiteral("RATING"),
    QStringLiteral("UPDATED"), QStringLiteral("DESCRIPTION"), QStringLiteral("LINK"),
};

namespace {

const QString kTimedOut = QStringLiteral("Server timed out, or retuned insufficient data.");

// How a reply becomes readable text, in order: an empty element goes with its label, an opening tag
// becomes its label, a closing tag goes; "<LINK>" stays, it marks the end of the information.
const std::array<std::pair<QString, QString>, 35> &replacements()
{
    // Each empty element must come before its opening tag: replacing "<YEAR>" first would turn
    // "<YEAR></YEAR>" into "Year: " and leave a label with no value.
    static const std::array<std::pair<QString, QString>, 35> pairs = {{
        {QStringLiteral("<TITLE>"), QStringLiteral("Title: ")},
        {QStringLiteral("</TITLE>"), {}},
        {QStringLiteral("<CATEGORY></CATEGORY>"), {}},
        {QStringLiteral("<CATEGORY>"), QStringLiteral("Category: ")},
        {QStringLiteral("</CATEGORY>"), {}},
        {QStringLiteral("<TOTAL></TOTAL>"), {}},
        {QStringLiteral("<TOTAL>"), QStringLiteral("Episodes: ")},
        {QStringLiteral("</TOTAL>"), {}},
        {QStringLiteral("<GENRE></GENRE>"), {}},
        {QStringLiteral("<GENRE>"), QStringLiteral("Genre: ")},
        {QStringLiteral("</GENRE>"), {}},
        {QStringLiteral("<YEAR></YEAR>"), {}},
        {QStringLiteral("<YEAR>"), QStringLiteral("Year: ")},
        {QStringLiteral("</YEAR>"), {}},
        {QStringLiteral("<STUDIO></STUDIO>"), {}},
        {QStringLiteral("<STUDIO>"), QStringLiteral("Studio: ")},
        {QStringLiteral("</STUDIO>"), {}},
        {QStringLiteral("<USDISTRO></USDISTRO>"), {}},
        {QStringLiteral("<USDISTRO>"), QStringLiteral("US Distro: ")},
        {QStringLiteral("</USDISTRO>"), {}},
        {QStringLiteral("<RATING></RATING>"), {}},
        {QStringLiteral("<RATING>"), QStringLiteral("Rating: ")},
        {QStringLiteral("</RATING>"), {}},
        {QStringLiteral("<UPDATED></UPDATED>"), {}},
        {QStringLiteral("<UPDATED>"), QStringLiteral("Last Updates: ")},
        {QStringLiteral("</UPDATED>"), {}},
        {QStringLiteral("<DESCRIPTION></DESCRIPTION>"), {}},
        {QStringLiteral("<DESCRIPTION>"), QStringLiteral("\nDescription: ")},
        {QStringLiteral("</DESCRIPTION>"), {}},
        // A title without a link is still shown: the empty element keeps the tag that ends the information.
        {QStringLiteral("<LINK></LINK>"), QStringLiteral("<LINK>")},
        {QStringLiteral("</LINK>"), {}},
        {QStringLiteral("</OUTPUT>"), {}},
        {QString(QChar(0x2013)), QStringLiteral("-")},
        {QString(QChar(0x2014)), QStringLiteral("-")},
        {QString(QChar(0x2026)), QStringLiteral("...")},
    }};
    return pairs;
}

// Malformed is the kind the look-up hands to the error report rather than to a plain warning box.
ReplyFailure lacking(const QString &tag)
{
    return {QStringLiteral("The service's answer lacks the %1 element.").arg(tag), LookupFailure::Malformed};
}

}

QByteArray titleRequest(const QString &title)
{
    // The field list is written out here and matches kRequestedFields, apart from the "(W)" after
    // DESCRIPTION; the title is inserted as given, with no escaping.
    return toWestern(QStringLiteral("<ANIME><TITLE>") + title
                     + QStringLiteral("</TITLE><FIELD>TITLE CATEGORY TOTAL GENRE YEAR STUDIO USDISTRO RATING "
                                      "UPDATED DESCRIPTION(W) LINK</FIELD></ANIME>"));
}

std::optional<QString> textBetween(const QString &reply, const QString &open, const QString &close)
{
    const qsizetype start = reply.indexOf(open);
    if (start < 0)
        return std::nullopt;
    const qsizetype valueStart = start + open.size();
    // The close is searched only from the end of the open tag, so for "<A>x</A>" the value starts
    // at 3, the close is found at 4, and the result is "x".
    const qsizetype end = reply.indexOf(close, valueStart);
    if (end < 0)
        return std::nullopt;
    return reply.mid(valueStart, end - valueStart);
}

int matchCount(const QString &reply)
{
    const QString tag = QStringLiteral("<RESULT>");
    const qsizetype start = reply.indexOf(tag);
    if (start < 0)
        return 0;
    // Only two characters are read and leading blanks trimmed: "<RESULT>12" gives 12,
    // "<RESULT>7</RESULT>" reads "7<" and stops at "<" giving 7, and a non-digit first character
    // gives 0.
    const QString two = reply.mid(start + tag.size(), 2).trimmed();
    int count = 0;
    for (QChar character : two) {
        if (character < u'0' || character > u'9')
            break;
        count = count * 10 + (character.unicode() - u'0');
    }
    return count;
}

std::optional<QString> informationText(const QString &reply)
{
    const qsizetype titleAt = reply.indexOf(QStringLiteral("<TITLE>"));
    if (titleAt < 0)
        return std::nullopt;
    // Everything before the first <TITLE> is dropped, so nothing that precedes the title reaches
    // the text.
    QString text = reply.mid(titleAt);
    for (const auto &[find, replacement] : replacements())
        text.replace(find, replacement);
    // A loop, because one pass replaces non-overlapping pairs: "\n\n\n" becomes "\n\n" after the
    // first pass and "\n" after the second.
    while (text.contains(QStringLiteral("\n\n")))
        text.replace(QStringLiteral("\n\n"), QStringLiteral("\n"));
    // An empty LINK element was already turned into "<LINK>", so only a reply with no LINK at all
    // fails here.
    const qsizetype linkAt = text.indexOf(QStringLiteral("<LINK>"));
    if (linkAt < 0)
        return std::nullopt;
    text.truncate(linkAt);
    // Done after the collapse so the blank line survives: "Rating: 4\nDescription: Text" becomes
    // "Rating: 4\n\nDescription: \nText".
    text.replace(QStringLiteral("\nDescription: "), QStringLiteral("\n\nDescription: \n"));
    return text;
}

std::variant<QList<LookupMatch>, ReplyFailure> readSearchReply(const QString &reply)
{
    const int count = matchCount(reply);
    QList<LookupMatch> matches;
    // A count of exactly 1 means the reply describes its one match directly, so the title comes
    // from the TITLE element and fills both parts of the match.
    if (count == 1) {
        const std::optional<QString> title
            = textBetween(reply, QStringLiteral("<TITLE>"), QStringLiteral("</TITLE>"));
        if (!title)
            return lacking(QStringLiteral("<TITLE>"));
        matches.append({*title, *title});
    }
    // Runs only for two or more matches; a count of 0 returns an empty list. Every ITEMn from 1 to
    // the count must be present, else the whole reply fails: a count of 3 without <ITEM2> fails
    // naming "<ITEM2>".
    for (int n = 1; count > 1 && n <= count; ++n) {
        const QString open = QStringLiteral("<ITEM%1>").arg(n);
        const std::optional<QString> title = textBetween(reply, open, QStringLiteral("</ITEM%1>").arg(n));
        if (!title)
            return lacking(open);
        matches.append({*title, *title});
    }
    return matches;
}

std::variant<LookupDetails, ReplyFailure> readDetailsReply(const QString &reply)
{
    static const std::array<std::pair<QString, QString>, 3> serviceErrors = {{
        {QStringLiteral("<ERROR>1"), QStringLiteral("Server error 1! - Empty query string")},
        {QStringLiteral("<ERROR>2"), QStringLiteral("Server error 2! - Database Error")},
        {QStringLiteral("<ERROR>3"), QStringLiteral("Server error 3! - Unexpected Error")},
    }};
    // The error codes are checked before anything else, so an error reply is never read as a
    // title.
    for (const auto &[tag, message] : serviceErrors) {
        if (reply.contains(tag))
            return ReplyFailure{message, LookupFailure::Answer};
    }
    // A reply under 20 characters is treated the same as one cut off before its link.
    if (reply.size() < 20)
        return ReplyFailure{kTimedOut, LookupFailure::Answer};
    if (!reply.contains(QStringLiteral("<TITLE>")))
        return lacking(QStringLiteral("<TITLE>"));
    const std::optional<QString> information = informationText(reply);
    if (!information)
        return ReplyFailure{kTimedOut, LookupFailure::Answer}; // the reply broke off before its link

    LookupDetails details;
    details.information = *information;
    // These are the raw element texts, not the labelled lines: a field missing from the reply is
    // left out of the map, while an empty element such as "<YEAR></YEAR>" gives an empty string.
    for (const QString &code : kRequestedFields) {
        const std::optional<QString> value
            = textBetween(reply, QLatin1Char('<') + code + QLatin1Char('>'), QStringLiteral("</") + code + QLatin1Char('>'));
        if (value)
            details.values.insert(code, *value);
    }
    return details;
}
