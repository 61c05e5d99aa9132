#include "releaserules.h"

#include "releasenumbers.h"
#include "releasewords.h"

#include <QStringList>
#include <algorithm>

namespace ReleaseParse {

namespace {

void setEpisode(ReleaseName &release, const EpisodeWord &episode)
{
    release.episode = episode.number();
    if (episode.version)
        release.version = episode.version;
}

// A tag that says the series is over: weak tags ("TV") only do so in brackets.
bool isDetailWord(QStringView word)
{
    return tagWeight(word) == TagWeight::Strong;
}

// Splits "H.264-GROUP" or "1080p-GROUP", the group a scene name ends with; "WEB-DL" and "01-12" stay whole.
bool splitSceneGroup(QStringView word, QStringView &rest, QStringView &group)
{
    const qsizetype dash = word.lastIndexOf(u'-');
    if (dash <= 0 || dash + 1 >= word.size() || isTagWord(word))
        return false;
    const QStringView left = word.first(dash);
    const QStringView right = word.sliced(dash + 1);
    EpisodeWord episode;
    int season = 0;
    if (isTagWord(right) || !hasLetterOrDigit(right))
        return false;
    if (!isTagWord(left) && !readSeasonEpisode(left, season, episode))
        return false;
    rest = left;
    group = right;
    return true;
}

// A word that can be a group's name: letters in it, no detail, no number alone.
bool mayBeGroupWord(QStringView word)
{
    EpisodeWord episode;
    return hasLetterOrDigit(word) && !isTagWord(word) && !readPlainEpisode(word, episode) && !isSeparator(word);
}

bool isDetailBracket(BracketRole role)
{
    return role == BracketRole::Tags || role == BracketRole::Checksum || role == BracketRole::Episode
        || role == BracketRole::Version || role == BracketRole::Volume || role == BracketRole::Extra;
}

// The view from the start of one piece to the end of another of the same name.
QStringView span(QStringView from, QStringView to)
{
    return QStringView(from.data(), to.data() + to.size());
}

// "Title.S01E05.1080p.WEB.x264-Group.Name": the scene group, with the dotted words after it.
bool takeSceneGroup(Items &parts, ReleaseName &release)
{
    qsizetype last = parts.size() - 1;
    while (last >= 0 && parts[last].bracket)
        --last;
    for (qsizetype i = last, tried = 0; i >= 0 && tried < 3; --i) {
        if (parts[i].bracket)
            break;
        ++tried;
        QStringView rest;
        QStringView group;
        if (!splitSceneGroup(parts[i].text, rest, group))
            continue;
        bool plainTail = true;
        for (qsizetype j = i + 1; j <= last && plainTail; ++j)
            plainTail = !parts[j].bracket && mayBeGroupWord(parts[j].text);
        if (!plainTail)
            return false;
        release.group = span(group, parts[last].text).toString();
        parts[i].text = rest;
        parts.erase(parts.begin() + i + 1, parts.begin() + last + 1);
        return true;
    }
    return false;
}

// A group named after the release's details: "[1080p][Group]", "x264 -GROUP", "[720p] - GROUP".
bool takeTrailingGroup(Items &parts, ReleaseName &release)
{
    qsizetype details = -1;
    bool words = false;
    for (qsizetype i = 0; i < parts.size() && details < 0; ++i) {
        const Item &part = parts[i];
        EpisodeWord episode;
        int season = 0;
        if (part.bracket) {
            if (words && isDetailBracket(part.role))
                details = i;
        } else if (words
                   && (isDetailWord(part.text) || readSeasonEpisode(part.text, season, episode)
                       || (isSeparator(parts[i - 1].text) && readPlainEpisode(part.text, episode)))) {
            details = i;
        } else {
            words = true;
        }
    }
    if (details < 0)
        return false;
    qsizetype lastWord = -1;
    qsizetype lastUnknown = -1;
    for (qsizetype i = details + 1; i < parts.size(); ++i) {
        if (!parts[i].bracket)
            lastWord = i;
        else if (parts[i].role == BracketRole::Unknown)
            lastUnknown = i;
    }
    if (lastWord > details) {
        const QStringView word = parts[lastWord].text;
        if (word.size() > 1 && word.front() == u'-' && mayBeGroupWord(word.sliced(1))) {
            release.group = word.sliced(1).toString();
            parts.erase(parts.begin() + lastWord);
            return true;
        }
        if (lastWord - 1 > details && !parts[lastWord - 1].bracket && isSeparator(parts[lastWord - 1].text)
            && mayBeGroupWord(word)) {
            release.group = word.toString();
            parts.erase(parts.begin() + lastWord - 1, parts.begin() + lastWord + 1);
            return true;
        }
    }
    if (lastUnknown > details) {
        release.group = parts[lastUnknown].text.toString();
        parts.erase(parts.begin() + lastUnknown);
        return true;
    }
    return false;
}

// Whether an extra begins at a word: "ED2" and "OVA3.5" always; a marker alone ("OVA", "Movie") when nothing
// but its number, a separator or the end follows, so "Special Request" and "The Movie Mugen Train" stay titles.
bool startsExtra(QStringView word, QStringView next)
{
    bool needsNumber = false;
    const qsizetype letters = extraMarkerLetters(word, needsNumber);
    if (letters == 0)
        return false;
    if (letters < word.size())
        return true;
    EpisodeWord number;
    const bool numberNext = readPlainEpisode(next, number);
    return needsNumber ? numberNext : next.isEmpty() || isSeparator(next) || numberNext;
}

// "Anime.[Doremi]_Lucky_Star" or "37 [Ruberia]_Higurashi": a word before the group's bracket that is neither
// group nor title, a tag glued to the bracket or a number of the list the file came from.
void dropPrefixBeforeGroup(Items &parts)
{
    if (parts.size() < 3 || parts[0].bracket || !parts[1].bracket || parts[1].role != BracketRole::Unknown
        || parts[2].bracket || parts[1].whole.isEmpty())
        return;
    EpisodeWord number;
    const bool glued = parts[0].text.data() + parts[0].text.size() == parts[1].whole.data();
    if (glued || readPlainEpisode(parts[0].text, number))
        parts.erase(parts.begin());
}

// Whether a leading bracket holds the title, not the group: corner brackets ("「Title」") hold titles, and so does
// the first bracket of a name of brackets only when the episode follows it ("[Long Title][07][Big5]").
bool holdsTitle(const Items &parts, qsizetype at)
{
    const QChar mark = parts[at].whole.isEmpty() ? QChar() : parts[at].whole.front();
    if (mark == u'\u300C' || mark == u'\u300E')
        return true;
    if (at + 1 >= parts.size() || !parts[at + 1].bracket || parts[at + 1].role != BracketRole::Episode)
        return false;
    for (const Item &part : parts) {
        if (!part.bracket && hasLetterOrDigit(part.text))
            return false;
    }
    return true;
}

// "(Central Anime, 720p)": a group named first in a bracket of details, before a comma.
void takeGroupAmongDetails(const Items &parts, ReleaseName &release)
{
    for (const Item &part : parts) {
        if (!part.bracket || part.role != BracketRole::Tags)
            continue;
        const qsizetype comma = part.text.indexOf(u',');
        if (comma <= 0)
            continue;
        const QStringView name = part.text.first(comma).trimmed();
        Words words;
        splitOnBlanks(name, words);
        bool plain = !words.isEmpty();
        for (QStringView word : words)
            plain = plain && mayBeGroupWord(word);
        if (plain) {
            release.group = name.toString();
            return;
        }
    }
}

// "Title.S01.1080p": a scene season pack numbers its season with a zero; "Title S2" and "Title S02 - 05" name it
// in the title.
bool isSeasonPack(QStringView word)
{
    return word.size() == 3 && seasonWord(word) && word[1] == u'0';
}

// "07.5" is half an episode; "2.0" or "1.11" after a title is the title's own ("Ghost in the Shell 2.0").
bool isEpisodeDecimal(const EpisodeWord &episode)
{
    const qsizetype dot = episode.firstText.indexOf(u'.');
    return dot < 0 || episode.firstText.endsWith(u'5');
}

bool isSeriesEnd(QStringView word, QStringView next, qsizetype wordIndex)
{
    EpisodeWord episode;
    int season = 0;
    if (readSeasonEpisode(word, season, episode) || readMarkedEpisode(word, episode))
        return true;
    if (wordIndex == 0)
        return false;
    ReleaseNumber volume;
    int used = 0;
    if (readVolume(word, next, volume, used) || isDate(word) || startsExtra(word, next)
        || (isSeasonPack(word) && !isSeparator(next)))
        return true;
    if (isEpisodeWord(word) && readEpisode(next, 0, episode))
        return true;
    return isDetailWord(word);
}

// Fills in the technical details a run of words gives; the first mention of each counts.
void applyTags(const Words &words, ReleaseName &release)
{
    const auto setOnce = [](QString &field, QStringView value) {
        if (field.isEmpty())
            field = value.toString();
    };
    QStringView audio; // the codec word just read, which channels may follow
    for (QStringView word : words) {
        const Tag tag = tagOf(word);
        if (tag == Tag::None) {
            // "AAC 2.0": both words lie in the one name, so the codec is kept as written with its channels.
            if (!audio.isEmpty() && isChannels(LowerWord(word).view())
                && word.data() - (audio.data() + audio.size()) == 1)
                release.audioCodec = QStringView(audio.data(), word.data() + word.size()).toString();
            else if (word.contains(u'-') && isTagWord(word)) {
                Words parts;
                for (QStringView part : word.split(u'-'))
                    parts.append(part);
                applyTags(parts, release);
            }
            audio = {};
            continue;
        }
        audio = {};
        switch (tag) {
        case Tag::Resolution: setOnce(release.resolution, word); break;
        case Tag::Video: setOnce(release.videoCodec, word); break;
        case Tag::Depth:
            if (release.bitDepth == 0) {
                int depth = 0;
                for (QChar c : word) {
                    if (c.isDigit())
                        depth = depth * 10 + c.digitValue();
                }
                release.bitDepth = depth;
            }
            break;
        case Tag::Audio:
            if (release.audioCodec.isEmpty()) {
                release.audioCodec = word.toString();
                audio = word;
            }
            break;
        case Tag::Source: setOnce(release.source, word); break;
        case Tag::Container:
            if (release.extension.isEmpty())
                release.extension = word.toString().remove(u'.').toLower();
            break;
        case Tag::Batch: release.batch = true; break;
        case Tag::Language:
        case Tag::Other:
        case Tag::None: break;
        }
    }
}

// "OVA", "OVA 2", "ED1": the extra as written, with a number that follows it as a word of its own.
qsizetype readExtra(const Words &words, qsizetype at, ReleaseName &release)
{
    const QStringView word = words[at];
    const QStringView next = at + 1 < words.size() ? words[at + 1] : QStringView();
    if (!release.extra.isEmpty() || !startsExtra(word, next))
        return 0;
    EpisodeWord number;
    const qsizetype letters = extraMarkerLength(word);
    if ((letters == word.size() || extraNeedsNumber(word)) && next.size() <= 4 && readPlainEpisode(next, number)) {
        release.extra = word + u' ' + next;
        return 2;
    }
    release.extra = extraText(word);
    return 1;
}

bool hasWideLetter(QStringView text)
{
    for (QChar c : text) {
        if (c.unicode() >= 0x2E80 && c.isLetter())
            return true;
    }
    return false;
}

bool hasLetter(QStringView text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isLetter(); });
}

