/*
 * Copies a look-up's coded values into the entry being edited, following the catalogue's field
 * mapping table. Each FIELDMAPPING row pairs a form field name with a service code, and rows
 * mapped to NONE are skipped. assignMappedFields routes each mapped value to the LookupTarget by
 * field kind: other names, cover, genres, songs, web sites, optional fields, episode counts,
 * category or plain text. It collects a warning for each value a field refuses. Both public entry
 * points call LoadOptionalNames before reading the mappings.
 */
#include "fieldassignment.h"

#include "appglobals.h"
#include "catalogue.h"
#include "failure.h"
#include "fieldtables.h"
#include "genreequivalents.h"
#include "lookuptarget.h"
#include "sql.h"
#include "texthelpers.h"

#include <QLocale>
#include <QScopeGuard>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// These values match the TYPE column of the OPTIONAL table as optionalType reads it;
// assignOptional treats any other type as text.
enum OptionalType { TextType = 0, NumberType = 1, SelectionType = 2 };

struct Mapping
{
    QString name;
    QString code;
};

QList<Mapping> mappedFields()
{
    QList<Mapping> rows;
    // Rows come in FIELD order, which sets the order in which values are applied and warnings
    // gathered.
    auto query = runSql(cnCatalogue(), QStringLiteral("SELECT NAME, MAPTO FROM FIELDMAPPING ORDER BY FIELD"));
    while (query.next()) {
        const QString code = query.value(1).toString().trimmed();
        // NONE, in any case and after trimming, marks an unmapped field.
        if (code.compare(QStringLiteral("NONE"), Qt::CaseInsensitive) != 0)
            rows.append({query.value(0).toString().trimmed(), code});
    }
    return rows;
}

const FieldEntry *catalogueField(const QString &name)
{
    // A linear search by exact name. A name not among CatalogueFields gives null, which callers
    // treat as a field the look-up cannot fill.
    for (const FieldEntry &field : CatalogueFields) {
        if (field.name == name)
            return &field;
    }
    return nullptr;
}

QString firstSongType()
{
    // The description of the lowest-numbered MUSICTYPE row; empty when the table has no rows.
    return scalar(cnCatalogue(), QStringLiteral("SELECT DESCRIPTION FROM MUSICTYPE ORDER BY MUSICTYPE LIMIT 1"))
        .toString()
        .trimmed();
}

int optionalType(int code)
{
    const QVariant type = scalar(cnCatalogue(), QStringLiteral("SELECT TYPE FROM OPTIONAL WHERE OPTIONAL = ?"), {code});
    // A missing row gives an invalid QVariant, and the failure then names the field one-based, as
    // the user counts them.
    if (!type.isValid())
        throw Failure(FailureNumber::InvalidArgument,
                      QStringLiteral("Optional field %1 is not in the catalogue.").arg(code + 1));
    return type.toInt();
}

bool isSelectionValue(int code, const QString &value)
{
    // Both sides go through KV_FOLD, so the stored and given values are folded alike before
    // comparison.
    return scalar(cnCatalogue(),
                  QStringLiteral("SELECT COUNT(*) FROM OPTIONALVALUE WHERE OPTIONAL = ? "
                                 "AND KV_FOLD(DESCRIPTION) = KV_FOLD(?)"),
                  {code, value})
               .toInt()
        > 0;
}

ValueWarning notNumber(const QString &display)
{
    return {0, display, display + QStringLiteral(" only accepts numbers. Field ignored.")};
}

void assignGenres(const QString &value, const QString &display, LookupTarget &target, QList<ValueWarning> &warnings)
{
    // The genre value is a list read item by item, numbered from 1.
    const int count = CountListItems(value);
    for (int n = 1; n <= count; ++n) {
        const QString genre = GetListItem(value, n);
        // A genre the target lacks is tried once more under its equivalent. Only when both fail is
        // it reported, under its original name.
        if (target.tickGenre(genre))
            continue;
        const QString equivalent = equivalentGenre(genre);
        if (equivalent.isEmpty() || !target.tickGenre(equivalent))
            warnings << ValueWarning{0, display, QLatin1Char('\'') + genre
                                                     + QStringLiteral("' does not exist in Genre list. Field ignored.")};
    }
}

void assignOptional(const FieldEntry &field, const QString &value, LookupTarget &target,
                    QList<ValueWarning> &warnings)
{
    // The field name ends in two digits giving the one-based number; for example, "OPTIONAL07"
    // gives 7 for the target and 6 for the catalogue query.
    const int number = field.name.right(2).toInt();
    const int code = number - 1;
    switch (optionalType(code)) {
    case NumberType:
        // A number outside 16 bits throws from toWhole16 instead of warning, while text that is
        // not a number warns.
        if (const std::optional<int> whole = toWhole16(value, field.display))
            target.setOptionalValue(number, QString::number(*whole));
        else
            warnings << notNumber(field.display);
        break;
    case SelectionType:
        if (isSelectionValue(code, value))
            target.setOptionalValue(number, value);
        else
            warnings << ValueWarning{0, field.display,
                                     QLatin1Char('\'') + value
                                         + QStringLiteral("' not found in Optional field's custom values. Field ignored.")};
        break;
    default:
        target.setOptionalValue(number, value);
        break;
    }
}

