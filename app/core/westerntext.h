#pragma once

#include <QByteArray>
#include <QString>

// The single-byte Western code page (Windows-1252) the title service speaks and older text files use: Latin-1 with typographic
// characters (dashes, quotes, the ellipsis, the euro sign) in bytes 0x80 to 0x9F.

// Every byte becomes one character; the five bytes the code page leaves unused keep their own code.
QString fromWestern(const QByteArray &bytes);
// Every character becomes one byte; a character the code page lacks becomes "?".
QByteArray toWestern(const QString &text);