// "(TV)": details that are words of titles as well.
bool onlyWeakTags(QStringView content)
{
    Words words;
    bracketWords(content, words);
    return !words.isEmpty()
        && std::all_of(words.cbegin(), words.cend(), [](QStringView w) { return tagWeight(w) == TagWeight::Weak; });
}

bool hasLatinLetter(QStringView text)
{
    for (QChar c : text) {
        if (c.isLetter() && c.script() == QChar::Script_Latin)
            return true;
    }
    return false;
}

// A title in Latin letters only (a leading number or punctuation aside).
bool isLatinTitle(QStringView text)
{
    return hasLatinLetter(text) && !hasWideLetter(text);
}

}

qsizetype takeGroup(Items &parts, ReleaseName &release)
{
    dropPrefixBeforeGroup(parts);
    qsizetype lead = 0;
    while (lead < parts.size() && parts[lead].bracket && parts[lead].role == BracketRole::Ignored)
        ++lead;
    if (lead < parts.size() && parts[lead].bracket && parts[lead].role == BracketRole::Unknown
        && !holdsTitle(parts, lead)) {
        release.group = parts[lead].text.toString();
        return lead + 1;
    }
    if (!takeSceneGroup(parts, release) && !takeTrailingGroup(parts, release))
        takeGroupAmongDetails(parts, release);
    return lead;
}

