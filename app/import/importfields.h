#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class SheetReader;

// A catalogue column a sheet column may fill, with the caption the window shows for it.
struct ImportField
{
    QString column;
    QString caption;
};

// The fields a sheet column can be assigned to, in their fixed order: "(None)", the standard columns, "Genre",
// the ten optional fields under their descriptions (empty for a field not in use) and a closing empty entry.
// Title keys are never imported. Column names come only from here, never from the sheet.
class ImportFieldTable
{
public:
    // Reads the optional fields' descriptions; a catalogue with fewer than ten optional fields throws Failure.
    static ImportFieldTable load();

    const QList<ImportField> &entries() const { return m_entries; }
    // The field a heading names: the first whose caption equals the trimmed heading exactly, else one whose
    // caption it equals without regard to case, blanks and punctuation, else the field of a name lists commonly
    // use for it ("Title", "Eps", "Notes", "Score", "Genre(s)", a MyAnimeList export's "my_status"...);
    // "(None)" when none.
    QString proposedCaption(const QString &heading) const;
    // Every caption in use, in table order: what the Field choice offers.
    QStringList offeredCaptions() const;
    // The column of the first field with this caption; "" when no field has it.
    QString columnOf(const QString &caption) const;
    // The caption the table gives a column (an optional field's description, say).
    QString captionOf(const QString &column) const;

private:
    QList<ImportField> m_entries;
};

inline QString noneCaption() { return QStringLiteral("(None)"); }
inline QString titleCaption() { return QStringLiteral("Anime Title"); }

// How much of a sheet is imported: row 1 holds the headings and column 1 marks the records, each running
// until its first empty cell. columns counts the importable columns 2 to N, records the rows 2 to M.
struct SheetShape
{
    int columns = 0;
    int records = 0;
    bool operator==(const SheetShape &) const = default;
};
SheetShape measureSheet(const SheetReader &sheet);

// The checks made before an import, on the Field captions of consecutive sheet columns from firstColumn on.
struct AssignmentCheck
{
    int titleColumn = 0; // the sheet column of the title, 0 when none
    QString warning;     // what stops the import, "" when nothing does
};
AssignmentCheck checkAssignments(const QStringList &captions, int firstColumn = 2);
