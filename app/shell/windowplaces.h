#pragma once

#include <QList>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <optional>

class IniFile;
class QWidget;

// Where a window stood: the top-left corner and the size of its inside (what lies within the title bar and the
// borders a window manager adds), in pixels, as setGeometry() takes them. The inside, not the frame: a window
// about to open has no frame yet, so a frame's corner could not be put back where it was.
struct WindowPlace
{
    QPoint topLeft;
    QSize size;

    bool operator==(const WindowPlace &) const = default;
};

// The settings value of a place: "LEFT, TOP, WIDTH, HEIGHT" in whole twips, as the settings file measures windows.
QString windowPlaceText(const WindowPlace &place);
// The place a settings value holds, or nothing when it is not four whole numbers with a width and a height above 0.
std::optional<WindowPlace> readWindowPlace(const QString &text);

// Whether a window can be put at `place` on these screens (their available areas): enough of its title bar lies on
// one screen to grab it, and it is no larger than all the screens together. A place saved on a screen that is gone
// would otherwise open a window nobody can reach.
bool placeIsReachable(const WindowPlace &place, const QList<QRect> &screens);

// The frame's top-left corner that centres a frame of `frameSize` over `over`, moved back inside `screen` where it
// would stick out (a window larger than the screen keeps its top-left corner on it).
QPoint centredOver(const QRect &over, const QSize &frameSize, const QRect &screen);

// The program's windows remember their size and place: installed once on the application, it gives every window
// named "frm..." (except the main window, which keeps its own [PREF] geometry, and the start-up and exit windows)
// the place saved under its name in the settings file's [WINDOWS] section when it is first shown, modal dialogs
// run with exec() included, and saves it again when the window is hidden. A window with no usable saved place
// opens centred over its parent (or over the active window). A fixed-size window keeps its size: only its place
// is restored.
class WindowPlaces final : public QObject
{
public:
    // Keeps places in `settings`; nothing is read or written while it names no file.
    explicit WindowPlaces(IniFile &settings, QObject *parent = nullptr);

    // The program's one instance, on the application and the program's settings file; also saves the places of
    // windows still open when the program ends (it ends without hiding them).
    static void install();

    // Saves the place of every open window it looks after, with one write of the settings file.
    void saveOpenWindows();

    // Whether a window is one whose place is remembered.
    static bool looksAfter(const QWidget *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void place(QWidget *window);
    void save(const QList<QWidget *> &windows);

    IniFile &m_settings;
};
