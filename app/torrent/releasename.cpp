/*
 * Parses a torrent release name into a ReleaseName and derives the normalised series keys that
 * titles are matched by. parseReleaseName strips a trailing ".torrent" and file extension. It
 * turns blank-like characters into blanks, cuts out bracket pairs, and splits the remaining text
 * into words, on blanks or, when there are none, on dots. It then takes the group and divides the
 * words into the series and what follows it. Details are read from the words after the series,
 * then from the series' own tail, then from the brackets, and each field keeps its first value.
 * Every word is a view into the cleaned string, which must outlive the views.
 */
#include "releasename.h"

#include <QList>
#include <QStringList>
#include <QVarLengthArray>
#include <algorithm>
#include <array>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace {

// Kinds of technical word. None means an ordinary word of the title; Other means a known word that
// fills no field.
enum class Tag { None, Resolution, Video, Depth, Audio, Source, Container, Batch, Other };

// Words that mark a release's technical details, in lower case. A word of a title that is also here ("TV",
// "Complete") only ends the series title when it does not begin it.
const std::unordered_map<std::u16string_view, Tag> &knownWords()
{
    // Built once, on first use. The keys view string literals, which last for the whole program,
    // so the views stay valid.
    static const std::unordered_map<std::u16string_view, Tag> words = {
        {u"x264", Tag::Video}, {u"x265", Tag::Video}, {u"h264", Tag::Video}, {u"h265", Tag::Video},
        {u"h.264", Tag::Video}, {u"h.265", Tag::Video}, {u"h.266", Tag::Video}, {u"hevc", Tag::Video},
        {u"avc", Tag::Video}, {u"av1", Tag::Video}, {u"vp9", Tag::Video}, {u"xvid", Tag::Video},
        {u"divx", Tag::Video}, {u"10bit", Tag::Depth}, {u"10-bit", Tag::Depth}, {u"10bits", Tag::Depth},
        {u"8bit", Tag::Depth}, {u"8-bit", Tag::Depth}, {u"12bit", Tag::Depth}, {u"hi10", Tag::Depth},
        {u"hi10p", Tag::Depth}, {u"aac", Tag::Audio}, {u"aac-lc", Tag::Audio}, {u"he-aac", Tag::Audio},
        {u"flac", Tag::Audio}, {u"opus", Tag::Audio}, {u"ac3", Tag::Audio}, {u"ac-3", Tag::Audio},
        {u"eac3", Tag::Audio}, {u"e-ac-3", Tag::Audio}, {u"eac-3", Tag::Audio}, {u"dd", Tag::Audio},
        {u"dd+", Tag::Audio}, {u"ddp", Tag::Audio}, {u"dts", Tag::Audio}, {u"dts-hd", Tag::Audio},
        {u"dts-hdma", Tag::Audio}, {u"truehd", Tag::Audio}, {u"mp3", Tag::Audio}, {u"vorbis", Tag::Audio},
        {u"pcm", Tag::Audio}, {u"lpcm", Tag::Audio}, {u"web", Tag::Source}, {u"web-dl", Tag::Source},
        {u"webdl", Tag::Source}, {u"webrip", Tag::Source}, {u"web-rip", Tag::Source}, {u"bd", Tag::Source},
        {u"bdrip", Tag::Source}, {u"bd-rip", Tag::Source}, {u"bluray", Tag::Source}, {u"blu-ray", Tag::Source},
        {u"bdmv", Tag::Source}, {u"bdremux", Tag::Source}, {u"remux", Tag::Source}, {u"dvd", Tag::Source},
        {u"dvdrip", Tag::Source}, {u"dvd-rip", Tag::Source}, {u"hdtv", Tag::Source}, {u"tv", Tag::Source},
        {u"tvrip", Tag::Source}, {u"4k", Tag::Resolution}, {u"mkv", Tag::Container}, {u"mp4", Tag::Container},
        {u"avi", Tag::Container}, {u"m4v", Tag::Container}, {u"webm", Tag::Container}, {u"ts", Tag::Container},
        {u"m2ts", Tag::Container}, {u"wmv", Tag::Container}, {u"ogm", Tag::Container}, {u"mov", Tag::Container},
        {u"rmvb", Tag::Container}, {u"batch", Tag::Batch}, {u"complete", Tag::Batch},
        {u"dual-audio", Tag::Other}, {u"multi-audio", Tag::Other}, {u"multi-sub", Tag::Other},
        {u"multi-subs", Tag::Other}, {u"multisub", Tag::Other}, {u"vostfr", Tag::Other}, {u"hdr", Tag::Other},
        {u"hdr10", Tag::Other}, {u"uncensored", Tag::Other},
    };
    return words;
}

// File extensions a release name may end with; the dot before them is no blank.
bool isFileExtension(std::u16string_view word)
{
    // Also consulted by tagOf for a word written as ".ext", so extensions missing from knownWords,
    // such as "srt", are still container tags in that form.
    static const std::u16string_view extensions[] = {u"mkv", u"mp4", u"avi", u"m4v", u"webm", u"ts", u"m2ts",
                                                     u"wmv", u"flv", u"ogm", u"mov", u"rmvb", u"mpg", u"iso",
                                                     u"ass", u"srt", u"zip", u"rar", u"7z"};
    for (std::u16string_view extension : extensions) {
        if (word == extension)
            return true;
    }
    return false;
}

// A word in ASCII lower case, for looking it up; words with other letters or longer than any known word are
// never a tag.
class LowerWord
{
public:
    explicit LowerWord(QStringView word)
    {
        // The limit is the 16 code units that m_chars holds. A longer word returns before anything
        // is copied, so the object stays invalid.
        if (word.size() > qsizetype(sizeof(m_chars) / sizeof(m_chars[0])))
            return;
        for (QChar c : word) {
            const char16_t u = c.unicode();
            // A non-ASCII character stops the copy part way through and leaves the object invalid.
            if (u >= 0x80)
                return;
            // Only A to Z are lowered, by adding 32: "HEVC" becomes "hevc".
            m_chars[m_size++] = (u >= u'A' && u <= u'Z') ? char16_t(u + 32) : u;
        }
        m_valid = true;
    }
    bool isValid() const { return m_valid; }
    std::u16string_view view() const { return {m_chars, std::size_t(m_size)}; }

private:
    char16_t m_chars[16] = {};
    qsizetype m_size = 0;
    bool m_valid = false;
};

