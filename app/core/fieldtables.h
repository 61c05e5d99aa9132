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

// Entries 12 and 13, the title's other names and its cover, came with 1.9.0: a service without them (the TCP
// service) answers none, and Assign then leaves those fields as they are.
extern std::array<FieldEntry, 14> ServiceFields;
// The entry editor's fields that a mapping can fill: entries 9 to 18 are OPTIONAL01 ... OPTIONAL10, named
// after their optional field (no entry for the status, which is not mappable); 19 and 20, the other names and
// the cover, came with 1.9.0.
extern std::array<FieldEntry, 21> CatalogueFields;
inline constexpr size_t kCatalogueFieldsBeforeOtherNames = 19;

// The mapping rows 1.9.0 added, with what each maps to by default: (editor field name, service keyword).
inline QString otherNamesField() { return QStringLiteral("elvwOtherNames"); }
inline QString coverField() { return QStringLiteral("picCover"); }
inline QString otherNamesCode() { return QStringLiteral("NAMES"); }
inline QString coverCode() { return QStringLiteral("COVER"); }

// Fills the keywords and display names of ServiceFields and the field names of CatalogueFields.
void fillFieldNames();
// Display names of CatalogueFields entries 0 to 8.
void fillCatalogueDisplayNames();
// Refreshes the display names of entries 9 to 18 from rsOptional.
void LoadOptionalNames();
