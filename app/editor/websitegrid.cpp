#include "websitegrid.h"

#include "failure.h"
#include "gridlines.h"
#include "pavlane.h"
#include "quorvel.h"
#include "twips.h"
#include "virtualkeys.h"

namespace {
constexpr int AddressColumn = 1;
}

WebSiteGridEditor::WebSiteGridEditor(Pavlane *grid, QWidget *window)
    : QObject(window), elvwWebSite(grid), hlWebSite(new Quorvel(window))
{
    hlWebSite->setObjectName(QStringLiteral("hlWebSite"));
    hlWebSite->setAccessibleName(QStringLiteral("Related Web Site"));
    hlWebSite->setBorderStyle(Quorvel::BORDER_NONE);
    hlWebSite->setHyperlinkType(Quorvel::LINK_WEB);
    hlWebSite->hide();

    connect(elvwWebSite, &Pavlane::lvEdit, this, &WebSiteGridEditor::elvwWebSite_LVEdit);
    connect(elvwWebSite, &Pavlane::keyDown, this, &WebSiteGridEditor::elvwWebSite_KeyDown);
    connect(elvwWebSite, &Pavlane::lvEndEdit, this, &WebSiteGridEditor::elvwWebSite_LVEndEdit);
    connect(elvwWebSite, &Pavlane::gotFocus, hlWebSite, &QWidget::hide);
    connect(hlWebSite, &Quorvel::keyDown, this, [this](int &keyCode, int &) {
        if (keyCode == virtualkeys::Enter)
            commit();
        if (keyCode == virtualkeys::Enter || keyCode == virtualkeys::Escape)
            elvwWebSite->setFocus();
    });
    connect(hlWebSite, &Quorvel::keyPress, this, [](int &keyAscii) {
        if (keyAscii == virtualkeys::Enter || keyAscii == virtualkeys::Escape)
            keyAscii = 0;
    });
    connect(hlWebSite, &Quorvel::webClick, this, &WebSiteGridEditor::hlWebSite_WebClick);
    elvwWebSite->attachEditor(hlWebSite, [this] { commit(); });
}

void WebSiteGridEditor::prepareColumns()
{
    elvwWebSite->addColumn(QStringLiteral("Number"), 0);
    elvwWebSite->addColumn(QStringLiteral("Related Web Site"), 6500);
    elvwWebSite->setEditableColumn(AddressColumn);
    elvwWebSite->setColumnSizable(0, false);
}

void WebSiteGridEditor::addWebSite(const QString &address)
{
    const int index = elvwWebSite->addLine(QString::number(elvwWebSite->lineCount() + 1));
    elvwWebSite->setCellText(index, AddressColumn, address);
}

QStringList WebSiteGridEditor::webSites() const
{
    QStringList addresses;
    for (int index = 1; index <= elvwWebSite->lineCount(); ++index)
        addresses << elvwWebSite->cellText(index, AddressColumn);
    return addresses;
}

void WebSiteGridEditor::elvwWebSite_LVEdit(int, int column, const QString &text, int height, int left, int top,
                                           int width)
{
    if (column != AddressColumn)
        return;
    setTwipsGeometry(hlWebSite, left, top, width, height);
    hlWebSite->setText(text);
    hlWebSite->raise();
    hlWebSite->show();
    hlWebSite->setFocus();
    hlWebSite->setSelStart(0);
    hlWebSite->setSelLength(int(text.size()));
}

void WebSiteGridEditor::elvwWebSite_KeyDown(int &keyCode, int &)
{
    try {
        switch (keyCode) {
        case virtualkeys::Insert:
            insertLine();
            break;
        case virtualkeys::Delete:
            if (elvwWebSite->lineCount() == 0)
                return;
            removeSelectedLine(*elvwWebSite);
            elvwWebSite->setFocus();
            break;
        case virtualkeys::Enter:
            if (elvwWebSite->lineCount() > 0)
                elvwWebSite->editCell(elvwWebSite->selectedIndex() - 1, AddressColumn);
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
    if (elvwWebSite->lineCount() > 0 && elvwWebSite->cellText(selected, AddressColumn).isEmpty())
        return;
    const int count = elvwWebSite->lineCount();
    const int before = (count == 0 || selected == count) ? 0 : selected + 1;
    const int index = elvwWebSite->addLine(QString::number(count + 1), before);
    renumberLines(*elvwWebSite);
    elvwWebSite->selectLine(index);
    elvwWebSite->ensureLineVisible(index);
}

void WebSiteGridEditor::elvwWebSite_LVEndEdit()
{
    if (!hlWebSite->isVisible())
        return;
    commit();
    elvwWebSite->setFocus();
}

void WebSiteGridEditor::commit()
{
    if (!hlWebSite->isVisible())
        return;
    // Closed first, so nothing the grid does below can commit it a second time.
    hlWebSite->hide();
    const int index = elvwWebSite->selectedIndex();
    if (index == 0)
        return;
    if (!hlWebSite->text().isEmpty())
        elvwWebSite->setCellText(index, AddressColumn, hlWebSite->text());
    else
        removeSelectedLine(*elvwWebSite);
}

void WebSiteGridEditor::hlWebSite_WebClick()
{
    commit();
    hlWebSite->openLink();
}
