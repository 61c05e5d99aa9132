/*
 * Recognizes the words a release name is made of: technical tags, resolutions, audio codecs with
 * channels, Chinese and Japanese subtitle or season notes, episode words and the markers of
 * extras. Known tags sit in one open-addressed WordTable built on first use, and every lookup goes
 * through LowerWord, which lowers a word that is ASCII only. tagOf and tagWeight first ask
 * mayBeTag, a table of first characters and lengths built from the same words. Only then do they
 * lower the word and try, in order, the table, the resolution patterns and an audio codec with
 * channels. extraMarker filters on the first two letters before it reads a marker and its glued
 * number.
 */
#include "releasewords.h"

#include "releasenumbers.h"

#include <QChar>
#include <QString>
#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace ReleaseParse {

namespace {

// A known word: its tag, and whether it is also a common word of titles.
struct KnownWord
{
    // Not explicit, so a braced entry such as {u"x264", Tag::Video} converts straight to a
    // KnownWord; weak starts false.
    KnownWord(Tag known = Tag::None)
        : tag(known)
    {
    }
    Tag tag;
    // Set only by the loop in knownWords, after the table is built.
    bool weak = false;
};

// Every word of a name is looked up, most of them in vain: an open-addressed table of a few hundred short
// words, probed in place with a plain FNV-1a hash, answers without following a node per word.
class WordTable
{
public:
    // Each word goes into the first free slot its probe meets, or back into its own slot if it is
    // listed twice. Probing always ends at an empty slot because the words fill only part of the
    // 1024 slots.
    WordTable(std::initializer_list<std::pair<std::u16string_view, KnownWord>> words)
    {
        for (const auto &[word, known] : words) {
            Slot &slot = m_slots[freeSlotFor(word)];
            slot.word = word;
            slot.known = known;
            // Keeps the words in list order for mayBeTag, which builds its shape table from them.
            m_words.push_back(word);
        }
    }
    // Linear probing from the hashed slot; a slot whose word is empty was never used, so reaching
    // one means the word is absent. Only exact matches count, so callers must pass the word
    // already lowered.
    const KnownWord *find(std::u16string_view word) const
    {
        for (std::size_t i = hash(word) & kMask;; i = (i + 1) & kMask) {
            const Slot &slot = m_slots[i];
            if (slot.word.empty())
                return nullptr;
            if (slot.word == word)
                return &slot.known;
        }
    }
    // Used only to change the entry of a word already inserted; the assertion checks in debug
    // builds that the probe found that word and not an empty slot.
    KnownWord &at(std::u16string_view word)
    {
        Slot &slot = m_slots[freeSlotFor(word)];
        Q_ASSERT(slot.word == word);
        return slot.known;
    }
    const std::vector<std::u16string_view> &words() const { return m_words; }

private:
    static constexpr std::size_t kSlots = 1024; // a quarter full: probes stay short
    static constexpr std::size_t kMask = kSlots - 1;
    struct Slot
    {
        std::u16string_view word;
        KnownWord known;
    };
    static std::size_t hash(std::u16string_view word)
    {
        // FNV-1a over 16-bit code units, wrapping at 32 bits; only the low ten bits, through
        // kMask, choose the slot.
        std::uint32_t hash = 2166136261u;
        for (char16_t c : word)
            hash = (hash ^ c) * 16777619u;
        return hash;
    }
    // The slot holding the word, or the empty one where it goes.
    std::size_t freeSlotFor(std::u16string_view word) const
    {
        std::size_t i = hash(word) & kMask;
        while (!m_slots[i].word.empty() && m_slots[i].word != word)
            i = (i + 1) & kMask;
        return i;
    }
    // Value-initialized, so every slot starts with an empty word, which is what find and
    // freeSlotFor stop at.
    std::array<Slot, kSlots> m_slots{};
    std::vector<std::u16string_view> m_words;
};

// Words that mark a release's technical details, in lower case. A word of a title that is also here ("TV",
// "Complete") only ends the series title when it does not begin it.
const WordTable &knownWords()
{
    // A function-local static: the table and its weak marks are built once, on the first call.
    static const WordTable words = [] {
        WordTable table = {
        // video codecs
        {u"x264", Tag::Video}, {u"x265", Tag::Video}, {u"h264", Tag::Video}, {u"h265", Tag::Video},
        {u"h.264", Tag::Video}, {u"h.265", Tag::Video}, {u"h.266", Tag::Video}, {u"hevc", Tag::Video},
        {u"avc", Tag::Video}, {u"av1", Tag::Video}, {u"vp9", Tag::Video}, {u"xvid", Tag::Video},
        {u"divx", Tag::Video}, {u"h.264-avc", Tag::Video},
        // bit depths
        {u"10bit", Tag::Depth}, {u"10-bit", Tag::Depth}, {u"10bits", Tag::Depth}, {u"8bit", Tag::Depth},
        {u"8-bit", Tag::Depth}, {u"12bit", Tag::Depth}, {u"hi10", Tag::Depth}, {u"hi10p", Tag::Depth},
        // audio codecs
        {u"aac", Tag::Audio}, {u"aac-lc", Tag::Audio}, {u"he-aac", Tag::Audio}, {u"flac", Tag::Audio},
        {u"opus", Tag::Audio}, {u"ac3", Tag::Audio}, {u"ac-3", Tag::Audio}, {u"eac3", Tag::Audio},
        {u"e-ac-3", Tag::Audio}, {u"eac-3", Tag::Audio}, {u"dd", Tag::Audio}, {u"dd+", Tag::Audio},
        {u"ddp", Tag::Audio}, {u"dts", Tag::Audio}, {u"dts-hd", Tag::Audio}, {u"dts-hdma", Tag::Audio},
        {u"truehd", Tag::Audio}, {u"mp3", Tag::Audio}, {u"vorbis", Tag::Audio}, {u"pcm", Tag::Audio},
        {u"lpcm", Tag::Audio},
        // sources
        {u"web", Tag::Source}, {u"web-dl", Tag::Source}, {u"webdl", Tag::Source}, {u"webrip", Tag::Source},
        {u"web-rip", Tag::Source}, {u"bd", Tag::Source}, {u"bdrip", Tag::Source}, {u"bd-rip", Tag::Source},
        {u"bluray", Tag::Source}, {u"blu-ray", Tag::Source}, {u"bdmv", Tag::Source}, {u"bdremux", Tag::Source},
        {u"remux", Tag::Source}, {u"dvd", Tag::Source}, {u"dvdrip", Tag::Source}, {u"dvd-rip", Tag::Source},
        {u"dvd5", Tag::Source}, {u"dvd9", Tag::Source}, {u"r2dvd", Tag::Source}, {u"r1dvd", Tag::Source},
        {u"hdtv", Tag::Source}, {u"tv", Tag::Source}, {u"tvrip", Tag::Source}, {u"dtv", Tag::Source},
        {u"vhs", Tag::Source}, {u"vhsrip", Tag::Source}, {u"ld", Tag::Source}, {u"ldrip", Tag::Source},
        // streaming services a release was taken from
        {u"cr", Tag::Other}, {u"nf", Tag::Other}, {u"amzn", Tag::Other}, {u"dsnp", Tag::Other},
        {u"hidive", Tag::Other}, {u"baha", Tag::Other}, {u"b-global", Tag::Other}, {u"viutv", Tag::Other},
        {u"adn", Tag::Other}, {u"abema", Tag::Other},
        // resolutions that are words
        {u"4k", Tag::Resolution}, {u"2160p", Tag::Resolution}, {u"hd", Tag::Resolution},
        {u"fhd", Tag::Resolution}, {u"uhd", Tag::Resolution}, {u"sd", Tag::Resolution},
        // containers
        {u"mkv", Tag::Container}, {u"mp4", Tag::Container}, {u"avi", Tag::Container}, {u"m4v", Tag::Container},
        {u"webm", Tag::Container}, {u"ts", Tag::Container}, {u"m2ts", Tag::Container}, {u"wmv", Tag::Container},
        {u"ogm", Tag::Container}, {u"mov", Tag::Container}, {u"rmvb", Tag::Container},
        // batches
        {u"batch", Tag::Batch}, {u"complete", Tag::Batch},
        // languages and subtitles
        {u"eng", Tag::Language}, {u"english", Tag::Language}, {u"jap", Tag::Language}, {u"jpn", Tag::Language},
        {u"japanese", Tag::Language}, {u"chs", Tag::Language}, {u"cht", Tag::Language}, {u"gb", Tag::Language},
        {u"big5", Tag::Language}, {u"sc", Tag::Language}, {u"tc", Tag::Language}, {u"esp", Tag::Language},
        {u"spa", Tag::Language}, {u"fre", Tag::Language}, {u"fra", Tag::Language}, {u"ger", Tag::Language},
        {u"rus", Tag::Language}, {u"kor", Tag::Language}, {u"vostfr", Tag::Language}, {u"dual-audio", Tag::Language},
        {u"dual", Tag::Language}, {u"multi-audio", Tag::Language}, {u"multi-sub", Tag::Language},
        {u"multi-subs", Tag::Language}, {u"multisub", Tag::Language}, {u"multisubs", Tag::Language},
        {u"msubs", Tag::Language}, {u"subbed", Tag::Language}, {u"dubbed", Tag::Language},
        {u"softsub", Tag::Language}, {u"hardsub", Tag::Language}, {u"raw", Tag::Language},
        {u"subtitle", Tag::Language}, {u"subtitles", Tag::Language}, {u"eng-sub", Tag::Language},
        // other details
        {u"hdr", Tag::Other}, {u"hdr10", Tag::Other}, {u"uncensored", Tag::Other}, {u"uncen", Tag::Other},
        {u"remastered", Tag::Other},
        };
        // Tags that are also common words of titles: they end a series only inside brackets or after the
        // episode.
        for (std::u16string_view weak : {u"tv", u"hd", u"sd", u"dual", u"raw", u"ld", u"sc", u"tc", u"english",
                                         u"japanese", u"subtitle", u"subtitles", u"remastered", u"cr", u"nf",
                                         u"adn", u"baha", u"abema", u"hidive", u"amzn", u"dsnp", u"viutv"})
            table.at(weak).weak = true;
        // table.at asserts that each weak word above is also one of the tags listed.
        return table;
    }();
    return words;
}

// Expects a word already in lower case; a word missing from the table is not weak.
bool isWeakLower(std::u16string_view w)
{
    const KnownWord *found = knownWords().find(w);
    return found && found->weak;
}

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
    // An empty text is not digits, so a bare "p" or "x" never passes isResolution.
    return !text.empty();
}

