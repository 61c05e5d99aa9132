/*
 * Matches the genre names of a sheet cell to positions in the catalogue's Genre list. The
 * constructor reads the descriptions once and indexes them by folded key. namesIn splits a cell
 * into names, positionOf turns each name into a position, and namesOf turns a stored list of
 * positions back into names.
 */
#include "importgenres.h"

#include "genreequivalents.h"
#include "genreorder.h"
#include "texthelpers.h"

#include <QRegularExpression>

ImportGenres::ImportGenres(const QSqlDatabase &db)
    : m_names(genreDescriptions(db))
{
    // When two descriptions fold alike, only the first position is indexed, so a name always
    // resolves to the earlier one.
    for (qsizetype position = 0; position < m_names.size(); ++position) {
        const QString key = foldedKey(m_names.at(position));
        if (!m_positions.contains(key))
            m_positions.insert(key, int(position));
    }
}

QStringList ImportGenres::namesIn(const QString &cell)
{
    static const QRegularExpression separators(QStringLiteral("[,;/]"));
    QStringList names;
    // A cell past kLongestCell gives no names at all rather than a partial list.
    if (cell.size() > kLongestCell)
        return names;
    // Any of the three separators splits the cell, so "Comedy/Slice of Life" gives two names.
    // Empty pieces from ",," or a trailing ";" are dropped.
    for (const QString &part : cell.split(separators)) {
        const QString name = part.trimmed();
        if (!name.isEmpty())
            names << name;
    }
    return names;
}

int ImportGenres::positionOf(const QString &name) const
{
    const auto found = m_positions.constFind(foldedKey(name));
    if (found != m_positions.constEnd())
        return *found;
    // Equivalents are tried only after a direct miss, and the equivalent itself must be in the
    // list, otherwise the result is -1.
    const QString equivalent = equivalentGenre(name);
    if (equivalent.isEmpty())
        return -1;
    return m_positions.value(foldedKey(equivalent), -1);
}

QString ImportGenres::namesOf(const QString &stored) const
{
    QStringList names;
    for (const QString &item : stored.split(u',', Qt::SkipEmptyParts)) {
        bool ok = false;
        const int position = item.trimmed().toInt(&ok);
        // An item that is not a number, or is out of range, is shown as its own trimmed text. With
        // three genres, "0, x, 99" shows the first genre's name, then "x", then "99".
        names << (ok && position >= 0 && position < m_names.size() ? m_names.at(position) : item.trimmed());
    }
    return names.join(QStringLiteral(", "));
}
