/*
 * Decides each tooltip request on a view's cell by measuring the cell's styled text against the
 * width the style gives it, and shows the whole text only when it would be cut.
 */
#include "elidedtooltip.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QStyle>
#include <QToolTip>

bool ElidedToolTipDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                                      const QModelIndex &index)
{
    if (event->type() != QEvent::ToolTip || !index.isValid())
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    const QStyle *style = view ? view->style() : nullptr;
    const int room = style ? style->subElementRect(QStyle::SE_ItemViewItemText, &item, view).width() : item.rect.width();
    if (item.fontMetrics.horizontalAdvance(item.text) > room) {
        QToolTip::showText(event->globalPos(), item.text, view);
        return true;
    }
    // When the text fits, any open tooltip is hidden, and returning true keeps the base delegate
    // from showing the model's own tooltip.
    QToolTip::hideText();
    return true;
}
