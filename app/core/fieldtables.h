#pragma once

#include <QString>
#include <array>

// The fields of the title information service (keywords as the field mapping stores them, and display
// names), "NONE" first.
struct FieldEntry
{
    QString name;    // the keyword or editor field name
    QString display; // "" for a field not in use
};

extern std::array<FieldEntry, 12> ServiceFields;
// The entry editor's fields that a mapping can fill: entries 9 to 18 are OPTIONAL01 ... OPTIONAL10, named
// after their optional field (no entry for the status, which is not mappable).
extern std::array<FieldEntry, 19> CatalogueFields;

// Fills the keywords and display names of ServiceFields and the field names of CatalogueFields.
void fillFieldNames();
// Display names of CatalogueFields entries 0 to 8.
void fillCatalogueDisplayNames();
// Refreshes the display names of entries 9 to 18 from rsOptional.
void LoadOptionalNames();
