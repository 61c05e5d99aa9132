#include "frmoptionalfieldsentry.h"

#include "brannic.h"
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
const QString ReportName = QStringLiteral("frmOptional");
constexpr int ValueColumn = 1;
}

frmOptionalFieldsEntry::frmOptionalFieldsEntry(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      elvwOptional(new Pavlane(this)), txtField(new FieldLineEdit(this)), cboCombo(new Brannic(this)),
      cmdOK(new QPushButton(QStringLiteral("OK"), this)), cmdCancel(new QPushButton(QStringLiteral("Cancel"), this))
{
    setObjectName(QStringLiteral("frmOptionalFieldsEntry"));
    setWindowTitle(QStringLiteral("Kanvoro Data - Optional Fields"));
    setFixedSize(twipsToPixels(7215), twipsToPixels(3600));

    elvwOptional->setObjectName(QStringLiteral("elvwOptional"));
    elvwOptional->setAccessibleName(QStringLiteral("Optional fields"));
    elvwOptional->setToolTip(QStringLiteral("Enter edits a value, Delete empties it"));
    setTwipsGeometry(elvwOptional, 120, 120, 6975, 2895);

    txtField->setObjectName(QStringLiteral("txtField"));
    txtField->setAccessibleName(QStringLiteral("Value"));
    txtField->setFrame(false);
    txtField->setCellEditor(true);
    setTwipsGeometry(txtField, 120, 3120, 255, 255);
    txtField->hide();
    cboCombo->setObjectName(QStringLiteral("cboCombo"));
    cboCombo->setAccessibleName(QStringLiteral("Value"));
    cboCombo->setLocked(true);
    setTwipsGeometry(cboCombo, 480, 3120, 495, 255);
    cboCombo->hide();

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

    connect(elvwOptional, &Pavlane::lvEdit, this, &frmOptionalFieldsEntry::elvwOptional_LVEdit);
    connect(elvwOptional, &Pavlane::keyDown, this, &frmOptionalFieldsEntry::elvwOptional_KeyDown);
    connect(elvwOptional, &Pavlane::lvEndEdit, this, &frmOptionalFieldsEntry::elvwOptional_LVEndEdit);
    connect(elvwOptional, &Pavlane::gotFocus, this, [this] {
        txtField->hide();
        cboCombo->hide();
    });

    connect(txtField, &FieldLineEdit::enterPressed, this, [this] {
        commitField();
        elvwOptional->setFocus();
    });
    connect(txtField, &FieldLineEdit::escapePressed, elvwOptional, [this] { elvwOptional->setFocus(); });
    connect(cboCombo, &Brannic::keyDown, this, [this](int &keyCode, int &) {
        if (keyCode == virtualkeys::Enter)
            commitCombo();
        if (keyCode == virtualkeys::Enter || keyCode == virtualkeys::Escape)
            elvwOptional->setFocus();
    });
    connect(cboCombo, &Brannic::keyPress, this, [](int &keyAscii) {
        if (keyAscii == virtualkeys::Enter || keyAscii == virtualkeys::Escape)
            keyAscii = 0;
    });
    connect(cboCombo, &Brannic::viewList, this, &frmOptionalFieldsEntry::cboCombo_ViewList);
    elvwOptional->attachEditor(txtField, [this] { commitField(); });
    elvwOptional->attachEditor(cboCombo, [this] { commitCombo(); });
}

bool frmOptionalFieldsEntry::Form_Load()
{
    return runReporting(ReportName, QStringLiteral("Form_Load"), [this] {
        elvwOptional->addColumn(QStringLiteral("Field"), 2500);
        elvwOptional->addColumn(QStringLiteral("Value"), 4000);
        elvwOptional->setEditableColumn(ValueColumn);
        const QList<OptionalField> fields = definedOptionalFields();
        for (const OptionalField &field : fields) {
            const int index = elvwOptional->addLine(field.label);
            elvwOptional->setCellText(index, ValueColumn, OptionalValues[field.number]);
            elvwOptional->setLineKey(index, QString::number(field.number));
        }
    });
}

int frmOptionalFieldsEntry::selectedFieldNumber() const
{
    return elvwOptional->lineKey(elvwOptional->selectedIndex()).toInt();
}

void frmOptionalFieldsEntry::elvwOptional_LVEdit(int row, int column, const QString &text, int height, int left,
                                                 int top, int width)
{
    if (column != ValueColumn)
        return;
    const int field = elvwOptional->lineKey(row).toInt();
    const bool found = runReporting(ReportName, QStringLiteral("elvwOptional_LVEdit"),
                                    [&] { intType = int(optionalFieldType(field)); });
    if (!found)
        return;
    if (intType == int(OptionalFieldType::Selection)) {
        setTwipsGeometry(cboCombo, left, top, width, height);
        cboCombo->setText(text);
        cboCombo->raise();
        cboCombo->show();
        cboCombo->setFocus();
    } else {
        txtField->setDigitsOnly(intType == int(OptionalFieldType::Number));
        setTwipsGeometry(txtField, left, top, width, height);
        txtField->setText(text);
        txtField->raise();
        txtField->show();
        txtField->setFocus();
        txtField->selectAll();
    }
}

void frmOptionalFieldsEntry::elvwOptional_KeyDown(int &keyCode, int &)
{
    if (elvwOptional->lineCount() == 0)
        return;
    if (keyCode == virtualkeys::Delete) { // empties the value; the field keeps its line
        elvwOptional->setCellText(elvwOptional->selectedIndex(), ValueColumn, QString());
        elvwOptional->setFocus();
    } else if (keyCode == virtualkeys::Enter) {
        elvwOptional->editCell(elvwOptional->selectedIndex() - 1, ValueColumn);
    }
}

void frmOptionalFieldsEntry::elvwOptional_LVEndEdit()
{
    if (!txtField->isVisible() && !cboCombo->isVisible())
        return;
    commitField();
    commitCombo();
    elvwOptional->setFocus();
}

void frmOptionalFieldsEntry::commitField()
{
    if (!txtField->isVisible())
        return;
    txtField->hide();
    if (elvwOptional->selectedIndex() > 0)
        elvwOptional->setCellText(elvwOptional->selectedIndex(), ValueColumn, txtField->text());
}

void frmOptionalFieldsEntry::commitCombo()
{
    if (!cboCombo->isVisible())
        return;
    cboCombo->hide();
    if (elvwOptional->selectedIndex() > 0)
        elvwOptional->setCellText(elvwOptional->selectedIndex(), ValueColumn, cboCombo->text());
}

void frmOptionalFieldsEntry::cboCombo_ViewList()
{
    runReporting(ReportName, QStringLiteral("cboCombo_ViewList"), [this] {
        cboCombo->clear();
        const QStringList values = optionalSelectionValues(selectedFieldNumber());
        for (const QString &value : values)
            cboCombo->addItem(value);
    });
}

void frmOptionalFieldsEntry::cmdOK_Click()
{
    const bool stored = runReporting(ReportName, QStringLiteral("cmdOK_Click"), [this] {
        for (int index = 1; index <= elvwOptional->lineCount(); ++index)
            OptionalValues[elvwOptional->lineKey(index).toInt()] = elvwOptional->cellText(index, ValueColumn).trimmed();
    });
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
