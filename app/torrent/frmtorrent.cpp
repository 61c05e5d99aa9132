/*
 * Runs the single torrent links window. Grab asks for confirmation, starts the TorrentGrab over
 * the feed addresses, names each feed in the caption while waiting on it, and when the grab
 * finishes lists what was read in the ReleaseListModel. While a Grab runs, the list, Add and
 * Update are disabled and Grab reads Stop; showGrabEnded restores them and enables the list only
 * once a Grab has filled it. Add and Update build a handover from the selected release, pass it to
 * the opener the main window registered, then mark owned releases again. Each action runs through
 * runReporting under this window's report name.
 */
#include "frmtorrent.h"

#include "catalogue.h"
#include "desktopconventions.h"
#include "errorreport.h"
#include "linkopener.h"
#include "messages.h"
#include "ownedtitles.h"
#include "releasehandover.h"
#include "releaselistmodel.h"
#include "twips.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTreeView>
#include <QUrl>

namespace {

const QString kReportName = QStringLiteral("frmTorrent");
// The one open window. QPointer clears itself when the window deletes itself on close, so showFor
// makes a new one next time.
QPointer<frmTorrent> g_instance;

// Layout, in twips.
constexpr int kClientWidth = 8775;
constexpr int kClientHeight = 6135;
constexpr int kMargin = 120;
constexpr int kListTop = 600;
constexpr int kButtonHeight = 375;
constexpr int kButtonWidth = 1095;
constexpr int kButtonGap = 120;
// A minimum only: buildControls widens Grab to its text's size hint.
constexpr int kGrabWidth = 2295;

// Addresses a double-click may hand to the desktop: a torrent file on the web, or a magnet link.
bool isTorrentAddress(const QUrl &url)
{
    // A web address also needs a host, so an http address with no host is refused, while a magnet
    // address needs only its scheme.
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (((scheme == u"http" || scheme == u"https") && !url.host().isEmpty()) || scheme == u"magnet");
}

// A function-local static, so it exists on first use. It stays empty until setEntryOpener runs,
// and openEditor then opens nothing.
std::function<void(QWidget *, const EntryRequest &)> &entryOpener()
{
    static std::function<void(QWidget *, const EntryRequest &)> opener;
    return opener;
}

void openEditor(QWidget *parent, const ReleaseHandover &handover)
{
    // A refusal means the release cannot be handed over: the user sees why and the editor is not
    // opened.
    if (!handover.refusal.isEmpty()) {
        Messages::warning(parent, handover.refusal);
        return;
    }
    if (handover.request && entryOpener())
        entryOpener()(parent, *handover.request); // the editor reports its own failures
}

}

int frmTorrent::defaultWidth() const
{
    // Wide enough to show every column whole, with the list's frame and scroll bar beside them.
    int columns = 0;
    for (int column = 0; column < ReleaseListModel::ColumnCount; ++column) {
        if (!lvwTorrent->isColumnHidden(column))
            columns += lvwTorrent->columnWidth(column);
    }
    // For example, columns summing 800 px, a 1 px frame, a 17 px scroll bar and margins of 8 px
    // each give 800 + 2 + 17 + 16 = 835 px.
    const int wanted = columns + 2 * lvwTorrent->frameWidth() + lvwTorrent->verticalScrollBar()->sizeHint().width()
        + 2 * twipsToPixels(kMargin);
    // Never narrower than the designed client width, however narrow the columns are.
    return std::max(twipsToPixels(kClientWidth), wanted);
}

void setEntryOpener(std::function<void(QWidget *parent, const EntryRequest &request)> opener)
{
    entryOpener() = std::move(opener);
}

frmTorrent::frmTorrent(QWidget *owner)
    : QMainWindow(owner)
    , m_model(new ReleaseListModel(this))
    , m_grab(new TorrentGrab(this))
{
    setObjectName(QStringLiteral("frmTorrent"));
    // Closing deletes the window, and that also clears g_instance.
    setAttribute(Qt::WA_DeleteOnClose);
    if (owner)
        setWindowIcon(owner->windowIcon());
    setWindowTitle(baseCaption());
    buildControls();
    // The controls are built first, so defaultWidth can measure their columns.
    resize(defaultWidth(), twipsToPixels(kClientHeight));
    connect(m_grab, &TorrentGrab::waiting, this, &frmTorrent::grabWaiting);
    connect(m_grab, &TorrentGrab::finished, this, &frmTorrent::grabFinished);
}

frmTorrent::~frmTorrent() = default;

