/*
 * Shows a look-up's matches in a list, fetches the chosen match's details from the service and, on
 * Assign, copies the mapped values into the editor through LookupTarget. Choosing a row starts one
 * fetch at a time: m_fetchingIndex marks it, a LookupProgress waits alongside it and the window
 * stays disabled until detailsArrived, fetchFailed or fetchCancelled ends the wait through
 * endWaiting. intLastIndex holds the row whose details are shown, so choosing that row again does
 * nothing, and it drops back to 0 whenever those details are forgotten. The field mapping opener
 * is a single function shared by every results window and set from outside.
 */
#include "frmsearchresult.h"

#include "desktopconventions.h"
#include "errorreport.h"
#include "fieldassignment.h"
#include "frmvaluewarnings.h"
#include "lookupprogress.h"
#include "lookuptarget.h"
#include "messages.h"
#include "twips.h"

#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const QString kReportName = QStringLiteral("frmSearchResult");

// A function-local static holds the opener for all results windows; an empty function means none
// was set.
std::function<void(QWidget *)> &fieldMappingOpener()
{
    static std::function<void(QWidget *)> opener;
    return opener;
}

}

// Only the menu items of windows built afterwards take their enabled state from the new opener; a
// window already open still runs it from its menu.
void setFieldMappingOpener(std::function<void(QWidget *parent)> opener)
{
    fieldMappingOpener() = std::move(opener);
}

// Builds the fixed-size window and stays connected to the service for its whole life; no fetch
// starts until showMatches or a row choice.
frmSearchResult::frmSearchResult(LookupService &service, LookupTarget &target, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_service(service), m_target(target)
{
    setObjectName(QStringLiteral("frmSearchResult"));
    setWindowTitle(QStringLiteral("Search Results (") + service.displayName() + QLatin1Char(')'));
    // The owner stays disabled while this window is open; a window may still be enabled on its own.
    setEnabled(true);

    auto *menuBar = new QMenuBar(this);
    QMenu *mnuSetup = menuBar->addMenu(QStringLiteral("&Setup"));
    mnuSetup->setObjectName(QStringLiteral("mnuSetup"));
    QAction *mnuFieldMapping = mnuSetup->addAction(QStringLiteral("&Field Mapping..."));
    mnuFieldMapping->setObjectName(QStringLiteral("mnuFieldMapping"));
    // Read once here, so an opener set after the window is built does not enable the item;
    // mnuFieldMapping_Click checks the opener again before calling it.
    mnuFieldMapping->setEnabled(bool(fieldMappingOpener()));
    connect(mnuFieldMapping, &QAction::triggered, this, &frmSearchResult::mnuFieldMapping_Click);

    auto *client = new QWidget(this);
    client->setFixedSize(twipsToPixels(6495), twipsToPixels(6690));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(menuBar);
    layout->addWidget(client);
    // With SetFixedSize the window takes the menu bar plus the fixed client size and cannot be
    // resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    lvwTitle = placeControl<QTreeWidget>(client, QStringLiteral("lvwTitle"), 120, 120, 6255, 2415);
    lvwTitle->setRootIsDecorated(false);
    lvwTitle->setUniformRowHeights(true);
    lvwTitle->setAllColumnsShowFocus(true);
    lvwTitle->setHeaderLabels({QStringLiteral("Matches")});
    lvwTitle->header()->setStretchLastSection(false);
    lvwTitle->setColumnWidth(0, twipsToPixels(6000));
    showCutTextAsToolTip(lvwTitle);
    lvwTitle->setAccessibleName(QStringLiteral("Matches"));

    auto *lblInfo = placeControl<QLabel>(client, QStringLiteral("lblInfo"), 120, 2640, 975, 255,
                                         QStringLiteral("&Information:"));
    // The caption never shows cut short, whatever the font.
    lblInfo->resize(qMax(lblInfo->width(), lblInfo->sizeHint().width()), lblInfo->height());
    txtInfo = placeControl<QPlainTextEdit>(client, QStringLiteral("txtInfo"), 120, 2880, 6255, 3135);
    txtInfo->setReadOnly(true);
    txtInfo->setTabChangesFocus(true);
    txtInfo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QPalette buttonFace = txtInfo->palette();
    buttonFace.setColor(QPalette::Base, buttonFace.color(QPalette::Button));
    txtInfo->setPalette(buttonFace);
    lblInfo->setBuddy(txtInfo);

    cmdAssign = placeControl<QPushButton>(client, QStringLiteral("cmdAssign"), 3600, 6240, 1575, 330,
                                          QStringLiteral("&Assign to fields"));
    cmdAssign->setEnabled(false);
    cmdCancel = placeControl<QPushButton>(client, QStringLiteral("cmdCancel"), 5280, 6240, 1095, 330,
                                          QStringLiteral("&Cancel"));
    // With autoDefault off, Enter in the list does not press a button merely because it once had
    // the focus.
    cmdAssign->setAutoDefault(false);
    cmdCancel->setAutoDefault(false);
    connect(cmdAssign, &QPushButton::clicked, this, &frmSearchResult::cmdAssign_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);

    // A click and a move with the keys both choose a row; choosing the row already shown does nothing.
    connect(lvwTitle, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem *item) { lvwTitle_ItemClick(lvwTitle->indexOfTopLevelItem(item) + 1); });
    // A null current item, as after clear, is skipped here; an item not at the top level gives -1
    // + 1 = 0, which lvwTitle_ItemClick turns away.
    connect(lvwTitle, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
        if (item)
            lvwTitle_ItemClick(lvwTitle->indexOfTopLevelItem(item) + 1);
    });

    // These signals reach every window connected to the service; the handlers ignore them unless
    // this window is fetching.
    connect(&m_service, &LookupService::detailsFinished, this, &frmSearchResult::detailsArrived);
    connect(&m_service, &LookupService::failed, this, &frmSearchResult::fetchFailed);
}