bool isAsciiDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

bool allAsciiDigits(std::u16string_view text)
{
    for (char16_t c : text) {
        if (!isAsciiDigit(c))
            return false;
    }
    // An empty text does not count as all digits, so a bare "p" or "x" fails.
    return !text.empty();
}

// "480p", "1080i", "1920x1080".
bool isResolution(std::u16string_view w)
{
    const std::size_t x = w.find(u'x');
    // With an x, both sides need 3 or 4 digits, so "1920x1080" passes. Without one, the word needs
    // 3 or 4 digits followed by p or i: "480p" has size 4 and "1080i" has size 5.
    if (x != std::u16string_view::npos)
        return x >= 3 && x <= 4 && allAsciiDigits(w.substr(0, x)) && w.size() - x - 1 >= 3 && w.size() - x - 1 <= 4
            && allAsciiDigits(w.substr(x + 1));
    return w.size() >= 4 && w.size() <= 5 && (w.back() == u'p' || w.back() == u'i')
        && allAsciiDigits(w.substr(0, w.size() - 1));
}

// "2.0", "5.1": audio channels, which only mean that after an audio codec.
bool isChannels(std::u16string_view w)
{
    // Exactly digit, dot, digit: "5.1" passes and "10.0" does not.
    return w.size() == 3 && isAsciiDigit(w[0]) && w[1] == u'.' && isAsciiDigit(w[2]);
}

bool isAudioBase(std::u16string_view base)
{
    const auto found = knownWords().find(base);
    return found != knownWords().end() && found->second == Tag::Audio;
}

// An audio codec with its channels or track count: "AAC2.0", "DDP5.1", "FLACx2".
bool isAudioWithChannels(std::u16string_view w)
{
    const std::size_t n = w.size();
    // For example, "ddp5.1" has n = 6; its last three characters "5.1" are channels and "ddp" is
    // an audio word, so the whole word is audio.
    if (n > 3 && isChannels(w.substr(n - 3)))
        return isAudioBase(w.substr(0, n - 3));
    // In "flacx2" the x sits at n - 2, so the base "flac" is looked up.
    if (n > 2 && w[n - 2] == u'x' && isAsciiDigit(w[n - 1]))
        return isAudioBase(w.substr(0, n - 2));
    return false;
}

// Whether a word's first character can begin a tag; most words of a title are turned away here, cheaply.
bool mayBeTag(QStringView word)
{
    // Built once from the first characters of the known words, plus the digits and the dot. The
    // table is indexed by ASCII code, so a non-ASCII first character is always turned away.
    static const auto firstChars = [] {
        std::array<bool, 128> chars{};
        for (const auto &known : knownWords())
            chars[known.first.front()] = true;
        for (char16_t c = u'0'; c <= u'9'; ++c) // resolutions
            chars[c] = true;
        chars[u'.'] = true; // ".mkv"
        return chars;
    }();
    // 16 matches LowerWord's capacity, so a longer word is rejected here before any copy is made.
    if (word.isEmpty() || word.size() > 16)
        return false;
    char16_t c = word.front().unicode();
    if (c >= u'A' && c <= u'Z')
        c = char16_t(c + 32);
    return c < 128 && firstChars[c];
}

Tag tagOf(QStringView word)
{
    if (!mayBeTag(word))
        return Tag::None;
    const LowerWord lower(word);
    if (!lower.isValid())
        return Tag::None;
    std::u16string_view w = lower.view();
    // A word with a leading dot is decided by the extension list alone, even when the rest of it
    // is a known word.
    if (w.size() > 1 && w.front() == u'.') // ".mkv" left inside a name
        return isFileExtension(w.substr(1)) ? Tag::Container : Tag::None;
    // Known words are tried before the patterns, so "x264" is a video codec and never reaches
    // isResolution.
    const auto found = knownWords().find(w);
    if (found != knownWords().end())
        return found->second;
    if (isResolution(w))
        return Tag::Resolution;
    if (isAudioWithChannels(w))
        return Tag::Audio;
    return Tag::None;
}

