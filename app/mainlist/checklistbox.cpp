/*
 * A combo box whose drop-down list is a set of tick boxes rather than a single choice. The item
 * model keeps each item's text, key, group and caption flag in custom roles; event filters on the
 * list and its viewport turn clicks and Space into toggle, which keeps one tick per group and
 * refreshes the caption. The caption is the placeholder text shown while the current index is -1,
 * naming the ticked items marked for it. An optional source refills the items each time the list
 * opens, keeping ticks by key and group.
 */
#include "checklistbox.h"

#include "desktopconventions.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStandardItemModel>
#include <QStyle>

namespace {

constexpr int kKeyRole = Qt::UserRole + 1;
constexpr int kGroupRole = Qt::UserRole + 2;
constexpr int kCaptionRole = Qt::UserRole + 3;
// The widest a caption grows before it is cut; the whole choice is in the tooltip.
constexpr int kMostWidth = 240;

}

ChecklistBox::ChecklistBox(const QString &name, QWidget *parent)
    : QComboBox(parent)
    , m_name(name)
    , m_items(new QStandardItemModel(this))
{
    setModel(m_items);
    setAccessibleName(name);
    setSizeAdjustPolicy(QComboBox::AdjustToContents);
    setMaximumWidth(kMostWidth);
    openListWideEnough(this);
    view()->viewport()->installEventFilter(this);
    view()->installEventFilter(this);
    showChoice();
}

void ChecklistBox::setItemSource(std::function<std::vector<Item>()> source)
{
    m_source = std::move(source);
}

void ChecklistBox::setItems(const std::vector<Item> &items)
{
    // Ticks are kept as key and group pairs: if key 3 in group 0 was ticked, a new item with key 3
    // in group 1 starts unticked.
    QVariantList kept;
    for (const Item &item : ticked())
        kept << QVariantList{item.key, item.group};
    m_items->clear();
    for (const Item &item : items) {
        auto *row = new QStandardItem(item.text);
        row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        row->setData(item.key, kKeyRole);
        row->setData(item.group, kGroupRole);
        row->setData(item.inCaption, kCaptionRole);
        // An item no longer offered loses its tick silently; setItems emits no changed signal.
        row->setCheckState(kept.contains(QVariantList{item.key, item.group}) ? Qt::Checked : Qt::Unchecked);
        m_items->appendRow(row);
    }
    showChoice();
}

std::vector<ChecklistBox::Item> ChecklistBox::ticked() const
{
    std::vector<Item> items;
    for (int row = 0; row < m_items->rowCount(); ++row) {
        const QStandardItem *item = m_items->item(row);
        if (item->checkState() == Qt::Checked)
            items.push_back({item->text(), item->data(kKeyRole), item->data(kGroupRole).toInt(),
                             item->data(kCaptionRole).toBool()});
    }
    return items;
}

// Returns true when the key is found, whether or not its state changed, and false when no item has
// it. Only the first row with the key counts; going through toggle applies the group rule and
// emits changed only on a real change.
bool ChecklistBox::setTicked(const QVariant &key, bool ticked)
{
    for (int row = 0; row < m_items->rowCount(); ++row) {
        if (m_items->item(row)->data(kKeyRole) == key) {
            if ((m_items->item(row)->checkState() == Qt::Checked) != ticked)
                toggle(row);
            return true;
        }
    }
    return false;
}

void ChecklistBox::untickAll()
{
    // Emits no changed signal, and needs no group rule since nothing stays ticked.
    for (int row = 0; row < m_items->rowCount(); ++row)
        m_items->item(row)->setCheckState(Qt::Unchecked);
    showChoice();
}

void ChecklistBox::showPopup()
{
    // Refilled before measuring, so the list width fits the new items.
    if (m_source)
        setItems(m_source());
    m_pressedRow = -1;
    // Wide enough for each item whole beside its tick box.
    int widest = 0;
    for (int row = 0; row < m_items->rowCount(); ++row)
        widest = std::max(widest, view()->fontMetrics().horizontalAdvance(m_items->item(row)->text()));
    view()->setMinimumWidth(widest + 4 * style()->pixelMetric(QStyle::PM_IndicatorWidth));
    QComboBox::showPopup();
    // The caption is no item of the list: nothing in it is the current choice.
    setCurrentIndex(-1);
}

void ChecklistBox::toggle(int row)
{
    QStandardItem *item = m_items->item(row);
    // Space with no current item gives row -1 and a null item, so nothing happens.
    if (!item)
        return;
    // Ticking an item whose group is 0 or more unticks every other item in that group: with A and
    // B in group 2 and A ticked, ticking B unticks A. Items with a negative group tick freely, and
    // unticking never touches other items.
    const bool ticking = item->checkState() != Qt::Checked;
    const int group = item->data(kGroupRole).toInt();
    if (ticking && group >= 0) {
        for (int other = 0; other < m_items->rowCount(); ++other) {
            if (other != row && m_items->item(other)->data(kGroupRole).toInt() == group)
                m_items->item(other)->setCheckState(Qt::Unchecked);
        }
    }
    item->setCheckState(ticking ? Qt::Checked : Qt::Unchecked);
    showChoice();
    Q_EMIT changed();
}

bool ChecklistBox::eventFilter(QObject *watched, QEvent *event)
{
    // A click or Space ticks the item and leaves the list open; Enter and Escape close it as usual.
    // The release of the click that opened the list lands on it too: only a press made in the list ticks.
    if (watched == view()->viewport() && event->type() == QEvent::MouseButtonPress) {
        // Returning true keeps the press and release from the combo box, which would otherwise
        // pick the item and close the list.
        m_pressedRow = view()->indexAt(static_cast<QMouseEvent *>(event)->position().toPoint()).row();
        return true;
    }
    if (watched == view()->viewport() && event->type() == QEvent::MouseButtonRelease) {
        const QModelIndex index = view()->indexAt(static_cast<QMouseEvent *>(event)->position().toPoint());
        if (index.isValid() && index.row() == m_pressedRow)
            toggle(index.row());
        m_pressedRow = -1;
        return true;
    }
    if (watched == view() && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Space) {
            toggle(view()->currentIndex().row());
            return true;
        }
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            hidePopup();
            return true;
        }
    }
    // Escape and every other event keep the combo box's usual handling.
    return QComboBox::eventFilter(watched, event);
}

void ChecklistBox::showChoice()
{
    QStringList chosen;
    for (const Item &item : ticked()) {
        if (item.inCaption)
            chosen << item.text;
    }
    // With the name "Genre" and Action and Drama ticked for the caption it reads "Genre: Action,
    // Drama"; with none ticked it reads "Genre".
    const QString caption = chosen.isEmpty() ? m_name : QString(m_name + QStringLiteral(": ") + chosen.join(QStringLiteral(", ")));
    setPlaceholderText(caption);
    setToolTip(caption);
    setAccessibleDescription(chosen.isEmpty() ? QStringLiteral("Any") : chosen.join(QStringLiteral(", ")));
    setCurrentIndex(-1);
    // The width grows with the caption, plus room for the frame and arrow, up to kMostWidth; a
    // longer caption is cut, and the tooltip shows it whole.
    setMinimumWidth(std::min(kMostWidth, fontMetrics().horizontalAdvance(caption) + 4 * style()->pixelMetric(QStyle::PM_ComboBoxFrameWidth) + style()->pixelMetric(QStyle::PM_MenuButtonIndicator) + 24));
}
