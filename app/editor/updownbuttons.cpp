/*
 * Arrow buttons tied to a line edit: a click, or an arrow or page key typed in the box, reads the
 * box's text, adds the step, keeps the result within the range and writes it back into the box.
 * The constructor wires both buttons to step() and filters the box's key presses. resizeEvent
 * stacks the two arrows in the upper and lower halves of this widget.
 */
#include "updownbuttons.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>

UpDownButtons::UpDownButtons(QLineEdit *buddy, int minimum, int maximum, QWidget *parent)
    : QWidget(parent), m_buddy(buddy), m_minimum(minimum), m_maximum(maximum), m_up(new QToolButton(this)),
      m_down(new QToolButton(this))
{
    for (QToolButton *button : {m_up, m_down}) {
        // Holding a button keeps stepping; with no focus of their own, clicks leave the focus in
        // the box.
        button->setAutoRepeat(true);
        button->setFocusPolicy(Qt::NoFocus);
    }
    m_up->setArrowType(Qt::UpArrow);
    m_down->setArrowType(Qt::DownArrow);
    m_up->setAccessibleName(tr("Up"));
    m_down->setAccessibleName(tr("Down"));
    connect(m_up, &QToolButton::clicked, this, [this] { step(1); });
    connect(m_down, &QToolButton::clicked, this, [this] { step(-1); });
    buddy->installEventFilter(this);
}

bool UpDownButtons::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_buddy || event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    // Keys with Ctrl, Alt or Meta go on to the box unchanged.
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    switch (key->key()) {
    case Qt::Key_Up: step(1); return true;
    case Qt::Key_Down: step(-1); return true;
    case Qt::Key_PageUp: step(10); return true;
    case Qt::Key_PageDown: step(-10); return true;
    default: return false;
    }
}

int UpDownButtons::stepped(const QString &text, int step, int minimum, int maximum)
{
    bool ok = false;
    // Text that is not a whole number starts from the minimum: with range 0..99, "abc" stepped by
    // 1 gives 1 and by -1 gives 0; " 7 " stepped by 10 gives 17.
    int value = text.trimmed().toInt(&ok);
    if (!ok)
        value = minimum;
    return qBound(minimum, value + step, maximum);
}

void UpDownButtons::step(int by)
{
    m_buddy->setText(QString::number(stepped(m_buddy->text(), by, m_minimum, m_maximum)));
}

void UpDownButtons::resizeEvent(QResizeEvent *)
{
    const int half = height() / 2;
    m_up->setGeometry(0, 0, width(), half);
    // The lower arrow takes the odd pixel: a height of 21 gives 10 above and 11 below.
    m_down->setGeometry(0, half, width(), height() - half);
}