bool isSeparator(QStringView word)
{
    // A plain dash, an en dash, an em dash or a bar standing as a word of its own separates a
    // title from its episode.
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

bool startsWithNoCase(QStringView text, QLatin1String prefix)
{
    return text.startsWith(prefix, Qt::CaseInsensitive);
}

// Reads "07" or "07.5" at pos (at most maxDigits whole digits) and moves pos past it.
bool readDecimal(QStringView w, qsizetype &pos, double &value, QStringView &text, int maxDigits = 4)
{
    const qsizetype start = pos;
    qsizetype i = pos;
    double v = 0;
    // The loop lets the digit count reach maxDigits + 1 so that the check below rejects a longer
    // number instead of cutting it short. With the default of 4, "12345" reads five digits and
    // fails.
    while (i < w.size() && w[i].isDigit() && i - start <= maxDigits) {
        v = v * 10 + w[i].digitValue();
        ++i;
    }
    if (i == start || i - start > maxDigits)
        return false;
    // A fraction needs a digit right after the dot, so in "07." the dot is left unread. At most
    // two fraction digits are taken: "07.5" gives 7.5.
    if (i + 1 < w.size() && w[i] == u'.' && w[i + 1].isDigit()) {
        qsizetype j = i + 1;
        double scale = 0.1;
        while (j < w.size() && w[j].isDigit() && j - i <= 2) {
            v += w[j].digitValue() * scale;
            scale /= 10;
            ++j;
        }
        // A third fraction digit fails the whole number rather than leaving that digit behind.
        if (j < w.size() && w[j].isDigit())
            return false;
        i = j;
    }
    value = v;
    // The text keeps the number as written: "07" stays "07" while the value is 7.
    text = w.sliced(start, i - start);
    pos = i;
    return true;
}

// Reads "v2" at pos, if it is there.
int readVersion(QStringView w, qsizetype &pos)
{
    // Needs a v followed by at least one character. At most two digits are read, and a third digit
    // rejects the word: "v12" gives 12, "v123" gives 0. On failure pos is left unchanged.
    if (pos + 1 >= w.size() || (w[pos] != u'v' && w[pos] != u'V'))
        return 0;
    qsizetype i = pos + 1;
    int version = 0;
    while (i < w.size() && w[i].isDigit() && i - pos <= 2) {
        version = version * 10 + w[i].digitValue();
        ++i;
    }
    if (i == pos + 1 || (i < w.size() && w[i].isDigit()))
        return 0;
    pos = i;
    return version;
}

struct EpisodeWord
{
    ReleaseNumber number;
    int version = 0;
};

// Reads an episode number or range at pos to the end of the word: "07", "07v2", "07.5", "01-12", "01~12",
// "E01-E12".
bool readEpisode(QStringView w, qsizetype pos, EpisodeWord &out)
{
    QStringView firstText;
    QStringView lastText;
    double first = 0;
    double last = 0;
    // For example, "01-12v2" reads 1, then after the dash reads 12 and the v2 behind it, giving
    // first 1, last 12, text "01-12" and version 2.
    if (!readDecimal(w, pos, first, firstText))
        return false;
    int version = readVersion(w, pos);
    last = first;
    if (pos < w.size() && (w[pos] == u'-' || w[pos] == u'~')) {
        ++pos;
        if (pos < w.size() && (w[pos] == u'E' || w[pos] == u'e'))
            ++pos;
        // A range must rise: "12-01" or "05-05" fails the whole word.
        if (!readDecimal(w, pos, last, lastText) || last <= first)
            return false;
        version = std::max(version, readVersion(w, pos));
    }
    // Any character left over fails the word, so "07a" is not an episode.
    if (pos != w.size())
        return false;
    out.number.first = first;
    out.number.last = last;
    out.number.text = lastText.isEmpty() ? firstText.toString() : firstText + u'-' + lastText;
    out.version = version;
    return true;
}

bool isYear(QStringView w)
{
    // Only 19xx and 20xx count, so "1080" and "2160" are not years while "2010" is.
    return w.size() == 4 && (w.startsWith(u"19") || w.startsWith(u"20")) && w[2].isDigit() && w[3].isDigit();
}

// A number that stands for the episode only by its place in the name.
bool readPlainEpisode(QStringView w, EpisodeWord &out)
{
    // A year is refused first, so "2019" never reads as an episode.
    return !isYear(w) && readEpisode(w, 0, out);
}

// "E07", "EP07", "#07", "第07話".
bool readMarkedEpisode(QStringView w, EpisodeWord &out)
{
    // The first and last characters are cut off and the middle is read as a plain number; the
    // closing character may be any of three.
    if (w.size() > 2 && w.front() == u'\u7B2C') { // 第..話
        const QChar end = w.back();
        if (end == u'\u8A71' || end == u'\u8BDD' || end == u'\u96C6')
            return readEpisode(w.sliced(1, w.size() - 2), 0, out);
        return false;
    }
    // "ep" is tried before a lone "e", so "EP07" starts reading at index 2. A word such as
    // "Episode" fails here and is not retried from index 1.
    if (startsWithNoCase(w, QLatin1String("ep")))
        return readEpisode(w, 2, out);
    if (w.startsWith(u'e') || w.startsWith(u'E') || w.startsWith(u'#'))
        return readEpisode(w, 1, out);
    return false;
}

// "S02E05", "S1E07v2", "S01E01-E12".
bool readSeasonEpisode(QStringView w, int &season, EpisodeWord &out)
{
    // At most two season digits are read: "S02E05" gives season 2, while "S123E01" fails at its
    // third digit, which is not an E.
    if (w.size() < 4 || (w[0] != u's' && w[0] != u'S') || !w[1].isDigit())
        return false;
    qsizetype pos = 1;
    int s = 0;
    while (pos < w.size() && w[pos].isDigit() && pos <= 2)
        s = s * 10 + w[pos++].digitValue();
    if (pos >= w.size() || (w[pos] != u'e' && w[pos] != u'E'))
        return false;
    if (!readEpisode(w, pos + 1, out))
        return false;
    season = s;
    return true;
}

// "S2", "S02": a season written into a title.
int seasonWord(QStringView w)
{
    // Only "S" followed by one or two digits counts, so "S" alone and "Season" give 0, and so does
    // "S0".
    if (w.size() < 2 || w.size() > 3 || (w[0] != u's' && w[0] != u'S'))
        return 0;
    int season = 0;
    for (QChar c : w.sliced(1)) {
        if (!c.isDigit())
            return 0;
        season = season * 10 + c.digitValue();
    }
    return season;
}

int smallNumber(QStringView w)
{
    // One or two digits only. 0 also means none, so "0" and "00" are never taken as seasons.
    if (w.isEmpty() || w.size() > 2)
        return 0;
    int value = 0;
    for (QChar c : w) {
        if (!c.isDigit())
            return 0;
        value = value * 10 + c.digitValue();
    }
    return value;
}

// "2nd", "3rd", "Second": an ordinal before the word "Season".
int ordinalWord(QStringView w)
{
    static const QLatin1String words[] = {
        QLatin1String("first"), QLatin1String("second"),  QLatin1String("third"),
        QLatin1String("fourth"), QLatin1String("fifth"),  QLatin1String("sixth"),
        QLatin1String("seventh"), QLatin1String("eighth"), QLatin1String("ninth"),
        QLatin1String("tenth")};
    // Spelled ordinals are tried first. Otherwise a one- or two-digit number followed by st, nd,
    // rd or th counts: "2nd" gives 2, "12th" gives 12.
    for (int i = 0; i < 10; ++i) {
        if (w.compare(words[i], Qt::CaseInsensitive) == 0)
            return i + 1;
    }
    // At least three characters are needed, so a bare suffix such as "nd" gives 0.
    if (w.size() < 3)
        return 0;
    const QStringView suffix = w.last(2);
    if (suffix.compare(u"st", Qt::CaseInsensitive) != 0 && suffix.compare(u"nd", Qt::CaseInsensitive) != 0
        && suffix.compare(u"rd", Qt::CaseInsensitive) != 0 && suffix.compare(u"th", Qt::CaseInsensitive) != 0)
        return 0;
    return smallNumber(w.first(w.size() - 2));
}

bool isSeasonWord(QStringView w)
{
    return w.compare(u"season", Qt::CaseInsensitive) == 0;
}

// The season a series title names, in any of its forms; 0 when it names none.
int seasonInWords(const QVarLengthArray<QStringView, 32> &words)
{
    // The first match in word order wins. For example, in "Title 2nd Season" the word after "2nd"
    // is "Season", so 2 is returned; "Title Season 3" returns 3.
    for (qsizetype i = 0; i < words.size(); ++i) {
        if (const int season = seasonWord(words[i]))
            return season;
        if (i + 1 < words.size()) {
            if (isSeasonWord(words[i]) && smallNumber(words[i + 1]))
                return smallNumber(words[i + 1]);
            if (isSeasonWord(words[i + 1]) && ordinalWord(words[i]))
                return ordinalWord(words[i]);
        }
    }
    return 0;
}

// "Vol.2", "Vol2", "Vol.01-03"; "Vol", "Vol." and "Volume" take the next word's number.
bool readVolume(QStringView w, QStringView next, ReleaseNumber &volume, int &wordsUsed)
{
    EpisodeWord read;
    qsizetype pos = 0;
    // "Vol", "Vol." and "Volume" on their own take the next word, which must read as a number or
    // range; wordsUsed tells the caller to skip that word.
    if (w.compare(u"volume", Qt::CaseInsensitive) == 0 || w.compare(u"vol", Qt::CaseInsensitive) == 0
        || w.compare(u"vol.", Qt::CaseInsensitive) == 0) {
        if (!readEpisode(next, 0, read))
            return false;
        wordsUsed = 2;
    } else {
        // Otherwise the number is joined to the word: "Vol.2" skips "vol" and the dot, "Vol2"
        // skips only "vol", and "Volume2" fails.
        if (!startsWithNoCase(w, QLatin1String("vol")))
            return false;
        pos = 3;
        if (pos < w.size() && w[pos] == u'.')
            ++pos;
        if (!readEpisode(w, pos, read))
            return false;
        wordsUsed = 1;
    }
    volume = read.number;
    return true;
}

bool isEightHex(QStringView w)
{
    // Exactly eight hex digits in either case, the form a bracketed checksum such as "[1A2B3C4D]"
    // has.
    if (w.size() != 8)
        return false;
    for (QChar c : w) {
        const char16_t u = c.unicode();
        if (!isAsciiDigit(u) && !(u >= u'a' && u <= u'f') && !(u >= u'A' && u <= u'F'))
            return false;
    }
    return true;
}

char16_t closerOf(char16_t c)
{
    // Returns the closing partner of an opening bracket, or 0 when c opens none; callers test that
    // 0 as false.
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
    return c == u']' || c == u')' || c == u'}' || c == u'\u3011' || c == u'\u300D' || c == u'\u300F'
        || c == u'\uFF09' || c == u'\uFF3D';
}

using Words = QVarLengthArray<QStringView, 32>;

void splitOnBlanks(QStringView text, Words &words)
{
    qsizetype start = -1;
    // Running the index up to text.size() inclusive closes the last word without a separate step,
    // and runs of blanks make no empty words.
    for (qsizetype i = 0; i <= text.size(); ++i) {
        const bool blank = i == text.size() || text[i] == u' ';
        if (blank && start >= 0) {
            words.append(text.sliced(start, i - start));
            start = -1;
        } else if (!blank && start < 0) {
            start = i;
        }
    }
}

// In a name that has dots for blanks, the dots of "H.264", "AAC2.0" and "DDP5.1" still belong to their word.
bool joinsNextPiece(QStringView piece, QStringView next)
{
    // Only a piece that starts with a digit can be joined. "H" joins a following piece of at least
    // three characters that starts with "26". Otherwise a piece ending in a digit joins a
    // one-digit piece when the part before its last digit is an audio codec: "AAC2" and "0" become
    // "AAC2.0".
    if (next.isEmpty() || !next[0].isDigit())
        return false;
    if (piece.compare(u"h", Qt::CaseInsensitive) == 0)
        return next.size() >= 3 && next.startsWith(u"26");
    if (!piece.back().isDigit() || (next.size() > 1 && next[1].isDigit()))
        return false;
    const LowerWord lower(piece.first(piece.size() - 1));
    return lower.isValid() && isAudioBase(lower.view());
}

void splitOnDots(QStringView text, Words &words)
{
    Words pieces;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        // Blanks end a piece as well, and the empty pieces that doubled dots would make are
        // dropped.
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
            // The joined word is sliced again from the original text across the dot, so it stays
            // one view into that text.
            const qsizetype begin = word.data() - text.data();
            word = text.sliced(begin, pieces[i].data() + pieces[i].size() - word.data());
        }
        words.append(word);
    }
}

