#pragma once

// The words a release name uses for its technical details: codecs, sources, resolutions, containers,
// languages and the markers of openings, endings and extras. Adding a word a name uses is a one-line change
// in releasewords.cpp.

#include <QString>
#include <QStringView>
#include <string_view>

namespace ReleaseParse {

enum class Tag { None, Resolution, Video, Depth, Audio, Source, Container, Batch, Language, Other };

// A word in ASCII lower case, for looking it up; words with other letters or longer than any known word are
// never a tag.
class LowerWord
{
public:
    explicit LowerWord(QStringView word);
    bool isValid() const { return m_valid; }
    std::u16string_view view() const { return {m_chars, std::size_t(m_size)}; }

private:
    char16_t m_chars[16]; // only the first m_size are written
    qsizetype m_size = 0;
    bool m_valid = false;
};

// Release names are matched against ASCII word lists, so lowering only A-Z is enough and avoids Qt's Unicode
// case tables on every word.
inline char16_t asciiLower(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c;
}

// Whether a word is the given ASCII lower-case word in any case ("Season", "EP."); the length is compared
// first, so most words are turned away at once.
inline bool sameWordNoCase(QStringView word, std::u16string_view lower)
{
    if (std::size_t(word.size()) != lower.size())
        return false;
    for (std::size_t i = 0; i < lower.size(); ++i) {
        if (asciiLower(word[qsizetype(i)].unicode()) != lower[i])
            return false;
    }
    return true;
}

// Whether a word begins with the given ASCII lower-case word in any case ("Vol.2", "EP07").
inline bool startsWithNoCase(QStringView word, std::u16string_view lower)
{
    return std::size_t(word.size()) >= lower.size() && sameWordNoCase(word.first(qsizetype(lower.size())), lower);
}

// What a single word says ("x264" is Video, "1080p" Resolution, ".mkv" Container); None for a word of a title.
Tag tagOf(QStringView word);
// Whether a word is a tag, also one made of tags joined by dashes ("HEVC-10bit").
bool isTagWord(QStringView word);
// Whether a tag word may also be a word of a title ("TV" in "A.B.C the TV"): such a word ends a series only
// inside brackets.
bool isWeakTag(QStringView word);
// Both questions at once: no tag, a tag that may be a word of a title, or one that never is.
enum class TagWeight { None, Weak, Strong };
TagWeight tagWeight(QStringView word);
// "720", "1080": a resolution without its "p", which a bracket may hold alone.
bool isBareResolution(QStringView word);
// File extensions a release name may end with, in lower case without the dot.
bool isFileExtension(std::u16string_view word);
// "2.0", "5.1": audio channels, which only mean that after an audio codec.
bool isChannels(std::u16string_view word);
// Whether a lower-case word is an audio codec by itself ("aac", "flac").
bool isAudioBase(std::u16string_view word);
// Words of Chinese and Japanese names that say which subtitles a release has or that it is a new series of a
// season ("简繁内封", "10月新番"): never a series, never a group.
bool holdsCjkTag(QStringView text);
// Whether a text is a season announcement ("10月新番", "2月新番"), which a name may put in a bracket of its own.
bool isSeasonAnnouncement(QStringView text);
// "Episode", "Ep", "Ep.", "EP": the word before an episode number.
bool isEpisodeWord(QStringView word);
// A word that closes an episode in a bracket ("END", "Final", "v2" is read as a version elsewhere).
bool isEpisodeEndWord(QStringView word);

// The marker of an opening, ending or extra ("OP", "ED", "NCOP", "NCED", "PV", "Preview", "SP", "OVA", "OAV",
// "ONA", "Special"), alone or with its number glued on ("ED1", "NCOP2", "SP03"). Returns the length of the
// marker's letters, 0 when the word is no such marker. The number glued on may be "3.5" or "4a".
qsizetype extraMarkerLength(QStringView word);
// A marker that is one only with a number ("Movie 9", "EX01"): alone it is a word of a title ("The Movie").
bool extraNeedsNumber(QStringView word);
// The letters of any marker, also one that needs a number it lacks; 0 when the word is none.
qsizetype extraMarkerLetters(QStringView word, bool &needsNumber);
// The extra as the list shows it: the marker, then its glued number after a blank ("ED 2", "OVA 3.5").
QString extraText(QStringView word);

}
