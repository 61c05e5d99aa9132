/*
 * Builds the SQL pieces the main title list runs on: Show and filter-dialog conditions as SQL text
 * with bound values, sort texts with the ORDER BY lists made from them, and the fields the filter
 * dialog offers. Conditions are combined through joinConditions, which keeps each value in the
 * order of its placeholder. A sort text changes through nextSortBy as fields are chosen and
 * becomes SQL only through sortOrderSql, which refuses anything but a field name and a direction.
 * deleteTitle removes a title's rows in one transaction and its cover after the commit.
 */
#include "mainlistquery.h"

#include "catalogue.h"
#include "covers.h"
#include "failure.h"
#include "optionaldefinitions.h"
#include "othernames.h"
#include "readerorder.h"
#include "sql.h"

#include <QRegularExpression>

const std::vector<SortChoice> &sortChoices()
{
    // Built once on first call; columns 5 to 7 have no entry here and are handled by
    // columnSortField's switch.
    static const std::vector<SortChoice> choices{
        {QStringLiteral("Favourite"), 1, QStringLiteral("FAVOURITE")},
        {QStringLiteral("Anime ID"), 2, QStringLiteral("ANIMEID")},
        {QStringLiteral("Anime Title"), 3, QStringLiteral("ANIMETITLE")},
        {QStringLiteral("Rating"), 4, QStringLiteral("RATING")},
        {QStringLiteral("Category"), 8, QStringLiteral("ANIMECATG")},
        {QStringLiteral("Status"), 9, QStringLiteral("ANIME.STATUS")},
    };
    return choices;
}

QString columnSortField(int column)
{
    for (const SortChoice &choice : sortChoices()) {
        if (choice.column == column)
            return choice.field;
    }
    // Columns not in the Sort by list: column 6 gives "EPIDL", and any other unknown column, such
    // as 0, gives "".
    switch (column) {
    case 5: return QStringLiteral("EPITOTAL");
    case 6: return QStringLiteral("EPIDL");
    case 7: return QStringLiteral("EPICOPIED");
    default: return {};
    }
}

QStringList fixedShowChoices()
{
    return {QStringLiteral("All"), QStringLiteral("Favourite animes")};
}

QString statusShowChoice(const QString &description)
{
    return description.trimmed() + QStringLiteral(" animes");
}

Condition showCondition(int showIndex, const QVariant &statusKey)
{
    // Index 0 is "All"; negative indexes also give no condition.
    if (showIndex <= 0)
        return {};
    if (showIndex == 1)
        return {QStringLiteral("FAVOURITE = ?"), {0}};
    // Status entries start at index 2, so without a key index 4 filters on status 2.
    return {QStringLiteral("ANIME.STATUS = ?"), {statusKey.isValid() ? statusKey : QVariant(showIndex - 2)}};
}

Condition joinConditions(const Condition &first, const Condition &second)
{
    if (first.sql.isEmpty())
        return second;
    if (second.sql.isEmpty())
        return first;
    // Values are appended in the same order as the SQL, so the first condition's placeholders bind
    // before the second's.
    return {first.sql + QStringLiteral(" AND ") + second.sql, first.values + second.values};
}

QString nextSortBy(const QString &current, const QString &field)
{
    // Fewer than four characters cannot hold a blank and a direction.
    if (current.size() < 4)
        throw Failure(FailureNumber::InvalidArgument,
                      QStringLiteral("Invalid procedure call or argument: the sort order \"%1\" has no direction.")
                          .arg(current));
    // "RATING ASC" leaves "RATING" and flips to "RATING DESC"; "RATING DESC" leaves "RATING " with
    // a blank, so it fails to match and starts again at "RATING ASC", which also flips it.
    if (current.left(current.size() - 4) == field)
        return field + (current.right(3) == QStringLiteral("ASC") ? QStringLiteral(" DESC") : QStringLiteral(" ASC"));
    return field + QStringLiteral(" ASC");
}

