#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// Defines optional field `number` (1 to 10) with a type (0 Text, 1 Number, 2 Selection) and its values,
// stored at lines 1, 2, ...
void defineOptionalField(const QSqlDatabase &db, int number, const QString &label, int type,
                         const QStringList &values = {});
