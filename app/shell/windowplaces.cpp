#include "windowplaces.h"

#include "appglobals.h"
#include "failure.h"
#include "inifile.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace {

const QString kSection = QStringLiteral("WINDOWS");
// Set on a window once it has been given its place, so a window shown again (the torrent window is reused)
// stays where the user left it in this run, and so only windows given a place save one.
const char *const kPlacedProperty = "kanvoroWindowPlaced";

// How much of a title bar must lie on a screen for the user to grab it.
constexpr int kGripWidth = 100;
constexpr int kGripHeight = 24;

QList<QRect> availableScreens()
{
    QList<QRect> areas;
    for (const QScreen *screen : QGuiApplication::screens())
        areas.append(screen->availableGeometry());
    return areas;
}

QString settingsKey(const QWidget *window)
{
    return window->objectName().toUpper();
}

bool isFixedSize(const QWidget *window)
{
    return window->minimumSize() == window->maximumSize();
}

// A maximised or minimised window is saved at the place it goes back to, so it reopens as a normal window there.
WindowPlace currentPlace(const QWidget *window)
{
    if (window->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen)) {
        const QRect normal = window->normalGeometry();
        if (normal.isValid())
            return {normal.topLeft(), normal.size()};
    }
    return {window->geometry().topLeft(), window->size()};
}

void centre(QWidget *window)
{
    QWidget *over = window->parentWidget() ? window->parentWidget()->window() : QApplication::activeWindow();
    if (!over || over == window || !over->isVisible())
        return; // nothing to open over: the desktop places it
    // The new window has no frame yet; its frame will be as wide as its parent's, its inside as far within it.
    const QSize frame = window->size() + (over->frameGeometry().size() - over->size());
    const QPoint frameToInside = over->geometry().topLeft() - over->frameGeometry().topLeft();
    const QScreen *screen = over->screen();
    const QPoint frameTopLeft = centredOver(over->frameGeometry(), frame, screen ? screen->availableGeometry() : QRect());
    window->setGeometry(QRect(frameTopLeft + frameToInside, window->size()));
}

}

QString windowPlaceText(const WindowPlace &place)
{
    return QStringLiteral("%1, %2, %3, %4")
        .arg(pixelsToTwips(place.topLeft.x()))
        .arg(pixelsToTwips(place.topLeft.y()))
        .arg(pixelsToTwips(place.size.width()))
        .arg(pixelsToTwips(place.size.height()));
}

std::optional<WindowPlace> readWindowPlace(const QString &text)
{
    const QStringList items = text.split(u',');
    if (items.size() != 4)
        return std::nullopt;
    int numbers[4] = {};
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        numbers[i] = items.at(i).trimmed().toInt(&ok, 10);
        if (!ok)
            return std::nullopt;
    }
    const WindowPlace place{{twipsToPixels(numbers[0]), twipsToPixels(numbers[1])},
                            {twipsToPixels(numbers[2]), twipsToPixels(numbers[3])}};
    if (place.size.width() <= 0 || place.size.height() <= 0)
        return std::nullopt;
    return place;
}

bool placeIsReachable(const WindowPlace &place, const QList<QRect> &screens)
{
    QRect desktop;
    for (const QRect &screen : screens)
        desktop |= screen;
    if (place.size.width() > desktop.width() || place.size.height() > desktop.height())
        return false;
    // The sizes are now those of real screens, so the title bar's corners cannot overflow.
    const QRect titleBar(place.topLeft, QSize(place.size.width(), std::min(place.size.height(), kGripHeight)));
    return std::any_of(screens.cbegin(), screens.cend(), [&](const QRect &screen) {
        const QRect onScreen = titleBar.intersected(screen);
        return onScreen.height() == titleBar.height() && onScreen.width() >= std::min(titleBar.width(), kGripWidth);
    });
}

QPoint centredOver(const QRect &over, const QSize &frameSize, const QRect &screen)
{
    QPoint topLeft(over.x() + (over.width() - frameSize.width()) / 2,
                   over.y() + (over.height() - frameSize.height()) / 2);
    if (screen.isValid()) {
        topLeft.setX(std::max(screen.left(), std::min(topLeft.x(), screen.right() + 1 - frameSize.width())));
        topLeft.setY(std::max(screen.top(), std::min(topLeft.y(), screen.bottom() + 1 - frameSize.height())));
    }
    return topLeft;
}

WindowPlaces::WindowPlaces(IniFile &settings, QObject *parent) : QObject(parent), m_settings(settings)
{
}

void WindowPlaces::install()
{
    static QPointer<WindowPlaces> installed;
    if (installed || !qApp)
        return;
    installed = new WindowPlaces(Settings, qApp);
    qApp->installEventFilter(installed);
    connect(qApp, &QCoreApplication::aboutToQuit, installed, &WindowPlaces::saveOpenWindows);
}

bool WindowPlaces::looksAfter(const QWidget *window)
{
    if (!window || !window->isWindow())
        return false;
    const Qt::WindowType type = window->windowType();
    if (type != Qt::Window && type != Qt::Dialog)
        return false;
    const QString name = window->objectName();
    return name.startsWith(QStringLiteral("frm")) && name != QStringLiteral("frmKanvoroList")
        && name != QStringLiteral("frmSplash") && name != QStringLiteral("frmExit");
}

bool WindowPlaces::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    // Spontaneous shows and hides are the desktop's (minimising, a virtual desktop switched), not the program's.
    if ((type != QEvent::Show && type != QEvent::Hide) || event->spontaneous() || !watched->isWidgetType())
        return false;
    auto *window = static_cast<QWidget *>(watched);
    if (!looksAfter(window))
        return false;
    const bool placed = window->property(kPlacedProperty).toBool();
    if (type == QEvent::Show && !placed) {
        window->setProperty(kPlacedProperty, true);
        place(window);
    } else if (type == QEvent::Hide && placed) {
        save({window});
    }
    return false;
}

void WindowPlaces::saveOpenWindows()
{
    QList<QWidget *> open;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && looksAfter(window) && window->property(kPlacedProperty).toBool())
            open.append(window);
    }
    save(open);
}

void WindowPlaces::place(QWidget *window)
{
    std::optional<WindowPlace> saved;
    if (!m_settings.file().isEmpty())
        saved = readWindowPlace(m_settings.readValue(kSection, settingsKey(window)));
    if (saved) {
        const bool fixedSize = isFixedSize(window);
        if (fixedSize)
            saved->size = window->size();
        const QSize minimum = window->minimumSize().expandedTo(window->minimumSizeHint());
        if (saved->size.width() >= minimum.width() && saved->size.height() >= minimum.height()
            && placeIsReachable(*saved, availableScreens())) {
            // The inside's place, whatever frame the desktop then puts around it.
            window->setGeometry(QRect(saved->topLeft, fixedSize ? window->size() : saved->size));
            return;
        }
    }
    centre(window);
}

void WindowPlaces::save(const QList<QWidget *> &windows)
{
    if (m_settings.file().isEmpty())
        return;
    QList<IniFile::Entry> entries;
    for (const QWidget *window : windows) {
        const QString key = settingsKey(window);
        const QString text = windowPlaceText(currentPlace(window));
        if (m_settings.readValue(kSection, key) != text)
            entries.append({kSection, key, text});
    }
    if (entries.isEmpty())
        return;
    try {
        m_settings.writeValues(entries);
    } catch (const Failure &) {
        // A remembered place is a convenience: a settings file that cannot be written must not stop a window
        // from closing or the program from ending.
    }
}
