#pragma once

#include <QComboBox>
#include <QVariant>
#include <functional>
#include <vector>

class QStandardItemModel;

// A filter of the main list: a choice box whose list is a short checklist. Its caption names the filter and what is
// ticked ("Genre: Comedy, Drama"). Ticking keeps the list open, so several values are chosen at once; items of one
// exclusive group untick each other.
class ChecklistBox : public QComboBox
{
    Q_OBJECT
public:
    struct Item
    {
        QString text;
        QVariant key;
        int group = -1;         // items of one group >= 0 untick each other
        bool inCaption = true;  // an option about the others ("any of") stays out of the caption
    };

    ChecklistBox(const QString &name, QWidget *parent);

    // Reads the items afresh each time the list opens; what was ticked stays ticked where it is still offered.
    void setItemSource(std::function<std::vector<Item>()> source);
    void setItems(const std::vector<Item> &items);
    std::vector<Item> ticked() const;
    // Ticks or unticks the item of a key as the user does (changed() follows); false when no item has it.
    bool setTicked(const QVariant &key, bool ticked);
    // Unticks every item without raising changed().
    void untickAll();

    void showPopup() override;

Q_SIGNALS:
    // The user ticked or unticked an item.
    void changed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void toggle(int row);
    void showChoice();

    QString m_name;
    QStandardItemModel *m_items;
    std::function<std::vector<Item>()> m_source;
    int m_pressedRow = -1;
};
