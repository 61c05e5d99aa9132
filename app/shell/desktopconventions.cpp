#include "desktopconventions.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QDialog>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QPersistentModelIndex>
#include <QStyle>
#include <QTextDocument>
#include <QToolTip>

namespace {

// The option a delegate is asked to size a cell with, as the view paints it on one line.
QStyleOptionViewItem cellOption(const QAbstractItemView *view, const QModelIndex &index)
{
    QStyleOptionViewItem option;
    option.initFrom(view);
    option.widget = view;
    option.font = view->font();
    option.fontMetrics = view->fontMetrics();
    option.textElideMode = view->textElideMode();
    const int icon = view->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, view);
    option.decorationSize = view->iconSize().isValid() ? view->iconSize() : QSize(icon, icon);
    option.rect = view->visualRect(index);
    return option;
}

// The whole text of a cell whose text is cut, else nothing.
QString cutText(const QAbstractItemView *view, const QModelIndex &index)
{
    if (!index.isValid())
        return {};
    const QString text = index.data(Qt::DisplayRole).toString();
    QAbstractItemDelegate *delegate = view->itemDelegateForIndex(index);
    if (text.isEmpty() || !delegate)
        return {};
    const QStyleOptionViewItem option = cellOption(view, index);
    return delegate->sizeHint(option, index).width() > option.rect.width() ? text : QString();
}

class CutTextToolTip : public QObject
{
public:
    explicit CutTextToolTip(QAbstractItemView *view) : QObject(view), m_view(view)
    {
        view->viewport()->installEventFilter(this);
    }

    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::ToolTip)
            return false;
        const auto *help = static_cast<QHelpEvent *>(event);
        const QModelIndex index = m_view->indexAt(help->pos());
        // A tooltip the model gives for the cell is the one to show.
        if (index.data(Qt::ToolTipRole).isValid())
            return false;
        const QString text = cutText(m_view, index);
        if (text.isEmpty())
            return false;
        // A title such as "<Kanon>" is text, not markup.
        const QString shown = Qt::mightBeRichText(text)
            ? QString(QStringLiteral("<qt>") + text.toHtmlEscaped() + QStringLiteral("</qt>"))
            : text;
        QToolTip::showText(help->globalPos(), shown, m_view->viewport(), m_view->visualRect(index));
        return true;
    }

private:
    QAbstractItemView *m_view;
};

class EscapeAsCancel : public QObject
{
public:
    EscapeAsCancel(QDialog *dialog, QAbstractButton *cancel) : QObject(dialog), m_cancel(cancel)
    {
        dialog->installEventFilter(this);
    }

    // Only an Escape no control took for itself reaches the dialog: a cell editor's or an open list's stays theirs.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent *>(event)->key() != Qt::Key_Escape)
            return false;
        if (m_cancel->isEnabled() && m_cancel->isVisible())
            m_cancel->click();
        return true;
    }

private:
    QAbstractButton *m_cancel;
};

// The box takes its own clicks; a click elsewhere on the item that left the tick as it was ticks it.
class TextClickTicks : public QObject
{
public:
    explicit TextClickTicks(QAbstractItemView *view) : QObject(view), m_view(view)
    {
        connect(view, &QAbstractItemView::pressed, this, [this](const QModelIndex &index) {
            m_pressed = index;
            m_stateAtPress = index.data(Qt::CheckStateRole);
        });
        connect(view, &QAbstractItemView::clicked, this, [this](const QModelIndex &index) { clicked(index); });
    }

private:
    void clicked(const QModelIndex &index)
    {
        const Qt::ItemFlags flags = index.flags();
        if (index != m_pressed || !flags.testFlag(Qt::ItemIsUserCheckable) || !flags.testFlag(Qt::ItemIsEnabled))
            return;
        const QVariant state = index.data(Qt::CheckStateRole);
        if (state == m_stateAtPress) {
            const bool ticked = state.toInt() == Qt::Checked;
            m_view->model()->setData(index, ticked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
        }
        // A double click is two clicks: each one ticks or unticks, as on the box.
        m_stateAtPress = index.data(Qt::CheckStateRole);
    }

    QAbstractItemView *m_view;
    QPersistentModelIndex m_pressed;
    QVariant m_stateAtPress;
};

// The list's least width follows its widest item, so no style drops it as narrow as the box. Added or changed
// rows are measured alone, so filling a long list row by row stays linear.
class WideList : public QObject
{
public:
    explicit WideList(QComboBox *combo) : QObject(combo), m_combo(combo)
    {
        QAbstractItemModel *model = combo->model();
        connect(model, &QAbstractItemModel::rowsInserted, this,
                [this](const QModelIndex &, int first, int last) { widen(first, last); });
        connect(model, &QAbstractItemModel::dataChanged, this,
                [this](const QModelIndex &topLeft, const QModelIndex &bottomRight) {
                    widen(topLeft.row(), bottomRight.row());
                });
        connect(model, &QAbstractItemModel::rowsRemoved, this, &WideList::measureAll);
        connect(model, &QAbstractItemModel::modelReset, this, &WideList::measureAll);
        connect(model, &QAbstractItemModel::layoutChanged, this, &WideList::measureAll);
        measureAll();
    }

private:
    void measureAll()
    {
        m_widest = 0;
        widen(0, m_combo->count() - 1);
    }

    void widen(int first, int last)
    {
        QAbstractItemView *view = m_combo->view();
        const QFontMetrics metrics = view->fontMetrics();
        // Room for the item's margins as the styles draw them (the menu-like lists indent their text). The
        // delegate's own size hint is no measure here: some styles give every row the width of the whole list.
        const int padding = 4 * metrics.averageCharWidth();
        for (int row = qMax(0, first); row <= last && row < m_combo->count(); ++row) {
            int width = metrics.horizontalAdvance(m_combo->itemText(row)) + padding;
            if (!m_combo->itemIcon(row).isNull())
                width += m_combo->iconSize().width() + padding / 4;
            m_widest = qMax(m_widest, width);
        }
        int frame = 2 * view->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, view);
        if (m_combo->count() > m_combo->maxVisibleItems())
            frame += view->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view);
        view->setMinimumWidth(m_widest > 0 ? m_widest + frame : 0);
    }

    QComboBox *m_combo;
    int m_widest = 0;
};

}

void openListWideEnough(QComboBox *combo)
{
    new WideList(combo);
}

void showCutTextAsToolTip(QAbstractItemView *view)
{
    new CutTextToolTip(view);
}

void closeOnEscapeAsCancel(QDialog *dialog, QAbstractButton *cancel)
{
    new EscapeAsCancel(dialog, cancel);
}

void tickOnTextClick(QAbstractItemView *view)
{
    new TextClickTicks(view);
}
