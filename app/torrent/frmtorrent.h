#pragma once

#include "entryrequest.h"
#include "torrentgrab.h"

#include <QMainWindow>
#include <functional>

class QPushButton;
class QTreeView;
class ReleaseListModel;

// The torrent links window: lists the releases of the release feeds, marks those whose series the catalogue
// holds, opens a release's torrent address, and hands a release to the entry editor as a new title (Add) or
// as raised episode counts of a title (Update). It is not modal and there is one of it at a time.
class frmTorrent : public QMainWindow
{
    Q_OBJECT

public:
    explicit frmTorrent(QWidget *owner = nullptr);
    ~frmTorrent() override;

    // Shows the one window beside owner; when it is open already, restores and focuses it instead.
    static frmTorrent *showFor(QWidget *owner);
    // The open window, or nullptr.
    static frmTorrent *instance();

    // The width the window opens with.
    int defaultWidth() const;
    // "BitTorrent Links (" + the site's name + ")": the caption the progress captions build on.
    QString baseCaption() const;
    ReleaseListModel *model() const { return m_model; }
    // The limits each feed fetch runs with (tests shorten the wait).
    void setFetchLimits(const HttpFetch::Limits &limits) { m_limits = limits; }

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void layoutControls();

    void cmdGrab_Click();
    void grabWaiting(int feed, int feeds, const QString &address);
    void grabFinished(const FeedReading &reading);
    void stopGrab();
    // The state between Grabs: the list shown is usable when a Grab filled it.
    void showGrabEnded();
    void showGrabFailed();
    void lvwTorrent_ItemClick();
    void lvwTorrent_DblClick();
    void cmdAdd_Click();
    void cmdUpdate_Click();
    // Marks the listed releases again against the catalogue as it is now.
    void markOwned();
    // The selected release, or nullptr when the list is empty or nothing is selected.
    const ListedRelease *selected() const;

    QWidget *m_client = nullptr; // the window's client area, which holds every control
    QPushButton *cmdGrab = nullptr;
    QWidget *picButton = nullptr;
    QPushButton *cmdAdd = nullptr;
    QPushButton *cmdUpdate = nullptr;
    QTreeView *lvwTorrent = nullptr;
    ReleaseListModel *m_model = nullptr;
    TorrentGrab *m_grab = nullptr;
    HttpFetch::Limits m_limits;
    bool m_listUsable = false; // the list shown came from a complete Grab
    QString m_captionBefore;   // the caption a stopped Grab goes back to
};

// How Add and Update open the entry editor, which lives above this window: the main window sets it.
void setEntryOpener(std::function<void(QWidget *parent, const EntryRequest &request)> opener);
