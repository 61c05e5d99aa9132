/*
 * A fixed-size splash window with a picture header and version and credit labels, centred on the
 * primary screen's available area. It sets a wait cursor and starts a 1.5-second single-shot
 * timer. On timeout it restores that cursor and runs the load callback, at most once. It deletes
 * itself when closed.
 */
#include "frmsplash.h"

#include "appglobals.h"
#include "pictures.h"
#include "twips.h"
#include "waitcursor.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QScreen>

frmSplash::frmSplash(std::function<void()> load, QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
    , m_load(std::move(load))
{
    setObjectName(QStringLiteral("frmSplash"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(twipsToPixels(6975), twipsToPixels(4215));
    addPictureHeader(this, 120);

    placeControl<QLabel>(this, QStringLiteral("lblVersion"), 120, 3390, 3135, 255,
                         QStringLiteral("Version ") + AppVersion);

    placeControl<QLabel>(this, QStringLiteral("lblDevelop"), 120, 3840, 6735, 255,
                         QStringLiteral("Developed by the Kanvoro List team"));

    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    // The pointer stays an hourglass from the window's load until the catalogue load has returned.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_timer.setObjectName(QStringLiteral("tmrSplash"));
    m_timer.setInterval(1500);
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &frmSplash::tmrSplash_Timer);
    m_timer.start();
}

void frmSplash::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    QPainter painter(this);
    painter.setPen(Qt::black);
    // The -1 adjustments keep the right and bottom edges inside the widget: on a 400-pixel-wide
    // window the frame spans pixels 0 to 399.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void frmSplash::tmrSplash_Timer()
{
    if (m_loaded)
        return;
    m_loaded = true;
    m_timer.stop();
    // The m_loaded guard above means this restore runs once, matching the single setOverrideCursor
    // in the constructor.
    QApplication::restoreOverrideCursor();
    if (m_load)
        m_load();
}
