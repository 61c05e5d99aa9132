/*
 * Supplies the link field's two button images, each built on call from a pixel table in XPM form
 * held in this file. Every call makes a new QImage, so a caller may convert or change it freely.
 */
#include "linkimages.h"

namespace quorvel_detail {

namespace {

// Drawn pixel by pixel so the images stay sharp at their small size.
const char *const globeXpm[] = {
    "15 15 5 1",
    ". c #C0C0C0",
    "o c #0B3D7A",
    "w c #2F7FD6",
    "h c #7DB7F0",
    "g c #2E9A3C",
    ".....ooooo.....",
    "...oohhwwwoo...",
    "..ohhggwwwgwo..",
    ".ohggggwwggggo.",
    ".ohgggwwwgggwo.",
    "ohwwggwwwwggwwo",
    "owwwwgwwwggwwwo",
    "owwwwggwwwgwwwo",
    "owwwwgggwwggwwo",
    "owwwwwggwwwgwwo",
    ".owwwwgwwwwwwo.",
    ".owwwwgwwwwwwo.",
    "..owwwwwwwggo..",
    "...oowwwwgoo...",
    ".....ooooo.....",
};

const char *const envelopeXpm[] = {
    "15 15 3 1",
    ". c #C0C0C0",
    "k c #404040",
    "w c #FFFFFF",
    "...............",
    "...............",
    "kkkkkkkkkkkkkkk",
    "kkwwwwwwwwwwwkk",
    "kwkwwwwwwwwwkwk",
    "kwwkwwwwwwwkwwk",
    "kwwwkwwwwwkwwwk",
    "kwwwwkwwwkwwwwk",
    "kwwwkwkwkwkwwwk",
    "kwwkwwwkwwwkwwk",
    "kwkwwwwwwwwwkwk",
    "kkwwwwwwwwwwwkk",
    "kkkkkkkkkkkkkkk",
    "...............",
    "...............",
};

} // namespace

QImage globeImage()
{
    // A table that fails to parse yields a null image, not an error.
    return QImage(globeXpm);
}

QImage envelopeImage()
{
    return QImage(envelopeXpm);
}

} // namespace quorvel_detail
