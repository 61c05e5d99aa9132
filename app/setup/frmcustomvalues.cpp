#include "frmcustomvalues.h"

#include "errorreport.h"
#include "fieldlineedit.h"
#include "pavlane.h"
#include "setupgrid.h"
#include "twips.h"
#include "virtualkeys.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

namespace {
const QString ReportName = QStringLiteral("frmValues");
constexpr int NumberColumn = 0;
constexpr int ValueColumn = 1;
}

frmCustomValues::frmCustomValues(QWidget *parent) : QDialog(parent, fixedDialogFlags())
{
    setObjectName(QStringLiteral("frmCustomValues"));
    setWindowTitle(QStringLiteral("Custom Values"));
    setFixedSize(twipsToPixels(6735), twipsToPixels(3435));

    auto *lblField = placeControl<QLabel>(this, QStringLiteral("lblField"), 120, 165, 495, 255, QStringLiteral("Field"));
    cboField = placeControl<QComboBox>(this, QStringLiteral("cboField"), 720, 120, 2655, 315);
    lblField->setBuddy(cboField);
    elvwValue = placeControl<Pavlane>(this, QStringLiteral("elvwValue"), 120, 600, 6495, 1815);
    elvwValue->setAccessibleName(QStringLiteral("Values"));
    elvwValue->setToolTip(QStringLiteral("Insert adds a line, Delete removes it, Enter edits it"));
    txtField = placeCellTextEditor(this, QStringLiteral("txtField"), QStringLiteral("Value"), 3480, 120, 255, 255);
    auto *lblNote = placeControl<QLabel>(this, QStringLiteral("lblNote"), 120, 2520, 6495, 255,
                                         QStringLiteral("NOTE: Altering the values here may affect the links "
                                                        "between data fields."));
    cmdSave = placeControl<QPushButton>(this, QStringLiteral("cmdSave"), 4320, 3000, 1095, 330, QStringLiteral("Save"));
    cmdClose = placeControl<QPushButton>(this, QStringLiteral("cmdClose"), 5520, 3000, 1095, 330,
                                         QStringLiteral("Close"));
    // Enter belongs to the grid and its editor; it never presses a button.
    for (QPushButton *button : {cmdSave, cmdClose})
        button->setAutoDefault(false);
    fitNote(lblNote, {cmdSave, cmdClose});
    setTabOrder(cboField, elvwValue);
    setTabOrder(elvwValue, txtField);
    setTabOrder(txtField, cmdSave);
    setTabOrder(cmdSave, cmdClose);

    connect(cboField, &QComboBox::activated, this, &frmCustomValues::cboField_Click);
    connect(elvwValue, &Pavlane::lvEdit, this, &frmCustomValues::elvwValue_LVEdit);
    connect(elvwValue, &Pavlane::keyDown, this, &frmCustomValues::elvwValue_KeyDown);
    connect(elvwValue, &Pavlane::lvEndEdit, this, &frmCustomValues::elvwValue_LVEndEdit);
    connect(elvwValue, &Pavlane::gotFocus, txtField, &QWidget::hide);
    connect(txtField, &FieldLineEdit::enterPressed, this, [this] {
        commitValue();
        elvwValue->setFocus();
    });
    connect(txtField, &FieldLineEdit::escapePressed, elvwValue, [this] { elvwValue->setFocus(); });
    elvwValue->attachEditor(txtField, [this] { commitValue(); });
    connect(cmdSave, &QPushButton::clicked, this, &frmCustomValues::cmdSave_Click);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);

    Form_Load();
}

void frmCustomValues::Form_Load()
{
    m_loaded = runReporting(ReportName, QStringLiteral("Form_Load"), [this] {
        m_strField.clear();
        fillFieldChooser();
        elvwValue->addColumn(QStringLiteral("Number"), 1000);
        elvwValue->addColumn(QStringLiteral("Value"), 5000);
        elvwValue->setEditableColumn(ValueColumn);
        cmdSave->setEnabled(false);
    });
}

void frmCustomValues::fillFieldChooser()
{
    cboField->clear();
    m_lists = customValueLists();
    for (const ValueList &list : std::as_const(m_lists))
        cboField->addItem(list.caption);
    cboField->setCurrentIndex(-1);
}

