#include "frmcustomvalues.h"

#include "desktopconventions.h"
#include "errorreport.h"
#include "celleditors.h"
#include "fieldlineedit.h"
#include "messages.h"
#include "pavlane.h"
#include "setupgrid.h"
#include "twips.h"
#include "virtualkeys.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

namespace {
const QString kReportName = QStringLiteral("frmValues");
const QString kCaption = QStringLiteral("Custom Values");
constexpr int kNumberColumn = 0;
constexpr int kValueColumn = 1;

// Each line carries where its value came from, so a save can follow a stored value to its new line.
const QString kGapKey = QStringLiteral("gap");
const QString kRowKeyPrefix = QStringLiteral("row:");

QString lineKeyOf(const ValueLine &line)
{
    switch (line.kind) {
    case ValueLine::Kind::Gap:
        return kGapKey;
    case ValueLine::Kind::Stored:
        return kRowKeyPrefix + QString::number(line.origin);
    case ValueLine::Kind::Added:
        break;
    }
    return QString();
}

ValueLine valueLineOf(const QString &key, const QString &text)
{
    if (key == kGapKey)
        return {text, ValueLine::Kind::Gap, 0};
    if (key.startsWith(kRowKeyPrefix))
        return ValueLine::stored(text, key.mid(kRowKeyPrefix.size()).toLongLong());
    return ValueLine::added(text);
}
}

frmCustomValues::frmCustomValues(QWidget *parent) : QDialog(parent, fixedDialogFlags())
{
    setObjectName(QStringLiteral("frmCustomValues"));
    setWindowTitle(kCaption);
    setFixedSize(twipsToPixels(6735), twipsToPixels(3435));

    auto *lblField = placeControl<QLabel>(this, QStringLiteral("lblField"), 120, 165, 495, 255, QStringLiteral("&Field"));
    cboField = placeControl<QComboBox>(this, QStringLiteral("cboField"), 720, 120, 2655, 315);
    openListWideEnough(cboField);
    lblField->setBuddy(cboField);
    elvwValue = placeControl<Pavlane>(this, QStringLiteral("elvwValue"), 120, 600, 6495, 1815);
    elvwValue->setAccessibleName(QStringLiteral("Values"));
    elvwValue->setToolTip(QStringLiteral("Insert adds a line, Delete removes it, Enter edits it"));
    m_editors = new CellEditors(elvwValue);
    txtField = m_editors->addText(QStringLiteral("txtField"), QStringLiteral("Value"), [this] { commitValue(); });
    m_editors->onEscape(txtField, [this] { cancelEdit(); });
    auto *lblNote = placeControl<QLabel>(this, QStringLiteral("lblNote"), 120, 2520, 6495, 255,
                                         QStringLiteral("NOTE: Altering the values here may affect the links "
                                                        "between data fields."));
    cmdSave = placeControl<QPushButton>(this, QStringLiteral("cmdSave"), 4320, 3000, 1095, 330, QStringLiteral("&Save"));
    cmdClose = placeControl<QPushButton>(this, QStringLiteral("cmdClose"), 5520, 3000, 1095, 330,
                                         QStringLiteral("&Close"));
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
    connect(cmdSave, &QPushButton::clicked, this, &frmCustomValues::cmdSave_Click);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);

    Form_Load();
}