void splitSeries(const Items &parts, qsizetype first, Words &series, Words &after, ReleaseName &release)
{
    bool ended = false;
    for (qsizetype i = first; i < parts.size(); ++i) {
        const Item &part = parts[i];
        const bool nextIsWord = i + 1 < parts.size() && !parts[i + 1].bracket && !isSeparator(parts[i + 1].text);
        const bool wordFollows = i + 1 < parts.size() && !parts[i + 1].bracket;
        if (part.bracket) {
            // "The Day (Not) Over", "Title (2019) - 08": the bracket is written as part of the series.
            if (!ended && !series.isEmpty() && part.round()
                && (part.role == BracketRole::Year || (part.role == BracketRole::Unknown && nextIsWord))) {
                series.append(part.whole);
                continue;
            }
            // "You Are [Not] Alone", "Fate/stay night [Unlimited Blade Works] - 05": square brackets inside a
            // title are the title's own.
            if (!ended && !series.isEmpty() && !part.round() && part.role == BracketRole::Unknown && wordFollows
                && hasLatinLetter(part.text)) {
                series.append(part.whole);
                continue;
            }
            // "Title (Season 4)": the season, said apart from the title.
            if (!series.isEmpty() && part.round() && part.role == BracketRole::Unknown) {
                Words words;
                splitOnBlanks(part.text, words);
                if (const int season = words.size() <= 2 ? seasonInWords(words.data(), words.size()) : 0) {
                    if (release.season == 0)
                        release.season = season;
                    continue;
                }
            }
            // "Title (Other Title) - 05", "Title (2023) [BDRip] (Other Title)": another name of the series, left
            // out of it but kept for matching.
            if (!series.isEmpty() && part.round() && part.role == BracketRole::Unknown && release.otherTitle.isEmpty()
                && (!ended || (i + 1 == parts.size() && hasLatinLetter(part.text))))
                release.otherTitle = part.text.toString();
            // A bracket of details ends the series, once there is one: "(Hi10) Title - 05" begins with one. A
            // bracket of words that may be a title's ("Title (TV) 2nd Season - 25") ends it only where no title
            // word follows.
            if (isDetailBracket(part.role) && !series.isEmpty()
                && !(part.round() && nextIsWord && hasLetter(parts[i + 1].text) && onlyWeakTags(part.text)))
                ended = true;
            continue;
        }
        if (!ended) {
            QStringView next;
            QStringView afterNext;
            for (qsizetype j = i + 1; j < parts.size() && afterNext.isEmpty(); ++j) {
                if (parts[j].bracket)
                    continue;
                (next.isEmpty() ? next : afterNext) = parts[j].text;
            }
            const QStringView three[] = {part.text, next, afterNext};
            EpisodeWord episode;
            ended = isSeriesEnd(part.text, next, series.size())
                || (!series.isEmpty() && readEpisodeOf(three, afterNext.isEmpty() ? 2 : 3, 0, episode));
        }
        (ended ? after : series).append(part.text);
    }
}

