#include "seriestitle.h"

#include "releasename.h"
#include "releasenumbers.h"

#include <QStringList>
#include <utility>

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
    QStringList words;
    QString word;
    bool afterLatin = false;
    const auto endWord = [&] {
        if (!word.isEmpty())
            words.append(std::exchange(word, QString()));
    };
    const qsizetype n = folded.size();
    for (qsizetype i = 0; i < n; ++i) {
        char32_t c = folded[i].unicode();
        qsizetype units = 1;
        if (QChar::isHighSurrogate(c) && i + 1 < n && folded[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(folded[i], folded[i + 1]);
            units = 2;
        }
        const QStringView unit = QStringView(folded).sliced(i, units);
        i += units - 1;
        if (c == U'\'' || c == U'\u2018' || c == U'\u2019' || c == U'`')
            continue; // "JoJo's" and "JoJos" are one title
        if (QChar::isLetterOrNumber(c)) {
            word += unit;
            afterLatin = QChar::script(c) == QChar::Script_Latin;
            continue;
        }
        if (QChar::isMark(c)) {
            if (!afterLatin && !word.isEmpty()) // the marks of other scripts tell letters apart
                word += unit;
            continue;
        }
        endWord();
        if (c == U'&')
            words.append(QStringLiteral("and"));
    }
    endWord();

    QString key;
    for (qsizetype i = 0; i < words.size(); ++i) {
        int season = seasonWord(words[i]);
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
    return key.isEmpty() ? words.join(QString()) : key;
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
