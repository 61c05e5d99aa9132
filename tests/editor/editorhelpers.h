#pragma once

#include "optionalfieldfixture.h"
#include "testsuite.h"

#include <QList>
#include <QSqlDatabase>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QWidget>


// Rows of a query as texts, one "a|b|c" line per row.
QStringList rows(const QSqlDatabase &db, const QString &select, const QVariantList &values = {});


// A title with its lists, stored directly.
void addSong(const QSqlDatabase &db, const QString &id, int line, const QString &title, const QString &singer,
             int type);
void addWebSite(const QSqlDatabase &db, const QString &id, int line, const QString &address);
