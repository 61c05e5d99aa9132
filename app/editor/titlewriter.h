#pragma once

#include "titlerecord.h"

#include <QSqlDatabase>
#include <QString>
#include <optional>

// Writes one title with its songs and web sites in one transaction: all of it, or on any failure nothing.
class TitleWriter
{
public:
    explicit TitleWriter(QSqlDatabase db) : m_db(std::move(db)) { }

    struct Saved
    {
        QString animeId;
        // Set when a new title was refused because the catalogue holds it already (as stored there).
        std::optional<QString> existingTitle;
        // Why nothing was saved, in the user's words, when the entry was refused.
        std::optional<QString> refusal;
    };

    // A new title, under a new key; a title already present (in any letter case) is refused, and so is a name
    // of the entry that is already a name of another title.
    Saved saveNew(const TitleRecord &record);
    // Replaces the title's row, songs and web sites. A name that is already another title's is refused: the
    // refusal is returned and nothing is written.
    std::optional<QString> saveExisting(const QString &animeId, const TitleRecord &record);

private:
    // Matching a release or a list entry by any name must lead to one title only, so the entry's title may not
    // be another title's other name, nor may its other names be another title's title or other name (compared
    // as the key rule compares titles). The refusal in the user's words, or nothing.
    std::optional<QString> nameClash(const QString &animeId, const TitleRecord &record);
    void writeSongsAndSites(const QString &animeId, const TitleRecord &record);
    int musicTypeCode(const QString &description);

    QSqlDatabase m_db;
};

// The number in an episode box; an empty box or other text fails with a report that names the box.
int episodeCount(const QString &text, const QString &boxName);

// A line number as LINENUM stores it, so that text order is number order.
QString lineNumberText(int line);
