#include "releasetokens.h"

#include "releasenumbers.h"
#include "releasewords.h"

#include <algorithm>
#include <array>

namespace ReleaseParse {

namespace {

char16_t closerOf(char16_t c)
{
    if (c < 0x80 && c != u'[' && c != u'(' && c != u'{')
        return 0;
    switch (c) {
    case u'[': return u']';
    case u'(': return u')';
    case u'{': return u'}';
    case u'\u3010': return u'\u3011'; // 【】
    case u'\u300C': return u'\u300D'; // 「」
    case u'\u300E': return u'\u300F'; // 『』
    case u'\uFF08': return u'\uFF09'; // （）
    case u'\uFF3B': return u'\uFF3D'; // ［］
    default: return 0;
    }
}

bool isCloser(char16_t c)
{
    if (c < 0x80)
        return c == u']' || c == u')' || c == u'}';
    return c == u']' || c == u')' || c == u'}' || c == u'\u3011' || c == u'\u300D' || c == u'\u300F'
        || c == u'\uFF09' || c == u'\uFF3D';
}

// "★10月新番★": Chinese names set their season notes between stars.
bool isStar(char16_t c)
{
    return c == u'\u2605' || c == u'\u2606';
}

// What parts the words of a bracket: blanks and underscores, lists ("720p, BD", "AAC+ASS", "CHS|CHT") and a
// bracket inside it ("24（END）", "AAC(5.1ch)").
bool isBracketWordBreak(char16_t c)
{
    if (c > u'|')
        return c == u'\uFF08' || c == u'\uFF09';
    if (c >= u'0' && c != u'_' && c != u'|')
        return false;
    return c == u' ' || c == u'_' || c == u',' || c == u'+' || c == u'|' || c == u'(' || c == u')' || c == u'\uFF08'
        || c == u'\uFF09';
}

// The ASCII characters the cleaning looks at: blanks and controls, underscores and brackets.
constexpr std::array<bool, 128> kAsciiToLook = [] {
    std::array<bool, 128> look{};
    for (int c = 0; c <= 0x20; ++c)
        look[c] = true;
    look[0x7f] = true;
    for (char c : {'_', '[', ']', '(', ')', '{', '}'})
        look[std::size_t(c)] = true;
    return look;
}();

bool isBlankLike(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x80)
        return u <= u' ' || u == 0x7f;
    return c.isSpace() || c.category() == QChar::Other_Control || c.category() == QChar::Other_Format;
}

// "01.DVD": an episode with a detail joined to it by a dot.
qsizetype dottedTail(QStringView word)
{
    if (word.isEmpty() || !word.front().isDigit())
        return -1;
    const qsizetype dot = word.indexOf(u'.');
    if (dot <= 0 || dot + 1 >= word.size())
        return -1;
    EpisodeWord episode;
    if (!readPlainEpisode(word.first(dot), episode) || !isTagWord(word.sliced(dot + 1)))
        return -1;
    return dot;
}

// In a name that has dots for blanks, the dots of "H.264", "AAC2.0" and "DDP5.1" still belong to their word.
bool joinsNextPiece(QStringView piece, QStringView next)
{
    if (next.isEmpty() || !next[0].isDigit())
        return false;
    // "Title.EP07.5": the half episode of a marked number.
    EpisodeWord episode;
    if (next.size() == 1 && !piece.front().isDigit() && readMarkedEpisode(piece, episode))
        return true;
    if (sameWordNoCase(piece, u"h"))
        return next.size() >= 3 && next.startsWith(u"26");
    if (!piece.back().isDigit() || (next.size() > 1 && next[1].isDigit()))
        return false;
    const LowerWord lower(piece.first(piece.size() - 1));
    return lower.isValid() && isAudioBase(lower.view());
}

// "Gunbuster-ep1": an episode marked by "ep" glued to the title's last word by a dash; returns the dash's place.
qsizetype dashedMarkedEpisode(QStringView word)
{
    if (word.size() < 5)
        return -1;
    // "ep" with its number and a detail after it is short: only the word's end is looked at.
    qsizetype dash = word.size() - 3;
    while (dash > 0 && dash >= word.size() - 16 && word[dash] != u'-')
        --dash;
    if (dash <= 0 || word[dash] != u'-' || !word[dash - 1].isLetterOrNumber())
        return -1;
    QStringView marked = word.sliced(dash + 1);
    if (marked.size() < 3 || (marked[0] != u'e' && marked[0] != u'E') || (marked[1] != u'p' && marked[1] != u'P'))
        return -1;
    if (const qsizetype dot = marked.indexOf(u'.', 2); dot > 0 && dot + 1 < marked.size() && !marked[dot + 1].isDigit())
        marked.truncate(dot);
    EpisodeWord episode;
    return readMarkedEpisode(marked, episode) ? dash : -1;
}

// "ep1.BD": a marked episode with a detail joined to it by a dot.
qsizetype markedDottedTail(QStringView word)
{
    const qsizetype dot = word.indexOf(u'.', 2);
    if (dot <= 0 || dot + 1 >= word.size() || word[dot + 1].isDigit())
        return -1;
    EpisodeWord episode;
    return readMarkedEpisode(word.first(dot), episode) && isTagWord(word.sliced(dot + 1)) ? dot : -1;
}

void appendWord(QStringView word, Words &words)
{
    // Most words hold neither dot nor dash and are taken as they are.
    if (std::none_of(word.begin(), word.end(), [](QChar c) { return c == u'.' || c == u'-'; })) {
        words.append(word);
        return;
    }
    if (const qsizetype dot = dottedTail(word); dot > 0) {
        words.append(word.first(dot));
        words.append(word.sliced(dot + 1));
    } else if (const qsizetype markedDot = markedDottedTail(word); markedDot > 0) {
        words.append(word.first(markedDot));
        words.append(word.sliced(markedDot + 1));
    } else if (const qsizetype dash = dashedMarkedEpisode(word); dash > 0) {
        words.append(word.first(dash));
        appendWord(word.sliced(dash + 1), words);
    } else if (word.size() > 2 && word.back() == u'-' && word[word.size() - 2] != u'-') {
        // "S01E01-": a separator glued to the word before it.
        words.append(word.first(word.size() - 1));
        words.append(word.last(1));
    } else {
        words.append(word);
    }
}

bool isEpisodeTail(QStringView w)
{
    return isEpisodeEndWord(w) || versionWord(w) || w == u"\u5B8C"; // 完
}

}

