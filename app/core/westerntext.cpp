/*
 * Converts text between the single-byte Western code page and QString, one byte to one UTF-16 unit
 * each way. A 32-entry table covers bytes 0x80 to 0x9F; every other byte stands for the code point
 * of the same value. characterOf and byteOf both read that table, so decoding and encoding agree
 * on the high block.
 */
#include "westerntext.h"

#include <array>

namespace {

// Bytes 0x80 to 0x9F; 0 marks the unused ones.
constexpr std::array<char16_t, 32> kHighBlock = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

// A byte outside the block, or one whose table entry is 0, comes back as its own value: 0x41 gives
// 0x41.
char16_t characterOf(unsigned char byte)
{
    if (byte >= 0x80 && byte <= 0x9F && kHighBlock[byte - 0x80] != 0)
        return kHighBlock[byte - 0x80];
    return byte;
}

// The table is searched first, so a character listed in it goes back to the high byte at its
// position (0x80 plus its index).
char byteOf(char16_t character)
{
    for (size_t index = 0; index < kHighBlock.size(); ++index) {
        if (kHighBlock[index] == character)
            return char(0x80 + index);
    }
    // A character equal to an unused high byte is what characterOf made of that byte, so it
    // returns as that byte.
    const bool unusedHighByte = character >= 0x80 && character <= 0x9F && kHighBlock[character - 0x80] == 0;
    if (character < 0x80 || unusedHighByte || (character >= 0xA0 && character <= 0xFF))
        return char(character);
    // Anything else, such as a character above 0xFF that the table lacks, becomes one '?'.
    return '?';
}

}

QString fromWestern(const QByteArray &bytes)
{
    // The size is known in advance: exactly one character per byte.
    QString text(bytes.size(), Qt::Uninitialized);
    for (qsizetype index = 0; index < bytes.size(); ++index)
        text[index] = QChar(characterOf(static_cast<unsigned char>(bytes.at(index))));
    return text;
}

QByteArray toWestern(const QString &text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (QChar character : text) {
        if (character.isLowSurrogate())
            continue; // its high half already stands for the whole character
        // A high surrogate is never in the table and lies above 0xFF, so a character outside the
        // basic plane becomes exactly one '?'.
        bytes.append(byteOf(character.unicode()));
    }
    return bytes;
}
