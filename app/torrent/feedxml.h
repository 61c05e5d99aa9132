#pragma once

#include <QString>

class QXmlStreamReader;

// What both feed readers say of a place in a document: " (line 3, column 14)".
QString placeInFeed(qint64 line, qint64 column);
QString placeInFeed(const QXmlStreamReader &xml);

// A document the XML reader refused, as a failure naming the reader's reason and the place; source names the
// reader ("RSS feed", "Release feed").
[[noreturn]] void throwMalformedFeed(const QXmlStreamReader &xml, const QString &source);