frmTorrent *frmTorrent::showFor(QWidget *owner)
{
    // A second request reuses the open window instead of making another.
    if (g_instance) {
        if (g_instance->isMinimized())
            g_instance->showNormal();
        g_instance->show();
        g_instance->raise();
        g_instance->activateWindow();
        return g_instance;
    }
    g_instance = new frmTorrent(owner);
    // Centred on the owner's frame. rect() is already sized, because the constructor resized the
    // window.
    if (owner)
        g_instance->move(owner->frameGeometry().center() - g_instance->rect().center());
    g_instance->show();
    return g_instance;
}

frmTorrent *frmTorrent::instance()
{
    return g_instance;
}

QString frmTorrent::baseCaption() const
{
    return QStringLiteral("BitTorrent Links (") + feedSiteName() + u')';
}

void frmTorrent::buildControls()
{
    // Every control sits in this widget, and its resize events drive layoutControls through
    // eventFilter.
    m_client = new QWidget(this);
    m_client->setObjectName(QStringLiteral("client"));
    setCentralWidget(m_client);
    m_client->installEventFilter(this);

    cmdGrab = placeControl<QPushButton>(m_client, QStringLiteral("cmdGrab"), kMargin, kMargin, kGrabWidth, kButtonHeight,
                                        QStringLiteral("&Grab BitTorrent Links"));
    // Widened to its size hint so a larger desktop font never cuts the label. The minimum window
    // size below depends on this width.
    cmdGrab->resize(qMax(cmdGrab->width(), cmdGrab->sizeHint().width()), cmdGrab->height());
    connect(cmdGrab, &QPushButton::clicked, this, &frmTorrent::cmdGrab_Click);

    // Placed at x 0 for now; layoutControls moves it against the right edge on every resize.
    picButton = placeControl<QWidget>(m_client, QStringLiteral("picButton"), 0, kMargin, 2 * kButtonWidth + kButtonGap,
                                      kButtonHeight);
    cmdAdd = placeControl<QPushButton>(picButton, QStringLiteral("cmdAdd"), 0, 0, kButtonWidth, kButtonHeight,
                                       QStringLiteral("&Add..."));
    cmdUpdate = placeControl<QPushButton>(picButton, QStringLiteral("cmdUpdate"), kButtonWidth + kButtonGap, 0,
                                          kButtonWidth, kButtonHeight, QStringLiteral("&Update..."));
    cmdAdd->setEnabled(false);
    cmdUpdate->setEnabled(false);
    connect(cmdAdd, &QPushButton::clicked, this, &frmTorrent::cmdAdd_Click);
    connect(cmdUpdate, &QPushButton::clicked, this, &frmTorrent::cmdUpdate_Click);

    // Starts with no size; layoutControls gives it the rest of the client area.
    lvwTorrent = placeControl<QTreeView>(m_client, QStringLiteral("lvwTorrent"), kMargin, kListTop, 0, 0);
    lvwTorrent->setAccessibleName(QStringLiteral("BitTorrent links"));
    lvwTorrent->setModel(m_model);
    showCutTextAsToolTip(lvwTorrent);
    lvwTorrent->setRootIsDecorated(false);
    lvwTorrent->setItemsExpandable(false);
    lvwTorrent->setUniformRowHeights(true); // a large feed is never measured row by row
    lvwTorrent->setAllColumnsShowFocus(true);
    lvwTorrent->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvwTorrent->setSelectionMode(QAbstractItemView::SingleSelection);
    lvwTorrent->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvwTorrent->setTabKeyNavigation(false);
    lvwTorrent->setTextElideMode(Qt::ElideRight);
    lvwTorrent->header()->setStretchLastSection(false);
    lvwTorrent->header()->setSectionsMovable(false);
    // Widths in twips, one per column, so ColumnCount must not exceed these six entries. A 0
    // leaves the column its default width, though the heading rule below still applies.
    const int widths[] = {800, 4500, 1000, 2000, 0, 3500};
    for (int column = 0; column < ReleaseListModel::ColumnCount; ++column) {
        if (widths[column] > 0)
            lvwTorrent->setColumnWidth(column, twipsToPixels(widths[column]));
        // A heading is never cut, whatever the desktop's font.
        const int heading = lvwTorrent->header()->sectionSizeHint(column);
        if (lvwTorrent->columnWidth(column) < heading)
            lvwTorrent->setColumnWidth(column, heading);
    }
    // Mouse events reach the viewport, not the view, so double-clicks are caught there.
    lvwTorrent->viewport()->installEventFilter(this);
    connect(lvwTorrent, &QAbstractItemView::clicked, this, &frmTorrent::lvwTorrent_ItemClick);

    setTabOrder(cmdGrab, cmdAdd);
    setTabOrder(cmdAdd, cmdUpdate);
    setTabOrder(cmdUpdate, lvwTorrent);

    // The buttons never overlap and the list keeps a few rows.
    setMinimumSize(cmdGrab->x() + cmdGrab->width() + picButton->width() + 2 * twipsToPixels(kMargin),
                   twipsToPixels(kListTop + 3 * kButtonHeight));
}

