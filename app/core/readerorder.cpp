#include "readerorder.h"

#include <algorithm>

namespace {

// Latin letters that no decomposition takes to a base letter, written as a reader spells them.
QStringView spelledOut(char32_t letter)
{
    switch (letter) {
    case U'ß': return u"ss";
    case U'æ': return u"ae";
    case U'œ': return u"oe";
    case U'ø': return u"o";
    case U'đ': return u"d";
    case U'ð': return u"d";
    case U'ł': return u"l";
    case U'þ': return u"th";
    case U'ı': return u"i";
    default: return {};
    }
}

bool isMark(char32_t c)
{
    switch (QChar::category(c)) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
        return true;
    default:
        return false;
    }
}

// A run of digits by its value: its length without leading zeros first, then the digits, so a shorter number
// comes first. Lengths 1 to 9 take the characters "1" to "9" and longer ones ":" and the length, all of them
// below the letters, as digits are.
void appendNumber(QString &key, const QString &digits)
{
    qsizetype first = 0;
    while (first < digits.size() - 1 && digits.at(first) == u'0')
        ++first;
    const qsizetype length = digits.size() - first;
    if (length <= 9) {
        key += QChar(char16_t(u'0' + length));
    } else {
        key += u':';
        key += QChar(char16_t(qMin<qsizetype>(length, 0xD000)));
    }
    key += QStringView(digits).mid(first);
}

}

QString readerSortKey(QStringView text)
{
    bool ascii = true;
    for (QChar c : text) {
        if (c.unicode() >= 0x80) {
            ascii = false;
            break;
        }
    }
    // Compatibility decomposition splits accents from their letters and turns full-width and other variant forms
    // into the plain ones; folding then drops letter case.
    const QString folded = ascii ? text.toString().toLower()
                                 : text.toString().normalized(QString::NormalizationForm_KD).toCaseFolded();

    QString key;
    key.reserve(folded.size() + 4);
    QString digits;
    for (qsizetype i = 0; i < folded.size();) {
        char32_t c = folded.at(i).unicode();
        qsizetype width = 1;
        if (folded.at(i).isHighSurrogate() && i + 1 < folded.size() && folded.at(i + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(folded.at(i), folded.at(i + 1));
            width = 2;
        }
        const bool isDigit = c < 0x80 ? (c >= U'0' && c <= U'9') : QChar::category(c) == QChar::Number_DecimalDigit;
        if (isDigit) {
            digits += QChar(char16_t(u'0' + (c < 0x80 ? int(c - U'0') : QChar::digitValue(c))));
        } else {
            if (!digits.isEmpty()) {
                appendNumber(key, digits);
                digits.clear();
            }
            if (!isMark(c)) {
                const QStringView spelled = c < 0x80 ? QStringView() : spelledOut(c);
                if (!spelled.isEmpty())
                    key += spelled;
                else
                    key += QStringView(folded).mid(i, width);
            }
        }
        i += width;
    }
    if (!digits.isEmpty())
        appendNumber(key, digits);
    return key;
}

void readerSortKeyUtf8(std::string_view text, std::string &key)
{
    key.clear();
    for (const char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            const QByteArray utf8 = readerSortKey(QString::fromUtf8(text.data(), qsizetype(text.size()))).toUtf8();
            key.assign(utf8.constData(), size_t(utf8.size()));
            return;
        }
    }
    key.reserve(text.size() + 4);
    for (size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (c < '0' || c > '9') {
            key += (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
            ++i;
            continue;
        }
        size_t end = i;
        while (end < text.size() && text[end] >= '0' && text[end] <= '9')
            ++end;
        while (i < end - 1 && text[i] == '0')
            ++i;
        const size_t length = end - i;
        // As appendNumber writes it; a length from 10 on is one code point, two bytes in UTF-8 from 128 on.
        if (length <= 9) {
            key += char('0' + length);
        } else {
            key += ':';
            const size_t point = std::min<size_t>(length, 0xD000);
            if (point < 0x80) {
                key += char(point);
            } else if (point < 0x800) {
                key += char(0xC0 | (point >> 6));
                key += char(0x80 | (point & 0x3F));
            } else {
                key += char(0xE0 | (point >> 12));
                key += char(0x80 | ((point >> 6) & 0x3F));
                key += char(0x80 | (point & 0x3F));
            }
        }
        key.append(text.substr(i, length));
        i = end;
    }
}

QString readerOrderSql(const QString &column)
{
    return QStringLiteral("KV_SORTKEY(") + column + u')';
}
