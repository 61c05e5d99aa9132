/*
 * Pushes the wait override cursor when built and pops it once, at restore() or at destruction.
 */
#include "waitcursor.h"

#include <QApplication>

WaitCursor::WaitCursor()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

WaitCursor::~WaitCursor()
{
    restore();
}

void WaitCursor::restore()
{
    if (m_active) {
        m_active = false;
        QApplication::restoreOverrideCursor();
    }
}