QStringView strippedExtension(QStringView name, QString &extension)
{
    QStringView rest = name.trimmed();
    for (int round = 0; round < 2; ++round) {
        const qsizetype dot = rest.lastIndexOf(u'.');
        if (dot <= 0 || rest.size() - dot > 8)
            break;
        const LowerWord lower(rest.sliced(dot + 1));
        if (!lower.isValid())
            break;
        if (round == 0 && lower.view() == u"torrent") {
            rest.truncate(dot);
            continue;
        }
        if (!isFileExtension(lower.view()))
            break;
        extension = QString::fromUtf16(lower.view().data(), qsizetype(lower.view().size()));
        rest.truncate(dot);
        break;
    }
    return rest;
}

QString cleanedName(QStringView name, Items &items)
{
    QString text = name.toString();
    QChar *chars = text.data();
    const qsizetype n = text.size();
    struct Pair
    {
        qsizetype open;
        qsizetype close;
    };
    QVarLengthArray<Pair, 16> pairs; // every matched bracket, inner ones before the brackets around them
    QVarLengthArray<qsizetype, 16> open;
    qsizetype star = -1;
    bool underscores = false;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = chars[i].unicode();
        if (c < 0x80 && !kAsciiToLook[c])
            continue; // most of a name: nothing to look at
        if (c == u'_') {
            underscores = true;
            continue;
        }
        if (isBlankLike(chars[i])) {
            chars[i] = u' ';
            continue;
        }
        if (closerOf(c)) {
            open.append(i);
        } else if (isCloser(c)) {
            if (!open.isEmpty() && closerOf(chars[open.back()].unicode()) == c) {
                pairs.append({open.back(), i});
                open.removeLast();
            } else {
                chars[i] = u' ';
            }
        } else if (isStar(c) && open.isEmpty()) {
            if (star >= 0) {
                pairs.append({star, i});
                star = -1;
            } else {
                star = i;
            }
        }
    }
    for (qsizetype i : open)
        chars[i] = u' ';
    // Only the outermost brackets cut the name; the ones inside them are part of their text.
    std::sort(pairs.begin(), pairs.end(), [](const Pair &a, const Pair &b) { return a.open < b.open; });
    QVarLengthArray<Pair, 16> outer;
    for (const Pair &pair : pairs) {
        if (outer.isEmpty() || pair.open > outer.back().close)
            outer.append(pair);
    }
    // Underscores stand for blanks outside brackets; inside, a group's name keeps them ("[Nep_Blanc]") and the
    // words of details are told apart by them all the same.
    if (underscores) {
        qsizetype from = 0;
        for (qsizetype k = 0; k <= outer.size(); ++k) {
            const qsizetype to = k < outer.size() ? outer[k].open : n;
            for (qsizetype i = from; i < to; ++i) {
                if (chars[i] == u'_')
                    chars[i] = u' ';
            }
            if (k < outer.size())
                from = outer[k].close + 1;
        }
    }

    const QStringView all(text);
    qsizetype start = 0;
    for (const Pair &pair : outer) {
        if (pair.open > start)
            items.append({all.sliced(start, pair.open - start), {}});
        items.append({all.sliced(pair.open + 1, pair.close - pair.open - 1).trimmed(),
                      all.sliced(pair.open, pair.close - pair.open + 1), true});
        start = pair.close + 1;
    }
    if (n > start)
        items.append({all.sliced(start), {}});
    return text;
}

