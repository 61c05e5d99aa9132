#include "pavlane.h"

#include "appglobals.h"
#include "desktopconventions.h"
#include "failure.h"
#include "virtualkeys.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>

namespace {

constexpr int kKeyRole = Qt::UserRole + 1;

// Watches an in-place editor and its inner widgets. The focus-out arrives before the new control's
// focus-in, so the commit runs while the editor is still open and its line still selected.
class EditorWatch : public QObject
{
public:
    EditorWatch(QWidget *editor, std::function<void()> commit)
        : QObject(editor), m_editor(editor), m_commit(std::move(commit))
    {
        editor->installEventFilter(this);
        const QList<QWidget *> inner = editor->findChildren<QWidget *>();
        for (QWidget *child : inner)
            child->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::FocusOut && leavesEditor(static_cast<QFocusEvent *>(event)->reason()))
            m_commit();
        return QObject::eventFilter(watched, event);
    }

private:
    bool leavesEditor(Qt::FocusReason reason) const
    {
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason || !m_editor->isVisible())
            return false;
        const QWidget *now = QApplication::focusWidget();
        return now && now != m_editor && !m_editor->isAncestorOf(now) && now->window() == m_editor->window();
    }

    QWidget *m_editor;
    std::function<void()> m_commit;
};

}

Pavlane::Pavlane(QWidget *parent) : QTableWidget(parent)
{
    setSelectionBehavior(SelectRows);
    setSelectionMode(SingleSelection);
    setEditTriggers(NoEditTriggers);
    // Tab and Shift+Tab leave the grid for the window's next or previous control; arrows move between cells.
    setTabKeyNavigation(false);
    setWordWrap(false);
    setShowGrid(true);
    setHorizontalScrollMode(ScrollPerPixel);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
    horizontalHeader()->setSectionsMovable(false);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    horizontalHeader()->setStretchLastSection(false);
    showCutTextAsToolTip(this);

    // An editor left over a cell that moves away would write into the wrong place.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &Pavlane::endEditing);
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, &Pavlane::endEditing);
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, &Pavlane::endEditing);
}

int Pavlane::addColumn(const QString &heading, int widthTwips)
{
    const int column = columnCount();
    setColumnCount(column + 1);
    setHorizontalHeaderItem(column, new QTableWidgetItem(heading));
    m_editable.append(false);
    if (widthTwips <= 0)
        setColumnHidden(column, true);
    else
        setColumnWidth(column, twipsToPixels(widthTwips));
    for (int row = 0; row < rowCount(); ++row) {
        auto *cell = new QTableWidgetItem;
        cell->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        setItem(row, column, cell);
    }
    return column;
}

void Pavlane::checkColumn(int column) const
{
    if (column < 0 || column >= columnCount())
        throw Failure(FailureNumber::InvalidArgument,
                      QStringLiteral("The grid has no column %1.").arg(column));
}

void Pavlane::setEditableColumn(int column, bool editable)
{
    checkColumn(column);
    m_editable[column] = editable;
}

bool Pavlane::isColumnEditable(int column) const
{
    return column >= 0 && column < m_editable.size() && m_editable.at(column);
}

void Pavlane::setColumnSizable(int column, bool sizable)
{
    checkColumn(column);
    horizontalHeader()->setSectionResizeMode(column, sizable ? QHeaderView::Interactive : QHeaderView::Fixed);
}

int Pavlane::rowOf(int index) const
{
    if (index < 1 || index > rowCount())
        throw Failure(FailureNumber::InvalidArgument,
                      QStringLiteral("The grid has no line %1.").arg(index));
    return index - 1;
}

