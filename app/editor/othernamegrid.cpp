/*
 * Drives a grid of other names for one title: a number column added with width 0, a name column
 * edited with a text box and a kind column edited with a choice list. The grid's edit and key
 * signals open the matching cell editor or add and remove lines. Each editor's commit writes back
 * to the selected line. Committing an empty name removes its line and sets m_lineRemoved, which
 * the Enter handler reads straight after to decide whether to go on to the kind. Both inserting
 * and merging stop at OtherNames::kMaxNamesPerTitle lines.
 */
#include "othernamegrid.h"

#include "brannic.h"
#include "celleditors.h"
#include "fieldlineedit.h"
#include "gridlines.h"
#include "pavlane.h"
#include "texthelpers.h"
#include "twips.h"
#include "virtualkeys.h"

#include <QFontMetrics>
#include <QSet>
#include <algorithm>

namespace {

constexpr int kNameColumn = 1;
constexpr int kKindColumn = 2;
// Twips the two columns share, and the least the kind's takes; pixels a cell keeps around its text.
constexpr int kColumnsWidth = 2750;
constexpr int kMinKindWidth = 850;
constexpr int kCellPadding = 16;

}

OtherNameGridEditor::OtherNameGridEditor(Pavlane *grid, QWidget *window) : QObject(window), elvwOtherNames(grid)
{
    m_editors = new CellEditors(elvwOtherNames);
    txtOtherName = m_editors->addText(QStringLiteral("txtOtherName"), QStringLiteral("Other Name"), [this] { commitName(); });
    txtOtherName->setMaxLength(OtherNames::kMaxNameLength);
    cboNameKind = m_editors->addChoice(QStringLiteral("cboNameKind"), QStringLiteral("Kind"), [this] { commitKind(); });
    // Enter in the name moves on to its kind.
    m_editors->onEnter(txtOtherName, [this] {
        commitName();
        // editCell is given the row counted from 0, hence selectedIndex() - 1. If the commit
        // removed the line, or none is selected, the focus goes back to the grid instead.
        if (!m_lineRemoved && elvwOtherNames->selectedIndex() > 0)
            elvwOtherNames->editCell(elvwOtherNames->selectedIndex() - 1, kKindColumn);
        else
            elvwOtherNames->setFocus();
    });

    connect(elvwOtherNames, &Pavlane::lvEdit, this, &OtherNameGridEditor::elvwOtherNames_LVEdit);
    connect(elvwOtherNames, &Pavlane::keyDown, this, &OtherNameGridEditor::elvwOtherNames_KeyDown);
    connect(cboNameKind, &Brannic::viewList, this, &OtherNameGridEditor::cboNameKind_ViewList);
}

void OtherNameGridEditor::prepareColumns()
{
    elvwOtherNames->addColumn(QStringLiteral("Number"), 0);
    // The kinds offered show whole; a long name is cut, and whole in its tooltip.
    int kindWidth = kMinKindWidth;
    const QFontMetrics metrics = elvwOtherNames->fontMetrics();
    // Example: if the widest kind plus its padding comes to 1000 twips, the kind column gets 1000
    // and the name column 1750. If every kind is narrower, the split is 1900 and 850.
    for (const QString &kind : OtherNames::kinds())
        kindWidth = std::max(kindWidth, pixelsToTwips(metrics.horizontalAdvance(kind) + kCellPadding));
    elvwOtherNames->addColumn(QStringLiteral("Other Name"), kColumnsWidth - kindWidth);
    elvwOtherNames->addColumn(QStringLiteral("Kind"), kindWidth);
    elvwOtherNames->setEditableColumn(kNameColumn);
    elvwOtherNames->setEditableColumn(kKindColumn);
    elvwOtherNames->setColumnSizable(0, false);
}

void OtherNameGridEditor::addName(const OtherName &name)
{
    const int index = elvwOtherNames->addLine(QString::number(elvwOtherNames->lineCount() + 1));
    elvwOtherNames->setCellText(index, kNameColumn, name.name);
    elvwOtherNames->setCellText(index, kKindColumn, name.kind);
}

void OtherNameGridEditor::mergeNames(const QList<OtherName> &names)
{
    // The keys are folded, so names that foldedKey makes equal count as one. Incoming names join
    // the set as they are added, so a repeat within the list is added only once.
    QSet<QString> held;
    for (const OtherName &name : this->names())
        held.insert(foldedKey(name.name));
    for (const OtherName &name : names) {
        // Stops outright at the cap: the remaining names are dropped unchecked.
        if (elvwOtherNames->lineCount() >= OtherNames::kMaxNamesPerTitle)
            return;
        const QString key = foldedKey(name.name);
        if (key.isEmpty() || held.contains(key))
            continue;
        held.insert(key);
        addName(name);
    }
}

