#include "searchfold.h"

namespace {

// The combining marks that are accents of alphabetic scripts. Marks of other scripts (the kana voicing marks,
// Indic vowel signs) change the word and stay.
bool isAccent(char32_t code)
{
    return (code >= 0x0300 && code <= 0x036F) || (code >= 0x1AB0 && code <= 0x1AFF)
        || (code >= 0x1DC0 && code <= 0x1DFF) || (code >= 0x20D0 && code <= 0x20FF)
        || (code >= 0xFE20 && code <= 0xFE2F);
}

}

QString searchFolded(QStringView text)
{
    bool ascii = true;
    for (const QChar c : text) {
        if (c.unicode() >= 0x80) {
            ascii = false;
            break;
        }
    }
    if (ascii)
        return text.toString().toLower();
    const QString decomposed = text.toString().normalized(QString::NormalizationForm_KD);
    QString bare;
    bare.reserve(decomposed.size());
    for (qsizetype i = 0; i < decomposed.size(); ++i) {
        const QChar c = decomposed.at(i);
        if (c.isHighSurrogate() && i + 1 < decomposed.size() && decomposed.at(i + 1).isLowSurrogate()) {
            bare.append(c);
            bare.append(decomposed.at(++i));
            continue;
        }
        if (!isAccent(c.unicode()))
            bare.append(c);
    }
    // Composed again, so a half-width ｶﾞ and a full-width ガ end as the same one letter.
    return bare.normalized(QString::NormalizationForm_KC).toCaseFolded();
}

void searchFoldUtf8(std::string_view text, std::string &folded)
{
    folded.assign(text.data(), text.size());
    bool ascii = true;
    for (char &c : folded) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x80) {
            ascii = false;
            break;
        }
        if (byte >= 'A' && byte <= 'Z')
            c = char(byte + ('a' - 'A'));
    }
    if (ascii)
        return;
    const QByteArray utf8 = searchFolded(QString::fromUtf8(text.data(), qsizetype(text.size()))).toUtf8();
    folded.assign(utf8.constData(), size_t(utf8.size()));
}
