#pragma once

#include <QString>
#include <QStringView>

#include <string>
#include <string_view>

// Text as the search compares it, so what a user types finds a title however either is written: letter case
// ignored, accents on Latin, Greek and Cyrillic letters dropped (Pokémon = pokemon), full-width and half-width
// forms made one (ＡＢＣ = abc, ｶﾞ = ガ), compatibility forms spelt out. Japanese kana keep their voicing marks:
// ガ and カ are different words, not one letter with an accent.
//
// The folded text of `text`.
QString searchFolded(QStringView text);
// The same from UTF-8 to UTF-8 in `folded` (replacing what it held), as KV_SEARCHFOLD returns it: plain ASCII
// text, which most titles are, is folded straight from its bytes.
void searchFoldUtf8(std::string_view text, std::string &folded);