// What a bracket's content stands for. Unknown marks content that may be the group or a title;
// Ignored marks content that is read as nothing.
enum class BracketRole { Unknown, Ignored, Tags, Checksum, Episode, Version, Volume };

// Splits a bracket's text into words: blanks, commas and plus signs separate them.
void bracketWords(QStringView content, Words &words)
{
    qsizetype start = -1;
    for (qsizetype i = 0; i <= content.size(); ++i) {
        const bool blank = i == content.size() || content[i] == u' ' || content[i] == u',' || content[i] == u'+'
            || content[i] == u'|';
        if (blank && start >= 0) {
            words.append(content.sliced(start, i - start));
            start = -1;
        } else if (!blank && start < 0) {
            start = i;
        }
    }
}

// Whether a word is a tag, also one made of tags joined by dashes ("HEVC-10bit").
bool isTagWord(QStringView word)
{
    if (tagOf(word) != Tag::None)
        return true;
    if (!word.contains(u'-'))
        return false;
    qsizetype start = 0;
    // "HEVC-10bit" splits into "HEVC" and "10bit", which are both tags. An empty part, as with a
    // doubled or trailing dash, fails the word.
    for (qsizetype i = 0; i <= word.size(); ++i) {
        if (i == word.size() || word[i] == u'-') {
            if (i == start || tagOf(word.sliced(start, i - start)) == Tag::None)
                return false;
            start = i + 1;
        }
    }
    return true;
}

