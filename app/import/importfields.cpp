#include "importfields.h"

#include "catalogue.h"
#include "optionaldefinitions.h"
#include "sheetreader.h"

ImportFieldTable ImportFieldTable::load()
{
    ImportFieldTable table;
    table.m_entries = {
        {QStringLiteral("NONE"), noneCaption()},
        {QStringLiteral("FAVOURITE"), QStringLiteral("Favourite")},
        {QStringLiteral("ANIMETITLE"), titleCaption()},
        {QStringLiteral("RATING"), QStringLiteral("Rating")},
        {QStringLiteral("EPITOTAL"), QStringLiteral("Total Episodes")},
        {QStringLiteral("EPIDL"), QStringLiteral("Downloaded Episodes")},
        {QStringLiteral("EPICOPIED"), QStringLiteral("Copied Episodes")},
        {QStringLiteral("ANIMECATG"), QStringLiteral("Category")},
        {QStringLiteral("STATUS"), QStringLiteral("Status")},
        {QStringLiteral("COMMENT"), QStringLiteral("Comment")},
    };
    // By code, never by position: a stray row (a code outside the ten) must not shift the columns.
    for (const OptionalDefinition &definition : readOptionalDefinitions(cnCatalogue()))
        table.m_entries.append({definition.column(), definition.label});
    table.m_entries.append({QString(), QString()});
    return table;
}

QString ImportFieldTable::proposedCaption(const QString &heading) const
{
    const QString wanted = heading.trimmed();
    for (const ImportField &entry : m_entries) {
        if (!entry.caption.isEmpty() && entry.caption == wanted)
            return entry.caption;
    }
    return noneCaption();
}

QStringList ImportFieldTable::offeredCaptions() const
{
    QStringList captions;
    for (const ImportField &entry : m_entries) {
        if (!entry.caption.isEmpty())
            captions << entry.caption;
    }
    return captions;
}

QString ImportFieldTable::columnOf(const QString &caption) const
{
    for (const ImportField &entry : m_entries) {
        if (!entry.caption.isEmpty() && entry.caption == caption)
            return entry.column;
    }
    return QString();
}

QString ImportFieldTable::captionOf(const QString &column) const
{
    for (const ImportField &entry : m_entries) {
        if (entry.column == column)
            return entry.caption;
    }
    return QString();
}

SheetShape measureSheet(const SheetReader &sheet)
{
    int lastColumn = 0;
    while (lastColumn < sheet.columnCount() && !sheet.text(1, lastColumn + 1).trimmed().isEmpty())
        ++lastColumn;
    int lastRow = 0;
    while (lastRow < sheet.rowCount() && !sheet.text(lastRow + 1, 1).trimmed().isEmpty())
        ++lastRow;
    return {qMax(lastColumn - 1, 0), qMax(lastRow - 1, 0)};
}

AssignmentCheck checkAssignments(const QStringList &captions, int firstColumn)
{
    AssignmentCheck check;
    const qsizetype title = captions.indexOf(titleCaption());
    if (title < 0) {
        check.warning = QStringLiteral("'Anime Title' is a compulsory field. Please set one column to be 'Anime Title'.");
        return check;
    }
    check.titleColumn = int(title) + firstColumn;
    for (qsizetype i = 0; i < captions.size(); ++i) {
        if (captions.at(i) == noneCaption())
            continue;
        if (captions.indexOf(captions.at(i), i + 1) > i) {
            check.warning = QStringLiteral("More than one '") + captions.at(i)
                + QStringLiteral("' found. A field can only be applied to one column.");
            return check;
        }
    }
    return check;
}
