#include "seriestitle.h"

#include "releasename.h"
#include "releasenumbers.h"

#include <QVarLengthArray>
#include <string_view>

using namespace ReleaseParse;

namespace {

// "(2011)" in "Hunter x Hunter (2011)": it tells two series of one name apart when shown, but a release that
// leaves it out is still of that series.
QString withoutParenthesisedYear(const QString &series)
{
    qsizetype open = series.indexOf(u'(');
    if (open < 0)
        return series;
    QString text = series;
    while (open >= 0 && open + 5 < text.size()) {
        if (text[open + 5] == u')' && isYear(QStringView(text).sliced(open + 1, 4)))
            text.remove(open, 6);
        else
            ++open;
        open = text.indexOf(u'(', open);
    }
    return text;
}

// "II" to "IX" in lower case; "V" and "X" alone are too often a title's own letter ("Gundam X").
int romanSeason(QStringView word)
{
    static const std::u16string_view numerals[] = {u"ii", u"iii", u"iv", u"", u"vi", u"vii", u"viii", u"ix"};
    if (word.size() < 2 || word.size() > 4)
        return 0;
    const std::u16string_view text(word.utf16(), std::size_t(word.size()));
    for (int i = 0; i < 8; ++i) {
        if (!numerals[i].empty() && text == numerals[i])
            return i + 2;
    }
    return 0;
}

bool isAscii(const QString &text)
{
    for (QChar c : text) {
        if (c.unicode() >= 0x80)
            return false;
    }
    return true;
}

// Case folded, compatibility forms and accents of Latin letters apart; plain ASCII takes the short way.
QString foldedForMatching(const QString &series)
{
    if (isAscii(series))
        return series.toLower();
    return series.normalized(QString::NormalizationForm_KD).toCaseFolded();
}

}

QString normalisedSeriesTitle(const QString &series)
{
    const QString folded = foldedForMatching(withoutParenthesisedYear(series));
    // The words one after another, each ended by a blank; a catalogue of 100 000 titles is read in one go, so
    // plain ASCII takes the short way.
    QString text;
    text.reserve(folded.size() + 8);
    bool inWord = false;
    bool afterLatin = false;
    const auto endWord = [&] {
        if (inWord)
            text += u' ';
        inWord = false;
    };
    const qsizetype n = folded.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = folded[i].unicode();
        if (u < 0x80) {
            if ((u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9')) {
                text += QChar(u);
                inWord = true;
                afterLatin = u >= u'a';
            } else if (u == u'\'' || u == u'`') {
                continue; // "JoJo's" and "JoJos" are one title
            } else {
                endWord();
                if (u == u'&')
                    text += QStringLiteral("and ");
            }
            continue;
        }
        char32_t c = u;
        qsizetype units = 1;
        if (QChar::isHighSurrogate(c) && i + 1 < n && folded[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(folded[i], folded[i + 1]);
            units = 2;
        }
        const QStringView unit = QStringView(folded).sliced(i, units);
        i += units - 1;
        if (c == U'\u2018' || c == U'\u2019')
            continue;
        if (QChar::isLetterOrNumber(c)) {
            text += unit;
            inWord = true;
            afterLatin = QChar::script(c) == QChar::Script_Latin;
        } else if (QChar::isMark(c)) {
            if (!afterLatin && inWord) // the marks of other scripts tell letters apart
                text += unit;
        } else {
            endWord();
        }
    }

    QVarLengthArray<QStringView, 16> words;
    const QStringView all(text);
    for (qsizetype start = 0, blank; start < all.size(); start = blank + 1) {
        blank = all.indexOf(u' ', start);
        if (blank < 0)
            blank = all.size();
        words.append(all.sliced(start, blank - start));
    }
    QString key;
    key.reserve(text.size());
    for (qsizetype i = 0; i < words.size(); ++i) {
        int season = seasonWord(words[i]);
        // "Mob Psycho 100 III": a roman numeral closing a title numbers its season.
        if (!season && i > 0 && i + 1 == words.size())
            season = romanSeason(words[i]);
        qsizetype used = 1;
        if (!season && i + 1 < words.size()) {
            if (words[i] == u"season" && smallNumber(words[i + 1]))
                season = smallNumber(words[i + 1]);
            else if (words[i + 1] == u"season")
                season = ordinalWord(words[i]);
            if (season)
                used = 2;
        }
        if (season > 1)
            key += QStringLiteral("season") + QString::number(season);
        else if (season == 0)
            key += words[i];
        i += used - 1;
    }
    // A title that is nothing but "Season 1" is still a title.
    return key.isEmpty() ? text.remove(u' ') : key;
}

QString releaseMatchKey(const ReleaseName &release)
{
    QString key = normalisedSeriesTitle(release.series);
    if (release.season > 1 && !key.isEmpty()) {
        const QString season = QStringLiteral("season") + QString::number(release.season);
        if (!key.contains(season))
            key += season;
    }
    return key;
}

namespace {

// Where "season" and its number close a normalised title, or -1.
qsizetype seasonSuffixAt(const QString &seriesKey)
{
    const qsizetype at = seriesKey.lastIndexOf(QStringLiteral("season"));
    if (at <= 0 || at + 6 >= seriesKey.size())
        return -1;
    for (qsizetype i = at + 6; i < seriesKey.size(); ++i) {
        if (!seriesKey[i].isDigit())
            return -1;
    }
    return at;
}

}

int seasonOfSeriesKey(const QString &seriesKey)
{
    const qsizetype at = seasonSuffixAt(seriesKey);
    return at < 0 ? 0 : QStringView(seriesKey).sliced(at + 6).toInt();
}

QString seriesKeyWithoutSeason(const QString &seriesKey)
{
    const qsizetype at = seasonSuffixAt(seriesKey);
    return at < 0 ? seriesKey : seriesKey.first(at);
}
