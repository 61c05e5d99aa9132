#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QVariantList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>

// One of a title's other names: the romaji name release groups use, the English one a user types, the native
// one, a synonym or a name of the user's own. The title's own name (ANIMETITLE) stays its key and what is shown.
struct OtherName
{
    QString name;
    QString kind;
    bool operator==(const OtherName &) const = default;
};

// The OTHERNAME rows of the catalogue. A catalogue of a program before 1.9.0 that was not upgraded has no such
// table: it then reads as having no other names, and writing any is refused with a clear line.
namespace OtherNames {

inline constexpr int kMaxNameLength = 255;   // the NAME column's size
inline constexpr int kMaxKindLength = 50;    // the KIND column's size
inline constexpr int kMaxNamesPerTitle = 100; // far more than any service lists; a reply of thousands is capped

// The kinds offered, in the order a list shows them; a kind the user types is kept as typed.
QStringList kinds();
inline QString english() { return QStringLiteral("English"); }
inline QString romaji() { return QStringLiteral("Romaji"); }
inline QString native() { return QStringLiteral("Native"); }
inline QString synonym() { return QStringLiteral("Synonym"); }
inline QString own() { return QStringLiteral("Own"); }

bool present(const QSqlDatabase &db);

// The title's names in the order they were written.
QList<OtherName> read(const QSqlDatabase &db, const QString &animeId);
// Replaces the title's names, on the caller's transaction. The names are written as fitted() leaves them.
void write(const QSqlDatabase &db, const QString &animeId, const QList<OtherName> &names);
// Deletes the title's names, on the caller's transaction (a title deleted deletes its names with it).
void remove(const QSqlDatabase &db, const QString &animeId);

// The titles whose other names, folded as foldedKey folds them, are among `foldedNames`: folded name -> ANIMEIDs
// in key order, each once. `characterCounts`, when given, are the lengths the names can have, so only those
// rows are read (a name stored with blanks around it is read whatever its length).
QHash<QString, QStringList> titlesByName(const QSqlDatabase &db, const QSet<QString> &foldedNames,
                                         const QVariantList &characterCounts = {});

// Calls visit with every (ANIMEID, NAME) of the catalogue, in key order, with one query.
void forEach(const QSqlDatabase &db, const std::function<void(const QString &animeId, const QString &name)> &visit);

// A name from outside made fit to keep: control characters become blanks, runs of blanks one, the ends
// trimmed, and the whole cut to kMaxNameLength characters (never inside a surrogate pair).
QString cleaned(const QString &text);

// Names made fit to keep: each cleaned, blanks, repeats (case aside) and the title's own name dropped, at most
// kMaxNamesPerTitle kept, kinds cut to their column. What was cut or left out is said in `notes`, one line each.
QList<OtherName> fitted(const QList<OtherName> &names, const QString &ownTitle, QStringList *notes = nullptr);

}
