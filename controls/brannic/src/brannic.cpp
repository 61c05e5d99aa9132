#include "brannic.h"

#include "arrowimage.h"
#include "keyedlineedit.h"
#include "virtualkeys.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QPushButton>
#include <QResizeEvent>
#include <QStyle>

#include <stdexcept>

using namespace Qt::StringLiterals;
using controlparts::KeyedLineEdit;

namespace {

// Sizes are given in twips; at 96 DPI fifteen twips make one pixel, and Qt scales pixels for
// denser screens.
constexpr int kTwipsPerPixel = 15;
constexpr QSize kNewControlSize(1335 / kTwipsPerPixel, 375 / kTwipsPerPixel);
// How far the list's bottom edge reaches below the text box, so the list drops just beneath it.
constexpr int kListOverhang = 15 / kTwipsPerPixel;

[[noreturn]] void rejectIndex()
{
    throw std::out_of_range("Invalid procedure call or argument");
}

// The combo box whose list drops beneath the text box.
class DropList : public QComboBox
{
public:
    explicit DropList(QWidget *parent) : QComboBox(parent)
    {
        // Some styles open the list over the combo box, centred on the current item, which
        // would hide the text box; this one drops it below, where the user expects it.
        setStyleSheet(u"QComboBox { combobox-popup: 0; }"_s);
    }

    void showPopup() override
    {
        if (count() > 0) {
            // The host fills the list just before it drops, and a cell is often narrower than its values:
            // the list opens wide enough to show the longest one whole.
            view()->setMinimumWidth(widestItem());
            QComboBox::showPopup();
            // With no item selected the list would still keep its first row as the current one, unmarked, and
            // the first Down would jump past it. Nothing current: the first Down marks the first item.
            if (currentIndex() < 0)
                view()->setCurrentIndex(QModelIndex());
            return;
        }
        // Qt drops nothing for an empty list. The user should still see the list open, with
        // nothing to choose, rather than wonder whether the button worked.
        QWidget *popup = view()->window();
        const int frame = popup->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, popup);
        const QSize size(width(), view()->fontMetrics().height() + 2 * frame + 2);
        popup->setGeometry(QRect(mapToGlobal(QPoint(0, height())), size));
        popup->show();
    }

private:
    int widestItem() const
    {
        const QFontMetrics metrics = view()->fontMetrics();
        int widest = 0;
        for (int i = 0; i < count(); ++i)
            widest = qMax(widest, metrics.horizontalAdvance(itemText(i)));
        const QStyle *style = view()->style();
        int frame = 2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, view());
        if (count() > maxVisibleItems())
            frame += style->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view());
        return widest + 4 * metrics.averageCharWidth() + frame;
    }
};

} // namespace

Brannic::Brannic(QWidget *parent) : QWidget(parent)
{
    m_field = new KeyedLineEdit(this);
    m_field->setObjectName(u"txtField"_s);
    m_field->setFrame(false);

    m_button = new QPushButton(this);
    m_button->setObjectName(u"cmdDown"_s);
    m_button->setIcon(brannic_detail::arrowIcon());
    m_button->setIconSize(QSize(7, 6));
    m_button->setAccessibleName(u"Open list"_s);
    m_button->setAutoDefault(false);

    m_list = new DropList(this);
    m_list->setObjectName(u"cboField"_s);

    // Only the text box and the button are ever seen; of the combo box only its dropped list.
    m_list->lower();
    m_button->raise();
    setTabOrder(m_field, m_button);
    setTabOrder(m_button, m_list);
    // One stop for Tab, the text box: the button is for the mouse (the keyboard opens the list with Alt+Down
    // or F4), and the combo box lies hidden behind the text box, where no keyboard focus should ever land.
    m_button->setFocusPolicy(Qt::NoFocus);
    m_list->setFocusPolicy(Qt::NoFocus);
    // However the dropped list closes (a pick, Escape, a click elsewhere), the focus comes back to the text box.
    m_list->view()->window()->installEventFilter(this);

    connect(m_button, &QPushButton::clicked, this, &Brannic::openList);
    // activated() is the user's pick, by mouse or keyboard; selecting the item that matches the
    // text while opening is not one.
    connect(m_list, &QComboBox::activated, this, &Brannic::pick);
    // The host sees every key first; one it leaves alone that opens a list here opens this one.
    connect(m_field, &KeyedLineEdit::keyDown, this, [this](int &keyCode, int &shift) {
        Q_EMIT keyDown(keyCode, shift);
        if ((keyCode == virtualkeys::F4 && shift == 0) || (keyCode == virtualkeys::Down && shift == 4)) {
            keyCode = 0;
            openList();
        }
    });
    connect(m_field, &KeyedLineEdit::keyPress, this, &Brannic::keyPress);
    connect(m_field, &KeyedLineEdit::keyUp, this, &Brannic::keyUp);

    // Focus given to the control lands in the text box.
    setFocusPolicy(Qt::StrongFocus);
    setFocusProxy(m_field);

    resize(kNewControlSize);
    layoutChildren();
}

