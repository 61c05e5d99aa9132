/*
 * Reads, checks and writes the ten optional field definitions for the setup window on the
 * catalogue connection cnCatalogue gives. readOptionalFieldSetup refuses a catalogue with fewer
 * than ten definition rows coded 0 to 9 before it reads them. valuesErasedBySave counts, for each
 * field the edit leaves without a label, the titles whose column for that field holds text, so the
 * window can warn before a save. writeOptionalFieldSetup then replaces every definition row in one
 * transaction, blanks the columns and custom values of unlabelled fields, and refreshes the shared
 * recordsets and loaded names only after the commit.
 */
#include "optionalfieldsetup.h"

#include "catalogue.h"
#include "failure.h"
#include "fieldtables.h"
#include "sql.h"

namespace {

// The classic "no current record" number: a field's row is not there to be read.
constexpr qint64 kNoCurrentRecord = 3021;

const std::array<QString, 3> &typeWords()
{
    static const std::array<QString, 3> words{QStringLiteral("Text"), QStringLiteral("Number"),
                                              QStringLiteral("Selection")};
    return words;
}

}

QString optionalTypeWord(int type)
{
    // A code outside 0 to 2 gives an empty word instead of failing, e.g. 3 or -1 give "".
    return type >= 0 && type < int(typeWords().size()) ? typeWords().at(size_t(type)) : QString();
}

int optionalTypeCode(const QString &word)
{
    const QString trimmed = word.trimmed();
    // Text and any unknown word both give 0, so only Number and Selection need a check; e.g. "
    // Number " gives 1 after trimming.
    if (trimmed == typeWords().at(1))
        return 1;
    if (trimmed == typeWords().at(2))
        return 2;
    return 0;
}

OptionalDefinitions readOptionalFieldSetup()
{
    const QSqlDatabase db = cnCatalogue();
    // The count covers only rows coded 0 to 9, so definition rows with other codes cannot make up
    // for missing ones.
    const int stored = scalar(db, QStringLiteral("SELECT count(*) FROM OPTIONAL WHERE OPTIONAL BETWEEN 0 AND 9")).toInt();
    if (stored < 10)
        throw Failure(kNoCurrentRecord,
                      QStringLiteral("The catalogue defines %1 of the ten optional fields.").arg(stored));
    return readOptionalDefinitions(db);
}

QList<ErasedField> valuesErasedBySave(const OptionalDefinitions &stored, const OptionalDefinitions &edited)
{
    const QSqlDatabase db = cnCatalogue();
    QList<ErasedField> erased;
    for (int code = 0; code < int(edited.size()); ++code) {
        // Only a field the edit leaves without a label erases anything; a labelled field keeps its
        // values whatever its new type.
        if (!edited.at(size_t(code)).label.trimmed().isEmpty())
            continue;
        // The column name is made from the code alone.
        const QString column = OptionalDefinition{code, {}, 0}.column();
        // trim makes a value of only spaces count as empty, so such titles are not reported as
        // losing a value.
        const int titles = scalar(db, QStringLiteral("SELECT count(*) FROM ANIME WHERE trim(%1) <> ''").arg(column)).toInt();
        if (titles == 0)
            continue;
        const QString name = stored.at(size_t(code)).label.trimmed();
        // The stored name is used because the edited label is empty; a field never named shows its
        // 1-based number, e.g. code 4 as "Optional field 5".
        erased.append({name.isEmpty() ? QStringLiteral("Optional field %1").arg(code + 1) : name, titles});
    }
    return erased;
}

void writeOptionalFieldSetup(const OptionalDefinitions &fields)
{
    const QSqlDatabase db = cnCatalogue();
    ScopedTransaction transaction(db);
    // Every definition row goes, and the loop writes the edited ten back; inside the transaction a
    // failure partway leaves the table as it was.
    runSql(db, QStringLiteral("DELETE FROM OPTIONAL"));
    for (int code = 0; code < int(fields.size()); ++code) {
        const QString label = fields.at(size_t(code)).label.trimmed();
        runSql(db, QStringLiteral("INSERT INTO OPTIONAL(OPTIONAL, DESCRIPTION, TYPE) VALUES(?, ?, ?)"),
               {code, label, fields.at(size_t(code)).type});
        if (label.isEmpty()) {
            // The column name is made from the code alone. Only rows that hold something are rewritten:
            // the end state is the same, the work is not.
            const QString column = OptionalDefinition{code, {}, 0}.column();
            runSql(db, QStringLiteral("UPDATE ANIME SET %1 = '' WHERE %1 IS NOT ''").arg(column));
            runSql(db, QStringLiteral("DELETE FROM OPTIONALVALUE WHERE OPTIONAL = ?"), {code});
        }
    }
    transaction.commit();
    // The refresh comes after the commit so the shared recordsets read the new rows, and
    // recordsets that are not open are skipped.
    for (Recordset *shared : {&rsOptional, &rsOptionalValue}) {
        if (shared->isOpen())
            shared->requery();
    }
    LoadOptionalNames();
}
