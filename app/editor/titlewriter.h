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
    };

    // A new title, under a new key; a title already present (in any letter case) is refused.
    Saved saveNew(const TitleRecord &record);
    // Replaces the title's row, songs and web sites.
    void saveExisting(const QString &animeId, const TitleRecord &record);

private:
    void writeSongsAndSites(const QString &animeId, const TitleRecord &record);
    int musicTypeCode(const QString &description);

    QSqlDatabase m_db;
};

// The number in an episode box; an empty box or other text fails with a report that names the box.
int episodeCount(const QString &text, const QString &boxName);

// A line number as LINENUM stores it, so that text order is number order.
QString lineNumberText(int line);
