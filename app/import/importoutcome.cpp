/*
 * Builds the sentences the import window shows once an import ends, from the counts alone, so the
 * wording can be checked without a window.
 */
#include "importoutcome.h"

namespace {

QString replacedSentence(const ImportCounts &counts)
{
    // Returns "" when nothing was replaced. Otherwise the sentence starts with a space so it can
    // be appended directly to the summaries.
    if (counts.replaced == 0)
        return QString();
    return counts.replaced == 1 ? QStringLiteral(" 1 existing title had values replaced.")
                                : QStringLiteral(" %1 existing titles had values replaced.").arg(counts.replaced);
}

}

QString importedSummary(int records, const ImportCounts &counts)
{
    return QStringLiteral("Imported %1 records: %2 added, %3 updated, %4 skipped.")
               .arg(records)
               .arg(counts.added)
               .arg(counts.updated)
               .arg(counts.skipped)
        + replacedSentence(counts);
}

QString importedClosing(int records, const ImportCounts &counts)
{
    return QStringLiteral("Imported ") + QString::number(records) + QStringLiteral(" records.")
        + replacedSentence(counts);
}

QString keptSummary(int stoppedAt, int lastRecord, const ImportCounts &counts)
{
    // The records before the stop are exactly those counted: 3 added, 2 updated and 1 skipped make
    // 6 kept.
    const int kept = counts.added + counts.updated + counts.skipped;
    // The records not reached are lastRecord minus stoppedAt, clamped at 0. Stopped at 8 with the
    // last at 12 reports 4 after it.
    return QStringLiteral("Stopped at record %1, which was not imported, nor the %2 after it. Kept: the %3 records "
                          "before it (%4 added, %5 updated, %6 skipped).")
               .arg(stoppedAt)
               .arg(qMax(lastRecord - stoppedAt, 0))
               .arg(kept)
               .arg(counts.added)
               .arg(counts.updated)
               .arg(counts.skipped)
        + replacedSentence(counts);
}

QString nothingKeptSummary()
{
    return QStringLiteral("Nothing was imported: the catalogue refused to keep the records, and it is as it was "
                          "before.");
}

QString notesHeading(qsizetype replaced, qsizetype leftOut)
{
    // With no replaced value the heading stays "" even when values were left out, so the list
    // keeps its own heading.
    if (replaced == 0)
        return QString();
    // The "&" marks the keyboard shortcut letter in a Qt label. Replaced 2 with leftOut 1 gives "2
    // stored values were &replaced and 1 value was left out:".
    QString heading = replaced == 1 ? QStringLiteral("1 stored value was &replaced")
                                    : QString::number(replaced) + QStringLiteral(" stored values were &replaced");
    if (leftOut == 1)
        heading += QStringLiteral(" and 1 value was left out");
    else if (leftOut > 1)
        heading += QStringLiteral(" and ") + QString::number(leftOut) + QStringLiteral(" values were left out");
    return heading + u':';
}
