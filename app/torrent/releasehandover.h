#pragma once

#include "entryrequest.h"
#include "releasefeed.h"

#include <QSqlDatabase>
#include <QString>
#include <optional>

// What Add or Update makes of a release: what the entry editor opens on, or the warning that refuses it.
struct ReleaseHandover
{
    std::optional<EntryRequest> request;
    QString refusal;
};

// Add: a new title preset from the release, refused (naming the title it matched) when the catalogue holds its
// series already.
ReleaseHandover addHandover(const QSqlDatabase &db, const Release &release);
// Update: the first title, in key order, that contains the series, with the release's episode. A release of an
// RSS feed first looks for the title whose normalised form is the series' own.
ReleaseHandover updateHandover(const QSqlDatabase &db, const Release &release);
