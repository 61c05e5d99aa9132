/*
 * Attaches an event filter to a single-line or multi-line field that acts on each focus-in. Tab or
 * Backtab selects the whole text, and any other reason clears the selection while keeping the
 * caret. Each filter is a child of its field, so it is deleted with it.
 */
#include "focusselection.h"

#include <QFocusEvent>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

bool reachedWithTab(Qt::FocusReason reason)
{
    return reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason;
}

// Reached with Tab a field gets its whole text selected; reached otherwise the caret stays without a selection.
void SelectOnFocus(QLineEdit *field, Qt::FocusReason reason)
{
    if (reachedWithTab(reason))
        field->selectAll();
    else
        field->setCursorPosition(field->cursorPosition()); // drops the selection, keeps the caret
}

class LineFocusFilter : public QObject
{
public:
    explicit LineFocusFilter(QLineEdit *field) : QObject(field), m_field(field) { field->installEventFilter(this); }

    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::FocusIn)
            SelectOnFocus(m_field, static_cast<QFocusEvent *>(event)->reason());
        // Returning false lets the field handle the focus-in as it otherwise would.
        return false;
    }

private:
    QLineEdit *m_field;
};

class PlainTextFocusFilter : public QObject
{
public:
    explicit PlainTextFocusFilter(QPlainTextEdit *field) : QObject(field), m_field(field)
    {
        field->installEventFilter(this);
    }

    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::FocusIn)
            return false;
        if (reachedWithTab(static_cast<QFocusEvent *>(event)->reason())) {
            m_field->selectAll();
        } else {
            // The cursor is a copy, so it must be set back on the field for the cleared selection
            // to take effect.
            QTextCursor caret = m_field->textCursor();
            caret.clearSelection();
            m_field->setTextCursor(caret);
        }
        return false;
    }

private:
    QPlainTextEdit *m_field;
};

}

void selectOnFocus(QLineEdit *field)
{
    new LineFocusFilter(field);
}

void selectOnFocus(QPlainTextEdit *field)
{
    new PlainTextFocusFilter(field);
}
