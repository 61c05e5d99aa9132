#pragma once

#include <QString>
#include <QStringList>
#include <vector>

// The catalogue's tables, columns and indexes, in the order a new file creates them.
enum class ColumnType { Text, Long, Memo };

struct ColumnDef
{
    QString name;
    ColumnType type;
    int length = 0; // Text columns only
};

struct IndexDef
{
    QString name;   // the index's own name; the file names it TABLE_name
    QString column;
    bool unique;    // PrimaryKey indexes are unique
};

struct TableDef
{
    QString name;
    std::vector<ColumnDef> columns;
    std::vector<IndexDef> indexes;
};

const std::vector<TableDef> &catalogueSchema();

// CREATE TABLE and CREATE INDEX statements, each table before its indexes.
QStringList schemaStatements();
