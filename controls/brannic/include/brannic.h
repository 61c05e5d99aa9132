#pragma once

#include "brannic_export.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <QWidget>

#include <optional>

class QComboBox;
class QPushButton;

namespace controlparts {
class KeyedLineEdit;
}

// A one-line text field with a drop-down arrow button over a list that the host fills on
// demand: each press of the button raises viewList() first, so the host can clear the list and
// add the items valid at that moment; then the item equal to the text is selected and the list
// drops. A pick from the list is copied into the text box.
//
// Key signals carry their arguments by reference: a handler connected directly (the default for
// a host on the same thread) may change them, and the text box acts on what the handler leaves.
// keyAscii 0 drops the character, keyCode 0 cancels the key. Key codes are Windows virtual-key
// codes (13 Enter, 27 Escape), shift is a mask: 1 Shift, 2 Ctrl, 4 Alt. Keys pressed on the
// button or in the list are not forwarded.
//
// From the keyboard the control is one stop, its text box: Alt+Down or F4 there opens the list as
// the button does (unless the host cancelled the key), and when the list closes, however it closes,
// the focus is back in the text box.
class BRANNIC_EXPORT Brannic : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString Text READ text WRITE setText)
    Q_PROPERTY(bool Locked READ isLocked WRITE setLocked)
    Q_PROPERTY(int MaxLength READ maxLength WRITE setMaxLength)

public:
    // Saved settings: property name and value, in the order the properties are declared.
    using PropertyList = QList<QPair<QString, QVariant>>;

    explicit Brannic(QWidget *parent = nullptr);
    ~Brannic() override;

    // Setting the text leaves the list and its selection alone.
    QString text() const;
    void setText(const QString &text);
    // When locked the user cannot type, but can still open the list and pick.
    bool isLocked() const;
    void setLocked(bool locked);
    // Limits typing only; 0 means no limit. Throws std::invalid_argument when negative.
    int maxLength() const;
    void setMaxLength(int maxLength);

    // Inserts the item at the 0-based index, or appends it when no index is given. An index
    // outside 0..count throws std::out_of_range and leaves the list unchanged.
    void addItem(const QString &item, std::optional<int> index = std::nullopt);
    // Empties the list; the text stays.
    void clear();
    // Removes the item at the 0-based index. An index outside the list throws std::out_of_range
    // and leaves the list unchanged.
    void removeItem(int index);

    // Reads every property from the bag, a missing key giving the property its default.
    void readProperties(const QVariantMap &bag);
    // Writes the properties whose values differ from their defaults, in declared order.
    PropertyList writeProperties() const;

    QSize sizeHint() const override;

Q_SIGNALS:
    void keyDown(int &keyCode, int &shift);
    void keyPress(int &keyAscii);
    void keyUp(int &keyCode, int &shift);
    void viewList();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutChildren();
    void openList();
    void pick(int index);

    controlparts::KeyedLineEdit *m_field = nullptr;
    QPushButton *m_button = nullptr;
    QComboBox *m_list = nullptr;
};
