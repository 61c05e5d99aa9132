#pragma once

#include "testsuite.h"

#include <QByteArray>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QWidget>
#include <vector>


// Gives optional field `number` (1 to 10) a description.
void describeOptionalField(const QSqlDatabase &db, int number, const QString &description);
// Sets one column of a title; an invalid value stores a null.
void setTitleValue(const QSqlDatabase &db, const QString &id, const QString &column, const QVariant &value);

QByteArray fileBytes(const QString &path);
bool writeFileBytes(const QString &path, const QByteArray &bytes);
// A file's text without the byte-order mark, split into its CR LF lines (the last, empty, dropped).
QStringList fileLines(const QString &path);
// The files in a folder, sorted.
QStringList folderEntries(const QString &folder);

// A .xlsx workbook read back from its own XML, as another program reads it: the first sheet's cells
// (inline strings and numbers), whether each is bold, and the column widths.
struct SheetCell
{
    enum Type { Empty, Text, Number, Other } type = Empty;
    QString text;
    double number = 0;
    bool bold = false;
};
struct SheetContents
{
    bool read = false;
    QString error;
    std::vector<std::vector<SheetCell>> rows; // rows.size() used rows, each as wide as the widest
    std::vector<double> widths;               // per column with a width
};
SheetContents readWorkbook(const QString &path);
