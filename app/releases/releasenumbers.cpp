/*
 * Recognises the numbers in one word of a release name: episodes and ranges, versions, seasons,
 * volumes, years, dates and checksums. readDecimal and readVersion scan from a position and move
 * it forward. readEpisode chains them and must reach the end of the word. The other readers strip
 * a marker or pair up words, then pass the rest to readEpisode. Results are EpisodeWord views into
 * the input, so the input must outlive them until number() copies the text.
 */
#include "releasenumbers.h"
#include "releasewords.h"

#include <algorithm>

namespace ReleaseParse {

namespace {

// Full-width digits ("０７") count as the ASCII ones do.
bool isDigitChar(QChar c)
{
    return c.isDigit();
}

int digitOf(QChar c)
{
    const char16_t u = c.unicode();
    // ASCII digits are handled directly; any other Unicode decimal digit takes its digit value, so
    // a full-width 7 gives 7.
    return u >= u'0' && u <= u'9' ? u - u'0' : c.digitValue();
}

// The characters that end "第07話" (話, 话, 集) or stand after a bare number ("07話").
bool isEpisodeCounter(QChar c)
{
    return c == u'\u8A71' || c == u'\u8BDD' || c == u'\u96C6';
}

bool isPartLetter(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'c') || (u >= u'A' && u <= u'C');
}

// The words an episode number may be glued to, longest first: "episode.02", "Ep.24", "EP07", "E07", "#07".
constexpr std::u16string_view kEpisodePrefixes[] = {u"episode.", u"episode", u"ep.", u"ep", u"e", u"#"};

}

ReleaseNumber EpisodeWord::number() const
{
    ReleaseNumber number;
    number.first = first;
    number.last = last;
    // Ranges are always joined with '-', so "01~12" becomes "01-12". The E of "E01-E12" is not
    // kept, because lastText starts after it.
    number.text = lastText.isEmpty() ? firstText.toString() : QString(firstText + u'-' + lastText);
    return number;
}

bool readDecimal(QStringView w, qsizetype &pos, double &value, QStringView &text, int maxDigits)
{
    const qsizetype start = pos;
    qsizetype i = pos;
    double v = 0;
    while (i < w.size() && isDigitChar(w[i]) && i - start <= maxDigits) {
        v = v * 10 + digitOf(w[i]);
        ++i;
    }
    if (i == start || i - start > maxDigits)
        return false;
    // A dot is read only when a digit follows it, so in "07." the dot is left unread at pos.
    if (i + 1 < w.size() && w[i] == u'.' && isDigitChar(w[i + 1])) {
        qsizetype j = i + 1;
        double scale = 0.1;
        while (j < w.size() && isDigitChar(w[j]) && j - i <= 2) {
            v += digitOf(w[j]) * scale;
            scale /= 10;
            ++j;
        }
        if (j < w.size() && isDigitChar(w[j]))
            return false;
        i = j;
    }
    value = v;
    text = w.sliced(start, i - start);
    pos = i;
    return true;
}

int readVersion(QStringView w, qsizetype &pos)
{
    if (pos + 1 >= w.size() || (w[pos] != u'v' && w[pos] != u'V'))
        return 0;
    qsizetype i = pos + 1;
    int version = 0;
    while (i < w.size() && isDigitChar(w[i]) && i - pos <= 2) {
        version = version * 10 + digitOf(w[i]);
        ++i;
    }
    if (i == pos + 1 || (i < w.size() && isDigitChar(w[i])))
        return 0;
    pos = i;
    return version;
}

int versionWord(QStringView w)
{
    qsizetype pos = 0;
    const int version = readVersion(w, pos);
    // The mark must fill the word: "v2" gives 2, but "v2a" gives 0.
    return pos == w.size() ? version : 0;
}

