/*
 * showValueWarnings puts a lone warning in a plain warning box and opens a modal list dialog for
 * two or more; it shows nothing for none. The dialog fills a summary label and a three-column
 * Pavlane grid from the warnings. It hides the record column when every record number is 0. The
 * Copy button, Ctrl+C in the grid and the platform copy shortcut all put text() on the clipboard;
 * Enter in the grid accepts. resizeEvent keeps the buttons at the bottom right and gives the rest
 * to the list.
 */
#include "frmvaluewarnings.h"

#include "messages.h"
#include "pavlane.h"
#include "twips.h"
#include "virtualkeys.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <algorithm>

namespace {

// Grid column numbers count from 0, while Pavlane's lines count from 1.
constexpr int kRecordColumn = 0;
constexpr int kFieldColumn = 1;
constexpr int kTextColumn = 2;

}

void showValueWarnings(QWidget *parent, const QString &title, const QString &summary,
                       const QList<ValueWarning> &warnings, const QString &listed)
{
    if (warnings.size() == 1) {
        Messages::warning(parent, warnings.constFirst().text);
    } else if (warnings.size() > 1) {
        frmValueWarnings list(parent, title, summary, warnings, listed);
        list.exec();
    }
}

frmValueWarnings::frmValueWarnings(QWidget *parent, const QString &title, const QString &summary,
                                   const QList<ValueWarning> &warnings, const QString &listed)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_records(std::any_of(warnings.cbegin(), warnings.cend(), [](const ValueWarning &w) { return w.record != 0; }))
{
    setObjectName(QStringLiteral("frmValueWarnings"));
    setWindowTitle(title);
    resize(twipsToPixels(9600), twipsToPixels(5400));
    setMinimumSize(twipsToPixels(6000), twipsToPixels(3000));

    // Summary and listed text join with a space. With summary "Import finished.", three warnings
    // and no listed text, the label reads "Import finished. 3 values were &left out:". The & makes
    // L a mnemonic, which through the buddy set below moves focus to the list.
    lblSummary = placeControl<QLabel>(this, QStringLiteral("lblSummary"), 120, 120, 9360, 495,
                                      (summary.isEmpty() ? QString() : summary + u' ')
                                          + (listed.isEmpty() ? QString(QString::number(warnings.size())
                                                                        + QStringLiteral(" values were &left out:"))
                                                              : listed));
    lblSummary->setWordWrap(true);
    elvwWarnings = placeControl<Pavlane>(this, QStringLiteral("elvwWarnings"), 120, 720, 9360, 4050);
    elvwWarnings->setAccessibleName(QStringLiteral("Warnings"));
    lblSummary->setBuddy(elvwWarnings);
    // Width 0 hides the record column of a work without records; the warning takes its room.
    elvwWarnings->addColumn(QStringLiteral("Record"), m_records ? 900 : 0);
    // When the column is hidden it is made fixed, so the header cannot drag the zero-width column
    // open.
    elvwWarnings->setColumnSizable(kRecordColumn, m_records);
    elvwWarnings->addColumn(QStringLiteral("Field"), 1800);
    // Both layouts total 9000 twips: 900 + 1800 + 6300 with records, 1800 + 7200 without.
    elvwWarnings->addColumn(QStringLiteral("Warning"), m_records ? 6300 : 7200);
    for (const ValueWarning &warning : warnings) {
        // A record of 0 leaves the first cell empty. addLine returns the 1-based line number that
        // setCellText expects.
        const int line = elvwWarnings->addLine(warning.record != 0 ? QString::number(warning.record) : QString());
        elvwWarnings->setCellText(line, kFieldColumn, warning.field);
        elvwWarnings->setCellText(line, kTextColumn, warning.text);
    }

    cmdCopy = placeControl<QPushButton>(this, QStringLiteral("cmdCopy"), 7080, 4890, 1095, 375, QStringLiteral("&Copy"));
    cmdOK = placeControl<QPushButton>(this, QStringLiteral("cmdOK"), 8385, 4890, 1095, 375, QStringLiteral("&OK"));
    cmdOK->setDefault(true);
    connect(cmdCopy, &QPushButton::clicked, this, &frmValueWarnings::copyToClipboard);
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(elvwWarnings, &Pavlane::keyDown, this, [this](int &keyCode, int &shift) {
        constexpr int kCtrlMask = 2;
        if (keyCode == 'C' && shift == kCtrlMask) {
            copyToClipboard();
            // Only Ctrl with no other modifier matches. Zeroing keyCode tells Pavlane the key was
            // handled, so it accepts the event and goes no further.
            keyCode = 0;
        } else if (keyCode == virtualkeys::Enter && shift == 0) {
            // The list edits nothing: Enter is OK's, as the default button shows.
            keyCode = 0;
            accept();
        }
    });
}

QString frmValueWarnings::text() const
{
    QStringList lines{m_records ? QStringLiteral("Record\tField\tWarning") : QStringLiteral("Field\tWarning")};
    for (int line = 1; line <= elvwWarnings->lineCount(); ++line) {
        QStringList cells;
        for (const int column : {kRecordColumn, kFieldColumn, kTextColumn}) {
            if (column != kRecordColumn || m_records)
                cells << elvwWarnings->cellText(line, column).replace(u'\t', u' ');
        }
        lines << cells.join(u'\t');
    }
    // The text ends with a newline: two warnings give three lines, each ending in \n.
    return lines.join(u'\n') + u'\n';
}

void frmValueWarnings::copyToClipboard() const
{
    QGuiApplication::clipboard()->setText(text());
}

void frmValueWarnings::keyPressEvent(QKeyEvent *event)
{
    // This catches the copy shortcut when focus is outside the grid; inside the grid, Ctrl+C is
    // handled through keyDown and accepted there.
    if (event->matches(QKeySequence::Copy)) {
        copyToClipboard();
        return;
    }
    QDialog::keyPressEvent(event);
}

void frmValueWarnings::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // The list takes what the window gives; the buttons keep to the bottom right.
    const int margin = twipsToPixels(120);
    const int buttonHeight = twipsToPixels(375);
    const int buttonWidth = twipsToPixels(1095);
    // For example, at 600 pixels high with an 8-pixel margin and 25-pixel buttons, the buttons'
    // top is at 567 and the list ends at 559.
    const int bottom = height() - margin - buttonHeight;
    cmdOK->move(width() - margin - buttonWidth, bottom);
    // Copy sits one button width plus one margin to the left of OK.
    cmdCopy->move(width() - 2 * margin - 2 * buttonWidth, bottom);
    lblSummary->resize(width() - 2 * margin, lblSummary->height());
    elvwWarnings->setGeometry(margin, elvwWarnings->y(), width() - 2 * margin, bottom - margin - elvwWarnings->y());
}