bool isEpisodeBox(const QString &name)
{
    return name == QLatin1String("txtTotalEpisodes") || name == QLatin1String("txtDLEpisodes")
        || name == QLatin1String("txtCopiedEpisodes");
}

}

std::optional<int> toWhole16(const QString &value, const QString &what)
{
    bool ok = false;
    // Uses the C locale, so "3.5" reads the same in every user locale and "3,5" is not a number.
    const double number = QLocale::c().toDouble(value.trimmed(), &ok);
    if (!ok || !std::isfinite(number))
        return std::nullopt;
    // Rounds half to even under the default rounding mode: "2.5" gives 2 and "3.5" gives 4.
    const double rounded = std::nearbyint(number);
    // Out of range is an error, not a warning; for example, "40000" throws Overflow naming the
    // field.
    if (rounded < std::numeric_limits<qint16>::min() || rounded > std::numeric_limits<qint16>::max())
        throw Failure(FailureNumber::Overflow,
                      QStringLiteral("Overflow: %1 takes whole numbers from -32768 to 32767, not %2.")
                          .arg(what, value.trimmed()));
    return int(rounded);
}

bool anyFieldMapped()
{
    LoadOptionalNames();
    const QList<Mapping> mappings = mappedFields();
    // The other names and the cover are mapped from the start; the offer to map fields is about the rest.
    return std::any_of(mappings.cbegin(), mappings.cend(), [](const Mapping &mapping) {
        // A field counts only if it is known and has a display name, the same test
        // assignMappedFields uses to skip a row.
        if (mapping.name == otherNamesField() || mapping.name == coverField())
            return false;
        const FieldEntry *field = catalogueField(mapping.name);
        return field && !field->display.isEmpty();
    });
}

void assignMappedFields(const LookupDetails &details, LookupTarget &target, QList<ValueWarning> &warnings)
{
    LoadOptionalNames();
    const QList<Mapping> mappings = mappedFields();
    bool tellNotes = false; // what was cut from the names or the cover is told when either is assigned
    // The guard adds the name and cover notes after every other warning, and it also runs when a
    // Failure leaves the loop early.
    const auto notesAtTheEnd = qScopeGuard([&] {
        if (!tellNotes)
            return;
        for (const QString &note : details.notes)
            warnings << ValueWarning{0, QStringLiteral("Other Names"), note};
    });
    for (const Mapping &mapping : mappings) {
        const FieldEntry *field = catalogueField(mapping.name);
        // A row for a field the look-up cannot fill (the status, an undefined optional field) is never applied.
        if (!field || field->display.isEmpty())
            continue;
        const auto found = details.values.constFind(mapping.code);
        // A service without names and covers (the TCP service) answers neither: nothing is filled from them.
        const bool laterCode = mapping.code == otherNamesCode() || mapping.code == coverCode();
        // Any other absent code is an error that stops the assignment partway, after the earlier
        // fields have already been filled.
        if (found == details.values.constEnd() && !laterCode)
            throw Failure(FailureNumber::InvalidArgument,
                          QStringLiteral("The service's answer lacks the %1 value.").arg(mapping.code));
        const QString value = found == details.values.constEnd() ? QString() : found.value();
        // Notes are reported as soon as either field is mapped, even when its value is empty.
        if (mapping.name == otherNamesField() || mapping.name == coverField())
            tellNotes = true;
        if (value.isEmpty())
            continue;

        // The full list is added only when the field is mapped to the names code; a value from any
        // other code goes in as one synonym.
        if (mapping.name == otherNamesField()) {
            if (mapping.code == otherNamesCode())
                target.addOtherNames(details.otherNames);
            else
                target.addOtherNames({{value, OtherNames::synonym()}});
        } else if (mapping.name == coverField()) {
            target.fetchCover(value);
        } else if (mapping.name == QLatin1String("lstGenre")) {
            assignGenres(value, field->display, target, warnings);
        } else if (mapping.name == QLatin1String("elvwMusic")) {
            // The value is appended with "None" and the first song type as its other two
            // arguments.
            target.appendSong(value, QStringLiteral("None"), firstSongType());
        } else if (mapping.name == QLatin1String("elvwWebSite")) {
            target.appendWebSite(value);
        } else if (mapping.name.startsWith(QLatin1String("OPTIONAL"))) {
            assignOptional(*field, value, target, warnings);
        } else if (isEpisodeBox(mapping.name)) {
            // Episode boxes hold 16-bit whole numbers, so "12.0" is written as "12".
            if (const std::optional<int> whole = toWhole16(value, field->display))
                target.setFieldText(mapping.name, QString::number(*whole));
            else
                warnings << notNumber(field->display);
        } else if (mapping.name == QLatin1String("cboCategory")) {
            // The category must be one the target already knows; otherwise a warning is added and
            // the field is left alone.
            if (!target.chooseCategory(value))
                warnings << ValueWarning{0, field->display,
                                         QLatin1Char('\'') + value + QStringLiteral("' not found in ") + field->display
                                             + QStringLiteral(". Field ignored.")};
        } else {
            target.setFieldText(mapping.name, value);
        }
    }
}
