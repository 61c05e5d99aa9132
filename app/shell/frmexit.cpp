/*
 * A frameless tool window that, once shown, runs its close callback, if one was given, and then
 * exits the event loop with code 0.
 */
#include "frmexit.h"

#include "appglobals.h"

#include <QCoreApplication>

frmExit::frmExit(std::function<void()> closeCatalogue, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint)
    , m_closeCatalogue(std::move(closeCatalogue))
{
    setObjectName(QStringLiteral("frmExit"));
    setFixedSize(twipsToPixels(90), twipsToPixels(90));
    m_timer.setObjectName(QStringLiteral("tmrTimer"));
    m_timer.setInterval(1);
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &frmExit::tmrTimer_Timer);
}

void frmExit::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Starting the timer here, not in the constructor, defers the close until the event loop turns
    // again.
    m_timer.start();
}

void frmExit::tmrTimer_Timer()
{
    if (m_closeCatalogue)
        m_closeCatalogue();
    QCoreApplication::exit(0);
}
