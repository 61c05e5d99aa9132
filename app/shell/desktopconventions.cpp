#include "desktopconventions.h"

#include <QAbstractButton>
#include <QAbstractItemView>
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