// "480p", "1080i", "1920x1080", "1280×720".
bool isResolution(std::u16string_view w)
{
    // "1920x1080": x sits at 4, with four digits on each side, so it is a resolution. With no x,
    // "480p" (size 4, ends in p, "480" all digits) is one too. Callers pass lowered words, so
    // "1080P" matches as well.
    const std::size_t x = w.find(u'x');
    if (x != std::u16string_view::npos)
        return x >= 3 && x <= 4 && allAsciiDigits(w.substr(0, x)) && w.size() - x - 1 >= 3 && w.size() - x - 1 <= 4
            && allAsciiDigits(w.substr(x + 1));
    return w.size() >= 4 && w.size() <= 5 && (w.back() == u'p' || w.back() == u'i')
        && allAsciiDigits(w.substr(0, w.size() - 1));
}

// An audio codec with its channels or track count: "AAC2.0", "DDP5.1", "FLACx2".
bool isAudioWithChannels(std::u16string_view w)
{
    // "ddp5.1": n is 6, the last three "5.1" are channels, and the base "ddp" is an audio tag.
    // "flacx2": w[4] is 'x', w[5] a digit, and the base "flac" is audio.
    const std::size_t n = w.size();
    if (n > 3 && isChannels(w.substr(n - 3)))
        return isAudioBase(w.substr(0, n - 3));
    if (n > 2 && w[n - 2] == u'x' && isAsciiDigit(w[n - 1]))
        return isAudioBase(w.substr(0, n - 2));
    return false;
}

