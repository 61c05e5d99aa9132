#include "websitegrid.h"

#include "celleditors.h"
#include "failure.h"
#include "gridlines.h"
#include "pavlane.h"
#include "quorvel.h"
#include "virtualkeys.h"

namespace {
// The address column; column 0 holds the line number.
constexpr int kAddressColumn = 1;
}

WebSiteGridEditor::WebSiteGridEditor(Pavlane *grid, QWidget *window) : QObject(window), elvwWebSite(grid)
{
    m_editors = new CellEditors(elvwWebSite);
    // Finishing an edit in the link field commits it to the grid.
    hlWebSite = m_editors->addLink(QStringLiteral("hlWebSite"), QStringLiteral("Related Web Site"), [this] { commit(); });
    hlWebSite->setHyperlinkType(Quorvel::LINK_WEB);

    connect(elvwWebSite, &Pavlane::lvEdit, this, &WebSiteGridEditor::elvwWebSite_LVEdit);
    connect(elvwWebSite, &Pavlane::keyDown, this, &WebSiteGridEditor::elvwWebSite_KeyDown);
    connect(hlWebSite, &Quorvel::webClick, this, &WebSiteGridEditor::hlWebSite_WebClick);
}

void WebSiteGridEditor::prepareColumns()
{
    elvwWebSite->addColumn(QStringLiteral("Number"), 0);
    elvwWebSite->addColumn(QStringLiteral("Related Web Site"), 6500);
    // Width 0 keeps the number column out of sight, and it cannot be dragged wider.
    elvwWebSite->setEditableColumn(kAddressColumn);
    elvwWebSite->setColumnSizable(0, false);
}

void WebSiteGridEditor::addWebSite(const QString &address)
{
    // The new line's number is the count before it was added: two lines give the third the number
    // 3.
    const int index = elvwWebSite->addLine(QString::number(elvwWebSite->lineCount() + 1));
    elvwWebSite->setCellText(index, kAddressColumn, address);
}

QStringList WebSiteGridEditor::webSites() const
{
    QStringList addresses;
    for (int index = 1; index <= elvwWebSite->lineCount(); ++index)
        addresses << elvwWebSite->cellText(index, kAddressColumn);
    return addresses;
}

void WebSiteGridEditor::elvwWebSite_LVEdit(int, int column, const QString &text, int height, int left, int top,
                                           int width)
{
    // Only the address column opens the link field.
    if (column != kAddressColumn)
        return;
    m_editors->open(hlWebSite, text, height, left, top, width);
}

void WebSiteGridEditor::elvwWebSite_KeyDown(int &keyCode, int &)
{
    try {
        switch (keyCode) {
        case virtualkeys::Insert:
            insertLine();
            break;
        case virtualkeys::Delete:
            // Delete on an empty grid does nothing; after a removal the focus goes back to the
            // grid.
            if (elvwWebSite->lineCount() == 0)
                return;
            removeSelectedLine(*elvwWebSite);
            elvwWebSite->setFocus();
            break;
        case virtualkeys::Enter:
            if (elvwWebSite->lineCount() > 0)
                elvwWebSite->editCell(elvwWebSite->selectedIndex() - 1, kAddressColumn);
            else
                insertLine();
            break;
        default:
            break;
        }
    } catch (const Failure &) {
        // A key on a grid in an unexpected state simply does nothing.
    }
}

void WebSiteGridEditor::insertLine()
{
    const int selected = elvwWebSite->selectedIndex();
    // No second line is added while the selected line still has no address.
    if (elvwWebSite->lineCount() > 0 && elvwWebSite->cellText(selected, kAddressColumn).isEmpty())
        return;
    const int count = elvwWebSite->lineCount();
    const int before = (count == 0 || selected == count) ? 0 : selected + 1;
    const int index = elvwWebSite->addLine(QString::number(count + 1), before);
    renumberLines(*elvwWebSite);
    elvwWebSite->selectLine(index);
    elvwWebSite->ensureLineVisible(index);
}

void WebSiteGridEditor::commit()
{
    if (!hlWebSite->isVisible())
        return;
    // Closed first, so nothing the grid does below can commit it a second time.
    hlWebSite->hide();
    const int index = elvwWebSite->selectedIndex();
    // A selected index of 0 leaves nothing to write.
    if (index == 0)
        return;
    // An emptied address removes its line rather than keeping a blank one.
    if (!hlWebSite->text().isEmpty())
        elvwWebSite->setCellText(index, kAddressColumn, hlWebSite->text());
    else
        removeSelectedLine(*elvwWebSite);
}

void WebSiteGridEditor::hlWebSite_WebClick()
{
    // The address typed so far is stored before the link is opened.
    commit();
    hlWebSite->openLink();
}
