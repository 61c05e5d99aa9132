#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// The key of a new title: its first letter A to Z in upper case, or "#" for anything else, followed by a
// sequence number of at least four digits that counts separately per prefix.
QChar animeIdPrefix(const QString &title);
// One more than the highest number among the given keys of that prefix; gaps are never filled.
QString nextAnimeId(QChar prefix, const QStringList &existingIds);
// The key for a title about to be stored in the catalogue on db; every ANIME row of the prefix counts.
QString NewAnimeId(const QSqlDatabase &db, const QString &title);