// Whether a word can be a tag by its first character and its length; most words of a title are turned away
// here, cheaply. A number may begin a resolution of any length, an audio codec may have channels glued on
// ("AAC2.0", "FLACx2").
bool mayBeTag(QStringView word)
{
    // shapes[c][n] is true when some known word begins with c and has n characters. An audio word
    // also marks n+2 and n+3 for "x2" and "5.1", capped at 16. Digits and '.' allow every length,
    // for resolutions and ".mkv".
    constexpr qsizetype kLongest = 16;
    static const auto shapes = [] {
        std::array<std::array<bool, kLongest + 1>, 128> known{};
        for (std::u16string_view word : knownWords().words()) {
            auto &lengths = known[word.front()];
            lengths[word.size()] = true;
            if (knownWords().find(word)->tag == Tag::Audio) {
                for (std::size_t extra : {2, 3})
                    lengths[std::min<std::size_t>(word.size() + extra, kLongest)] = true;
            }
        }
        for (char16_t c = u'0'; c <= u'9'; ++c)
            known[c].fill(true);
        known[u'.'].fill(true); // ".mkv"
        return known;
    }();
    // Words longer than 16 characters never pass, whatever they hold.
    if (word.isEmpty() || word.size() > kLongest)
        return false;
    char16_t c = word.front().unicode();
    // Only ASCII capitals are folded. A first character at or above 128 is turned away, since
    // every known word is ASCII.
    if (c >= u'A' && c <= u'Z')
        c = char16_t(c + 32);
    return c < 128 && shapes[c][word.size()];
}

