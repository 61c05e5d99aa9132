#pragma once

// A release name cut into the pieces the name rules work on: words outside brackets and the contents of
// brackets, each bracket with what it holds (its role). Every piece is a view into one cleaned copy of the name.

#include <QString>
#include <QStringView>
#include <QVarLengthArray>

namespace ReleaseParse {

using Words = QVarLengthArray<QStringView, 32>;

enum class BracketRole { Unknown, Ignored, Tags, Checksum, Episode, Version, Volume, Year, Extra };

struct Item
{
    QStringView text;      // a word, or a bracket's content without its marks
    QStringView whole;     // a bracket with its marks, "(Not)"; empty for a word
    bool bracket = false;
    BracketRole role = BracketRole::Unknown;
    bool round() const { return bracket && !whole.isEmpty() && whole.front() == u'('; }
};

using Items = QVarLengthArray<Item, 48>;

// Drops ".torrent" and the file extension (returned in lower case without the dot) from the end of a name.
QStringView strippedExtension(QStringView name, QString &extension);
// The name with every blank-like character a plain blank, split into the texts between brackets and the
// brackets' contents; a bracket without a partner is a blank too, and "★...★" is a bracket of its own.
QString cleanedName(QStringView name, Items &items);
// One list of words and brackets in name order. Dots stand for blanks when the words outside brackets have no
// blank between them.
Items nameParts(const Items &items);

// Words between blanks; "01.DVD" is two words, "A.B.C" and "H.264" one.
void splitOnBlanks(QStringView text, Words &words);
// Words between dots and blanks; the dots of "H.264", "AAC2.0" and "DDP5.1" still belong to their word.
void splitOnDots(QStringView text, Words &words);
// Splits a bracket's text into words: blanks, commas, plus signs and bars separate them.
void bracketWords(QStringView content, Words &words);
// What a bracket holds.
BracketRole roleOf(QStringView content);

bool isSeparator(QStringView word);
bool hasLetterOrDigit(QStringView text);
// The words from..to joined by blanks, without leading or trailing words of punctuation only.
QString joined(const Words &words, qsizetype from, qsizetype to);

}