void frmTorrent::layoutControls()
{
    // The list's left offset serves as the margin on every side.
    const int margin = lvwTorrent->x();
    const QSize client = m_client->size();
    // qMax keeps the size from going negative when the window is smaller than its margins.
    lvwTorrent->resize(qMax(0, client.width() - 2 * margin), qMax(0, client.height() - lvwTorrent->y() - margin));
    picButton->move(client.width() - margin - picButton->width(), picButton->y());
}

void frmTorrent::closeEvent(QCloseEvent *event)
{
    m_grab->abort(); // nothing is left waiting on a window that is gone
    QMainWindow::closeEvent(event);
}

bool frmTorrent::eventFilter(QObject *watched, QEvent *event)
{
    if (!lvwTorrent) // still being built
        return QMainWindow::eventFilter(watched, event);
    if (watched == m_client && event->type() == QEvent::Resize)
        layoutControls();
    // Only a left double-click opens a link.
    if (watched == lvwTorrent->viewport() && event->type() == QEvent::MouseButtonDblClick
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        // After the view has selected the row under the pointer.
        QMetaObject::invokeMethod(this, &frmTorrent::lvwTorrent_DblClick, Qt::QueuedConnection);
    }
    return QMainWindow::eventFilter(watched, event);
}

void frmTorrent::cmdGrab_Click()
{
    // While a Grab runs the button reads Stop, so a click stops that Grab instead of starting
    // another.
    if (m_grab->isRunning()) {
        stopGrab();
        return;
    }
    const QString site = feedSiteName();
    const QString question = QStringLiteral("This process will take some time depending on the number of new anime "
                                            "torrent links on ")
        + site
        + QStringLiteral(". Please wait till it finishes.\r\n\r\nNOTE: Kanvoro List might come into 'Not Responding' "
                         "state during this process.");
    // Cancel, or closing the message, leaves everything as it was.
    if (Messages::show(this, QMessageBox::Information, Messages::appTitle(), question,
                       QMessageBox::Ok | QMessageBox::Cancel)
        != QMessageBox::Ok)
        return;
    // If starting throws, showGrabFailed restores the controls and marks the caption with Error.
    runReporting(
        kReportName, QStringLiteral("cmdGrab_Click"),
        [this] {
            // The list shown stays until a new one is complete; meanwhile it cannot be used, and Grab stops the
            // wait. The window, not the whole program, shows that it is busy: the main window stays usable.
            m_captionBefore = windowTitle();
            setCursor(Qt::BusyCursor);
            setWindowTitle(baseCaption() + QStringLiteral(" - Loading torrents..."));
            lvwTorrent->setEnabled(false);
            cmdAdd->setEnabled(false);
            cmdUpdate->setEnabled(false);
            cmdGrab->setText(QStringLiteral("&Stop"));
            m_grab->start(feedAddresses(), m_limits);
        },
        [this] { showGrabFailed(); }, Pointer::Unchanged);
}

void frmTorrent::grabWaiting(int feed, int feeds, const QString &address)
{
    if (feeds < 2)
        return; // one feed: the caption needs no more
    // Only the host is shown, to keep the caption short; an address with no host is shown whole.
    // Feed 2 of 3 reads "(2 of 3)".
    QString host = QUrl(address).host();
    if (host.isEmpty())
        host = address;
    setWindowTitle(baseCaption() + QStringLiteral(" - Loading torrents from %1 (%2 of %3)...").arg(host).arg(feed).arg(feeds));
}

