/*
 * Reads, writes and searches the OTHERNAME rows that hold a title's other names, and every entry
 * point first asks present() whether the table exists. write() replaces a title's rows with what
 * fitted() keeps. fitted() runs each name through cleaned(), which collapses blank and control
 * characters, and cut(), which shortens the result to the column size without splitting a
 * surrogate pair.
 */
#include "othernames.h"

#include "failure.h"
#include "sql.h"
#include "sqlstatement.h"
#include "texthelpers.h"

#include <QSet>

namespace OtherNames {

QStringList kinds()
{
    return {english(), romaji(), native(), synonym(), own()};
}

bool present(const QSqlDatabase &db)
{
    // Any count above zero in sqlite_master means the table exists.
    return scalar(db, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'OTHERNAME'"))
               .toInt()
        > 0;
}

QList<OtherName> read(const QSqlDatabase &db, const QString &animeId)
{
    QList<OtherName> names;
    if (!present(db))
        return names;
    // Ordering by rowid returns the names in the order write() inserted them.
    SqlStatement query(db, QStringLiteral("SELECT NAME, KIND FROM OTHERNAME WHERE ANIMEID = ? ORDER BY rowid"),
                       {animeId});
    while (query.next())
        names.append({query.value(0).toString().trimmed(), query.value(1).toString().trimmed()});
    return names;
}

void write(const QSqlDatabase &db, const QString &animeId, const QList<OtherName> &names)
{
    const bool hasTable = present(db);
    // With no table and nothing to write, clearing a title's names in an older catalogue succeeds
    // without error.
    if (!hasTable && names.isEmpty())
        return;
    if (!hasTable)
        throw Failure(FailureNumber::InvalidArgument,
                      QStringLiteral("This catalogue keeps no other names: it was made by an older version. "
                                     "Open it again to have it updated."));
    // Deleting first makes write a replacement, so names absent from this call are gone
    // afterwards.
    runSql(db, QStringLiteral("DELETE FROM OTHERNAME WHERE ANIMEID = ?"), {animeId});
    SqlStatement insert(sqliteHandle(db), QStringLiteral("INSERT INTO OTHERNAME(ANIMEID, NAME, KIND) VALUES(?, ?, ?)"),
                        SqlStatement::PrepareOnly{});
    // With an empty own title, fitted drops only blanks, repeats and names past the limit here.
    for (const OtherName &name : fitted(names, QString()))
        insert.run({animeId, name.name, name.kind});
}

void remove(const QSqlDatabase &db, const QString &animeId)
{
    if (present(db))
        runSql(db, QStringLiteral("DELETE FROM OTHERNAME WHERE ANIMEID = ?"), {animeId});
}

QHash<QString, QStringList> titlesByName(const QSqlDatabase &db, const QSet<QString> &foldedNames,
                                         const QVariantList &characterCounts)
{
    QHash<QString, QStringList> titles;
    // An empty set returns before any query is run.
    if (foldedNames.isEmpty() || !present(db))
        return titles;
    QString select = QStringLiteral("SELECT ANIMEID, NAME FROM OTHERNAME");
    if (!characterCounts.isEmpty()) {
        // For three counts this gives "length(NAME) IN (?, ?, ?)". The OR also reads names stored
        // with blanks around them, because their stored length differs from their trimmed one.
        select += QStringLiteral(" WHERE length(NAME) IN (?")
            + QStringLiteral(", ?").repeated(characterCounts.size() - 1) + QStringLiteral(") OR NAME <> trim(NAME)");
    }
    select += QStringLiteral(" ORDER BY ANIMEID, rowid");
    SqlStatement query(db, select, characterCounts);
    while (query.next()) {
        const QString key = foldedKey(query.value(1).toString());
        // The length filter only narrows the rows read, and the folded key decides which rows
        // match.
        if (!foldedNames.contains(key))
            continue;
        QStringList &ids = titles[key];
        const QString animeId = query.value(0).toString().trimmed();
        // A title with two names that fold alike is listed once, and ordering by ANIMEID keeps
        // each list in key order.
        if (!ids.contains(animeId))
            ids.append(animeId);
    }
    return titles;
}

void forEach(const QSqlDatabase &db, const std::function<void(const QString &, const QString &)> &visit)
{
    if (!present(db))
        return;
    SqlStatement query(db, QStringLiteral("SELECT ANIMEID, NAME FROM OTHERNAME ORDER BY ANIMEID, rowid"));
    while (query.next())
        visit(query.value(0).toString().trimmed(), query.value(1).toString());
}

namespace {

QString cut(const QString &text, int length)
{
    if (text.size() <= length)
        return text;
    qsizetype end = length;
    // If the cut would keep only the high half of a pair, that half is dropped too, so 255 units
    // become 254.
    if (text.at(end - 1).isHighSurrogate())
        --end;
    return text.left(end).trimmed();
}

}

QString cleaned(const QString &text)
{
    QString result;
    result.reserve(std::min<qsizetype>(text.size(), kMaxNameLength * 2));
    bool blank = false;
    for (const QChar c : text) {
        // Past twice the limit nothing more can be kept, whatever blanks there are: a 1 MB name costs no more.
        if (result.size() > kMaxNameLength * 2)
            break;
        const bool isBlank = c.isSpace() || c.category() == QChar::Other_Control || c.category() == QChar::Other_Format
            || c.category() == QChar::Separator_Line || c.category() == QChar::Separator_Paragraph;
        if (isBlank) {
            // A blank sets the flag only once something is kept, so leading blanks vanish;
            // trailing ones are never followed by a character, so they vanish as well. For
            // example, " a\t\tb " becomes "a b".
            blank = !result.isEmpty();
            continue;
        }
        if (blank)
            result.append(u' ');
        blank = false;
        result.append(c);
    }
    return cut(result, kMaxNameLength);
}

QList<OtherName> fitted(const QList<OtherName> &names, const QString &ownTitle, QStringList *notes)
{
    QList<OtherName> kept;
    QSet<QString> seen;
    // Seeding the title's own name makes a name equal to it, case aside, count as a repeat.
    if (!ownTitle.trimmed().isEmpty())
        seen.insert(foldedKey(ownTitle));
    qsizetype leftOut = 0;
    for (const OtherName &other : names) {
        // Past the limit a name is only counted: a list of thousands costs no more than its length.
        if (kept.size() >= kMaxNamesPerTitle) {
            ++leftOut;
            continue;
        }
        const QString name = cleaned(other.name);
        if (name.isEmpty())
            continue;
        const QString key = foldedKey(name);
        if (seen.contains(key))
            continue;
        seen.insert(key);
        // The note is written only when the name was too long and cleaning shortened it. Collapsed
        // blanks alone do not count: a 300-character name gives "A name of 300 characters was cut
        // to 255."
        if (notes && name.size() < other.name.trimmed().size() && other.name.size() > kMaxNameLength)
            *notes << QStringLiteral("A name of %1 characters was cut to %2.").arg(other.name.size()).arg(name.size());
        // The kind is cleaned and then cut to its 50-character column.
        kept.append({name, cut(cleaned(other.kind), kMaxKindLength)});
    }
    if (notes && leftOut > 0)
        *notes << QStringLiteral("%1 names past the first %2 were left out.").arg(leftOut).arg(kMaxNamesPerTitle);
    return kept;
}

}
