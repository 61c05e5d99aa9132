#pragma once

#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// Genre names as a sheet gives them, matched to the catalogue's Genre list. A title stores its genres as
// positions in that list (genreorder.h); a cell names them separated by commas, semicolons or slashes
// ("Action, Sci-Fi", "Drama; Romance", "Comedy/Slice of Life").
class ImportGenres
{
public:
    // Reads the Genre list as it is now on db.
    explicit ImportGenres(const QSqlDatabase &db);

    // The names of a cell, trimmed, empty ones left out, in the cell's order.
    static QStringList namesIn(const QString &cell);
    // The position of a name, matched without regard to case, then through the genre equivalents; -1 when the
    // list has no such genre.
    int positionOf(const QString &name) const;
    // The description of a position, "" for one the list does not have.
    QString nameAt(int position) const { return m_names.value(position); }
    // The names of a stored genre list ("0, 3, 12"), joined by ", ".
    QString namesOf(const QString &stored) const;

    // Longer cells are not genre lists: their names are not looked at.
    static constexpr qsizetype kLongestCell = 64 * 1024;

private:
    QStringList m_names;
    QHash<QString, int> m_positions; // folded description -> its first position
};
