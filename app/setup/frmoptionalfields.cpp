/*
 * Edits the names and types of a fixed set of optional fields in a grid whose line numbers are the
 * fields' positions. A name is edited in a text box, and once it is non-empty the type drop-down
 * opens on the same line; both editors write back to m_editLine. Deleting only blanks a line's
 * name and type, so nothing is erased until Save. Save builds one definition per position from the
 * grid and compares them with m_stored as loaded. It asks once if titles would lose values, and
 * only then writes and accepts.
 */
#include "frmoptionalfields.h"

#include "brannic.h"
#include "celleditors.h"
#include "errorreport.h"
#include "fieldlineedit.h"
#include "messages.h"
#include "optionalfieldsetup.h"
#include "pavlane.h"
#include "setupgrid.h"
#include "twips.h"
#include "virtualkeys.h"

#include <QLabel>
#include <QPushButton>

namespace {
const QString kReportName = QStringLiteral("frmFields");
// Column 0 holds the position and is never editable.
constexpr int kNameColumn = 1;
constexpr int kTypeColumn = 2;
}

frmOptionalFields::frmOptionalFields(QWidget *parent) : QDialog(parent, fixedDialogFlags())
{
    setObjectName(QStringLiteral("frmOptionalFields"));
    setWindowTitle(QStringLiteral("Optional Fields"));
    setFixedSize(twipsToPixels(6735), twipsToPixels(3435));

    elvwField = placeControl<Pavlane>(this, QStringLiteral("elvwField"), 120, 120, 6495, 2295);
    elvwField->setAccessibleName(QStringLiteral("Optional fields"));
    elvwField->setToolTip(QStringLiteral("Enter edits a field, Delete deletes it"));
    auto *lblNote = placeControl<QLabel>(this, QStringLiteral("lblNote"), 120, 2520, 6495, 255,
                                         QStringLiteral("NOTE: Deleting a field here will cause data deletion of "
                                                        "the particular field."));
    m_editors = new CellEditors(elvwField);
    txtField = m_editors->addText(QStringLiteral("txtField"), QStringLiteral("Field"), [this] { commitName(); });
    cboType = m_editors->addChoice(QStringLiteral("cboType"), QStringLiteral("Type"), [this] { commitType(); });
    cmdSave = placeControl<QPushButton>(this, QStringLiteral("cmdSave"), 4320, 3000, 1095, 330, QStringLiteral("&Save"));
    cmdCancel = placeControl<QPushButton>(this, QStringLiteral("cmdCancel"), 5520, 3000, 1095, 330,
                                          QStringLiteral("&Cancel"));
    for (QPushButton *button : {cmdSave, cmdCancel})
        button->setAutoDefault(false);
    fitNote(lblNote, {cmdSave, cmdCancel});
    setTabOrder(elvwField, txtField);
    setTabOrder(txtField, cboType);
    setTabOrder(cboType, cmdSave);
    setTabOrder(cmdSave, cmdCancel);

    connect(elvwField, &Pavlane::lvEdit, this, &frmOptionalFields::elvwField_LVEdit);
    connect(elvwField, &Pavlane::keyDown, this, &frmOptionalFields::elvwField_KeyDown);
    // When commitName has opened the type drop-down, the focus is left with it.
    m_editors->onEnter(txtField, [this] {
        commitName();
        if (!cboType->isVisible())
            elvwField->setFocus(); // rather than leave the focus on whatever follows the closed editor
    });
    connect(cboType, &Brannic::viewList, this, &frmOptionalFields::cboType_ViewList);
    connect(cmdSave, &QPushButton::clicked, this, &frmOptionalFields::cmdSave_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);

    Form_Load();
}

void frmOptionalFields::Form_Load()
{
    m_loaded = runReporting(kReportName, QStringLiteral("Form_Load"), [this] {
        elvwField->addColumn(QStringLiteral("Number"), 1000);
        elvwField->addColumn(QStringLiteral("Field"), 3500);
        elvwField->addColumn(QStringLiteral("Type"), 1440);
        elvwField->setEditableColumn(kNameColumn);
        elvwField->setEditableColumn(kTypeColumn);
        // Kept as loaded so Save can work out which fields lose values that titles hold.
        m_stored = readOptionalFieldSetup();
        for (const OptionalDefinition &field : std::as_const(m_stored)) {
            // Each line's number is its position counted from 1, e.g. the third definition is line
            // "3".
            const int line = elvwField->addLine(QString::number(elvwField->lineCount() + 1));
            elvwField->setCellText(line, kNameColumn, field.label);
            // A definition without a label shows no type, the same rule the editors keep.
            elvwField->setCellText(line, kTypeColumn, field.label.isEmpty() ? QString() : optionalTypeWord(field.type));
        }
    });
}