bool readEpisode(QStringView w, qsizetype pos, EpisodeWord &out)
{
    QStringView firstText;
    QStringView lastText;
    double first = 0;
    double last = 0;
    if (!readDecimal(w, pos, first, firstText))
        return false;
    // "111C", "4a": one part of an episode split in parts, the letter kept with its number.
    if (pos + 1 == w.size() && isPartLetter(w[pos])) {
        // Widens the view by one character to take in the letter that directly follows the digits.
        // This happens only when the letter ends the word, so "4a" is read but "4av2" is not.
        firstText = QStringView(firstText.data(), firstText.size() + 1);
        ++pos;
    }
    int version = readVersion(w, pos);
    last = first;
    if (pos < w.size() && (w[pos] == u'-' || w[pos] == u'~' || w[pos] == u'\uFF5E')) {
        ++pos;
        if (pos < w.size() && (w[pos] == u'E' || w[pos] == u'e'))
            ++pos;
        // A range must rise: "12-01" and "05-05" reject the whole word.
        if (!readDecimal(w, pos, last, lastText) || last <= first)
            return false;
        // The version kept is the larger of the two ends, so "01v2-03v3" gives version 3.
        version = std::max(version, readVersion(w, pos));
    }
    // Any leftover character refuses the word, so "07th" is not an episode.
    if (pos != w.size())
        return false;
    out.first = first;
    out.last = last;
    out.firstText = firstText;
    out.lastText = lastText;
    out.version = version;
    return true;
}

bool isYear(QStringView w)
{
    // Only "19xx" or "20xx" counts, so "2120" can still read as an episode.
    return w.size() == 4 && (w.startsWith(u"19") || w.startsWith(u"20")) && isDigitChar(w[2])
        && isDigitChar(w[3]);
}

bool isDate(QStringView w)
{
    if (w.size() != 10 || !isYear(w.first(4)))
        return false;
    const QChar separator = w[4];
    // Both separators must match, so "2019.02-15" is not a date.
    if ((separator != u'.' && separator != u'-' && separator != u'/') || w[7] != separator)
        return false;
    return isDigitChar(w[5]) && isDigitChar(w[6]) && isDigitChar(w[8]) && isDigitChar(w[9]);
}

bool readPlainEpisode(QStringView w, EpisodeWord &out)
{
    return !isYear(w) && readEpisode(w, 0, out);
}

bool readMarkedEpisode(QStringView w, EpisodeWord &out)
{
    if (w.size() > 2 && w.front() == u'\u7B2C') { // 第..話
        if (isEpisodeCounter(w.back()))
            return readEpisode(w.sliced(1, w.size() - 2), 0, out);
        return false;
    }
    if (w.size() > 1 && isEpisodeCounter(w.back()) && isDigitChar(w.front())) // 07話
        return readEpisode(w.first(w.size() - 1), 0, out);
    // Only words that begin with e, E or # can carry one of the prefixes.
    if (w.size() < 2 || (w[0] != u'e' && w[0] != u'E' && w[0] != u'#'))
        return false;
    for (std::u16string_view prefix : kEpisodePrefixes) {
        const qsizetype length = qsizetype(prefix.size());
        // The first prefix followed by a digit wins: "Ep.24" is read from position 3.
        if (startsWithNoCase(w, prefix) && w.size() > length && w[length].isDigit())
            return readEpisode(w, length, out);
    }
    return false;
}

bool readSeasonEpisode(QStringView w, int &season, EpisodeWord &out)
{
    if (w.size() < 3)
        return false;
    qsizetype pos = 0;
    const bool marked = w[0] == u's' || w[0] == u'S';
    if (marked)
        pos = 1;
    if (pos >= w.size() || !isDigitChar(w[pos]))
        return false;
    const qsizetype digitsAt = pos;
    int s = 0;
    // At most two season digits are read. In "S123E01" the '3' then stands where E must be, so the
    // word fails.
    while (pos < w.size() && isDigitChar(w[pos]) && pos - digitsAt < 2)
        s = s * 10 + digitOf(w[pos++]);
    if (pos >= w.size())
        return false;
    const QChar between = w[pos];
    // "S02E05", or "10x14" without the S (a resolution has three digits or more before its x).
    if (marked ? (between != u'e' && between != u'E') : (between != u'x' && between != u'X'))
        return false;
    // The unmarked form refuses ranges, so "10x14-15" fails while "S01E01-E12" passes.
    if (!readEpisode(w, pos + 1, out) || (!marked && out.isRange()))
        return false;
    season = s;
    return true;
}

int readEpisodeOf(const QStringView *words, qsizetype count, qsizetype at, EpisodeWord &out)
{
    if (at + 2 >= count || !sameWordNoCase(words[at + 1], u"of"))
        return 0;
    EpisodeWord total;
    // In "05 of 26", out is 5 and total is 26. A total below the episode ("26 of 05") or a range
    // as the episode gives 0.
    if (!readPlainEpisode(words[at], out) || out.isRange() || !readPlainEpisode(words[at + 2], total)
        || total.first < out.first)
        return 0;
    return 3;
}