void Pavlane::makeCurrent(int row)
{
    // The current cell sits in a shown column so keyboard moves start from it.
    int column = 0;
    while (column < columnCount() - 1 && isColumnHidden(column))
        ++column;
    setCurrentCell(row, column, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

int Pavlane::addLine(const QString &text, int before)
{
    const int row = before == 0 ? rowCount() : rowOf(before);
    insertRow(row);
    for (int column = 0; column < columnCount(); ++column) {
        auto *cell = new QTableWidgetItem(column == 0 ? text : QString());
        cell->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        setItem(row, column, cell);
    }
    if (rowCount() == 1)
        makeCurrent(0);
    return row + 1;
}

void Pavlane::removeLine(int index)
{
    const int row = rowOf(index);
    // Hosts remove lines while committing an editor; telling them to commit again would remove twice.
    m_editing = false;
    removeRow(row);
    if (rowCount() > 0)
        makeCurrent(qMin(row, rowCount() - 1));
}

void Pavlane::clearLines()
{
    m_editing = false;
    setRowCount(0);
}

QString Pavlane::cellText(int index, int column) const
{
    checkColumn(column);
    const QTableWidgetItem *cell = item(rowOf(index), column);
    return cell ? cell->text() : QString();
}

void Pavlane::setCellText(int index, int column, const QString &text)
{
    checkColumn(column);
    item(rowOf(index), column)->setText(text);
}

QString Pavlane::lineKey(int index) const
{
    return item(rowOf(index), 0)->data(kKeyRole).toString();
}

void Pavlane::setLineKey(int index, const QString &key)
{
    item(rowOf(index), 0)->setData(kKeyRole, key);
}

int Pavlane::selectedIndex() const
{
    if (rowCount() == 0)
        return 0;
    const int row = currentRow();
    return row < 0 ? 0 : row + 1;
}

void Pavlane::selectLine(int index)
{
    makeCurrent(rowOf(index));
}

void Pavlane::ensureLineVisible(int index)
{
    scrollToItem(item(rowOf(index), 0));
}

void Pavlane::editCell(int row, int column)
{
    checkColumn(column);
    const int index = row + 1;
    rowOf(index);
    makeCurrent(row);
    scrollTo(model()->index(row, column));
    const QRect cell = visualRect(model()->index(row, column));
    const QPoint topLeft = parentWidget() ? viewport()->mapTo(parentWidget(), cell.topLeft()) : cell.topLeft();
    m_editing = true;
    Q_EMIT lvEdit(index, column, cellText(index, column), pixelsToTwips(cell.height()), pixelsToTwips(topLeft.x()),
                  pixelsToTwips(topLeft.y()), pixelsToTwips(cell.width()));
}

void Pavlane::relayout(int heightTwips, int leftTwips, int topTwips, int widthTwips)
{
    endEditing();
    setGeometry(twipsToPixels(leftTwips), twipsToPixels(topTwips), twipsToPixels(widthTwips),
                twipsToPixels(heightTwips));
}

void Pavlane::attachEditor(QWidget *editor, std::function<void()> commit)
{
    new EditorWatch(editor, std::move(commit));
    // The editors follow their grid in the tab order: Tab in an open editor goes on to the control after the
    // grid, Shift+Tab comes back to the grid. A composite editor's own stops (its text box, its button) are
    // placed one by one: Qt would move the composite alone and leave its text box where it was.
    QWidget *previous = m_lastEditor ? m_lastEditor.data() : this;
    QList<QWidget *> stops;
    QWidget *widget = editor;
    do {
        if ((widget == editor || editor->isAncestorOf(widget)) && widget->focusPolicy() != Qt::NoFocus
            && !widget->focusProxy())
            stops << widget;
        widget = widget->nextInFocusChain();
    } while (widget && widget != editor);
    for (QWidget *stop : std::as_const(stops)) {
        setTabOrder(previous, stop);
        previous = stop;
    }
    m_lastEditor = previous;
}

void Pavlane::endEditing()
{
    if (!m_editing)
        return;
    m_editing = false;
    Q_EMIT lvEndEdit();
}

void Pavlane::keyPressEvent(QKeyEvent *event)
{
    int keyCode = virtualkeys::keyCode(*event);
    if (keyCode != 0) {
        int shift = virtualkeys::shiftMask(event->modifiers());
        Q_EMIT keyDown(keyCode, shift);
        if (keyCode == 0) {
            event->accept();
            return;
        }
    }
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Insert:
    case Qt::Key_Delete:
        // These belong to the host; a dialog's default button must not see them.
        event->accept();
        return;
    default:
        QTableWidget::keyPressEvent(event);
    }
}

void Pavlane::mousePressEvent(QMouseEvent *event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    if (!index.isValid()) {
        // Clicking below the last line keeps the selected line.
        setFocus(Qt::MouseFocusReason);
        event->accept();
        return;
    }
    QTableWidget::mousePressEvent(event);
    if (event->button() == Qt::LeftButton && isColumnEditable(index.column()))
        editCell(index.row(), index.column());
}

void Pavlane::focusInEvent(QFocusEvent *event)
{
    m_editing = false;
    QTableWidget::focusInEvent(event);
    Q_EMIT gotFocus();
}

QItemSelectionModel::SelectionFlags Pavlane::selectionCommand(const QModelIndex &index, const QEvent *) const
{
    // Never a Ctrl-click deselection: a grid with lines always has its selected line.
    return index.isValid() ? QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows
                           : QItemSelectionModel::NoUpdate;
}