// Chinese and Japanese words of subtitle, language and season notes.
constexpr std::u16string_view kCjkTags[] = {
    u"\u7B80\u4F53", u"\u7E41\u4F53", u"\u7E41\u9AD4", u"\u7B80\u7E41", u"\u7E41\u7B80", u"\u7B80\u65E5",
    u"\u7E41\u65E5", u"\u7B80\u4E2D", u"\u7E41\u4E2D", u"\u4E2D\u5B57", u"\u5B57\u5E55", u"\u5185\u5C01",
    u"\u5185\u5D4C", u"\u5916\u6302", u"\u53CC\u8BED", u"\u65B0\u756A", u"\u5408\u96C6", u"\u6708\u756A",
    u"\u65E5\u8A9E", u"\u65E5\u8BED",
};

}

// Lowers into a fixed buffer. The word stays invalid, with m_valid false, when it is longer than
// the buffer or holds any character at or above 0x80, so callers check isValid before view.
LowerWord::LowerWord(QStringView word)
{
    if (word.size() > qsizetype(sizeof(m_chars) / sizeof(m_chars[0])))
        return;
    for (QChar c : word) {
        const char16_t u = c.unicode();
        if (u >= 0x80)
            return;
        m_chars[m_size++] = asciiLower(u);
    }
    m_valid = true;
}

// Takes the extension in lower case without its dot and compares it with each listed extension in
// turn.
bool isFileExtension(std::u16string_view word)
{
    static const std::u16string_view extensions[] = {u"mkv", u"mp4", u"avi", u"m4v", u"webm", u"ts", u"m2ts",
                                                     u"wmv", u"flv", u"ogm", u"mov", u"rmvb", u"mpg", u"iso",
                                                     u"ass", u"srt", u"zip", u"rar", u"7z"};
    for (std::u16string_view extension : extensions) {
        if (word == extension)
            return true;
    }
    return false;
}

bool isChannels(std::u16string_view w)
{
    // Exactly digit, dot, digit: "5.1" and "2.0", not "7.1.2".
    return w.size() == 3 && isAsciiDigit(w[0]) && w[1] == u'.' && isAsciiDigit(w[2]);
}

bool isAudioBase(std::u16string_view base)
{
    // The table is lower case, so "aac" is an audio base and "AAC" is not.
    const KnownWord *found = knownWords().find(base);
    return found && found->tag == Tag::Audio;
}

namespace {

// Checks are tried in this order: a dotted extension, the table, a resolution, then audio with
// channels. *weak is written only for a table hit, so callers start it false.
Tag tagOfLower(std::u16string_view w, bool *weak = nullptr)
{
    if (w.size() > 1 && w.front() == u'.') // ".mkv" left inside a name
        return isFileExtension(w.substr(1)) ? Tag::Container : Tag::None;
    if (const KnownWord *found = knownWords().find(w)) {
        if (weak)
            *weak = found->weak;
        return found->tag;
    }
    if (isResolution(w))
        return Tag::Resolution;
    if (isAudioWithChannels(w))
        return Tag::Audio;
    return Tag::None;
}

// "HEVC-10bit": tags joined by dashes.
bool isDashedTags(QStringView word)
{
    // Every piece between dashes must be a tag on its own, so an empty piece from a leading,
    // trailing or doubled dash fails. "HEVC-10bit" splits into "HEVC" (video) and "10bit" (depth)
    // and passes.
    if (word.size() < 3 || word.size() > 40 || std::find(word.begin(), word.end(), u'-') == word.end())
        return false;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= word.size(); ++i) {
        if (i == word.size() || word[i] == u'-') {
            if (i == start || tagOf(word.sliced(start, i - start)) == Tag::None)
                return false;
            start = i + 1;
        }
    }
    return true;
}

}