void frmCustomValues::Form_Load()
{
    m_loaded = runReporting(kReportName, QStringLiteral("Form_Load"), [this] {
        m_strField.clear();
        fillFieldChooser();
        elvwValue->addColumn(QStringLiteral("Number"), 1000);
        elvwValue->addColumn(QStringLiteral("Value"), 5000);
        elvwValue->setEditableColumn(kValueColumn);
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
    commitValue();
    if (hasUnsavedEdits()) {
        const QMessageBox::StandardButton answer =
            Messages::show(this, QMessageBox::Question, Messages::appTitle(),
                           QStringLiteral("Do you want to save the changes to '%1'?").arg(m_strField),
                           QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        if (answer != QMessageBox::No && (answer != QMessageBox::Yes || !saveShownList())) {
            cboField->setCurrentIndex(m_shown); // the edits stay on screen
            return;
        }
    }
    if (index >= m_lists.size())
        return;
    cboField->setCurrentIndex(index);
    if (!showList(index))
        cboField->setCurrentIndex(-1);
}

bool frmCustomValues::showList(int index)
{
    txtField->hide();
    return runReporting(
        kReportName, QStringLiteral("cboField_Click"),
        [this, index] {
            elvwValue->clearLines();
            m_shown = -1;
            m_loadedLines = readValueList(m_lists.at(index));
            for (const ValueLine &value : std::as_const(m_loadedLines)) {
                const int line = elvwValue->addLine(QString::number(elvwValue->lineCount()));
                elvwValue->setCellText(line, kValueColumn, value.text);
                elvwValue->setLineKey(line, lineKeyOf(value));
            }
            m_shown = index;
            m_strField = m_lists.at(index).caption;
            cmdSave->setEnabled(true);
            setWindowTitle(kCaption);
        },
        // Half a list must never be saved over the stored one.
        [this] { showNoList(); });
}

void frmCustomValues::showNoList()
{
    elvwValue->clearLines();
    m_shown = -1;
    m_loadedLines.clear();
    m_strField.clear();
    cmdSave->setEnabled(false);
    setWindowTitle(kCaption);
}

QList<ValueLine> frmCustomValues::currentLines() const
{
    QList<ValueLine> lines;
    for (int line = 1; line <= elvwValue->lineCount(); ++line)
        lines << valueLineOf(elvwValue->lineKey(line), elvwValue->cellText(line, kValueColumn));
    return lines;
}

bool frmCustomValues::hasUnsavedEdits() const
{
    // What a save would write: each value with its key and origin. An empty line only counts by the keys
    // it gives the values after it.
    const auto written = [](const QList<ValueLine> &lines) {
        QList<std::pair<qsizetype, ValueLine>> values;
        for (qsizetype line = 0; line < lines.size(); ++line) {
            const ValueLine value = lines.at(line);
            if (!value.text.trimmed().isEmpty())
                values.append({line, ValueLine{value.text.trimmed(), value.kind, value.origin}});
        }
        return values;
    };
    return m_shown >= 0 && written(currentLines()) != written(m_loadedLines);
}

void frmCustomValues::gridEdited()
{
    if (windowTitle() != kCaption && hasUnsavedEdits())
        setWindowTitle(kCaption);
}

void frmCustomValues::elvwValue_LVEdit(int, int column, const QString &text, int height, int left, int top, int width)
{
    if (column != kValueColumn)
        return;
    m_editText = text;
    m_editors->open(txtField, text, height, left, top, width);
}

void frmCustomValues::elvwValue_KeyDown(int &keyCode, int &)
{
    if ((keyCode == virtualkeys::Home || keyCode == virtualkeys::End) && elvwValue->lineCount() > 0) {
        // As Ctrl+Home and Ctrl+End do: the grid has one column to edit, so these go by lines.
        const int line = keyCode == virtualkeys::Home ? 1 : elvwValue->lineCount();
        elvwValue->selectLine(line);
        elvwValue->ensureLineVisible(line);
        keyCode = 0;
        return;
    }
    if (m_shown < 0)
        return;
    switch (keyCode) {
    case virtualkeys::Insert:
        insertLine();
        break;
    case virtualkeys::Delete:
        if (elvwValue->lineCount() > 0) {
            deleteSelectedLine();
            elvwValue->setFocus();
        }
        break;
    case virtualkeys::Enter:
        if (elvwValue->lineCount() > 0)
            elvwValue->editCell(elvwValue->selectedIndex() - 1, kValueColumn);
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
    if (count > 0 && elvwValue->cellText(selected, kValueColumn).isEmpty())
        return;
    const int line = elvwValue->addLine(QString(), count == 0 || selected == count ? 0 : selected + 1);
    renumberLines();
    elvwValue->selectLine(line);
    elvwValue->ensureLineVisible(line);
    gridEdited();
}

void frmCustomValues::deleteSelectedLine()
{
    // Titles refer to a category, status or song type by its key, the line's number: taking out a line before a
    // stored value would give that value's titles the one above it, and so on down the list. So such a line is
    // emptied, a gap as clearing leaves, and every later value keeps its key; the save then asks about the titles
    // of the value taken out. Genres are remapped by the save, and Selection values are stored as texts.
    const ValueList &list = m_lists.at(m_shown);
    const int selected = elvwValue->selectedIndex();
    bool storedFollows = false;
    for (int line = selected + 1; line <= elvwValue->lineCount() && !storedFollows; ++line)
        storedFollows = valueLineOf(elvwValue->lineKey(line), QString()).kind == ValueLine::Kind::Stored;
    if (list.isSelection() || list.isGenre() || !storedFollows) {
        removeSelectedLine();
        return;
    }
    if (!elvwValue->cellText(selected, kValueColumn).isEmpty()) {
        elvwValue->setCellText(selected, kValueColumn, QString());
        gridEdited();
    }
}

void frmCustomValues::removeSelectedLine()
{
    elvwValue->removeLine(elvwValue->selectedIndex());
    renumberLines();
    if (elvwValue->lineCount() > 0)
        elvwValue->selectLine(elvwValue->selectedIndex());
    gridEdited();
}

void frmCustomValues::renumberLines()
{
    for (int line = 1; line <= elvwValue->lineCount(); ++line)
        elvwValue->setCellText(line, kNumberColumn, QString::number(line - 1));
}

void frmCustomValues::cancelEdit()
{
    if (!txtField->isVisible())
        return;
    txtField->setText(m_editText); // the cell as it was; a new line still empty goes as on any commit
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
    // Only a line the user added and left empty goes: a gap or a cleared value keeps its line, and with it
    // the keys of every value after it.
    const bool added = valueLineOf(elvwValue->lineKey(selected), QString()).kind == ValueLine::Kind::Added;
    if (!text.isEmpty() || !elvwValue->cellText(selected, kValueColumn).isEmpty() || !added) {
        elvwValue->setCellText(selected, kValueColumn, text);
        gridEdited();
    } else {
        removeSelectedLine();
    }
}

void frmCustomValues::cmdSave_Click()
{
    if (m_shown >= 0)
        saveShownList();
}

bool frmCustomValues::saveShownList()
{
    commitValue();
    bool saved = false;
    runReporting(kReportName, QStringLiteral("cmdSave_Click"), [this, &saved] {
        const ValueList list = m_lists.at(m_shown);
        const QList<ValueLine> lines = currentLines();
        if (!confirmLosing(valuesLostBySave(list, lines)))
            return;
        writeValueList(list, lines);
        saved = true;
        // The saved list stays on screen, read back as stored, with its place in the chooser.
        fillFieldChooser();
        const int index = int(m_lists.indexOf(list));
        m_shown = -1;
        if (index < 0) {
            showNoList();
            return;
        }
        cboField->setCurrentIndex(index);
        if (showList(index))
            setWindowTitle(kCaption + QStringLiteral(" - %1 saved").arg(list.caption));
    });
    return saved;
}

bool frmCustomValues::confirmLosing(const QList<LostValue> &lost)
{
    if (lost.isEmpty())
        return true;
    QStringList lines;
    for (const LostValue &value : lost)
        lines << (value.titles == 1 ? QStringLiteral("%1 title holds '%2' in '%3'.")
                                    : QStringLiteral("%1 titles hold '%2' in '%3'."))
                     .arg(QString::number(value.titles), value.value, m_strField);
    const QString question = lines.join(QStringLiteral("\r\n"))
        + QStringLiteral("\r\n\r\nSaving takes these values out of the list, so those titles lose them. "
                         "Do you want to save?");
    return Messages::askYesNo(this, question, QMessageBox::Question, QMessageBox::No);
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
