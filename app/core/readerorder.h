#pragma once

#include <QString>
#include <QStringView>

#include <string>
#include <string_view>

// Titles in the order a reader looks for them: accented letters with their base letter (Élan among the E's),
// letter case ignored, and numbers by their value ("Part 2" before "Part 10").
//
// The key of a text for that order. Keys compare as plain text, code point by code point, so SQLite sorts them
// with its own binary comparison; equal keys are equal titles for the reader, and a list breaks the tie itself.
QString readerSortKey(QStringView text);
// The same key, from UTF-8 text to UTF-8 in `key` (replacing what it held), as KV_SORTKEY returns it: plain ASCII
// text, which most titles are, is keyed straight from its bytes.
void readerSortKeyUtf8(std::string_view text, std::string &key);

// The SQL expression that sorts a column of the catalogue in reader order. The function it calls is registered
// on every catalogue connection with KV_FOLD.
QString readerOrderSql(const QString &column);