// The shape test comes first so that most title words are turned away before any lowering or
// hashing.
Tag tagOf(QStringView word)
{
    if (!mayBeTag(word))
        return Tag::None;
    const LowerWord lower(word);
    return lower.isValid() ? tagOfLower(lower.view()) : Tag::None;
}

bool isTagWord(QStringView word)
{
    // A word listed whole, as "web-dl" is, is found by tagOf before the dashed test.
    return tagOf(word) != Tag::None || isDashedTags(word);
}

// Only a table entry can be weak. A resolution, audio with channels or dashed tags is strong. "TV"
// gives Weak, "x264" Strong and "HEVC-10bit" Strong through isDashedTags.
TagWeight tagWeight(QStringView word)
{
    if (mayBeTag(word)) {
        const LowerWord lower(word);
        bool weak = false;
        if (lower.isValid() && tagOfLower(lower.view(), &weak) != Tag::None)
            return weak ? TagWeight::Weak : TagWeight::Strong;
    }
    return isDashedTags(word) ? TagWeight::Strong : TagWeight::None;
}

bool isBareResolution(QStringView word)
{
    // Only these exact digit strings: "1080" is a bare resolution and "1081" is not.
    if (word.size() < 3 || word.size() > 4 || !word.front().isDigit())
        return false;
    return word == u"480" || word == u"540" || word == u"576" || word == u"720" || word == u"1080"
        || word == u"2160";
}

bool isWeakTag(QStringView word)
{
    const qsizetype n = word.size();
    // The weak words run from two letters ("tv") to ten ("remastered"), so other lengths are
    // turned away before lowering.
    if (n < 2 || n > 10)
        return false;
    const LowerWord lower(word);
    return lower.isValid() && isWeakLower(lower.view());
}

// Returns true only when a listed note starts at some character at or above 0x3000 and none of the
// three characters that mark a group's name appears anywhere in the text. A mark met before any
// note returns at once; the check after the loop covers marks that come later.
bool holdsCjkTag(QStringView text)
{
    bool tagged = false;
    for (qsizetype i = 0; i < text.size() && !tagged; ++i) {
        const char16_t c = text[i].unicode();
        if (c < 0x3000)
            continue;
        // "XX字幕组" is a group's name, not a note on its subtitles.
        if (c == u'\u7EC4' || c == u'\u7D44' || c == u'\u793E')
            return false;
        for (std::u16string_view tag : kCjkTags) {
            if (tag.front() == c && text.sliced(i).startsWith(QStringView(tag.data(), qsizetype(tag.size())))) {
                tagged = true;
                break;
            }
        }
    }
    // A group's name may follow its note: look on for the mark of one.
    if (tagged)
        tagged = !text.contains(u'\u7EC4') && !text.contains(u'\u7D44') && !text.contains(u'\u793E');
    return tagged;
}

bool isSeasonAnnouncement(QStringView text)
{
    // The at-least-one-CJK-character test is a quick rejection for Latin texts before the two
    // substring searches.
    if (text.size() < 2 || !std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() >= 0x3000; }))
        return false;
    return text.contains(u"\u65B0\u756A") || text.contains(u"\u6708\u756A"); // 新番, 月番
}

bool isEpisodeWord(QStringView w)
{
    // The first letter and the length, 2 to 8, reject most words before the case-blind
    // comparisons.
    if (w.size() < 2 || w.size() > 8 || (w[0] != u'e' && w[0] != u'E'))
        return false;
    return sameWordNoCase(w, u"episode") || sameWordNoCase(w, u"ep")
        || sameWordNoCase(w, u"ep.") || sameWordNoCase(w, u"eps")
        || sameWordNoCase(w, u"episodes");
}

bool isEpisodeEndWord(QStringView w)
{
    // Lengths 3 to 5 cover "end", "fin" and "final" and nothing else needs comparing.
    if (w.size() < 3 || w.size() > 5)
        return false;
    return sameWordNoCase(w, u"end") || sameWordNoCase(w, u"fin")
        || sameWordNoCase(w, u"final");
}