QString sortOrderSql(const QString &sortBy)
{
    // Only a plain field name and a direction reach the statement: the text comes from the settings file.
    static const QRegularExpression pattern(
        QStringLiteral("^([A-Za-z_][A-Za-z0-9_]*(?:\\.[A-Za-z_][A-Za-z0-9_]*)?)\\s+(ASC|DESC)$"),
        QRegularExpression::CaseInsensitiveOption);
    // Case is ignored, so "animetitle asc" passes; the field may carry one table prefix, as in
    // "ANIME.STATUS".
    const QRegularExpressionMatch match = pattern.match(sortBy.trimmed());
    if (!match.hasMatch())
        throw Failure(FailureNumber::InvalidArgument,
                      QStringLiteral("Invalid procedure call or argument: the sort order \"%1\" is not a field "
                                     "followed by ASC or DESC.")
                          .arg(sortBy));
    const QString field = match.captured(1);
    // The direction is written in upper case whatever case was typed.
    const QString direction = match.captured(2).toUpper();
    // Titles in the order a reader looks for them. Ties fall to the recordset's own order, the Anime ID.
    if (field.section(u'.', -1).compare(QStringLiteral("ANIMETITLE"), Qt::CaseInsensitive) == 0)
        return readerOrderSql(field) + u' ' + direction;
    // RATING 0 is five stars and 4 one star; any other value is no rating, which comes after the rated either way.
    if (field.section(u'.', -1).compare(QStringLiteral("RATING"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("(%1 IS NULL OR %1 NOT IN (0, 1, 2, 3, 4)), %1 ").arg(field) + direction;
    // Every other field compares case-insensitively through NOCASE.
    return field + QStringLiteral(" COLLATE NOCASE ") + direction;
}

Condition filterCondition(const QString &column, Comparison comparison, const QString &value, bool numberField)
{
    // Number fields ignore the comparison; "-3", "1.5" and digits beyond the qint64 range all
    // leave ok false and throw.
    if (numberField) {
        static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
        bool ok = digits.match(value).hasMatch();
        const qint64 number = ok ? value.toLongLong(&ok) : 0;
        if (!ok)
            throw Failure(FailureNumber::TypeMismatch,
                          QStringLiteral("Data type mismatch in criteria expression: \"%1\" is not a whole number.")
                              .arg(value));
        return {column + QStringLiteral(" = ?"), {number}};
    }
    // The escaped text goes into a LIKE with backslash as its escape character.
    const QString literal = escapeLike(value);
    switch (comparison) {
    case Comparison::StartsWith:
        // "Nar" becomes the pattern "Nar%"; KV_FOLD on both sides makes the match ignore case.
        return {QStringLiteral("KV_FOLD(%1) LIKE KV_FOLD(?) ESCAPE '\\'").arg(column), {QString(literal + u'%')}};
    case Comparison::Contains:
        return {QStringLiteral("KV_FOLD(%1) LIKE KV_FOLD(?) ESCAPE '\\'").arg(column),
                {QString(u'%' + literal + u'%')}};
    case Comparison::EqualsTo:
        break;
    }
    // Equality takes the raw value, since = has no wildcards to escape.
    return {QStringLiteral("KV_FOLD(%1) = KV_FOLD(?)").arg(column), {value}};
}

std::vector<FilterField> filterFields()
{
    std::vector<FilterField> fields{
        {QStringLiteral("Anime ID"), QStringLiteral("ANIMEID"), false},
        {QStringLiteral("Anime Title"), QStringLiteral("ANIMETITLE"), false},
        {QStringLiteral("Total Episodes"), QStringLiteral("EPITOTAL"), true},
        {QStringLiteral("Downloaded Episodes"), QStringLiteral("EPIDL"), true},
        {QStringLiteral("Copied Episodes"), QStringLiteral("EPICOPIED"), true},
    };
    // Optional definitions of type 0 with a label follow the fixed fields, in the order they are
    // read.
    for (const OptionalDefinition &definition : readOptionalDefinitions(cnCatalogue())) {
        if (definition.type == 0 && !definition.label.isEmpty())
            fields.push_back({definition.label, definition.column(), false});
    }
    return fields;
}

void deleteTitle(const QSqlDatabase &db, const QString &animeId)
{
    // One transaction: a failure part way would leave songs or web sites without their title.
    ScopedTransaction transaction(db);
    runSql(db, QStringLiteral("DELETE FROM ANIME WHERE ANIMEID = ?"), {animeId});
    runSql(db, QStringLiteral("DELETE FROM MUSIC WHERE ANIMEID = ?"), {animeId});
    runSql(db, QStringLiteral("DELETE FROM WEBSITE WHERE ANIMEID = ?"), {animeId});
    OtherNames::remove(db, animeId);
    // Nothing is committed until all four deletions have run.
    transaction.commit();
    // After the commit: a picture left behind would otherwise show on the next title given the same key.
    Covers::remove(db.databaseName(), animeId);
}
