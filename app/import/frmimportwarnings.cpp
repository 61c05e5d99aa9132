/*
 * Shows the values an import left out in a resizable dialog. The constructor fills a three-column
 * list with one line per warning, under a label that adds the warning count to the summary. text()
 * reads the lines back out of the list as tab-separated rows under a heading row, and
 * copyToClipboard puts that text on the clipboard. The Copy button, Ctrl+C in the list and the
 * platform's copy keys on the dialog all call copyToClipboard. resizeEvent keeps the buttons at
 * the bottom right and gives the list the rest of the window.
 */
#include "frmimportwarnings.h"

#include "pavlane.h"
#include "twips.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace {

// Cell indexes in the list. addLine fills the record column, and text() reads it back at index 0.
constexpr int kRecordColumn = 0;
constexpr int kFieldColumn = 1;
constexpr int kTextColumn = 2;

}

QString importSummary(int records, const ImportCounts &counts)
{
    return QStringLiteral("Imported %1 records: %2 added, %3 updated, %4 skipped.")
        .arg(records)
        .arg(counts.added)
        .arg(counts.updated)
        .arg(counts.skipped);
}

frmImportWarnings::frmImportWarnings(QWidget *parent, const QString &summary, const QList<ImportWarning> &warnings)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmImportWarnings"));
    setWindowTitle(QStringLiteral("Import Warnings"));
    resize(twipsToPixels(9600), twipsToPixels(5400));
    setMinimumSize(twipsToPixels(6000), twipsToPixels(3000));

    // The & before "left" makes Alt+L an access key, and since the label is the list's buddy it
    // moves focus to the list. With 3 warnings the label ends "3 values were left out:".
    lblSummary = placeControl<QLabel>(this, QStringLiteral("lblSummary"), 120, 120, 9360, 495,
                                      summary + u' ' + QString::number(warnings.size())
                                          + QStringLiteral(" values were &left out:"));
    lblSummary->setWordWrap(true);
    elvwWarnings = placeControl<Pavlane>(this, QStringLiteral("elvwWarnings"), 120, 720, 9360, 4050);
    elvwWarnings->setAccessibleName(QStringLiteral("Warnings"));
    lblSummary->setBuddy(elvwWarnings);
    elvwWarnings->addColumn(QStringLiteral("Record"), 900);
    elvwWarnings->addColumn(QStringLiteral("Field"), 1800);
    elvwWarnings->addColumn(QStringLiteral("Warning"), 6300);
    for (const ImportWarning &warning : warnings) {
        const int line = elvwWarnings->addLine(QString::number(warning.record));
        elvwWarnings->setCellText(line, kFieldColumn, warning.field);
        elvwWarnings->setCellText(line, kTextColumn, warning.text);
    }

    cmdCopy = placeControl<QPushButton>(this, QStringLiteral("cmdCopy"), 7080, 4890, 1095, 375, QStringLiteral("&Copy"));
    cmdOK = placeControl<QPushButton>(this, QStringLiteral("cmdOK"), 8385, 4890, 1095, 375, QStringLiteral("&OK"));
    cmdOK->setDefault(true);
    connect(cmdCopy, &QPushButton::clicked, this, &frmImportWarnings::copyToClipboard);
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    // Only a shift value of exactly 2 copies, so Ctrl with Shift or Alt added does not. keyCode is
    // set to 0 through the reference after copying.
    connect(elvwWarnings, &Pavlane::keyDown, this, [this](int &keyCode, int &shift) {
        constexpr int kCtrlMask = 2;
        if (keyCode == 'C' && shift == kCtrlMask) {
            copyToClipboard();
            keyCode = 0;
        }
    });
}

QString frmImportWarnings::text() const
{
    QStringList lines{QStringLiteral("Record\tField\tWarning")};
    // Lines are counted from 1 up to lineCount inclusive.
    for (int line = 1; line <= elvwWarnings->lineCount(); ++line) {
        QStringList cells;
        // A tab inside a cell becomes a space, so it cannot split the cell into two spreadsheet
        // columns.
        for (const int column : {kRecordColumn, kFieldColumn, kTextColumn})
            cells << elvwWarnings->cellText(line, column).replace(u'\t', u' ');
        lines << cells.join(u'\t');
    }
    return lines.join(u'\n') + u'\n';
}

void frmImportWarnings::copyToClipboard() const
{
    QGuiApplication::clipboard()->setText(text());
}

void frmImportWarnings::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Copy)) {
        copyToClipboard();
        return;
    }
    QDialog::keyPressEvent(event);
}

void frmImportWarnings::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // The list takes what the window gives; the buttons keep to the bottom right.
    const int margin = twipsToPixels(120);
    const int buttonHeight = twipsToPixels(375);
    const int buttonWidth = twipsToPixels(1095);
    // With margin m and button width b, OK sits m from the right edge and Copy at width - 2m - 2b,
    // one margin to its left. The list keeps its top and ends one margin above the buttons.
    const int bottom = height() - margin - buttonHeight;
    cmdOK->move(width() - margin - buttonWidth, bottom);
    cmdCopy->move(width() - 2 * margin - 2 * buttonWidth, bottom);
    lblSummary->resize(width() - 2 * margin, lblSummary->height());
    elvwWarnings->setGeometry(margin, elvwWarnings->y(), width() - 2 * margin, bottom - margin - elvwWarnings->y());
}
