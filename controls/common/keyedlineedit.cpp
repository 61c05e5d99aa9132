#include "keyedlineedit.h"

#include "virtualkeys.h"

#include <QKeyEvent>
#include <QLabel>
#include <QValidator>

namespace controlparts {

// The platform line edit's own maximum length also cuts text set by program; a validator only
// judges what the user types or pastes, so the limit is kept here instead.
class LengthLimit : public QValidator
{
public:
    explicit LengthLimit(QObject *parent) : QValidator(parent) { }

    State validate(QString &input, int &) const override
    {
        return limit > 0 && input.size() > limit ? Invalid : Acceptable;
    }

    int limit = 0;
};


namespace {

// The name a user sees for a control: its own accessible name, else the text of the label that leads to it.
QString visibleNameOf(const QWidget *control, const QWidget *box)
{
    if (!control->accessibleName().isEmpty())
        return control->accessibleName();
    const QList<QLabel *> labels = control->window()->findChildren<QLabel *>();
    for (const QLabel *label : labels) {
        if (label->buddy() == control || label->buddy() == box) {
            QString text = label->text();
            // "&&" stands for one ampersand; a single one only marks the access key.
            text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
            text.remove(u'&');
            text.replace(QStringLiteral("\x01"), QStringLiteral("&"));
            return text;
        }
    }
    return {};
}

}

void KeyedLineEdit::showEvent(QShowEvent *event)
{
    QLineEdit::showEvent(event);
    if (!parentWidget())
        return;
    const QString name = visibleNameOf(parentWidget(), this);
    if (!name.isEmpty() && accessibleName() != name)
        setAccessibleName(name);
}

KeyedLineEdit::KeyedLineEdit(QWidget *parent) : QLineEdit(parent), m_limit(new LengthLimit(this))
{
    setValidator(m_limit);
}

int KeyedLineEdit::lengthLimit() const
{
    return m_limit->limit;
}

void KeyedLineEdit::setLengthLimit(int limit)
{
    m_limit->limit = limit;
}

void KeyedLineEdit::keyPressEvent(QKeyEvent *event)
{
    bool cancelled = false;
    if (int keyCode = virtualkeys::keyCode(*event)) {
        int shift = virtualkeys::shiftMask(event->modifiers());
        Q_EMIT keyDown(keyCode, shift);
        cancelled = keyCode == 0;
    }

    // A key that types a character is acted on through its character alone, as the hosts
    // expect of a text box: cancelling the key-down does not stop the character.
    const int typed = virtualkeys::characterCode(*event);
    if (typed == 0) {
        if (cancelled)
            event->accept();
        else
            QLineEdit::keyPressEvent(event);
        return;
    }

    int keyAscii = typed;
    Q_EMIT keyPress(keyAscii);
    if (keyAscii == 0) {
        // Accepted, so a dropped Enter or Escape does not reach a dialog's default buttons either.
        event->accept();
    } else if (keyAscii == typed) {
        QLineEdit::keyPressEvent(event);
    } else {
        QKeyEvent substitute(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(QChar(keyAscii)));
        QLineEdit::keyPressEvent(&substitute);
        event->setAccepted(substitute.isAccepted());
    }
}

void KeyedLineEdit::keyReleaseEvent(QKeyEvent *event)
{
    // A held key repeats its key-down but is released only once.
    int keyCode = event->isAutoRepeat() ? 0 : virtualkeys::keyCode(*event);
    if (keyCode != 0) {
        int shift = virtualkeys::shiftMask(event->modifiers());
        Q_EMIT keyUp(keyCode, shift);
        if (keyCode == 0) {
            event->accept();
            return;
        }
    }
    QLineEdit::keyReleaseEvent(event);
}

} // namespace controlparts
