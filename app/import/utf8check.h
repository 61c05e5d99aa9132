#pragma once

#include <QtGlobal>
#include <cstring>

// Whether bytes are UTF-8, fed a piece at a time (a character may be cut by a piece's end). Runs of plain ASCII,
// most of any list, are passed eight bytes at a time.
class Utf8Check
{
public:
    // XML refuses the control characters but tab and line ends, which other text may hold.
    explicit Utf8Check(bool refuseControls = false) : m_refuseControls(refuseControls) {}

    void feed(const char *data, qsizetype size)
    {
        const auto *s = reinterpret_cast<const unsigned char *>(data);
        const auto *end = s + size;
        while (s < end && !m_bad) {
            if (m_need == 0) {
                while (end - s >= 8) {
                    quint64 word;
                    std::memcpy(&word, s, 8);
                    if (word & 0x8080808080808080ULL)
                        break;
                    // Some byte below 0x20, found exactly for bytes of plain ASCII.
                    if (m_refuseControls && ((word - 0x2020202020202020ULL) & ~word & 0x8080808080808080ULL))
                        break;
                    s += 8;
                }
                if (s == end)
                    break;
                start(*s++);
            } else {
                const unsigned char c = *s++;
                m_bad = c < m_low || c > m_high;
                m_low = 0x80;
                m_high = 0xBF;
                --m_need;
            }
        }
    }
    bool valid() const { return !m_bad && m_need == 0; }
    // A character cut by the piece's end waits for the next; bad bytes never recover.
    bool pending() const { return !m_bad && m_need > 0; }

private:
    // A character's first byte: how many follow it, and the range of the next one (which rules out overlong
    // forms, surrogates and values past U+10FFFF).
    void start(unsigned char c)
    {
        m_low = 0x80;
        m_high = 0xBF;
        if (c < 0x80) {
            m_bad = m_refuseControls && c < 0x20 && c != '\t' && c != '\n' && c != '\r';
            return;
        }
        if (c >= 0xC2 && c <= 0xDF)
            m_need = 1;
        else if (c == 0xE0)
            m_need = 2, m_low = 0xA0;
        else if (c == 0xED)
            m_need = 2, m_high = 0x9F;
        else if (c >= 0xE1 && c <= 0xEF)
            m_need = 2;
        else if (c == 0xF0)
            m_need = 3, m_low = 0x90;
        else if (c >= 0xF1 && c <= 0xF3)
            m_need = 3;
        else if (c == 0xF4)
            m_need = 3, m_high = 0x8F;
        else
            m_bad = true;
    }

    int m_need = 0;
    unsigned char m_low = 0x80;
    unsigned char m_high = 0xBF;
    bool m_bad = false;
    bool m_refuseControls = false;
};