bool isEpisodeTail(QStringView w)
{
    qsizetype pos = 0;
    // The words allowed after an episode in the same bracket: end, fin, final, or a version such
    // as "v2", so "[07 END]" is still an episode.
    return w.compare(u"end", Qt::CaseInsensitive) == 0 || w.compare(u"fin", Qt::CaseInsensitive) == 0
        || w.compare(u"final", Qt::CaseInsensitive) == 0 || (readVersion(w, pos) && pos == w.size());
}

BracketRole roleOf(QStringView content)
{
    // The order of the checks matters: a year such as "[2019]" is ignored before it could read as
    // an episode, and "[v2]" is taken as a version before it is split into words.
    content = content.trimmed();
    if (content.isEmpty())
        return BracketRole::Ignored;
    if (isEightHex(content))
        return BracketRole::Checksum;
    if (isYear(content))
        return BracketRole::Ignored;
    qsizetype pos = 0;
    if (readVersion(content, pos) && pos == content.size())
        return BracketRole::Version;
    Words words;
    bracketWords(content, words);
    if (words.isEmpty())
        return BracketRole::Ignored;
    EpisodeWord episode;
    int season = 0;
    // Only the first word may hold the episode, and every later word must be a tail. "[01-12 END]"
    // is an episode; "[01 1080p]" falls through to the tag test and becomes Tags.
    if (readPlainEpisode(words[0], episode) || readMarkedEpisode(words[0], episode)
        || readSeasonEpisode(words[0], season, episode)) {
        bool rest = true;
        for (qsizetype i = 1; i < words.size() && rest; ++i)
            rest = isEpisodeTail(words[i]);
        if (rest)
            return BracketRole::Episode;
    }
    ReleaseNumber volume;
    int used = 0;
    if (readVolume(words[0], words.size() > 1 ? words[1] : QStringView(), volume, used))
        return BracketRole::Volume;
    // One tag word is enough to make the whole bracket Tags, even among unknown words.
    for (QStringView word : words) {
        if (isTagWord(word))
            return BracketRole::Tags;
    }
    return BracketRole::Unknown;
}

// Fills in the technical details a run of words gives; the first mention of each counts.
void applyTags(const Words &words, ReleaseName &release)
{
    // Each field keeps the first value written into it, so later mentions never overwrite it.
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
                // A dashed word made of tags is split and read part by part through a recursive
                // call, so "HEVC-10bit" sets both the codec and the depth.
                Words parts;
                for (QStringView part : word.split(u'-'))
                    parts.append(part);
                applyTags(parts, release);
            }
            // Any other word ends the chance of channels following a codec.
            audio = {};
            continue;
        }
        audio = {};
        switch (tag) {
        case Tag::Resolution: setOnce(release.resolution, word); break;
        case Tag::Video: setOnce(release.videoCodec, word); break;
        case Tag::Depth:
            // The depth comes from the word's digits alone: "10bit" and "Hi10P" both give 10.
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
            // Only the first audio codec is kept, and only that word is remembered, so a following
            // "2.0" can extend it.
            if (release.audioCodec.isEmpty()) {
                release.audioCodec = word.toString();
                audio = word;
            }
            break;
        case Tag::Source: setOnce(release.source, word); break;
        case Tag::Container:
            // The dot of ".mkv" is removed and the rest lowered. An extension that
            // strippedExtension already set is kept, because it is read first.
            if (release.extension.isEmpty())
                release.extension = word.toString().remove(u'.').toLower();
            break;
        case Tag::Batch: release.batch = true; break;
        case Tag::Other:
        case Tag::None: break;
        }
    }
}

bool isSeriesEnd(QStringView word, QStringView next, qsizetype wordIndex)
{
    EpisodeWord episode;
    int season = 0;
    // A season-episode word or a marked episode ends the series even as its first word. The other
    // tests apply only from the second word on, so a title that starts with "Vol" or "TV" keeps
    // that word.
    if (readSeasonEpisode(word, season, episode) || readMarkedEpisode(word, episode))
        return true;
    ReleaseNumber volume;
    int used = 0;
    if (wordIndex == 0)
        return false;
    if (readVolume(word, next, volume, used))
        return true;
    // "Episode", "Ep" or "Ep." ends the series only when the next word reads as a number.
    if ((word.compare(u"episode", Qt::CaseInsensitive) == 0 || word.compare(u"ep", Qt::CaseInsensitive) == 0
         || word.compare(u"ep.", Qt::CaseInsensitive) == 0)
        && readEpisode(next, 0, episode))
        return true;
    // Any tag word ends the series once it has a word, for example "1080p" or "TV".
    return isTagWord(word);
}

