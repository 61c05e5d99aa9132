#pragma once

#include "testsuite.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QWidget>

class Brannic;


// A key pressed on whatever has the focus.
void press(Qt::Key key);

// The first column of each row of a query, as text (join columns in the query: A || '|' || B).
QStringList rows(const QSqlDatabase &db, const QString &select, const QVariantList &values = {});

// Opens a Brannic's list with its button and picks the item with this text, as the user would.
// False when the list does not offer it.
bool pickFromList(Brannic &field, const QString &item);

// Names optional field `number` (1 to 10), gives it a type (0 Text, 1 Number, 2 Selection) and custom values.
void defineOptionalField(const QSqlDatabase &db, int number, const QString &name, int type,
                         const QStringList &values = {});

// Makes every `event` (INSERT, UPDATE or DELETE) on `table` that meets `condition` fail, as a full disc
// or a broken file would.
void failWrites(const QSqlDatabase &db, const QString &table, const QString &event,
                const QString &condition = QStringLiteral("1"));
