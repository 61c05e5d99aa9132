#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QWidget>

// Every test class of the executable registers itself here; main() runs them in turn.
QList<QObject *> &editorTests();
struct RegisterTest
{
    explicit RegisterTest(QObject *test) { editorTests().append(test); }
};

// Shows a window and waits until it is active, so focus moves as a user's would.
bool showActive(QWidget &window);

// The named child, or nullptr.
template<class T>
T *child(const QWidget &window, const char *name)
{
    return window.findChild<T *>(QString::fromLatin1(name));
}

// Rows of a query as texts, one "a|b|c" line per row.
QStringList rows(const QSqlDatabase &db, const QString &select, const QVariantList &values = {});

// Defines optional field `number` (1 to 10) with a type (0 Text, 1 Number, 2 Selection) and its values.
void defineOptionalField(const QSqlDatabase &db, int number, const QString &label, int type,
                         const QStringList &values = {});

// A title with its lists, stored directly.
void addSong(const QSqlDatabase &db, const QString &id, int line, const QString &title, const QString &singer,
             int type);
void addWebSite(const QSqlDatabase &db, const QString &id, int line, const QString &address);