Brannic::~Brannic() = default;

QString Brannic::text() const
{
    return m_field->text();
}

void Brannic::setText(const QString &text)
{
    m_field->setText(text);
    // Text put in by program shows from its start, not scrolled to its end.
    m_field->setCursorPosition(0);
}

bool Brannic::isLocked() const
{
    return m_field->isReadOnly();
}

void Brannic::setLocked(bool locked)
{
    m_field->setReadOnly(locked);
}

int Brannic::maxLength() const
{
    return m_field->lengthLimit();
}

void Brannic::setMaxLength(int maxLength)
{
    if (maxLength < 0)
        throw std::invalid_argument("Invalid property value");
    m_field->setLengthLimit(maxLength);
}

void Brannic::addItem(const QString &item, std::optional<int> index)
{
    const int count = m_list->count();
    if (index && (*index < 0 || *index > count))
        rejectIndex();
    // Qt selects the first item put into an empty combo box; the list has no selection until
    // the user picks or the opening finds the text.
    const int selected = m_list->currentIndex();
    m_list->insertItem(index.value_or(count), item);
    if (selected < 0)
        m_list->setCurrentIndex(-1);
}

void Brannic::clear()
{
    m_list->clear();
}

void Brannic::removeItem(int index)
{
    if (index < 0 || index >= m_list->count())
        rejectIndex();
    m_list->removeItem(index);
}

void Brannic::readProperties(const QVariantMap &bag)
{
    setText(bag.value(u"Text"_s, QString()).toString());
    setLocked(bag.value(u"Locked"_s, false).toBool());
    setMaxLength(bag.value(u"MaxLength"_s, 0).toInt());
}

Brannic::PropertyList Brannic::writeProperties() const
{
    PropertyList bag;
    if (!text().isEmpty())
        bag.append({u"Text"_s, text()});
    if (isLocked())
        bag.append({u"Locked"_s, true});
    if (maxLength() != 0)
        bag.append({u"MaxLength"_s, maxLength()});
    return bag;
}

QSize Brannic::sizeHint() const
{
    return kNewControlSize;
}

bool Brannic::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Hide && watched == m_list->view()->window() && m_list->hasFocus())
        m_field->setFocus(Qt::PopupFocusReason);
    return QWidget::eventFilter(watched, event);
}

void Brannic::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutChildren();
}

void Brannic::layoutChildren()
{
    m_field->setGeometry(0, 0, width(), height());
    const int side = m_field->height();
    m_button->setGeometry(m_field->x() + m_field->width() - side, m_field->y(), side, side);
    // The button covers the right end of the text box; the text stops short of it.
    m_field->setTextMargins(0, 0, side, 0);
    // The combo box keeps its natural height; placed so its bottom edge lies just below the
    // text box, its list drops beneath the text box. Its top may stick out above the control
    // and is clipped.
    const int listHeight = m_list->sizeHint().height();
    m_list->setGeometry(0, m_field->y() - (listHeight - m_field->height()) + kListOverhang, width(), listHeight);
}

void Brannic::openList()
{
    Q_EMIT viewList();
    m_list->setFocus(Qt::OtherFocusReason);
    const QString text = m_field->text();
    if (!text.isEmpty()) {
        // Of several equal items the last is the one selected.
        for (int i = m_list->count() - 1; i >= 0; --i) {
            if (m_list->itemText(i) == text) {
                m_list->setCurrentIndex(i);
                break;
            }
        }
    }
    m_list->showPopup();
}

void Brannic::pick(int index)
{
    setText(m_list->itemText(index));
    m_field->setFocus(Qt::OtherFocusReason);
}