// Splits "H.264-GROUP" or "1080p-GROUP", the group a scene name ends with; "WEB-DL" and "01-12" stay whole.
bool splitSceneGroup(QStringView word, QStringView &rest, QStringView &group)
{
    // Uses the last dash, and a word that is itself a tag, such as "WEB-DL", is left whole.
    const qsizetype dash = word.lastIndexOf(u'-');
    if (dash <= 0 || dash + 1 >= word.size() || isTagWord(word))
        return false;
    const QStringView left = word.first(dash);
    const QStringView right = word.sliced(dash + 1);
    EpisodeWord episode;
    int season = 0;
    // The right side must not be a tag and must hold a letter or digit. The left side must be a
    // tag or a season-episode, so "x264-GRP" and "S01E02-GRP" split while "Title-05" and "01-12"
    // do not.
    if (isTagWord(right) || !hasLetterOrDigit(right))
        return false;
    if (!isTagWord(left) && !readSeasonEpisode(left, season, episode))
        return false;
    rest = left;
    group = right;
    return true;
}

void setEpisode(ReleaseName &release, const EpisodeWord &episode)
{
    release.episode = episode.number;
    // A version of 0 from the episode word leaves any version set earlier in place.
    if (episode.version)
        release.version = episode.version;
}

QString joined(const Words &words, qsizetype from, qsizetype to)
{
    // Leading and trailing words without a letter or digit, such as a lone "-", are dropped; those
    // in the middle are kept.
    while (from < to && !hasLetterOrDigit(words[from]))
        ++from;
    while (to > from && !hasLetterOrDigit(words[to - 1]))
        --to;
    QString text;
    for (qsizetype i = from; i < to; ++i) {
        if (i > from)
            text += u' ';
        text += words[i];
    }
    return text;
}

// Takes an episode written after a separator, "- 05", "- 07v2" or "- 01 ~ 12", looking from word `from` on.
// Returns the separator's place, or -1.
qsizetype separatedEpisode(const Words &words, qsizetype from, ReleaseName &release)
{
    EpisodeWord episode;
    // The separator needs a word after it. A year after a separator is not an episode, so "Title -
    // 2019" gives none.
    for (qsizetype k = from; k + 1 < words.size(); ++k) {
        if (!isSeparator(words[k]) || !readPlainEpisode(words[k + 1], episode))
            continue;
        qsizetype next = k + 2;
        // A "~" word after a single number turns it into a range only when the second number is
        // larger: "- 01 ~ 12" gives first 1, last 12 and text "01-12", using four words.
        if (next + 1 < words.size() && words[next] == u"~" && !episode.number.isRange()) {
            EpisodeWord last;
            if (readPlainEpisode(words[next + 1], last) && last.number.first > episode.number.first) {
                episode.number.last = last.number.first;
                episode.number.text += u'-' + last.number.text;
                next += 2;
            }
        }
        setEpisode(release, episode);
        // A version word standing right after the episode, as in "- 05 v2", sets the version.
        if (next < words.size()) {
            qsizetype pos = 0;
            const int version = readVersion(words[next], pos);
            if (version && pos == words[next].size())
                release.version = version;
        }
        return k;
    }
    return -1;
}

// Takes the episode from the series' own words: after a " - " ("86 - Eighty Six - 05"), attached by a dash
// ("Title-05"), or as the last number ("Title 05"). Returns how many words the series keeps.
qsizetype episodeFromSeriesWords(Words &words, ReleaseName &release)
{
    // Starting the search at word 1 means a separator that begins the words is never taken. The
    // separator's index is returned, so every word before it stays in the series.
    if (const qsizetype separator = separatedEpisode(words, 1, release); separator >= 0)
        return separator;
    EpisodeWord episode;
    if (words.size() < 1)
        return words.size();
    const QStringView last = words.back();
    const qsizetype dash = last.lastIndexOf(u'-');
    // The part before the dash must hold a letter or digit and must not end in a digit, and at
    // least two characters must follow the dash. So "Title-5" and "2-05" stay whole, while
    // "Title-05" leaves the last word as "Title".
    if (dash > 0 && hasLetterOrDigit(last.first(dash)) && !last.first(dash).back().isDigit()
        && last.size() - dash > 2 && readPlainEpisode(last.sliced(dash + 1), episode)) {
        setEpisode(release, episode);
        words.back() = last.first(dash);
        return words.size();
    }
    if (words.size() < 2)
        return words.size();
    // A lone number after the title needs two digits: "Steins;Gate 0" and "Title 2" name their series.
    qsizetype versionAt = -1;
    qsizetype at = words.size() - 1;
    qsizetype pos = 0;
    // A trailing version word, as in "Title 05 v2", is stepped over when at least two words come
    // before it, and is read back once the episode is found.
    if (readVersion(words[at], pos) && pos == words[at].size() && at >= 2) {
        versionAt = at;
        --at;
    }
    if (readPlainEpisode(words[at], episode)
        && (episode.number.text.size() >= 2 || episode.version || episode.number.isRange())) {
        setEpisode(release, episode);
        if (versionAt >= 0) {
            pos = 0;
            release.version = readVersion(words[versionAt], pos);
        }
        // Returning at cuts the episode word, and any version word after it, from the series.
        return at;
    }
    return words.size();
}

// One piece of the name in its order: either a word, or a bracket's trimmed content together with
// the role roleOf gave it.
struct Item
{
    QStringView text;
    bool bracket = false;
    BracketRole role = BracketRole::Unknown;
};

using Items = QVarLengthArray<Item, 48>;

bool isBlankLike(QChar c)
{
    // ASCII controls, the space, the underscore and DEL count as blanks. Beyond ASCII, Unicode
    // spaces and control or format characters do.
    const char16_t u = c.unicode();
    if (u < 0x80)
        return u <= u' ' || u == u'_' || u == 0x7f;
    return c.isSpace() || c.category() == QChar::Other_Control || c.category() == QChar::Other_Format;
}

