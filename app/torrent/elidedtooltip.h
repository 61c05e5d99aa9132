#pragma once

#include <QStyledItemDelegate>

// Shows a cell's whole text as its tooltip when the column is too narrow for it, and nothing otherwise.
class ElidedToolTipDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;
};
