#pragma once

#include "recordset.h"

#include <QSqlDatabase>
#include <functional>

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

// Opens a read-only connection of its own to the catalogue file under a name, with the text functions registered,
// for a reader on another thread (it is used only on the thread that opened it; removeCatalogueReader ends it
// there). It sees every write cnCatalogue commits from its next statement on, and waits up to 5 s for a writer's
// commit. Throws Failure, leaving no connection of that name.
QSqlDatabase openCatalogueReader(const QString &connectionName, const QString &path);
void removeCatalogueReader(const QString &connectionName);

// Called, on the writer's thread, when a write on cnCatalogue finds a reader holding the file (a reader's statement
// keeps the file shared until it ends): the reader's owner stops it, so the write waits for no long read. The
// write then waits as before, up to 5 s. Empty for none.
void setCatalogueWriterWaiting(std::function<void()> hook);

// Closes every recordset, then the connection; safe when some or none were opened.
void CloseCatalogue();

// Registers KV_FOLD(text) on a connection: the text case-folded, so "Pokémon" and "POKÉMON" compare equal
// in any query without putting a custom collation into the file; KV_SORTKEY(text), its reader order key
// (readerorder.h); and KV_SEARCHFOLD(text), the text as the search compares it (searchfold.h).
void registerTextFunctions(const QSqlDatabase &db);
// The same on a connection opened without Qt (a list read on a worker thread).
void registerTextFunctions(sqlite3 *db);
