#pragma once

#include <QString>

// Lists kept elsewhere name some genres differently from the catalogue's Genre list ("Sci-Fi" for
// "Science -Fiction"). The settings file's [GENRE EQUIVALENTS] lines (other name = catalogue name) come first,
// so a user can add or change one; a few names every service uses follow. "" when neither knows the name.
// The look-up's Assign and the spreadsheet import both match genre names through here.
QString equivalentGenre(const QString &otherName);