namespace {

// The markers of extras, in lower case; a marker that is also a word of titles ("Movie" in "The Movie") is one
// only with its number.
struct ExtraMarker
{
    std::u16string_view letters;
    // "ex" and "movie" count as markers only with a number glued on, as extraMarkerLength checks.
    bool needsNumber = false;
};
constexpr ExtraMarker kExtraMarkers[] = {
    {u"ncop"}, {u"nced"}, {u"op"}, {u"ed"}, {u"pv"}, {u"preview"}, {u"sp"}, {u"ova"}, {u"oav"}, {u"ona"},
    {u"special"}, {u"specials"}, {u"oad"}, {u"cm"}, {u"menu"}, {u"pilot"}, {u"ex", true}, {u"movie", true},
};

// OR-ing 0x20 lowers only the first two letters for the cheap test; the full head is lowered again
// by LowerWord. At most 8 letters and a tail of at most 6 are allowed. The tail must have at most
// three digits and be read by readEpisode from its start. "ED2" passes with letters 2 and the tail
// "2", and its head "ed" matches.
const ExtraMarker *extraMarker(QStringView word, qsizetype &letters)
{
    letters = 0;
    if (word.size() < 2 || word.size() > 14)
        return nullptr;
    // The first two letters of the markers: most words are turned away here.
    const auto lower = [](QChar c) { return char16_t(c.unicode() | 0x20); };
    const char16_t second = lower(word[1]);
    bool known = false;
    switch (lower(word[0])) {
    case u'c': known = second == u'm'; break;
    case u'e': known = second == u'd' || second == u'x'; break;
    case u'm': known = second == u'e' || second == u'o'; break;
    case u'n': known = second == u'c'; break;
    case u'o': known = second == u'p' || second == u'v' || second == u'a' || second == u'n'; break;
    case u'p': known = second == u'v' || second == u'r' || second == u'i'; break;
    case u's': known = second == u'p'; break;
    default: break;
    }
    if (!known)
        return nullptr;
    // letters is left set even when nullptr is returned below; callers look at it only with a
    // marker.
    while (letters < word.size() && word[letters].isLetter())
        ++letters;
    if (letters > 8 || word.size() - letters > 6)
        return nullptr;
    // "ED2", "OVA3.5", "OP4a": the number glued on is one an episode may have.
    qsizetype digits = 0;
    while (letters + digits < word.size() && word[letters + digits].isDigit())
        ++digits;
    EpisodeWord number;
    if (letters < word.size() && (digits > 3 || !readEpisode(word, letters, number)))
        return nullptr;
    const LowerWord head(word.first(letters));
    if (!head.isValid())
        return nullptr;
    for (const ExtraMarker &marker : kExtraMarkers) {
        if (head.view() == marker.letters)
            return &marker;
    }
    return nullptr;
}

}

// 0 for no marker, and for a marker that needs a number but has none: "Movie" gives 0, "Movie2"
// gives 5.
qsizetype extraMarkerLength(QStringView word)
{
    qsizetype letters = 0;
    const ExtraMarker *marker = extraMarker(word, letters);
    return marker && (!marker->needsNumber || letters < word.size()) ? letters : 0;
}

// True for "Movie" even without its number, so a caller can tell a bare title word from no marker
// at all.
bool extraNeedsNumber(QStringView word)
{
    qsizetype letters = 0;
    const ExtraMarker *marker = extraMarker(word, letters);
    return marker && marker->needsNumber;
}

// Unlike extraMarkerLength, this returns the letters of a marker that needs a number even when
// none follows, and leaves that choice to the caller.
qsizetype extraMarkerLetters(QStringView word, bool &needsNumber)
{
    qsizetype letters = 0;
    const ExtraMarker *marker = extraMarker(word, letters);
    needsNumber = marker && marker->needsNumber;
    return marker ? letters : 0;
}

QString extraText(QStringView word)
{
    // "ED2" becomes "ED 2"; "OP", and "Movie" with its needed number missing, come back unchanged.
    const qsizetype letters = extraMarkerLength(word);
    if (letters == 0 || letters == word.size())
        return word.toString();
    return word.first(letters) + u' ' + word.sliced(letters);
}

}
