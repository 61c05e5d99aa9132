#pragma once

#include <QSqlDatabase>
#include <QString>
#include <string>
#include <string_view>
#include <vector>

// Titles keep their genres as positions in the genre list sorted by description ("0, 3, 12"), so an edit
// of that list moves positions under every title. A mapping says where each old position went: mapping[p]
// is its new position, or -1 when its genre was deleted.
using GenreMapping = std::vector<int>;

// True when the mapping moves or drops nothing.
bool isIdentity(const GenreMapping &mapping);

// A stored genre list with each known position mapped, deleted ones dropped and the result in ascending
// order. Positions the mapping does not know and items that are not whole numbers (a catalogue edited by
// another tool) stay as they are, after the numbers. A list the mapping leaves unchanged comes back as it was.
std::string remapGenreList(std::string_view stored, const GenreMapping &mapping);
QString remapGenreList(const QString &stored, const GenreMapping &mapping);

// The positions of a stored genre list that are whole numbers; other items are left out.
std::vector<int> genrePositionsOf(std::string_view stored);

// Rewrites every title's genres by the mapping in one statement over ANIME, on the caller's transaction.
// Only titles whose genres change are written. Throws Failure.
void remapTitleGenres(const QSqlDatabase &db, const GenreMapping &mapping);