void readAfterSeries(const Words &after, ReleaseName &release)
{
    for (qsizetype i = 0; i < after.size(); ++i) {
        const QStringView next = i + 1 < after.size() ? after[i + 1] : QStringView();
        EpisodeWord episode;
        int season = 0;
        int used = 0;
        if (release.episode.isEmpty() && readSeasonEpisode(after[i], season, episode)) {
            setEpisode(release, episode);
            release.season = season;
        } else if (release.episode.isEmpty() && (used = readEpisodeOf(after.data(), after.size(), i, episode))) {
            setEpisode(release, episode);
            i += used - 1;
        } else if (release.episode.isEmpty() && readMarkedEpisode(after[i], episode)) {
            setEpisode(release, episode);
        } else if (release.episode.isEmpty() && isEpisodeWord(after[i]) && readEpisode(next, 0, episode)) {
            setEpisode(release, episode);
            ++i;
        } else if (const qsizetype extra = readExtra(after, i, release)) {
            i += extra - 1;
        } else if (release.volume.isEmpty() && readVolume(after[i], next, release.volume, used)) {
            i += used - 1;
        } else if (release.season == 0 && isSeasonPack(after[i])) {
            release.season = seasonWord(after[i]);
        } else if (!release.episode.isEmpty() && release.version == 0) {
            release.version = versionWord(after[i]);
        }
    }
    applyTags(after, release);
}

