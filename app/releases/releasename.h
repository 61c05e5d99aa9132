#pragma once

#include "seriestitle.h"

#include <QString>

// An episode or volume number as a release name gives it: one number ("07", "07.5") or a range ("01-12").
struct ReleaseNumber
{
    QString text;       // as the list shows it: the number or range as written, a range as "first-last", an
                        // extra with its marker ("ED1", "OVA 2"); "" when the name has none
    double first = -1;  // -1 when the name has none, 0 for an extra without a number
    double last = -1;   // equals first unless the name gives a range

    bool isEmpty() const { return text.isEmpty(); }
    bool isRange() const { return last > first; }
};

// The parts of a release name such as "[SubsPlease] Sousou no Frieren - 07 (1080p) [A1B2C3D4].mkv".
// Every text is as the name writes it (blanks restored where dots or underscores stood for them); a part the
// name does not give is empty, 0 or false.
struct ReleaseName
{
    QString series;      // "Sousou no Frieren"; a season written into the title ("S2", "2nd Season") stays in it
    QString otherTitle;  // "Attack on Titan" of "Shingeki no Kyojin (Attack on Titan) - 05": matched, not shown
    ReleaseNumber episode;
    int version = 0;     // 2 for "07v2"
    QString group;       // "SubsPlease", from a leading bracket or a trailing "-GROUP"
    QString resolution;  // "1080p", "1920x1080"
    QString videoCodec;  // "HEVC", "x264", "H.265"
    int bitDepth = 0;    // 10 for "10bit", "10-bit", "Hi10P"
    QString audioCodec;  // "AAC", "AAC2.0", "FLAC", "DDP5.1"
    QString source;      // "WEB", "WEB-DL", "BD", "BluRay", "DVD", "HDTV"
    QString checksum;    // "A1B2C3D4", the eight hex digits of a bracket
    QString extension;   // "mkv", lower case, without the dot
    int season = 0;      // 2 for "S02E05", "S2", "Season 2", "2nd Season"
    bool batch = false;  // the name says "Batch" or "Complete"
    ReleaseNumber volume;
    QString extra;       // "ED1", "NCOP", "OVA 2", "Preview": an opening, ending or extra, as written
};

// Splits a release name into its parts. Any text is accepted: what cannot be read is left out, and the work
// grows only linearly with the length of the name.
ReleaseName parseReleaseName(const QString &name);
