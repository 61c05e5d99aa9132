#pragma once

#include "optionalfieldfixture.h"
#include "testsuite.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>


// A cell of a generated sheet: a QString is a text ("=" starts a formula), a number a number, a QDate a date
// shown as day/month/year, an invalid QVariant no cell at all.
using SheetRows = QList<QVariantList>;

// Writes an .xlsx workbook with the rows on its first sheet; with activeSheet 1 a second sheet holding "other"
// is the one the workbook opens on and the rows go there. False on a failure.
bool writeXlsx(const QString &path, const SheetRows &rows, int activeSheet = 0);
// Writes comma-separated text, quoting every field.
bool writeCsv(const QString &path, const QList<QStringList> &rows);
// The rows as texts, a sheet whose every cell is a text.
SheetRows textRows(const QList<QStringList> &rows);

// The committed fixture files.
QString fixturePath(const QString &name);

// The columns of the rows a query selects ("FROM ... WHERE ... ORDER BY ..."), one "a|b|c" line per row.
QStringList rows(const QSqlDatabase &db, const QStringList &columns, const QString &rest, const QVariantList &values = {});