void readBrackets(const Items &parts, qsizetype first, ReleaseName &release)
{
    for (qsizetype i = first; i < parts.size(); ++i) {
        const Item &part = parts[i];
        if (!part.bracket)
            continue;
        Words words;
        if (part.role == BracketRole::Episode || part.role == BracketRole::Volume || part.role == BracketRole::Tags)
            bracketWords(part.text, words);
        switch (part.role) {
        case BracketRole::Checksum:
            if (release.checksum.isEmpty())
                release.checksum = part.text.toString();
            break;
        case BracketRole::Episode:
            if (release.episode.isEmpty()) {
                EpisodeWord episode;
                int season = 0;
                qsizetype at = 0;
                if (words.size() > 1 && isEpisodeWord(words[0]))
                    at = 1;
                if (readSeasonEpisode(words[at], season, episode))
                    release.season = season;
                else if (!readPlainEpisode(words[at], episode))
                    readMarkedEpisode(words[at], episode);
                setEpisode(release, episode);
                for (QStringView word : words) {
                    if (const int version = versionWord(word))
                        release.version = version;
                }
            }
            break;
        case BracketRole::Version:
            if (release.version == 0)
                release.version = versionWord(part.text);
            break;
        case BracketRole::Volume:
            if (release.volume.isEmpty()) {
                int used = 0;
                readVolume(words[0], words.size() > 1 ? words[1] : QStringView(), release.volume, used);
            }
            break;
        case BracketRole::Extra:
            if (release.extra.isEmpty())
                release.extra = part.text.toString();
            break;
        case BracketRole::Tags: applyTags(words, release); break;
        case BracketRole::Unknown:
        case BracketRole::Ignored:
        case BracketRole::Year: break;
        }
    }
}

qsizetype separatedEpisode(const Words &words, qsizetype from, ReleaseName &release)
{
    EpisodeWord episode;
    for (qsizetype k = from; k + 1 < words.size(); ++k) {
        if (!isSeparator(words[k]) || !readPlainEpisode(words[k + 1], episode))
            continue;
        qsizetype next = k + 2;
        if (next + 1 < words.size() && words[next] == u"~" && !episode.isRange()) {
            EpisodeWord last;
            if (readPlainEpisode(words[next + 1], last) && last.first > episode.first) {
                episode.last = last.first;
                episode.lastText = last.firstText;
                next += 2;
            }
        }
        setEpisode(release, episode);
        if (next < words.size()) {
            if (const int version = versionWord(words[next]))
                release.version = version;
        }
        return k;
    }
    return -1;
}

SeriesSpan episodeFromSeriesWords(Words &words, bool singleFile, ReleaseName &release)
{
    const qsizetype n = words.size();
    if (const qsizetype separator = separatedEpisode(words, 1, release); separator >= 0)
        return {0, separator};
    EpisodeWord episode;
    if (n < 1)
        return {0, n};
    // "[Group][Title] 02": the words outside brackets are the episode alone; the title is in a bracket.
    if (n <= 3 && std::none_of(words.cbegin(), words.cend(), [](QStringView w) { return hasLetter(w); })) {
        for (QStringView word : words) {
            if (readPlainEpisode(word, episode)) {
                setEpisode(release, episode);
                return {0, 0};
            }
        }
        return {0, n};
    }
    // "Episode 14 Title": the episode named before the title.
    if (n >= 2 && isEpisodeWord(words[0]) && readPlainEpisode(words[1], episode) && (n == 2 || hasLetter(words[2]))) {
        setEpisode(release, episode);
        return {2, n};
    }
    const QStringView last = words.back();
    const qsizetype dash = last.lastIndexOf(u'-');
    if (dash > 0 && hasLetterOrDigit(last.first(dash)) && !last.first(dash).back().isDigit()
        && last.size() - dash > 2 && readPlainEpisode(last.sliced(dash + 1), episode)) {
        setEpisode(release, episode);
        words.back() = last.first(dash);
        return {0, n};
    }
    if (n < 2)
        return {0, n};
    // A lone number after the title needs two digits ("Steins;Gate 0" and "Title 2" name their series),
    // unless the name is one episode's file: "Kaze no Uta 3 [1A2B3C4D].mkv".
    qsizetype at = n - 1;
    // "Title 13 END", "Title 312 v2": what closes an episode stands after it.
    while (at >= 2 && isEpisodeEndWord(words[at]))
        --at;
    const int version = versionWord(words[at]);
    if (version && at >= 2)
        --at;
    // A number after "Season" or "Part" is the title's, unless the season is named by an ordinal before it:
    // "Title 2nd Season 24".
    const bool afterNumbering = isNumberingWord(words[at - 1])
        && !(at >= 2 && isSeasonWord(words[at - 1]) && ordinalWord(words[at - 2]));
    if (readPlainEpisode(words[at], episode) && !afterNumbering
        && (episode.firstText.size() >= 2 || episode.version || episode.isRange() || singleFile)
        && episode.firstText != u"0" // "Jujutsu Kaisen 0": an episode zero is written "00"
        && isEpisodeDecimal(episode)) {
        setEpisode(release, episode);
        if (version)
            release.version = version;
        return {0, at};
    }
    // "Title 34 - At the End": the number before a separator, the episode's own title after it.
    for (qsizetype k = 1; k + 2 < n; ++k) {
        if (isSeparator(words[k + 1]) && readPlainEpisode(words[k], episode) && !episode.isRange()
            && isEpisodeDecimal(episode)
            && !isNumberingWord(words[k - 1]) && (episode.firstText.size() >= 2 || singleFile)
            && hasLetterOrDigit(words[k + 2])) {
            setEpisode(release, episode);
            return {0, k};
        }
    }
    // "01 - Title": the episode before the title, told from "86 - Eighty Six" by its leading zero.
    if (n >= 3 && isSeparator(words[1]) && words[0].startsWith(u'0') && readPlainEpisode(words[0], episode)
        && !episode.isRange()) {
        setEpisode(release, episode);
        return {2, n};
    }
    return {0, n};
}