void splitOnBlanks(QStringView text, Words &words)
{
    qsizetype start = -1;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        const bool blank = i == text.size() || text[i] == u' ';
        if (blank && start >= 0) {
            appendWord(text.sliced(start, i - start), words);
            start = -1;
        } else if (!blank && start < 0) {
            start = i;
        }
    }
}

void splitOnDots(QStringView text, Words &words)
{
    Words pieces;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == u'.' || text[i] == u' ') {
            if (i > start)
                pieces.append(text.sliced(start, i - start));
            start = i + 1;
        }
    }
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        QStringView word = pieces[i];
        while (i + 1 < pieces.size() && joinsNextPiece(pieces[i], pieces[i + 1])) {
            ++i;
            const qsizetype begin = word.data() - text.data();
            word = text.sliced(begin, pieces[i].data() + pieces[i].size() - word.data());
        }
        words.append(word);
    }
}

void bracketWords(QStringView content, Words &words)
{
    qsizetype start = -1;
    for (qsizetype i = 0; i <= content.size(); ++i) {
        const bool blank = i == content.size() || isBracketWordBreak(content[i].unicode());
        if (blank && start >= 0) {
            words.append(content.sliced(start, i - start));
            start = -1;
        } else if (!blank && start < 0) {
            start = i;
        }
    }
}

