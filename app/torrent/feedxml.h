#pragma once

#include "xmltext.h"

#include <QString>

class QXmlStreamReader;

// What both feed readers say of a place in a document: " (line 3, column 14)".
QString placeInFeed(qint64 line, qint64 column);
QString placeInFeed(const QXmlStreamReader &xml);

// A document the XML reader refused, as a failure naming the reader's reason and the place; source names the
// reader ("RSS feed", "Release feed").
[[noreturn]] void throwMalformedFeed(const QXmlStreamReader &xml, const QString &source);

// Reads the element the reader stands on to its end tag through the one XML text reader (readXmlText) and returns
// the text of everything inside it when keep is set, "" otherwise. depth is how deep that element already lies
// in what the caller counts; an element nested past kMaxXmlDepth refuses the document.
QString readFeedText(QXmlStreamReader &xml, const QString &source, int depth = 0, bool keep = true);
// Passes over the element the reader stands on, with the same refusal of deep nesting.
inline void skipFeedElement(QXmlStreamReader &xml, const QString &source, int depth = 0)
{
    readFeedText(xml, source, depth, false);
}