// The name with every blank-like character a plain blank, split into the texts between brackets and the
// brackets' contents; a bracket without a partner is a blank too.
QString cleanedName(QStringView name, Items &items)
{
    QString text = name.toString();
    QChar *chars = text.data();
    const qsizetype n = text.size();
    // For an opener, closeAt holds the index of its partner; a matched closer holds -2, and every
    // other character holds -1.
    QVarLengthArray<qsizetype, 256> closeAt(n);
    QVarLengthArray<qsizetype, 16> open;
    for (qsizetype i = 0; i < n; ++i) {
        closeAt[i] = -1;
        if (isBlankLike(chars[i])) {
            chars[i] = u' ';
            continue;
        }
        const char16_t c = chars[i].unicode();
        // Openers are pushed on a stack. A closer pairs only when the innermost open bracket is
        // its partner; otherwise it becomes a blank.
        if (closerOf(c)) {
            open.append(i);
        } else if (isCloser(c)) {
            if (!open.isEmpty() && closerOf(chars[open.back()].unicode()) == c) {
                closeAt[open.back()] = i;
                closeAt[i] = -2;
                open.removeLast();
            } else {
                chars[i] = u' ';
            }
        }
    }
    // Openers still unmatched at the end become blanks too.
    for (qsizetype i : open)
        chars[i] = u' ';

    const QStringView all(text);
    qsizetype start = 0;
    for (qsizetype i = 0; i < n;) {
        // Only the outermost pairs become items, because the scan jumps past each pair's closer; a
        // nested bracket stays inside its parent's content. For example, "[A] B (C)" gives the
        // bracket "A", the text " B " and the bracket "C".
        if (closeAt[i] >= 0) {
            if (i > start)
                items.append({all.sliced(start, i - start)});
            items.append({all.sliced(i + 1, closeAt[i] - i - 1).trimmed(), true});
            i = closeAt[i] + 1;
            start = i;
        } else {
            ++i;
        }
    }
    if (n > start)
        items.append({all.sliced(start)});
    // The string is returned so that the caller keeps alive the buffer every item views.
    return text;
}

QStringView strippedExtension(QStringView name, QString &extension)
{
    QStringView rest = name.trimmed();
    // Two rounds, so "name.mkv.torrent" loses ".torrent" and then ".mkv". ".torrent" is removed
    // only in the first round, and the dot must lie within the last eight characters.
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
        // The extension is stored in lower case and without its dot.
        extension = QString::fromUtf16(lower.view().data(), qsizetype(lower.view().size()));
        rest.truncate(dot);
        break;
    }
    return rest;
}

// One list of words and brackets in name order. Dots stand for blanks when the words outside brackets have no
// blank between them.
Items nameParts(const Items &items)
{
    // A single blank in any non-bracket text makes every text split on blanks. Only names with no
    // blank at all, such as "Title.S01E02.1080p", are split on dots.
    bool blanks = false;
    for (const Item &item : items) {
        if (!item.bracket && item.text.trimmed().contains(u' '))
            blanks = true;
    }
    Items parts;
    for (const Item &item : items) {
        if (item.bracket) {
            parts.append({item.text, true, roleOf(item.text)});
            continue;
        }
        Words words;
        if (blanks)
            splitOnBlanks(item.text, words);
        else
            splitOnDots(item.text.trimmed(), words);
        for (QStringView word : words)
            parts.append({word});
    }
    return parts;
}

// The group of a leading bracket or of a scene name's "-GROUP"; returns where the rest of the name begins.
qsizetype takeGroup(Items &parts, ReleaseName &release)
{
    // A leading bracket with the Unknown role is the group, and the series starts after it.
    // Otherwise only the last non-bracket word is checked for a scene "-GROUP" and shortened in
    // place; 0 means the group used no part.
    if (!parts.isEmpty() && parts[0].bracket && parts[0].role == BracketRole::Unknown) {
        release.group = parts[0].text.toString();
        return 1;
    }
    for (qsizetype i = parts.size() - 1; i >= 0; --i) {
        if (parts[i].bracket)
            continue;
        QStringView rest;
        QStringView group;
        if (splitSceneGroup(parts[i].text, rest, group)) {
            release.group = group.toString();
            parts[i].text = rest;
        }
        break;
    }
    return 0;
}

// Splits the words into the series' and those after it: the series runs to the first word or bracket that says
// something else.
void splitSeries(const Items &parts, qsizetype first, Words &series, Words &after)
{
    bool ended = false;
    for (qsizetype i = first; i < parts.size(); ++i) {
        const Item &part = parts[i];
        if (part.bracket) {
            // A bracket of details ends the series, once there is one: "(Hi10) Title - 05" begins with one.
            if (part.role != BracketRole::Unknown && part.role != BracketRole::Ignored && !series.isEmpty())
                ended = true;
            continue;
        }
        if (!ended) {
            QStringView next;
            // next is the following non-bracket word, so a marker such as "Vol" can take its
            // number across a bracket between them.
            for (qsizetype j = i + 1; j < parts.size() && next.isEmpty(); ++j) {
                if (!parts[j].bracket)
                    next = parts[j].text;
            }
            // series.size() is passed as the word index, so the tests kept for later words apply
            // once the series has a word. Once the series has ended, every later word goes to
            // after.
            ended = isSeriesEnd(part.text, next, series.size());
        }
        (ended ? after : series).append(part.text);
    }
}

bool isEpisodeWord(QStringView w)
{
    return w.compare(u"episode", Qt::CaseInsensitive) == 0 || w.compare(u"ep", Qt::CaseInsensitive) == 0
        || w.compare(u"ep.", Qt::CaseInsensitive) == 0;
}