BracketRole roleOf(QStringView content)
{
    content = content.trimmed();
    if (content.isEmpty() || isDate(content) || isSeasonAnnouncement(content))
        return BracketRole::Ignored;
    if (isEightHex(content))
        return BracketRole::Checksum;
    if (isYear(content))
        return BracketRole::Year;
    if (versionWord(content))
        return BracketRole::Version;
    if (isBareResolution(content)) // "[1080]": a resolution that left out its "p"
        return BracketRole::Tags;
    Words words;
    bracketWords(content, words);
    if (words.isEmpty())
        return BracketRole::Ignored;
    EpisodeWord episode;
    int season = 0;
    qsizetype used = 0;
    if (readPlainEpisode(words[0], episode) || readMarkedEpisode(words[0], episode)
        || readSeasonEpisode(words[0], season, episode))
        used = 1;
    else if (words.size() > 1 && isEpisodeWord(words[0]) && readEpisode(words[1], 0, episode))
        used = 2;
    if (used && words.size() >= 3 && readEpisodeOf(words.data(), words.size(), 0, episode))
        used = 3;
    if (used) {
        bool rest = true;
        for (qsizetype i = used; i < words.size() && rest; ++i)
            rest = isEpisodeTail(words[i]);
        if (rest)
            return BracketRole::Episode;
    }
    ReleaseNumber volume;
    int volumeWords = 0;
    if (readVolume(words[0], words.size() > 1 ? words[1] : QStringView(), volume, volumeWords))
        return BracketRole::Volume;
    if (extraMarkerLength(words[0]) && (words.size() == 1 || (words.size() == 2 && smallNumber(words[1]))))
        return BracketRole::Extra;
    // A bracket of details holds a detail that is no word of a title, or words that are mostly details ("Multiple
    // Subtitle"); "[... Seed Destiny HD REMASTER]" is a title.
    qsizetype weak = 0;
    for (QStringView word : words) {
        const TagWeight weight = tagWeight(word);
        if (weight == TagWeight::Strong)
            return BracketRole::Tags;
        if (weight == TagWeight::Weak)
            ++weak;
    }
    if (weak > 0 && 2 * weak >= words.size())
        return BracketRole::Tags;
    if (holdsCjkTag(content))
        return BracketRole::Tags;
    return BracketRole::Unknown;
}

Items nameParts(const Items &items)
{
    bool blanks = false;
    for (const Item &item : items) {
        if (!item.bracket && item.text.trimmed().contains(u' '))
            blanks = true;
    }
    Items parts;
    for (const Item &item : items) {
        if (item.bracket) {
            const bool starred = !item.whole.isEmpty() && isStar(item.whole.front().unicode());
            parts.append({item.text, item.whole, true, starred ? BracketRole::Ignored : roleOf(item.text)});
            continue;
        }
        Words words;
        if (blanks)
            splitOnBlanks(item.text, words);
        else
            splitOnDots(item.text.trimmed(), words);
        for (QStringView word : words)
            parts.append({word, {}});
    }
    return parts;
}

bool isSeparator(QStringView word)
{
    return word == u"-" || word == u"\u2013" || word == u"\u2014" || word == u"|";
}

bool hasLetterOrDigit(QStringView text)
{
    for (QChar c : text) {
        if (c.isLetterOrNumber())
            return true;
    }
    return false;
}

QString joined(const Words &words, qsizetype from, qsizetype to)
{
    // "Saenai Heroine no Sodatekata ♭": a sign may close a title; a star is a note's mark.
    const auto holdsTitle = [](QStringView word) {
        return hasLetterOrDigit(word) || std::any_of(word.begin(), word.end(), [](QChar c) {
                   return c.unicode() >= 0x80 && c.category() == QChar::Symbol_Other && !isStar(c.unicode());
               });
    };
    while (from < to && !holdsTitle(words[from]))
        ++from;
    while (to > from && !holdsTitle(words[to - 1]))
        --to;
    QString text;
    if (from < to) {
        // The words lie in one name, in order: their span bounds the joined text.
        const qsizetype span = words[to - 1].data() + words[to - 1].size() - words[from].data();
        text.reserve(span > 0 && span < (qsizetype(1) << 24) ? span : 0);
    }
    for (qsizetype i = from; i < to; ++i) {
        if (i > from)
            text += u' ';
        text += words[i];
    }
    return text;
}

}