frmSearchResult::~frmSearchResult() = default;

void frmSearchResult::showMatches(const QList<LookupMatch> &matches)
{
    m_matches = matches;
    forgetDetails();
    intLastIndex = 0;
    // The blocker keeps clear, the new items and setCurrentItem from sending currentItemChanged,
    // so filling the list starts no fetch.
    const QSignalBlocker quiet(lvwTitle);
    lvwTitle->clear();
    for (const LookupMatch &match : matches)
        new QTreeWidgetItem(lvwTitle, {match.title});
    lvwTitle->setCurrentItem(nullptr);
    // A single match is chosen and fetched at once; because the signal is blocked,
    // lvwTitle_ItemClick is called by hand with row 1.
    if (matches.size() == 1) {
        lvwTitle->setCurrentItem(lvwTitle->topLevelItem(0));
        lvwTitle_ItemClick(1);
    }
}

void frmSearchResult::lvwTitle_ItemClick(int index)
{
    // Rows count from 1: with three matches, row 2 fetches m_matches.at(1), while 0 or 4 is turned
    // away.
    if (m_matches.isEmpty() || index < 1 || index > m_matches.size())
        return;
    // One fetch at a time, as the service takes one request at a time; a choice made while one
    // runs is dropped, not queued.
    if (index == intLastIndex || m_fetchingIndex != 0)
        return;
    m_fetchingIndex = index;
    // The progress exists before the request is sent and listens for cancelled; it lives until
    // endWaiting or done resets it.
    m_progress = std::make_unique<LookupProgress>(this, m_service.displayName(),
                                                  LookupProgress::Step::ReadingDetails, m_matches.at(index - 1).title);
    connect(m_progress.get(), &LookupProgress::cancelled, this, &frmSearchResult::fetchCancelled);
    setEnabled(false);
    m_service.fetchDetails(m_matches.at(index - 1));
}

void frmSearchResult::detailsArrived(const LookupDetails &details)
{
    // Details arriving while this window has no fetch running were not asked for by it.
    if (m_fetchingIndex == 0)
        return;
    m_itemData = details;
    intLastIndex = m_fetchingIndex;
    txtInfo->setPlainText(details.information);
    cmdAssign->setEnabled(true);
    endWaiting();
}

