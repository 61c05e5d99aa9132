#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// A title stores its genres as positions in the genre list ordered by description, then by code, the order the
// entry editor offers them in. Every reader and writer of those positions takes the order from here, so a list
// written by one is read the same by every other.

// The ORDER BY terms of that order over the GENRE table (its rowid breaks the last tie, so the order never
// depends on how SQLite happens to scan the table).
QString genrePositionOrder();
// A query of every genre's DESCRIPTION in position order: row n stands for position n.
QString genreListSql();
// A query of each genre's position (pos, from 0) and DESCRIPTION, to join a stored position to its name.
QString genrePositionsSql();
// The descriptions in position order, trimmed: entry n is position n.
QStringList genreDescriptions(const QSqlDatabase &db);
