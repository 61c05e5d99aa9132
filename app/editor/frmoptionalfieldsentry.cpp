/*
 * Shows a dialog with one grid line per defined optional field: the label, then the value taken
 * from OptionalValues, with the field number kept as the line's key. Opening the value cell shows
 * one of two editors, chosen by the field's type: a text box, which takes only digits for numbers,
 * or a choice list filled from the catalogue each time it opens. Committing an editor changes only
 * the grid. OK copies every line's trimmed value back into OptionalValues by key. Form_Load must
 * run before the dialog is shown, since the constructor leaves the grid without columns or lines.
 */
#include "frmoptionalfieldsentry.h"

#include "brannic.h"
#include "celleditors.h"
#include "desktopconventions.h"
#include "errorreport.h"
#include "fieldlineedit.h"
#include "optionalfields.h"
#include "optionalvalues.h"
#include "pavlane.h"
#include "twips.h"
#include "virtualkeys.h"

#include <QPushButton>

namespace {
// Form name under which every failure in this dialog is passed to runReporting.
const QString kReportName = QStringLiteral("frmOptional");
// Column 0 holds the field label and column 1 its value; Form_Load makes only this column
// editable.
constexpr int kValueColumn = 1;
}

frmOptionalFieldsEntry::frmOptionalFieldsEntry(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      elvwOptional(new Pavlane(this)),
      cmdOK(new QPushButton(QStringLiteral("&OK"), this)), cmdCancel(new QPushButton(QStringLiteral("&Cancel"), this))
{
    setObjectName(QStringLiteral("frmOptionalFieldsEntry"));
    setWindowTitle(QStringLiteral("Kanvoro Data - Optional Fields"));
    // The size is given in twips and converted to pixels; resizeEvent converts the grid's pixels
    // back to twips for its relayout.
    setFixedSize(twipsToPixels(7215), twipsToPixels(3600));

    elvwOptional->setObjectName(QStringLiteral("elvwOptional"));
    elvwOptional->setAccessibleName(QStringLiteral("Optional fields"));
    elvwOptional->setToolTip(QStringLiteral("Enter edits a value, Delete empties it"));
    setTwipsGeometry(elvwOptional, 120, 120, 6975, 2895);

    // Both editors share the grid's value cell; their callbacks copy the editor's text into the
    // selected line.
    m_editors = new CellEditors(elvwOptional);
    txtField = m_editors->addText(QStringLiteral("txtField"), QStringLiteral("Value"), [this] { commitField(); });
    cboCombo = m_editors->addChoice(QStringLiteral("cboCombo"), QStringLiteral("Value"), [this] { commitCombo(); });

    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    setTwipsGeometry(cmdOK, 4800, 3120, 1095, 330);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    setTwipsGeometry(cmdCancel, 6000, 3120, 1095, 330);
    // Enter edits the selected value; it never presses a button for the grid.
    for (QPushButton *button : {cmdOK, cmdCancel})
        button->setAutoDefault(false);
    connect(cmdOK, &QPushButton::clicked, this, &frmOptionalFieldsEntry::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    // The value editors keep Escape for ending an edit; on the grid or a button it is Cancel.
    closeOnEscapeAsCancel(this, cmdCancel);

    // Opening a cell picks the editor, keys handle Delete and Enter, and opening the choice list
    // refills it.
    connect(elvwOptional, &Pavlane::lvEdit, this, &frmOptionalFieldsEntry::elvwOptional_LVEdit);
    connect(elvwOptional, &Pavlane::keyDown, this, &frmOptionalFieldsEntry::elvwOptional_KeyDown);
    connect(cboCombo, &Brannic::viewList, this, &frmOptionalFieldsEntry::cboCombo_ViewList);
}

bool frmOptionalFieldsEntry::Form_Load()
{
    return runReporting(kReportName, QStringLiteral("Form_Load"), [this] {
        elvwOptional->addColumn(QStringLiteral("Field"), 2500);
        elvwOptional->addColumn(QStringLiteral("Value"), 4000);
        elvwOptional->setEditableColumn(kValueColumn);
        const QList<OptionalField> fields = definedOptionalFields();
        for (const OptionalField &field : fields) {
            // The line key carries the field number, so type lookups, choice values and the
            // write-back in OK use the number and not the line's position.
            const int index = elvwOptional->addLine(field.label);
            // OptionalValues is indexed by field number: a definition with code 2 is field 3 and
            // shows OptionalValues[3].
            elvwOptional->setCellText(index, kValueColumn, OptionalValues[field.number]);
            elvwOptional->setLineKey(index, QString::number(field.number));
        }
    });
}

int frmOptionalFieldsEntry::selectedFieldNumber() const
{
    // A key that is not a number converts to 0.
    return elvwOptional->lineKey(elvwOptional->selectedIndex()).toInt();
}

void frmOptionalFieldsEntry::elvwOptional_LVEdit(int row, int column, const QString &text, int height, int left,
                                                 int top, int width)
{
    if (column != kValueColumn)
        return;
    const int field = elvwOptional->lineKey(row).toInt();
    // The type comes from the catalogue on each edit; if the lookup fails, it is reported and no
    // editor opens.
    const bool found = runReporting(kReportName, QStringLiteral("elvwOptional_LVEdit"),
                                    [&] { intType = int(optionalFieldType(field)); });
    if (!found)
        return;
    if (intType == int(OptionalFieldType::Selection)) {
        m_editors->open(cboCombo, text, height, left, top, width);
    } else {
        // Only Number fields limit the text box to digits; Text and any unknown type accept any
        // text.
        txtField->setDigitsOnly(intType == int(OptionalFieldType::Number));
        m_editors->open(txtField, text, height, left, top, width);
    }
}

void frmOptionalFieldsEntry::elvwOptional_KeyDown(int &keyCode, int &)
{
    // With no lines there is no selected line for Delete or Enter to act on.
    if (elvwOptional->lineCount() == 0)
        return;
    if (keyCode == virtualkeys::Delete) { // empties the value; the field keeps its line
        elvwOptional->setCellText(elvwOptional->selectedIndex(), kValueColumn, QString());
        elvwOptional->setFocus();
    } else if (keyCode == virtualkeys::Enter) {
        elvwOptional->editCell(elvwOptional->selectedIndex() - 1, kValueColumn);
    }
}

void frmOptionalFieldsEntry::commitField()
{
    // A hidden editor has nothing to commit, so a second call after hiding changes nothing.
    if (!txtField->isVisible())
        return;
    txtField->hide();
    // The text is written only while a line is selected.
    if (elvwOptional->selectedIndex() > 0)
        elvwOptional->setCellText(elvwOptional->selectedIndex(), kValueColumn, txtField->text());
}

void frmOptionalFieldsEntry::commitCombo()
{
    if (!cboCombo->isVisible())
        return;
    cboCombo->hide();
    // The text shown in the choice editor is stored, not a position in its list.
    if (elvwOptional->selectedIndex() > 0)
        elvwOptional->setCellText(elvwOptional->selectedIndex(), kValueColumn, cboCombo->text());
}

void frmOptionalFieldsEntry::cboCombo_ViewList()
{
    runReporting(kReportName, QStringLiteral("cboCombo_ViewList"), [this] {
        // Clearing first keeps entries from piling up; the list always shows the values of the
        // currently selected field.
        cboCombo->clear();
        const QStringList values = optionalSelectionValues(selectedFieldNumber());
        for (const QString &value : values)
            cboCombo->addItem(value);
    });
}

void frmOptionalFieldsEntry::cmdOK_Click()
{
    const bool stored = runReporting(kReportName, QStringLiteral("cmdOK_Click"), [this] {
        // Every line is written back, so a value emptied with Delete is stored as an empty string.
        for (int index = 1; index <= elvwOptional->lineCount(); ++index)
            OptionalValues[elvwOptional->lineKey(index).toInt()] = elvwOptional->cellText(index, kValueColumn).trimmed();
    });
    // If storing fails, the failure is reported and the dialog stays open.
    if (stored)
        accept();
}

void frmOptionalFieldsEntry::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    const QRect bounds = elvwOptional->geometry();
    elvwOptional->relayout(pixelsToTwips(bounds.height()), pixelsToTwips(bounds.x()), pixelsToTwips(bounds.y()),
                           pixelsToTwips(bounds.width()));
}
