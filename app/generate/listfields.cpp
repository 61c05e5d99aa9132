/*
 * Lists the fields the generate window offers: the eleven fixed fields first, then one per
 * optional field definition that has a label. Each ListField pairs a caption with the result
 * column it reads and the element name the XML list uses, and marks whether a spreadsheet should
 * hold it as a number.
 */
#include "listfields.h"

#include "catalogue.h"
#include "optionaldefinitions.h"
#include "texthelpers.h"

std::vector<ListField> fixedListFields()
{
    // The fourth value, true, marks the rating and the episode counts as numbers; the other fixed
    // fields stay text.
    return {
        {QStringLiteral("Favourite"), QStringLiteral("FAVOURITE"), QStringLiteral("favourite")},
        {QStringLiteral("Anime ID"), QStringLiteral("ANIMEID"), QStringLiteral("animeid")},
        {QStringLiteral("Anime Title"), QStringLiteral("ANIMETITLE"), QStringLiteral("animetitle")},
        {QStringLiteral("Rating"), QStringLiteral("RATING"), QStringLiteral("rating"), true},
        {QStringLiteral("Total Episodes"), QStringLiteral("EPITOTAL"), QStringLiteral("totalepisodes"), true},
        {QStringLiteral("Downloaded Episodes"), QStringLiteral("EPIDL"), QStringLiteral("downloadedepisodes"), true},
        {QStringLiteral("Copied Episodes"), QStringLiteral("EPICOPIED"), QStringLiteral("copiedepisodes"), true},
        {QStringLiteral("Category"), QStringLiteral("CATEGORY.DESCRIPTION"), QStringLiteral("category")},
        {QStringLiteral("Status"), QStringLiteral("STATUS.DESCRIPTION"), QStringLiteral("status")},
        {QStringLiteral("Comment"), QStringLiteral("COMMENT"), QStringLiteral("comment")},
        // The genres' names, joined by ", " as the import reads them back.
        {QStringLiteral("Genre"), QStringLiteral("ANIMEGENRE"), QStringLiteral("genre")},
    };
}

QString optionalElementName(const QString &description, int number)
{
    const QString letters = KeepLetters(description).toLower();
    // The number is padded to two digits, so 3 gives "optional03" and 10 gives "optional10".
    return letters.isEmpty() ? QStringLiteral("optional%1").arg(number, 2, 10, QLatin1Char('0')) : letters;
}

std::vector<ListField> listFields()
{
    std::vector<ListField> fields = fixedListFields();
    // By code, never by position: a stray row (a code outside the ten) must not shift the columns.
    for (const OptionalDefinition &definition : readOptionalDefinitions(cnCatalogue())) {
        // A blank label hides the field from the list. Its element number is code plus one, so
        // code 0 with no letters in its label becomes "optional01"; type 1 marks a number field.
        if (!definition.label.isEmpty())
            fields.push_back({definition.label, definition.column(),
                              optionalElementName(definition.label, definition.code + 1), definition.type == 1});
    }
    return fields;
}