void frmTorrent::grabFinished(const FeedReading &reading)
{
    // The busy cursor goes first, before anything below can throw.
    unsetCursor();
    runReporting(
        kReportName, QStringLiteral("cmdGrab_Click"),
        [&] {
            // With no feed read, a failure is thrown for runReporting to report and showGrabFailed
            // to show. In every other case the releases that were read are listed.
            if (reading.feedsRead == 0) {
                if (reading.failure)
                    throw *reading.failure; // the list shown before stays
                if (reading.stopped) { // stopped before a feed came: the list shown before stays
                    showGrabEnded();
                    setWindowTitle(m_captionBefore);
                    return;
                }
            }
            // What was read is listed, also when a feed failed or the Grab was stopped.
            m_model->setReleases(reading.releases);
            // From now on showGrabEnded enables the list, Add and Update.
            m_listUsable = true;
            showGrabEnded();
            // For example, 42 rows from a partial reading give "... - 42 anime torrents loaded
            // (partial)".
            setWindowTitle(baseCaption() + QStringLiteral(" - ") + QString::number(m_model->rowCount())
                           + QStringLiteral(" anime torrents loaded")
                           + (reading.isPartial() ? QStringLiteral(" (partial)") : QString()));
            if (m_model->rowCount() > 0)
                lvwTorrent->setCurrentIndex(m_model->index(0, 0));
            lvwTorrent->setFocus();
            // Feeds that failed while others were read are named after the list is shown.
            if (!reading.failedFeeds.isEmpty())
                Messages::warning(this, QStringLiteral("The releases of these feeds are not listed, as they could not "
                                                       "be read:\n")
                                            + reading.failedFeeds.join(u'\n'));
        },
        [this] { showGrabFailed(); }, Pointer::Unchanged);
}

void frmTorrent::stopGrab()
{
    // The feeds fetched so far are still read and listed; Stop is pressed once.
    cmdGrab->setEnabled(false);
    m_grab->stop();
}

void frmTorrent::showGrabEnded()
{
    unsetCursor();
    cmdGrab->setText(QStringLiteral("&Grab BitTorrent Links"));
    cmdGrab->setEnabled(true);
    // Until a Grab has filled the list, the list, Add and Update stay disabled even after a Grab
    // ends.
    lvwTorrent->setEnabled(m_listUsable);
    cmdAdd->setEnabled(m_listUsable);
    cmdUpdate->setEnabled(m_listUsable);
    setEnabled(true);
}

void frmTorrent::showGrabFailed()
{
    showGrabEnded();
    setWindowTitle(baseCaption() + QStringLiteral(" - Error"));
}

void frmTorrent::lvwTorrent_ItemClick()
{
    // Add and Update are enabled only when there is a row to act on.
    if (m_model->rowCount() > 0) {
        cmdAdd->setEnabled(true);
        cmdUpdate->setEnabled(true);
    }
}

const ListedRelease *frmTorrent::selected() const
{
    const QModelIndex current = lvwTorrent->currentIndex();
    // The row check keeps release() within the model's rows.
    if (!current.isValid() || current.row() >= m_model->rowCount())
        return nullptr;
    return &m_model->release(current.row());
}

void frmTorrent::lvwTorrent_DblClick()
{
    runReporting(
        kReportName, QStringLiteral("lvwTorrent_DblClick"),
        [this] {
            const ListedRelease *listed = selected();
            // A disabled list means a Grab is running, so a double-click then does nothing.
            if (!listed || !lvwTorrent->isEnabled())
                return;
            const QString &address = listed->release.torrent;
            // StrictMode makes a malformed address invalid instead of repairing it, so
            // isTorrentAddress refuses it.
            const QUrl url(address, QUrl::StrictMode);
            if (!isTorrentAddress(url)) {
                Messages::warning(this, u'\'' + address
                                            + QStringLiteral("' is not a web or magnet address, so it is not opened."));
                return;
            }
            openLink(url); // as with any desktop handler, what it makes of the address is its own affair
        },
        {}, Pointer::Unchanged);
}

void frmTorrent::cmdAdd_Click()
{
    ReleaseHandover handover;
    // The editor opens only when building the handover did not fail. With nothing selected the
    // handover stays empty, and openEditor then does nothing.
    if (runReporting(kReportName, QStringLiteral("cmdAdd_Click"), [&] {
            if (const ListedRelease *listed = selected())
                handover = addHandover(cnCatalogue(), listed->release);
        })) {
        openEditor(this, handover);
        // Owned marks are refreshed after openEditor returns, because the editor may have saved a
        // title.
        markOwned();
    }
}

void frmTorrent::cmdUpdate_Click()
{
    ReleaseHandover handover;
    // Works as Add does, but builds an update handover for the selected release.
    if (runReporting(kReportName, QStringLiteral("cmdUpdate_Click"), [&] {
            if (const ListedRelease *listed = selected())
                handover = updateHandover(cnCatalogue(), listed->release);
        })) {
        openEditor(this, handover);
        markOwned();
    }
}

void frmTorrent::markOwned()
{
    // A title saved from here is marked at once; the catalogue's titles are read again only if it changed.
    runReporting(
        kReportName, QStringLiteral("markOwned"),
        [this] {
            // On an empty list there is nothing to mark, so the catalogue's owned titles are not
            // read.
            if (m_model->rowCount() > 0)
                m_model->markOwned(*CatalogueTitles::owned(cnCatalogue()));
        },
        {}, Pointer::Unchanged);
}
