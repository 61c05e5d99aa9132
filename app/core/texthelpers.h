#pragma once

#include <QString>

// Small text helpers shared by many windows. Callers combine a counter of one kind with the picker,
// which splits on another, so each keeps its exact behaviour at the edges.

// Keeps the decimal digits and full stops.
QString KeepDigits(const QString &text);
// Keeps the letters A to Z and a to z; accented letters, digits, blanks and punctuation go.
QString KeepLetters(const QString &text);
// 1 + the number of ", " pairs: a comma without a blank does not separate items.
int CountListItems(const QString &text);
// 0 for the empty text, else 1 + the number of commas.
int CountCommaItems(const QString &text);
// The n-th (1-based) comma-separated item, trimmed. Throws Failure when there is no such item.
QString GetListItem(const QString &text, int n);
// A name or value as the catalogue compares it (KV_FOLD of the trimmed text): trimmed and case-folded, so
// "Pokémon " and "POKÉMON" are one key. Every import that matches names by hand uses this one key.
QString foldedKey(const QString &text);
