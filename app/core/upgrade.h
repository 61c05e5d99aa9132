#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <functional>

// The tables an older catalogue can supply to an upgrade.
enum class OldTable {
    Anime, Genre, Category, Status, MusicType, Music, WebSite, Optional, OptionalValue, FieldMapping,
    OtherName, // from 1.9.0 on
};

// One row of an older catalogue; a column the row's format lacks reads as an invalid QVariant.
class OldRow
{
public:
    virtual ~OldRow() = default;
    virtual QVariant value(const QString &column) const = 0;
};

// Where the upgrade takes the old rows from. A reader of another file format feeds the same copying by
// implementing this. Every row is supplied, also rows whose lookup codes have no lookup row.
class OldCatalogueSource
{
public:
    virtual ~OldCatalogueSource() = default;
    // Calls visit for each row of the table; a table the old format lacks has no rows.
    virtual void forEachRow(OldTable table, const std::function<void(const OldRow &)> &visit) = 0;
};

// An older catalogue in SQLite, read through an open connection.
class SqliteOldCatalogue final : public OldCatalogueSource
{
public:
    explicit SqliteOldCatalogue(QString connectionName);
    void forEachRow(OldTable table, const std::function<void(const OldRow &)> &visit) override;

private:
    QString m_connection;
};

// The marker of a catalogue made before the version table existed.
inline QString preVersionTableMarker() { return QStringLiteral("<1.0.5"); }

// True when a catalogue of the stored version needs upgrading by a program of the given version: both
// reduced to their digits and full stops and compared as plain text, so 1.10.0 counts as older than 1.8.3.
bool isOlderVersion(const QString &stored, const QString &program);

// Writes the old catalogue's rows into a new catalogue (on its own connection, inside its transaction),
// converted from the format of oldVersion (the stored version text, or the marker).
void copyOldRows(OldCatalogueSource &source, const QString &oldVersion, const QSqlDatabase &target);

// Keeps a copy of the catalogue at path as path + ".bak", replacing an earlier copy in one step. Throws Failure.
void keepBackup(const QString &path);

// Rebuilds the open catalogue at path in the current format from oldVersion: a backup first, then CreateDB
// in upgrade mode fed from the open connection. Throws Failure.
void upgradeCatalogue(const QString &path, const QString &oldVersion, const QString &programVersion);
