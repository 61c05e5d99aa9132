#pragma once

#include <QString>

class QXmlStreamReader;

// Deeper nesting than any feed needs only ever comes from a hostile document.
inline constexpr int kMaxFeedDepth = 64;

// What both feed readers say of a place in a document: " (line 3, column 14)".
QString placeInFeed(qint64 line, qint64 column);
QString placeInFeed(const QXmlStreamReader &xml);

// A document the XML reader refused, as a failure naming the reader's reason and the place; source names the
// reader ("RSS feed", "Release feed").
[[noreturn]] void throwMalformedFeed(const QXmlStreamReader &xml, const QString &source);

// Reads the element the reader stands on to its end tag, one token at a time (never by recursion), and returns
// the text of everything inside it when keep is set, "" otherwise. depth is how deep that element already lies
// in what the caller counts; an element nested past kMaxFeedDepth refuses the document.
QString readFeedText(QXmlStreamReader &xml, const QString &source, int depth = 0, bool keep = true);
// Passes over the element the reader stands on, with the same refusal of deep nesting.
inline void skipFeedElement(QXmlStreamReader &xml, const QString &source, int depth = 0)
{
    readFeedText(xml, source, depth, false);
}
