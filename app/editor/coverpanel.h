#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

class CoverFetch;
class QLabel;
class QPushButton;
class QWidget;

// The entry editor's cover: the picture beside the fields, set from a file or by a look-up's Assign, or removed.
// A change waits in the editor and is written to the covers folder once the title is saved.
class CoverPanel : public QObject
{
    Q_OBJECT

public:
    // The picture and its two buttons are placed on `window` (twips).
    CoverPanel(QWidget *window, int left, int top, int width, int pictureHeight);

    // Shows the stored picture of a title; none (a missing or unreadable file) shows as no cover.
    void showStored(const QString &animeId);
    // Fetches a picture from the web and shows it once it is taken; a failure is told in a box.
    void fetch(const QString &address);
    // A picture still on its way from the web is waited for, with a box saying so, so a save keeps it. False when
    // the user stopped waiting (Cancel, Escape); the fetch then goes on. True at once when nothing is on its way,
    // and once the picture has arrived or failed (the failure told in a box).
    bool waitForFetch();
    // What the panel would save, as a text that changes when the picture does.
    QString state() const;
    // Writes or deletes the picture of the saved title, as the user left it; a new title starts without any
    // picture a title deleted before it under the same key may have left. Throws Failure.
    void save(const QString &animeId, bool newTitle);

private:
    void cmdSetCover_Click();
    void cmdRemoveCover_Click();
    void take(const QByteArray &jpeg);
    void showJpeg(const QByteArray &jpeg);

    enum class Change { None, Replaced, Removed };

    QWidget *m_window;
    QLabel *picCover;
    QPushButton *cmdSetCover;
    QPushButton *cmdRemoveCover;
    CoverFetch *m_fetch;
    Change m_change = Change::None;
    QByteArray m_jpeg;      // the picture waiting to be written
    bool m_shown = false;   // whether a picture is shown
    quint64 m_revision = 0; // counts the changes, for state()
};
