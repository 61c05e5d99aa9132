/*
 * Builds a modal grid of catalogue fields in which only the "Map to" column can be edited, using a
 * drop-down that floats over the clicked cell. Form_Load fills the grid from readFieldMapping
 * inside runReporting, and whether it succeeds decides if openFieldMapping shows the dialog at
 * all. Opening a cell records its line in m_editLine. commitMapTo writes the drop-down's text back
 * to that line and hides the drop-down. cmdSave_Click commits any open editor, then reads every
 * line back into MappingLine values for writeFieldMapping.
 */
#include "frmfieldmapping.h"

#include "brannic.h"
#include "celleditors.h"
#include "errorreport.h"
#include "fieldmappingrows.h"
#include "fieldtables.h"
#include "pavlane.h"
#include "setupgrid.h"
#include "twips.h"
#include "virtualkeys.h"

#include <QPushButton>

namespace {
const QString kReportName = QStringLiteral("frmFieldMapping");
// The Number and Name columns are added at zero width, but they still carry each line's field
// number and name, which Save writes back unchanged.
constexpr int kNumberColumn = 0;
constexpr int kFieldColumn = 1;
constexpr int kMapToColumn = 2;
constexpr int kNameColumn = 3;
}

frmFieldMapping::frmFieldMapping(const QString &serviceName, QWidget *parent) : QDialog(parent, fixedDialogFlags())
{
    setObjectName(QStringLiteral("frmFieldMapping"));
    setWindowTitle(QStringLiteral("Field Mapping"));
    setFixedSize(twipsToPixels(6735), twipsToPixels(6090));

    elvwFields = placeControl<Pavlane>(this, QStringLiteral("elvwFields"), 120, 120, 6495, 5295);
    elvwFields->setAccessibleName(QStringLiteral("Field mapping"));
    elvwFields->setToolTip(QStringLiteral("Enter chooses the field that fills the selected one"));
    m_editors = new CellEditors(elvwFields);
    cboMapTo = m_editors->addChoice(QStringLiteral("cboMapTo"), QStringLiteral("Map to"), [this] { commitMapTo(); });
    cmdSave = placeControl<QPushButton>(this, QStringLiteral("cmdSave"), 4320, 5640, 1095, 330, QStringLiteral("&Save"));
    cmdCancel = placeControl<QPushButton>(this, QStringLiteral("cmdCancel"), 5520, 5640, 1095, 330,
                                          QStringLiteral("&Cancel"));
    // Neither button is auto-default, so Enter, which the grid uses to open the cell editor, is
    // not taken by a button acting as the dialog's default.
    for (QPushButton *button : {cmdSave, cmdCancel})
        button->setAutoDefault(false);
    setTabOrder(elvwFields, cboMapTo);
    setTabOrder(cboMapTo, cmdSave);
    setTabOrder(cmdSave, cmdCancel);

    connect(elvwFields, &Pavlane::lvEdit, this, &frmFieldMapping::elvwFields_LVEdit);
    connect(elvwFields, &Pavlane::keyDown, this, &frmFieldMapping::elvwFields_KeyDown);
    connect(cboMapTo, &Brannic::viewList, this, &frmFieldMapping::cboMapTo_ViewList);
    connect(cmdSave, &QPushButton::clicked, this, &frmFieldMapping::cmdSave_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);

    Form_Load(serviceName);
}

void frmFieldMapping::Form_Load(const QString &serviceName)
{
    m_loaded = runReporting(kReportName, QStringLiteral("Form_Load"), [this, &serviceName] {
        elvwFields->addColumn(QStringLiteral("Number"), 0);
        elvwFields->addColumn(QStringLiteral("Fields"), 3000);
        elvwFields->addColumn(QStringLiteral("Map to (") + serviceName + QStringLiteral("'s fields)"), 3000);
        elvwFields->addColumn(QStringLiteral("Name"), 0);
        elvwFields->setEditableColumn(kMapToColumn);
        elvwFields->setColumnSizable(kNumberColumn, false);
        elvwFields->setColumnSizable(kNameColumn, false);
        const QList<MappingLine> lines = readFieldMapping();
        for (const MappingLine &mapping : lines) {
            const int line = elvwFields->addLine(QString::number(mapping.field));
            elvwFields->setCellText(line, kFieldColumn, mapping.display);
            elvwFields->setCellText(line, kMapToColumn, mapping.mapTo);
            elvwFields->setCellText(line, kNameColumn, mapping.name);
        }
    });
}

void frmFieldMapping::elvwFields_LVEdit(int row, int column, const QString &text, int height, int left, int top,
                                        int width)
{
    // Rows are numbered from 1, so 0 or anything past lineCount is no line. Clicks on any other
    // column open nothing.
    if (column != kMapToColumn || row < 1 || row > elvwFields->lineCount())
        return;
    // Kept so the commit writes to this line even if the selection moves while the drop-down is
    // open.
    m_editLine = row;
    m_editors->open(cboMapTo, text, height, left, top, width);
}

void frmFieldMapping::elvwFields_KeyDown(int &keyCode, int &)
{
    // selectedIndex is 1-based, while editCell is given the line less one. An empty grid opens
    // nothing.
    if (keyCode == virtualkeys::Enter && elvwFields->lineCount() > 0)
        elvwFields->editCell(elvwFields->selectedIndex() - 1, kMapToColumn);
}

void frmFieldMapping::commitMapTo()
{
    // Returns when no editor is open, so a second commit, such as Save after the drop-down has
    // already closed, changes nothing.
    if (!cboMapTo->isVisible())
        return;
    cboMapTo->hide();
    // Emptiness is not checked, so an empty choice clears the cell's mapping.
    if (m_editLine >= 1 && m_editLine <= elvwFields->lineCount())
        elvwFields->setCellText(m_editLine, kMapToColumn, cboMapTo->text());
}

void frmFieldMapping::cboMapTo_ViewList()
{
    runReporting(kReportName, QStringLiteral("cboMapTo_ViewList"), [this] {
        // Refilled from ServiceFields each time the list drops, listing every service field by its
        // display name.
        cboMapTo->clear();
        for (const FieldEntry &service : ServiceFields)
            cboMapTo->addItem(service.display);
    });
}

void frmFieldMapping::cmdSave_Click()
{
    // An edit still open is committed first so that Save includes it.
    commitMapTo();
    const bool saved = runReporting(kReportName, QStringLiteral("cmdSave_Click"), [this] {
        QList<MappingLine> lines;
        for (int line = 1; line <= elvwFields->lineCount(); ++line)
            lines.append({elvwFields->cellText(line, kNumberColumn).toInt(), elvwFields->cellText(line, kFieldColumn),
                          elvwFields->cellText(line, kMapToColumn), elvwFields->cellText(line, kNameColumn)});
        writeFieldMapping(lines);
    });
    // saved is false when the write failed and was reported. The dialog then stays open with the
    // edits intact.
    if (saved)
        accept();
}

void frmFieldMapping::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    relayoutGrid(elvwFields);
}

bool openFieldMapping(QWidget *parent, const QString &serviceName)
{
    frmFieldMapping dialog(serviceName, parent);
    // A failed load has already been reported by the constructor, so exec is skipped and false is
    // returned.
    return dialog.isLoaded() && dialog.exec() == QDialog::Accepted;
}
