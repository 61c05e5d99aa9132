#pragma once

// The numbers of a release name: episodes ("07", "07.5", "07v2", "01-12", "01~12", "E07", "Ep.07", "#07",
// "第07話", "05 of 26"), seasons ("S02E05", "10x14", "S2", "2nd Season"), versions ("v2") and volumes
// ("Vol.1-3"). Each reader looks at one word (or a word and the next) and never allocates.

#include "releasename.h"

#include <QStringView>
#include <QVarLengthArray>

namespace ReleaseParse {

// A number as a reader found it: views into the name, so a reader that only asks "is this a number?" makes no
// copy.
struct EpisodeWord
{
    QStringView firstText; // "07", "07.5"
    QStringView lastText;  // the end of a range, empty otherwise
    double first = -1;
    double last = -1;
    int version = 0;

    bool isRange() const { return last > first; }
    ReleaseNumber number() const;
};

// Reads "07" or "07.5" at pos (at most maxDigits whole digits) and moves pos past it.
bool readDecimal(QStringView w, qsizetype &pos, double &value, QStringView &text, int maxDigits = 4);
// Reads "v2" at pos, if it is there, and moves pos past it; 0 when there is none.
int readVersion(QStringView w, qsizetype &pos);
// Whether the whole word is a version mark, "v2".
int versionWord(QStringView w);
// Reads an episode number or range from pos to the end of the word: "07", "07v2", "07.5", "01-12", "01~12",
// "E01-E12".
bool readEpisode(QStringView w, qsizetype pos, EpisodeWord &out);
// A number that stands for the episode only by its place in the name; a year or a date is none.
bool readPlainEpisode(QStringView w, EpisodeWord &out);
// An episode with its marker: "E07", "EP07", "Ep.07", "#07", "第07話", "07話".
bool readMarkedEpisode(QStringView w, EpisodeWord &out);
// "S02E05", "S1E07v2", "S01E01-E12", "10x14": the season and the episode.
bool readSeasonEpisode(QStringView w, int &season, EpisodeWord &out);
// "05 of 26" spread over three words starting at `at`; returns the words used (3) or 0.
int readEpisodeOf(const QStringView *words, qsizetype count, qsizetype at, EpisodeWord &out);

// "S2", "S02": a season written into a title; 0 when the word is none.
int seasonWord(QStringView w);
// "1" to "99"; 0 for anything else.
int smallNumber(QStringView w);
// "2nd", "3rd", "Second": an ordinal before the word "Season"; 0 when the word is none.
int ordinalWord(QStringView w);
bool isSeasonWord(QStringView w);
// "Season", "Part", "Vol", "Cour": a word after which a number belongs to the title.
bool isNumberingWord(QStringView w);
// The season a series title names, in any of its forms; 0 when it names none.
int seasonInWords(const QStringView *words, qsizetype count);

// "Vol.2", "Vol2", "Vol.01-03"; "Vol", "Vol." and "Volume" take the next word's number. wordsUsed is 1 or 2.
bool readVolume(QStringView w, QStringView next, ReleaseNumber &volume, int &wordsUsed);

bool isYear(QStringView w);
// "2019.02.15", "2019-02-15", "2019/02/15".
bool isDate(QStringView w);
// The eight hex digits of a checksum.
bool isEightHex(QStringView w);

}
