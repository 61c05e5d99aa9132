#pragma once

#include <QString>
#include <functional>
#include <optional>

// How the cells of the column assigned to Rating give their stars. Lists kept elsewhere score out of 10 or 100
// (a list site's export, a hand-kept sheet): such a column is converted as a whole rather than refused cell by
// cell, the way the MyAnimeList import converts its scores.
enum class RatingScale {
    Stars,    // 1 to 5 stars, the catalogue's own form
    OutOf10,  // every filled cell a number from 0 to 10
    OutOf100, // every filled cell a number from 0 to 100
};

// The scale of a column from its filled cells: each cell is given in turn until cell() returns a null QString.
// Only when every filled cell is a number within the scale is it taken; a column of whole numbers 1 to 5 (or
// holding any text) stays in stars, so its cells are checked one by one as before.
RatingScale detectRatingScale(const std::function<QString()> &nextCell);

// The stored rating code (0 = five stars ... 4 = one star, 5 = no rating) of a filled cell, or nothing when the
// cell is not a rating of that scale. On 10 and 100 a score is halved (or divided by 20) to stars, halves up,
// and 0 means no score.
std::optional<int> ratingCode(RatingScale scale, const QString &cell);

// What the window says about the conversion; "" for stars.
QString ratingScaleNote(RatingScale scale);
