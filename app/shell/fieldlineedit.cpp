/*
 * Applies the typing rules of a text field in keyPressEvent. Enter and Escape are routed by
 * whether the box is a cell editor. A digits-only box rejects typed non-digits with a beep, while
 * its validator stops non-digit pastes.
 */
#include "fieldlineedit.h"

#include <QApplication>
#include <QKeyEvent>
#include <QRegularExpressionValidator>

FieldLineEdit::FieldLineEdit(QWidget *parent) : QLineEdit(parent) { }

void FieldLineEdit::setDigitsOnly(bool digitsOnly)
{
    m_digitsOnly = digitsOnly;
    setValidator(digitsOnly ? new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this)
                            : nullptr);
}

void FieldLineEdit::keyPressEvent(QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const bool escape = event->key() == Qt::Key_Escape;
    // Escape in a field of a window is the window's own (Cancel); only a cell editor keeps it for its cell.
    if (escape && !m_cellEditor) {
        // Ignoring the event lets it go on to the parent window.
        event->ignore();
        return;
    }
    // Enter in a box that is not a cell editor is accepted as well, so it only beeps in a
    // digits-only box and otherwise does nothing.
    if (enter || escape) {
        event->accept();
        if (m_cellEditor)
            Q_EMIT(enter ? enterPressed() : escapePressed());
        else if (m_digitsOnly)
            QApplication::beep();
        return;
    }
    // Keys with Control, Alt or Meta pass through, so Ctrl+V still pastes and the validator
    // decides what stays.
    if (m_digitsOnly && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
        const QString typed = event->text();
        if (typed.size() == 1 && typed.at(0).isPrint() && !(typed.at(0) >= u'0' && typed.at(0) <= u'9')) {
            QApplication::beep();
            event->accept();
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
}