bool quotedTitleAfterKind(const Words &words, SeriesSpan &span, ReleaseName &release)
{
    if (span.to - span.from < 2 || startsExtra(words[span.from], {}) == false)
        return false;
    const auto isQuote = [](QChar c) {
        return c == u'\'' || c == u'"' || c == u'\u2018' || c == u'\u2019' || c == u'\u201C' || c == u'\u201D';
    };
    qsizetype open = -1;
    for (qsizetype i = span.from + 1; i < span.to; ++i) {
        const QStringView word = words[i];
        if (open < 0 && word.size() > 1 && isQuote(word.front()))
            open = i;
        if (open >= 0 && word.size() > (i == open ? 1 : 0) && isQuote(word.back())) {
            release.extra = words[span.from].toString();
            Words quoted;
            for (qsizetype k = open; k <= i; ++k)
                quoted.append(words[k]);
            quoted.front() = quoted.front().sliced(1);
            quoted.back().chop(1);
            release.series = joined(quoted, 0, quoted.size());
            span = {open, i + 1};
            return !release.series.isEmpty();
        }
    }
    return false;
}

QString seriesFromBrackets(const Items &parts, qsizetype first)
{
    QStringView found;
    for (qsizetype i = first; i < parts.size(); ++i) {
        if (!parts[i].bracket)
            continue;
        if (parts[i].role == BracketRole::Episode && !found.isEmpty())
            break; // brackets after the episode hold details or the group
        if (parts[i].role != BracketRole::Unknown)
            continue;
        if (found.isEmpty())
            found = parts[i].text;
        if (hasLatinLetter(parts[i].text)) {
            found = parts[i].text;
            break;
        }
    }
    // "[Dragon_Ball_Super]": a bracket keeps its underscores, which stand for blanks in a title.
    return found.toString().replace(u'_', u' ');
}

QString latinPart(const QString &series)
{
    if (!hasWideLetter(series) || !hasLatinLetter(series))
        return series;
    const auto isScriptSeparator = [](QChar c) {
        return c == u'/' || c == u'|' || c == u'\uFF5C' || c == u'\uFF0F';
    };
    const QStringView all(series);
    qsizetype start = 0;
    for (qsizetype i = 0; i <= all.size(); ++i) {
        const bool end = i == all.size();
        if (!end && !isScriptSeparator(all[i]))
            continue;
        if (end && start == 0)
            break; // no separator: one title in two scripts, kept whole
        const QStringView piece = all.sliced(start, i - start).trimmed();
        if (isLatinTitle(piece))
            return piece.toString();
        start = i + 1;
    }
    return series;
}

}
