/*
 * Decides from a name's bytes alone whether it is a finished video file. The text after the last
 * dot is compared against a fixed list of lower-case extensions, with ASCII letters in the name
 * folded to lower case first.
 */
#include "videofiles.h"

#include <array>
#include <cstring>

namespace {

// Entries must stay lower case, because only the name's side of the comparison is folded.
constexpr std::array<const char *, 11> kVideoExtensions{"mkv", "mp4",  "avi", "m4v", "webm", "ogm",
                                                        "wmv", "mov",  "ts",  "rmvb", "flv"};

bool equalsIgnoringAsciiCase(QByteArrayView text, const char *lowerCase)
{
    const size_t length = std::strlen(lowerCase);
    if (size_t(text.size()) != length)
        return false;
    for (size_t i = 0; i < length; ++i) {
        char c = text[qsizetype(i)];
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
        if (c != lowerCase[i])
            return false;
    }
    return true;
}

}

bool isVideoFileName(QByteArrayView name)
{
    if (name.isEmpty() || name.front() == '.')
        return false;
    const qsizetype dot = name.lastIndexOf('.');
    // A name with no dot has no extension, so a bare "mkv" is refused.
    if (dot <= 0)
        return false;
    // Unfinished downloads carry an extension of their own after the video's (".mkv.part"): the last one decides.
    const QByteArrayView extension = name.sliced(dot + 1);
    for (const char *video : kVideoExtensions) {
        if (equalsIgnoringAsciiCase(extension, video))
            return true;
    }
    return false;
}
