#pragma once

#include "recordset.h"

#include <QSqlDatabase>

struct sqlite3;

// The one connection to the catalogue and the shared recordsets every window reads from.
// They are opened by the start-up load and closed only by CloseCatalogue.
QSqlDatabase cnCatalogue();
QString catalogueConnectionName();

extern Recordset rsAnime;
extern Recordset rsAnimeEdit;
extern Recordset rsWebSite;
extern Recordset rsStatus;
extern Recordset rsMusic;
extern Recordset rsMusicType;
extern Recordset rsCategory;
extern Recordset rsVersion;
extern Recordset rsGenre;
extern Recordset rsOptional;
extern Recordset rsOptionalValue;
extern Recordset rsFieldMapping;

// Opens cnCatalogue on an existing catalogue file; a missing file or one that is not a database throws
// Failure and creates nothing.
void openCatalogue(const QString &path);

// Opens the recordsets the load needs before the version check, in their order.
void openFirstRecordsets();
// Opens rsGenre, rsOptional, rsOptionalValue and rsFieldMapping with their normal queries.
void openRemainingRecordsets();

// Closes every recordset, then the connection; safe when some or none were opened.
void CloseCatalogue();

// Registers KV_FOLD(text) on a connection: the text case-folded, so "Pokémon" and "POKÉMON" compare equal
// in any query without putting a custom collation into the file; KV_SORTKEY(text), its reader order key
// (readerorder.h); and KV_SEARCHFOLD(text), the text as the search compares it (searchfold.h).
void registerTextFunctions(const QSqlDatabase &db);
// The same on a connection opened without Qt (a list read on a worker thread).
void registerTextFunctions(sqlite3 *db);
