/*
 * Fills the global field tables that the mapping code reads. ServiceFields gets each service
 * keyword with its display name, and CatalogueFields gets its editor field names and its display
 * names in separate passes. fillCatalogueDisplayNames does not set the display names of entries 9
 * to 18; LoadOptionalNames sets them from the catalogue's optional definitions.
 */
#include "fieldtables.h"

#include "catalogue.h"
#include "optionaldefinitions.h"

std::array<FieldEntry, 14> ServiceFields;
std::array<FieldEntry, 21> CatalogueFields;

void fillFieldNames()
{
    // Index i of ServiceFields takes pair i, so the order of this list is the order of the table,
    // with NONE first.
    static const std::array<std::pair<const char16_t *, const char16_t *>, 14> service{{
        {u"NONE", u"(None)"},
        {u"TITLE", u"Title"},
        {u"CATEGORY", u"Category"},
        {u"TOTAL", u"Total Episodes"},
        {u"GENRE", u"Genres"},
        {u"YEAR", u"Year Published"},
        {u"STUDIO", u"Studios"},
        {u"USDISTRO", u"US Distribution Companies"},
        {u"RATING", u"User Rating"},
        {u"UPDATED", u"Last Updated"},
        {u"DESCRIPTION", u"Description"},
        {u"LINK", u"Link"},
        {u"NAMES", u"Other Names"},
        {u"COVER", u"Cover Image"},
    }};
    for (size_t i = 0; i < service.size(); ++i)
        ServiceFields[i] = {QString::fromUtf16(service[i].first), QString::fromUtf16(service[i].second)};

    static const std::array<const char16_t *, 9> editor{u"txtTitle",    u"txtTotalEpisodes", u"txtDLEpisodes",
                                                        u"txtCopiedEpisodes", u"cboCategory", u"lstGenre",
                                                        u"txtComment",  u"elvwMusic",        u"elvwWebSite"};
    for (size_t i = 0; i < editor.size(); ++i)
        CatalogueFields[i].name = QString::fromUtf16(editor[i]);
    // Entries 9 to 18 take OPTIONAL01 to OPTIONAL10, padded to two digits with zeros: n = 3 goes
    // to index 11 as OPTIONAL03.
    for (int n = 1; n <= 10; ++n)
        CatalogueFields[size_t(8 + n)].name = QStringLiteral("OPTIONAL%1").arg(n, 2, 10, QLatin1Char('0'));
    CatalogueFields[19].name = otherNamesField();
    CatalogueFields[20].name = coverField();
}

void fillCatalogueDisplayNames()
{
    static const std::array<const char16_t *, 9> display{u"Title",    u"Total Episodes", u"Downloaded Episodes",
                                                         u"Copied Episodes", u"Category", u"Genre",
                                                         u"Comment",  u"Music",          u"Website"};
    for (size_t i = 0; i < display.size(); ++i)
        CatalogueFields[i].display = QString::fromUtf16(display[i]);
    CatalogueFields[19].display = QStringLiteral("Other Names");
    CatalogueFields[20].display = QStringLiteral("Cover Picture");
}

void LoadOptionalNames()
{
    // Only the entries a definition names change, at index 9 plus its code; every other entry
    // keeps the display name it had.
    const auto definitions = readOptionalDefinitions(cnCatalogue());
    for (const OptionalDefinition &definition : definitions)
        CatalogueFields[size_t(9 + definition.code)].display = definition.label;
}