void frmCustomValues::cboField_Click(int index)
{
    if (index < 0 || index >= m_lists.size() || index == m_shown)
        return; // the list already shown keeps its unsaved edits
    txtField->hide();
    const bool shown = runReporting(
        ReportName, QStringLiteral("cboField_Click"),
        [this, index] {
            elvwValue->clearLines();
            m_shown = -1;
            const QStringList values = readValueList(m_lists.at(index));
            for (const QString &value : values) {
                const int line = elvwValue->addLine(QString::number(elvwValue->lineCount()));
                elvwValue->setCellText(line, ValueColumn, value);
            }
            m_shown = index;
            m_strField = m_lists.at(index).caption;
            cmdSave->setEnabled(true);
        },
        // Half a list must never be saved over the stored one.
        [this] { showNoList(); });
    if (!shown)
        cboField->setCurrentIndex(-1);
}

void frmCustomValues::showNoList()
{
    elvwValue->clearLines();
    m_shown = -1;
    m_strField.clear();
    cmdSave->setEnabled(false);
}

void frmCustomValues::elvwValue_LVEdit(int, int column, const QString &text, int height, int left, int top, int width)
{
    if (column != ValueColumn)
        return;
    txtField->setText(text);
    showCellEditor(txtField, height, left, top, width);
    txtField->selectAll();
}

void frmCustomValues::elvwValue_KeyDown(int &keyCode, int &)
{
    if (m_shown < 0)
        return;
    switch (keyCode) {
    case virtualkeys::Insert:
        insertLine();
        break;
    case virtualkeys::Delete:
        if (elvwValue->lineCount() > 0) {
            removeSelectedLine();
            elvwValue->setFocus();
        }
        break;
    case virtualkeys::Enter:
        if (elvwValue->lineCount() > 0)
            elvwValue->editCell(elvwValue->selectedIndex() - 1, ValueColumn);
        else
            insertLine();
        break;
    default:
        break;
    }
}

void frmCustomValues::insertLine()
{
    const int count = elvwValue->lineCount();
    const int selected = elvwValue->selectedIndex();
    // Never a second empty line beside the one the user is on.
    if (count > 0 && elvwValue->cellText(selected, ValueColumn).isEmpty())
        return;
    const int line = elvwValue->addLine(QString(), count == 0 || selected == count ? 0 : selected + 1);
    renumberLines();
    elvwValue->selectLine(line);
    elvwValue->ensureLineVisible(line);
}

void frmCustomValues::removeSelectedLine()
{
    elvwValue->removeLine(elvwValue->selectedIndex());
    renumberLines();
    if (elvwValue->lineCount() > 0)
        elvwValue->selectLine(elvwValue->selectedIndex());
}

void frmCustomValues::renumberLines()
{
    for (int line = 1; line <= elvwValue->lineCount(); ++line)
        elvwValue->setCellText(line, NumberColumn, QString::number(line - 1));
}

void frmCustomValues::elvwValue_LVEndEdit()
{
    if (!txtField->isVisible())
        return;
    commitValue();
    elvwValue->setFocus();
}

void frmCustomValues::commitValue()
{
    if (!txtField->isVisible())
        return;
    // Closed first, so nothing the grid does below commits it a second time.
    txtField->hide();
    const int selected = elvwValue->selectedIndex();
    if (selected == 0)
        return;
    const QString text = txtField->text();
    if (!text.isEmpty() || !elvwValue->cellText(selected, ValueColumn).isEmpty())
        elvwValue->setCellText(selected, ValueColumn, text); // an emptied value keeps its line and number
    else
        removeSelectedLine(); // a new line left empty goes
}

void frmCustomValues::cmdSave_Click()
{
    if (m_shown < 0)
        return;
    commitValue();
    runReporting(ReportName, QStringLiteral("cmdSave_Click"), [this] {
        QStringList lines;
        for (int line = 1; line <= elvwValue->lineCount(); ++line)
            lines << elvwValue->cellText(line, ValueColumn);
        writeValueList(m_lists.at(m_shown), lines);
        showNoList();
        fillFieldChooser();
    });
}

void frmCustomValues::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    relayoutGrid(elvwValue);
}

void openCustomValues(QWidget *parent, const std::function<void()> &onClosed)
{
    {
        frmCustomValues dialog(parent);
        if (dialog.isLoaded())
            dialog.exec();
    }
    if (onClosed)
        onClosed();
}