int seasonWord(QStringView w)
{
    // The word must be S followed by one or two digits. "S0" returns 0, the same as no season.
    if (w.size() < 2 || w.size() > 3 || (w[0] != u's' && w[0] != u'S'))
        return 0;
    int season = 0;
    for (QChar c : w.sliced(1)) {
        if (!isDigitChar(c))
            return 0;
        season = season * 10 + digitOf(c);
    }
    return season;
}

int smallNumber(QStringView w)
{
    // "0" and "00" return 0, the same as no number.
    if (w.isEmpty() || w.size() > 2)
        return 0;
    int value = 0;
    for (QChar c : w) {
        if (!isDigitChar(c))
            return 0;
        value = value * 10 + digitOf(c);
    }
    return value;
}

int ordinalWord(QStringView w)
{
    static constexpr std::u16string_view words[] = {u"first", u"second",  u"third",  u"fourth", u"fifth",
                                                    u"sixth", u"seventh", u"eighth", u"ninth",  u"tenth"};
    for (int i = 0; i < 10; ++i) {
        if (sameWordNoCase(w, words[i]))
            return i + 1;
    }
    if (w.size() < 3)
        return 0;
    const QStringView suffix = w.last(2);
    if (!sameWordNoCase(suffix, u"st") && !sameWordNoCase(suffix, u"nd")
        && !sameWordNoCase(suffix, u"rd") && !sameWordNoCase(suffix, u"th"))
        return 0;
    // The suffix is not checked against the number: "2nd" and "2th" both give 2, and "100th" gives
    // 0.
    return smallNumber(w.first(w.size() - 2));
}

bool isSeasonWord(QStringView w)
{
    return sameWordNoCase(w, u"season");
}

bool isNumberingWord(QStringView w)
{
    // Every word below has 3 to 6 characters, so other lengths are refused before any comparison.
    if (w.size() < 3 || w.size() > 6)
        return false;
    return isSeasonWord(w) || sameWordNoCase(w, u"part")
        || sameWordNoCase(w, u"cour") || sameWordNoCase(w, u"vol")
        || sameWordNoCase(w, u"vol.") || sameWordNoCase(w, u"volume")
        || sameWordNoCase(w, u"no.");
}

int seasonInWords(const QStringView *words, qsizetype count)
{
    for (qsizetype i = 0; i < count; ++i) {
        // The first match in word order wins. Each position tries "S2", then "Season 2", then "2nd
        // Season".
        if (const int season = seasonWord(words[i]))
            return season;
        if (i + 1 < count) {
            if (isSeasonWord(words[i]) && smallNumber(words[i + 1]))
                return smallNumber(words[i + 1]);
            if (isSeasonWord(words[i + 1]) && ordinalWord(words[i]))
                return ordinalWord(words[i]);
        }
    }
    return 0;
}

bool readVolume(QStringView w, QStringView next, ReleaseNumber &volume, int &wordsUsed)
{
    if (w.size() < 3 || (w[0] != u'v' && w[0] != u'V'))
        return false;
    EpisodeWord read;
    qsizetype pos = 0;
    // A bare word takes its number from the next word. If that word is empty, readEpisode fails.
    if (sameWordNoCase(w, u"volume") || sameWordNoCase(w, u"vol")
        || sameWordNoCase(w, u"vol.")) {
        if (!readEpisode(next, 0, read))
            return false;
        wordsUsed = 2;
    } else {
        // The glued form skips "vol" and one optional dot. "Volume2" fails because reading starts
        // at 'u'.
        if (!startsWithNoCase(w, u"vol"))
            return false;
        pos = 3;
        if (pos < w.size() && w[pos] == u'.')
            ++pos;
        if (!readEpisode(w, pos, read))
            return false;
        wordsUsed = 1;
    }
    volume = read.number();
    return true;
}

bool isEightHex(QStringView w)
{
    // Accepts exactly eight ASCII hex characters. Full-width digits are refused here, unlike in
    // isDigitChar.
    if (w.size() != 8)
        return false;
    for (QChar c : w) {
        const char16_t u = c.unicode();
        if (!(u >= u'0' && u <= u'9') && !(u >= u'a' && u <= u'f') && !(u >= u'A' && u <= u'F'))
            return false;
    }
    return true;
}

}