QList<OtherName> OtherNameGridEditor::names() const
{
    QList<OtherName> names;
    // Lines count from 1. A line whose trimmed name is empty is left out; an empty kind is kept as
    // an empty string.
    for (int index = 1; index <= elvwOtherNames->lineCount(); ++index) {
        const QString name = elvwOtherNames->cellText(index, kNameColumn).trimmed();
        if (!name.isEmpty())
            names.append({name, elvwOtherNames->cellText(index, kKindColumn).trimmed()});
    }
    return names;
}

void OtherNameGridEditor::elvwOtherNames_LVEdit(int, int column, const QString &text, int height, int left, int top,
                                                int width)
{
    // The row is unused because both editors commit to the selected line. Column 0 opens nothing.
    if (column == kNameColumn)
        m_editors->open(txtOtherName, text, height, left, top, width);
    else if (column == kKindColumn)
        m_editors->open(cboNameKind, text, height, left, top, width);
}

void OtherNameGridEditor::elvwOtherNames_KeyDown(int &keyCode, int &)
{
    switch (keyCode) {
    case virtualkeys::Insert:
        insertLine();
        break;
    case virtualkeys::Delete:
        // There is nothing to remove on an empty grid. After a removal the focus returns to the
        // grid.
        if (elvwOtherNames->lineCount() == 0)
            return;
        removeSelectedLine(*elvwOtherNames);
        elvwOtherNames->setFocus();
        break;
    case virtualkeys::Enter:
        // Enter edits the selected line's name, or on an empty grid makes the first line.
        if (elvwOtherNames->lineCount() > 0)
            elvwOtherNames->editCell(elvwOtherNames->selectedIndex() - 1, kNameColumn);
        else
            insertLine();
        break;
    default:
        break;
    }
}

void OtherNameGridEditor::insertLine()
{
    const int selected = elvwOtherNames->selectedIndex();
    // No new line is made while the selected one is still empty in its name and kind columns, and
    // none past the cap.
    if (elvwOtherNames->lineCount() > 0 && lineIsEmpty(*elvwOtherNames, selected, kNameColumn, kKindColumn))
        return;
    if (elvwOtherNames->lineCount() >= OtherNames::kMaxNamesPerTitle)
        return;
    const int count = elvwOtherNames->lineCount();
    const int before = (count == 0 || selected == count) ? 0 : selected + 1;
    // A name the user adds is one of the user's own until another kind is chosen.
    const int index = elvwOtherNames->addLine(QString::number(count + 1), before);
    elvwOtherNames->setCellText(index, kKindColumn, OtherNames::own());
    // The number given to addLine only fits a line at the end, so every line is renumbered.
    renumberLines(*elvwOtherNames);
    elvwOtherNames->selectLine(index);
    elvwOtherNames->ensureLineVisible(index);
    m_lineRemoved = false;
}

void OtherNameGridEditor::commitName()
{
    if (!txtOtherName->isVisible())
        return;
    // Closed first, so nothing the grid does below can commit it a second time.
    txtOtherName->hide();
    m_lineRemoved = false;
    const int index = elvwOtherNames->selectedIndex();
    // Index 0 means no line is selected, so the typed text is dropped.
    if (index == 0)
        return;
    // The check runs on the cleaned text, so text that OtherNames::cleaned reduces to nothing also
    // removes the line.
    const QString name = OtherNames::cleaned(txtOtherName->text());
    // A line without a name says nothing: it goes.
    if (name.isEmpty()) {
        removeSelectedLine(*elvwOtherNames);
        m_lineRemoved = true;
    } else {
        elvwOtherNames->setCellText(index, kNameColumn, name);
    }
}

void OtherNameGridEditor::commitKind()
{
    if (!cboNameKind->isVisible())
        return;
    cboNameKind->hide();
    const int index = elvwOtherNames->selectedIndex();
    // An empty choice leaves the kind as it was. Unlike an empty name, it never removes the line.
    if (index > 0 && !cboNameKind->text().isEmpty())
        elvwOtherNames->setCellText(index, kKindColumn, cboNameKind->text());
}

void OtherNameGridEditor::cboNameKind_ViewList()
{
    // The list is rebuilt from OtherNames::kinds each time it opens.
    cboNameKind->clear();
    for (const QString &kind : OtherNames::kinds())
        cboNameKind->addItem(kind);
}