// What follows the series: an episode marker, a volume, a version and the technical details.
void readAfterSeries(const Words &after, ReleaseName &release)
{
    for (qsizetype i = 0; i < after.size(); ++i) {
        const QStringView next = i + 1 < after.size() ? after[i + 1] : QStringView();
        EpisodeWord episode;
        int season = 0;
        int used = 0;
        // Each episode form is tried only while no episode is set, so the first one in word order
        // wins.
        if (release.episode.isEmpty() && readSeasonEpisode(after[i], season, episode)) {
            setEpisode(release, episode);
            release.season = season;
        } else if (release.episode.isEmpty() && readMarkedEpisode(after[i], episode)) {
            setEpisode(release, episode);
        } else if (release.episode.isEmpty() && isEpisodeWord(after[i]) && readEpisode(next, 0, episode)) {
            setEpisode(release, episode);
            ++i;
        } else if (release.volume.isEmpty() && readVolume(after[i], next, release.volume, used)) {
            // Skips the number word that a spaced "Vol 2" used.
            i += used - 1;
        } else if (!release.episode.isEmpty() && release.version == 0) {
            qsizetype pos = 0;
            const int version = readVersion(after[i], pos);
            if (version && pos == after[i].size())
                release.version = version;
        }
    }
    // Tags are read over all the words after the series in a second pass, independent of the
    // episode reading above.
    applyTags(after, release);
}

// What the brackets say, where the words have not said it already.
void readBrackets(const Items &parts, qsizetype first, ReleaseName &release)
{
    for (qsizetype i = first; i < parts.size(); ++i) {
        const Item &part = parts[i];
        if (!part.bracket)
            continue;
        Words words;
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
                // The same three readers that gave the bracket its Episode role in roleOf are
                // tried again on the same first word.
                if (readSeasonEpisode(words[0], season, episode))
                    release.season = season;
                else if (!readPlainEpisode(words[0], episode))
                    readMarkedEpisode(words[0], episode);
                setEpisode(release, episode);
                // A version word anywhere in the bracket, as in "[07 v2]", sets the version.
                for (QStringView word : words) {
                    qsizetype pos = 0;
                    if (const int version = readVersion(word, pos); version && pos == word.size())
                        release.version = version;
                }
            }
            break;
        case BracketRole::Version:
            if (release.version == 0) {
                qsizetype pos = 0;
                release.version = readVersion(part.text, pos);
            }
            break;
        case BracketRole::Volume:
            if (release.volume.isEmpty()) {
                int used = 0;
                readVolume(words[0], words.size() > 1 ? words[1] : QStringView(), release.volume, used);
            }
            break;
        // Tag brackets fill only the fields still empty, since applyTags keeps first values.
        case BracketRole::Tags: applyTags(words, release); break;
        case BracketRole::Unknown:
        case BracketRole::Ignored: break;
        }
    }
}

}

ReleaseName parseReleaseName(const QString &name)
{
    ReleaseName release;
    // The extension comes off before brackets are found, so a closing bracket before ".mkv" still
    // finds its partner.
    const QStringView stem = strippedExtension(name, release.extension);
    Items items;
    const QString text = cleanedName(stem, items); // every part below is a view into it
    Items parts = nameParts(items);
    // first is where the series may start: 1 after a group bracket, otherwise 0.
    const qsizetype first = takeGroup(parts, release);

    Words series;
    Words after;
    splitSeries(parts, first, series, after);
    readAfterSeries(after, release);
    qsizetype seriesEnd = series.size();
    // The series' own tail is searched only when the words after the series gave no episode;
    // seriesEnd then drops the words that were taken.
    if (release.episode.isEmpty())
        seriesEnd = episodeFromSeriesWords(series, release);
    if (release.episode.isEmpty()) // "Title (TV) - 05": the episode follows a bracket of details
        separatedEpisode(after, 0, release);
    // Brackets are read last, so the words take precedence for the episode, version, volume and
    // tags.
    readBrackets(parts, first, release);

    release.series = joined(series, 0, seriesEnd);
    if (release.series.isEmpty()) {
        // Names made of brackets only keep the series in the first one that is not the group.
        for (qsizetype i = first; i < parts.size(); ++i) {
            if (parts[i].bracket && parts[i].role == BracketRole::Unknown) {
                release.series = parts[i].text.toString();
                break;
            }
        }
    }
    // A season from an "S01E02" word wins. Otherwise the series text is searched: "Title 2nd
    // Season" gives 2, and the words stay in the series.
    if (release.season == 0) {
        Words seriesWords;
        splitOnBlanks(release.series, seriesWords);
        release.season = seasonInWords(seriesWords);
    }
    return release;
}

QString normalisedSeriesTitle(const QString &series)
{
    // NFKD splits accented letters into a base letter plus combining marks and turns compatibility
    // forms, such as full-width letters, into plain ones before the case folding.
    const QString folded = series.normalized(QString::NormalizationForm_KD).toCaseFolded();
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
        // A surrogate pair is joined so that the letter and script tests see the whole code point,
        // while unit keeps both halves for appending.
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
        // Combining marks after a Latin letter are dropped, so "é" and "e" give the same word;
        // after letters of other scripts they are kept.
        if (QChar::isMark(c)) {
            if (!afterLatin && !word.isEmpty()) // the marks of other scripts tell letters apart
                word += unit;
            continue;
        }
        // Any other character ends the word. "&" also adds the word "and", so "A & B" and "A and
        // B" agree.
        endWord();
        if (c == U'&')
            words.append(QStringLiteral("and"));
    }
    endWord();

    QString key;
    for (qsizetype i = 0; i < words.size(); ++i) {
        // Season phrases become one token: "s2", "season 2" and "2nd season" all give "season2",
        // while season 1 phrases are dropped. The words are joined without blanks, so "Title
        // Season 2" gives "titleseason2".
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
    // The season is appended when the key does not already contain it: the series "Title" with
    // season 2 gives "titleseason2". An empty key stays empty.
    if (release.season > 1 && !key.isEmpty()) {
        const QString season = QStringLiteral("season") + QString::number(release.season);
        if (!key.contains(season))
            key += season;
    }
    return key;
}
