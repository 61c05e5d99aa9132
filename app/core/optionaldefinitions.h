#pragma once

#include <QSqlDatabase>
#include <QString>
#include <array>

// What the user made of one of the ten optional fields (OPTIONAL01 ... OPTIONAL10).
struct OptionalDefinition
{
    int code = 0;     // 0 to 9, the OPTIONAL code; column OPTIONAL(code + 1)
    QString label;    // trimmed; "" for a field not in use
    int type = 0;     // 0 Text, 1 Number, 2 Selection
    QString column() const { return QStringLiteral("OPTIONAL%1").arg(code + 1, 2, 10, QChar(u'0')); }
};

// The ten definitions by code, read with a query of its own. A row with a code outside 0 to 9 (a file edited
// by hand, or carried by an upgrade) is ignored; a missing one of the ten rows is a damaged file and throws
// Failure, as any failing query does.
std::array<OptionalDefinition, 10> readOptionalDefinitions(const QSqlDatabase &db);