void frmSearchResult::fetchFailed(const QString &message, LookupFailure kind)
{
    if (m_fetchingIndex == 0)
        return;
    // What is shown and assigned belongs to the chosen row or to none; the row can be chosen again to retry.
    forgetDetails();
    intLastIndex = 0;
    // Only an Answer failure's message belongs in the pane; the other kinds clear it and are told
    // in a box or the error report.
    txtInfo->setPlainText(kind == LookupFailure::Answer ? message : QString());
    endWaiting();
    // endWaiting has already enabled the window and removed the progress, so no box opens over a
    // disabled window; a Malformed answer is thrown as a Failure inside runReporting under the
    // name lvwTitle_ItemClick.
    if (kind == LookupFailure::Malformed) {
        runReporting(kReportName, QStringLiteral("lvwTitle_ItemClick"),
                     [&] { throw Failure(FailureNumber::InvalidArgument, message, m_service.displayName()); });
    } else if (kind == LookupFailure::Connection) {
        Messages::warning(this, message);
    }
}

// Cancelled by the user: no box; the chosen row shows nothing, as after a failure, and can be chosen again.
void frmSearchResult::fetchCancelled()
{
    if (m_fetchingIndex == 0)
        return;
    // The service sends no signal after cancel, so the state is reset here rather than in a result
    // handler.
    m_service.cancel();
    forgetDetails();
    intLastIndex = 0;
    txtInfo->clear();
    endWaiting();
}

void frmSearchResult::endWaiting()
{
    m_fetchingIndex = 0;
    setEnabled(true);
    // Resetting the progress hides and destroys its box; the list then takes the focus back, so
    // the keys go on choosing rows.
    m_progress.reset();
    lvwTitle->setFocus();
}

void frmSearchResult::forgetDetails()
{
    m_itemData.reset();
    // Without details Assign has nothing to copy, so its button is disabled together with them.
    cmdAssign->setEnabled(false);
}

void frmSearchResult::cmdAssign_Click()
{
    // someFieldMapped may open the field mapping; it returns false when nothing is mapped
    // afterwards, when the user declines or when the check fails.
    if (!m_itemData || !someFieldMapped())
        return;
    QList<ValueWarning> warnings;
    const bool assigned = runReporting(kReportName, QStringLiteral("cmdAssign_Click"),
                                       [&] { assignMappedFields(*m_itemData, m_target, warnings); });
    // Warnings are shown even when assignment stopped part way, because the values before the
    // failure were already assigned.
    showValueWarnings(this, QStringLiteral("Look-up Warnings"), QString(), warnings);
    // Only an assignment that ran to its end closes the window.
    if (assigned)
        accept();
}

bool frmSearchResult::someFieldMapped()
{
    bool mapped = true;
    // All three checks report under cmdAssign_Click, the action the user took.
    if (!runReporting(kReportName, QStringLiteral("cmdAssign_Click"), [&] { mapped = anyFieldMapped(); }))
        return false;
    if (mapped)
        return true;
    const QString nothing = QStringLiteral("No field is mapped to the values of ") + m_service.displayName()
        + QStringLiteral(", so Assign to fields has nothing to copy.");
    // Without an opener the user can only be told where to map the fields; with one, the mapping
    // can be opened now.
    if (!fieldMappingOpener()) {
        Messages::information(this, nothing + QStringLiteral(" Map the fields in Setup > Field Mapping."));
        return false;
    }
    if (!Messages::askYesNo(this, nothing + QStringLiteral("\r\n\r\nDo you want to open Setup > Field Mapping now?"),
                            QMessageBox::Question))
        return false;
    // Once the user has mapped some field, Assign goes on with the title still chosen.
    fieldMappingOpener()(this);
    // Asked again once the mapping window returns, so mapping nothing there still ends Assign.
    if (!runReporting(kReportName, QStringLiteral("cmdAssign_Click"), [&] { mapped = anyFieldMapped(); }))
        return false;
    return mapped;
}

void frmSearchResult::mnuFieldMapping_Click()
{
    if (fieldMappingOpener())
        fieldMappingOpener()(this);
}

void frmSearchResult::done(int result)
{
    // done is reached by accept, reject and closing the window; a fetch still running is cancelled
    // so no details land after the close, and its progress box goes with it.
    if (m_fetchingIndex != 0) {
        m_service.cancel();
        m_fetchingIndex = 0;
        m_progress.reset();
    }
    QDialog::done(result);
}