void frmOptionalFields::elvwField_LVEdit(int row, int column, const QString &text, int height, int left, int top,
                                         int width)
{
    if (row < 1 || row > elvwField->lineCount())
        return;
    if (column == kNameColumn) {
        m_editLine = row;
        m_editors->open(txtField, text, height, left, top, width);
    } else if (column == kTypeColumn && !elvwField->cellText(row, kNameColumn).isEmpty()) {
        // A field without a name has no type to choose.
        m_editLine = row;
        m_editors->open(cboType, text, height, left, top, width);
    }
}

void frmOptionalFields::elvwField_KeyDown(int &keyCode, int &)
{
    if (elvwField->lineCount() == 0)
        return;
    // Delete and Enter act on the selected line and are ignored on an empty grid.
    if (keyCode == virtualkeys::Delete)
        deleteField();
    else if (keyCode == virtualkeys::Enter)
        elvwField->editCell(elvwField->selectedIndex() - 1, kNameColumn);
}

void frmOptionalFields::deleteField()
{
    const QString question = QStringLiteral("Are you sure you want to delete?\r\n\r\n"
                                            "NOTE: You won't be able to undo this delete operation.\r\n"
                                            "If the field type is a Selection, custom values that are set up for "
                                            "this field will be deleted as well.");
    // No is the default, so pressing Enter at the question keeps the field.
    if (!Messages::askYesNo(this, question, QMessageBox::Question, QMessageBox::No))
        return;
    // The line stays so later lines keep their positions. The blank name marks the field for
    // deletion, and only Save erases its data.
    const int selected = elvwField->selectedIndex();
    elvwField->setCellText(selected, kNameColumn, QString());
    elvwField->setCellText(selected, kTypeColumn, QString());
    elvwField->setFocus();
}

void frmOptionalFields::commitName()
{
    if (!txtField->isVisible())
        return;
    // Closed first, so opening the type editor below does not commit it a second time.
    txtField->hide();
    const int line = m_editLine;
    if (line < 1 || line > elvwField->lineCount())
        return;
    const QString name = txtField->text();
    elvwField->setCellText(line, kNameColumn, name);
    // An emptied name clears the type as well, so a blank line never keeps a type.
    if (name.isEmpty())
        elvwField->setCellText(line, kTypeColumn, QString());
    else
        elvwField->editCell(line - 1, kTypeColumn); // the type is chosen next
}

void frmOptionalFields::commitType()
{
    if (!cboType->isVisible())
        return;
    cboType->hide();
    // An empty choice leaves the cell's previous type in place.
    if (m_editLine >= 1 && m_editLine <= elvwField->lineCount() && !cboType->text().isEmpty())
        elvwField->setCellText(m_editLine, kTypeColumn, cboType->text());
}

void frmOptionalFields::cboType_ViewList()
{
    cboType->clear();
    // Type codes 0 to 2, listed as their words. optionalTypeCode turns the chosen word back into a
    // code at Save.
    for (int type = 0; type <= 2; ++type)
        cboType->addItem(optionalTypeWord(type));
}

void frmOptionalFields::cmdSave_Click()
{
    // Commits an open type drop-down so that its choice is saved.
    commitType();
    // Set only once the write has happened. Declining the question returns from the lambda without
    // a failure, which runReporting's result would not distinguish from success.
    bool written = false;
    runReporting(kReportName, QStringLiteral("cmdSave_Click"), [this, &written] {
        OptionalDefinitions fields;
        // One entry for each slot of the fixed-size definitions: entry i gets position i and the
        // name and type shown on line i + 1.
        for (int line = 1; line <= int(fields.size()); ++line)
            fields[size_t(line - 1)] = {line - 1, elvwField->cellText(line, kNameColumn),
                                        optionalTypeCode(elvwField->cellText(line, kTypeColumn))};
        if (!confirmErasing(valuesErasedBySave(m_stored, fields)))
            return;
        writeOptionalFieldSetup(fields);
        written = true;
    });
    if (written)
        accept();
}

bool frmOptionalFields::confirmErasing(const QList<ErasedField> &erased)
{
    // Nothing would be erased, so nothing is asked.
    if (erased.isEmpty())
        return true;
    QStringList lines;
    // One sentence per field, e.g. 1 gives "1 title holds a value in 'Notes'." and 3 gives "3
    // titles hold a value in 'Notes'."
    for (const ErasedField &field : erased)
        lines << (field.titles == 1 ? QStringLiteral("%1 title holds a value in '%2'.")
                                    : QStringLiteral("%1 titles hold a value in '%2'."))
                     .arg(QString::number(field.titles), field.name);
    const QString question = lines.join(QStringLiteral("\r\n"))
        + QStringLiteral("\r\n\r\nSaving erases these values and cannot be undone. Do you want to save?");
    // No is the default, so a bare Enter leaves everything unwritten.
    return Messages::askYesNo(this, question, QMessageBox::Question, QMessageBox::No);
}

void frmOptionalFields::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    relayoutGrid(elvwField);
}

bool openOptionalFields(QWidget *parent)
{
    frmOptionalFields dialog(parent);
    // The exec call is skipped after a failed load, which has already been reported.
    return dialog.isLoaded() && dialog.exec() == QDialog::Accepted;
}
