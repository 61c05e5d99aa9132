/*
 * Imports a MyAnimeList XML export into the catalogue. Form_Load asks for the file, and loadFile
 * has it planned and fills the labels, the offers to add missing statuses and categories, and the
 * skipped entries. Each change of a choice asks the planner for a new summary through showCounts.
 * Import builds a MalImport from the planner's full plan and writes it in timed slices queued on
 * the event loop. Cancel, Escape or closing during those slices cancels the run and the window
 * stays open. stopImport and setImporting change m_run, the wait cursor and the enabled controls
 * together.
 */
#include "frmmalimport.h"

#include "catalogue.h"
#include "desktopconventions.h"
#include "errorreport.h"
#include "failure.h"
#include "malplanning.h"
#include "messages.h"
#include "twips.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <algorithm>

namespace {

// The window name passed to every runReporting call here.
const QString kReportName = QStringLiteral("frmMalImport");
// How long one slice of titles may keep the window from painting.
constexpr qint64 kSliceMilliseconds = 50;

}

frmMalImport::frmMalImport(QWidget *parent, std::function<void()> refreshList)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_refreshList(std::move(refreshList))
{
    setObjectName(QStringLiteral("frmMalImport"));
    setWindowTitle(QStringLiteral("Import from MyAnimeList XML"));
    setFixedSize(twipsToPixels(9000), twipsToPixels(7665));
    buildControls();
}

frmMalImport::~frmMalImport()
{
    // A window closed while titles are written keeps none of them.
    if (m_run)
        m_run->cancel();
    // stopImport drops the run and the wait cursor and resets the controls. The child widgets
    // still exist at this point, because Qt deletes them only after this body has run.
    stopImport();
}

void frmMalImport::buildControls()
{
    constexpr int kWidth = 8760;
    lblFile = placeControl<QLabel>(this, QStringLiteral("lblFile"), 120, 120, kWidth, 255, QStringLiteral("File:"));
    lblEntries = placeControl<QLabel>(this, QStringLiteral("lblEntries"), 120, 420, kWidth, 255,
                                      QStringLiteral("Entries:"));
    lblCounts = placeControl<QLabel>(this, QStringLiteral("lblCounts"), 120, 720, kWidth, 255);
    lblCounts->setTextFormat(Qt::PlainText);

    chkUpdate = placeControl<QCheckBox>(this, QStringLiteral("chkUpdate"), 120, 1080, kWidth, 285,
                                        QStringLiteral("&Update existing titles"));
    chkUpdate->setChecked(true);
    chkAddStatuses = placeControl<QCheckBox>(this, QStringLiteral("chkAddStatuses"), 120, 1440, kWidth, 285,
                                             QStringLiteral("Add the missing s&tatuses"));
    // Both offers stay hidden until loadFile finds values the catalogue's lists lack.
    // layOutChoices then closes the gap they leave.
    chkAddStatuses->hide();
    chkAddCategories = placeControl<QCheckBox>(this, QStringLiteral("chkAddCategories"), 120, 1800, kWidth, 285,
                                               QStringLiteral("&Add the missing categories"));
    chkAddCategories->hide();
    lblStatus = placeControl<QLabel>(this, QStringLiteral("lblStatus"), 120, 2205, 4500, 255,
                                     QStringLiteral("&Status of titles whose status is missing:"));
    cboStatus = placeControl<QComboBox>(this, QStringLiteral("cboStatus"), 4740, 2160, 4140, 315);
    openListWideEnough(cboStatus);
    lblStatus->setBuddy(cboStatus);

    lblMapping = placeControl<QLabel>(this, QStringLiteral("lblMapping"), 120, 2610, kWidth, 255,
                                      QStringLiteral("&Where the list's statuses and types go:"));
    lstMapping = placeControl<QListWidget>(this, QStringLiteral("lstMapping"), 120, 2880, kWidth, 1935);
    lstMapping->setWordWrap(true);
    lblMapping->setBuddy(lstMapping);

    lblSkipped = placeControl<QLabel>(this, QStringLiteral("lblSkipped"), 120, 4935, kWidth, 255,
                                      QStringLiteral("&Entries left out:"));
    lstSkipped = placeControl<QListWidget>(this, QStringLiteral("lstSkipped"), 120, 5205, kWidth, 1695);
    lstSkipped->setWordWrap(true);
    lblSkipped->setBuddy(lstSkipped);

    prgImport = placeControl<QProgressBar>(this, QStringLiteral("prgImport"), 120, 7125, 6120, 375);
    prgImport->setFormat(QStringLiteral("%v of %m titles"));
    prgImport->hide();
    cmdImport = placeControl<QPushButton>(this, QStringLiteral("cmdImport"), 6465, 7125, 1095, 375,
                                          QStringLiteral("&Import"));
    cmdCancel = placeControl<QPushButton>(this, QStringLiteral("cmdCancel"), 7785, 7125, 1095, 375,
                                          QStringLiteral("&Cancel"));
    cmdImport->setDefault(true);
    connect(cmdImport, &QPushButton::clicked, this, &frmMalImport::cmdImport_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmMalImport::reject);
    // Any change of a choice recounts through the planner, so the counts and the mapping follow
    // the current choices.
    connect(chkUpdate, &QCheckBox::toggled, this, &frmMalImport::showCounts);
    connect(chkAddStatuses, &QCheckBox::toggled, this, &frmMalImport::showCounts);
    connect(chkAddCategories, &QCheckBox::toggled, this, &frmMalImport::showCounts);
    connect(cboStatus, &QComboBox::currentIndexChanged, this, &frmMalImport::showCounts);
}

void frmMalImport::layOutChoices()
{
    // The offers the list needs stand under the update choice, the status choice under them; the list of where
    // things go takes the room the others leave.
    int top = 1440;
    // With both offers shown they sit at 1440 and 1800 twips, and top ends at 2160. The mapping
    // list then starts at 2880 with height 1935, the sizes buildControls starts with. With neither
    // offer shown, the list starts at 2160 and is 2655 high.
    for (QCheckBox *offer : {chkAddStatuses, chkAddCategories}) {
        if (offer->isHidden())
            continue;
        offer->move(twipsToPixels(120), twipsToPixels(top));
        top += 360;
    }
    lblStatus->move(twipsToPixels(120), twipsToPixels(top + 45));
    cboStatus->move(twipsToPixels(4740), twipsToPixels(top));
    lblMapping->move(twipsToPixels(120), twipsToPixels(top + 450));
    // Fixed bottom of the mapping list, just above the "Entries left out" label at 4935.
    constexpr int kMappingEnd = 4815;
    lstMapping->setGeometry(twipsToPixels(120), twipsToPixels(top + 720), twipsToPixels(8760),
                            twipsToPixels(kMappingEnd - top - 720));
}

void frmMalImport::showModal(QWidget *parent, std::function<void()> refreshList)
{
    // The window lives on the stack, and exec runs only when a file was read.
    frmMalImport window(parent, std::move(refreshList));
    if (window.Form_Load())
        window.exec();
}

bool frmMalImport::Form_Load()
{
    const QString chosen =
        Messages::openFileName(this, QStringLiteral("Import MyAnimeList XML from..."), QString(),
                               QStringLiteral("MyAnimeList XML (*.xml *.xml.gz *.gz);;All Files (*)"));
    // An empty name means the file dialog was cancelled, and then no window opens.
    return !chosen.isEmpty() && loadFile(chosen);
}

bool frmMalImport::loadFile(const QString &path)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    // The window is shown only when runReporting returns true and a planner came back. A cancelled
    // planning leaves m_planner null, which gives false.
    return runReporting(kReportName, QStringLiteral("Form_Load"), [&] {
        m_planner = planMalFileShowingProgress(parentWidget(), absolute, cnCatalogue().databaseName());
        if (!m_planner)
            return; // cancelled: nothing to tell

        const QString file = QStringLiteral("File: ") + QDir::toNativeSeparators(absolute);
        // A long path is shortened in its middle; the whole of it is the tooltip.
        lblFile->setText(lblFile->fontMetrics().elidedText(file, Qt::ElideMiddle, lblFile->width()));
        lblFile->setToolTip(file);
        lblFile->setAccessibleName(file);
        const qsizetype entries = m_planner->entries().size();
        const qsizetype skipped = m_planner->skipped().size();
        // The total counts both kinds: 120 importable and 5 skipped entries show "Entries: 125, of
        // which 5 left out".
        lblEntries->setText(QStringLiteral("Entries: ") + QString::number(entries + skipped)
                            + QStringLiteral(", of which ") + QString::number(skipped) + QStringLiteral(" left out"));

        // The signals are blocked so that filling the list does not run showCounts for each item;
        // showCounts runs once at the end.
        const QSignalBlocker blocker(cboStatus);
        cboStatus->clear();
        // Each status keeps its key: a list whose keys have a gap must not store places.
        for (const MalStatusChoice &status : m_planner->statuses())
            cboStatus->addItem(status.name, status.key);
        // findData gives -1 when the planner's default status is not among the keys, and then the
        // first status is chosen.
        cboStatus->setCurrentIndex(std::max(0, cboStatus->findData(m_planner->defaultOtherStatus())));
        // A value named with "&" shows it rather than taking the access key.
        const auto offer = [](QCheckBox *box, const QString &caption, const QStringList &missing) {
            const QSignalBlocker blocked(box);
            // Missing values A and B give "Add the missing categories: A, B". An empty list hides
            // the box.
            box->setText(caption + missing.join(QStringLiteral(", ")).replace(u'&', QStringLiteral("&&")));
            box->setVisible(!missing.isEmpty());
        };
        offer(chkAddStatuses, QStringLiteral("Add the missing s&tatuses: "), m_planner->missingStatuses());
        offer(chkAddCategories, QStringLiteral("&Add the missing categories: "), m_planner->missingCategories());
        // This runs after the visibility is set, because it skips hidden offers.
        layOutChoices();

        lstSkipped->clear();
        lstSkipped->addItems(m_planner->skipped());
        // An empty list says so rather than showing blank.
        if (skipped == 0)
            lstSkipped->addItem(QStringLiteral("(none)"));
        // This is the only count after loading, since the combo box's signals were blocked.
        showCounts();
    }) && m_planner;
}

MalChoices frmMalImport::choices() const
{
    const QVariant status = cboStatus->currentData();
    // A hidden offer counts as declined whatever its check, and a status with no data gives 0. The
    // add-categories value comes before the add-statuses value here.
    return {chkUpdate->isChecked(), status.isValid() ? status.toInt() : 0,
            !chkAddCategories->isHidden() && chkAddCategories->isChecked(),
            !chkAddStatuses->isHidden() && chkAddStatuses->isChecked()};
}

void frmMalImport::showCounts()
{
    // Toggles before a planner exists have nothing to count.
    if (!m_planner)
        return;
    // The summary stays in m_plan until Import replaces it with the full plan.
    m_plan = m_planner->summary(choices());
    lblCounts->setText(QStringLiteral("New titles: ") + QString::number(m_plan.added)
                       + QStringLiteral("    To update: ") + QString::number(m_plan.updated)
                       + QStringLiteral("    Unchanged: ") + QString::number(m_plan.unchanged));
    // The accessible name follows the text, so screen readers get the current counts.
    lblCounts->setAccessibleName(lblCounts->text());
    lstMapping->clear();
    lstMapping->addItems(m_plan.mapping);
}

void frmMalImport::cmdImport_Click()
{
    // A second click during a run, or a click before a file was read, does nothing.
    if (isImporting() || !m_planner)
        return;
    // The full plan, not the summary that showCounts keeps, is what the run writes and what the
    // closing message counts.
    m_plan = m_planner->plan(choices());
    // A failure while starting drops the run and restores the controls through the second block.
    runReporting(
        kReportName, QStringLiteral("cmdImport_Click"),
        [&] {
            m_busy.emplace();
            // m_run must exist before setImporting, which takes the progress range from its total.
            m_run = std::make_unique<MalImport>(cnCatalogue(), m_plan);
            setImporting(true);
            // The first slice is queued rather than called, so the disabled controls and the
            // progress bar paint before it runs.
            QTimer::singleShot(0, this, &frmMalImport::importSlice);
        },
        [this] { stopImport(); }, Pointer::Unchanged);
}

void frmMalImport::importSlice()
{
    // A slice queued before a cancel or failure finds no run and stops.
    if (!m_run)
        return;
    bool finished = false;
    runReporting(
        kReportName, QStringLiteral("cmdImport_Click"),
        [&] {
            QElapsedTimer slice;
            slice.start();
            // The time is checked before each write, so a slice that is not at the end writes at
            // least one title.
            while (!m_run->atEnd() && slice.elapsed() < kSliceMilliseconds)
                m_run->writeNext();
            prgImport->setValue(m_run->done());
            if (!m_run->atEnd()) {
                // The next slice is queued behind pending events, so the window can paint and
                // Cancel can be clicked between slices.
                QTimer::singleShot(0, this, &frmMalImport::importSlice);
                return;
            }
            m_run->finish();
            finished = true;
        },
        [this] {
            // The transaction is rolled back: nothing of the list was written.
            stopImport();
            Q_EMIT importEnded(false);
        },
        Pointer::Unchanged);
    if (!finished)
        return;
    // The run is dropped and the controls restored before the message waits for the user.
    stopImport();
    // Added plus updated counts as imported: 10 new, 5 updated and 3 unchanged read "Imported 15
    // titles: 10 new, 5 updated, 3 unchanged."
    Messages::information(this, QStringLiteral("Imported ") + QString::number(m_plan.added + m_plan.updated)
                                    + QStringLiteral(" titles: ") + QString::number(m_plan.added)
                                    + QStringLiteral(" new, ") + QString::number(m_plan.updated)
                                    + QStringLiteral(" updated, ") + QString::number(m_plan.unchanged)
                                    + QStringLiteral(" unchanged."));
    // The window is accepted before the main list is refreshed and the signal reports the outcome.
    accept();
    if (m_refreshList)
        m_refreshList();
    Q_EMIT importEnded(true);
}

void frmMalImport::cancelImport()
{
    if (!isImporting())
        return;
    // The run is cancelled while it still exists, because stopImport destroys it.
    m_run->cancel();
    stopImport();
    Messages::information(this, QStringLiteral("The import was cancelled. The titles it had written were taken "
                                               "back: the catalogue is as it was before."));
    Q_EMIT importEnded(false);
}

void frmMalImport::stopImport()
{
    m_run.reset();
    m_busy.reset();
    setImporting(false);
}

void frmMalImport::setImporting(bool importing)
{
    // Everything waits while the titles are written, but Cancel, which takes them back.
    for (QWidget *control : {static_cast<QWidget *>(chkUpdate), static_cast<QWidget *>(chkAddStatuses),
                             static_cast<QWidget *>(chkAddCategories), static_cast<QWidget *>(cboStatus),
                             static_cast<QWidget *>(cmdImport)})
        control->setEnabled(!importing);
    // With no run, as after stopImport, the range is 0 to 0.
    prgImport->setRange(0, m_run ? m_run->total() : 0);
    prgImport->setValue(0);
    prgImport->setVisible(importing);
    // Focus goes to Cancel, the one button left enabled.
    if (importing)
        cmdCancel->setFocus();
}

void frmMalImport::reject()
{
    // While titles are written, Cancel (and Escape, and closing) takes them back and the window stays.
    if (isImporting())
        cancelImport();
    else
        QDialog::reject();
}

void frmMalImport::closeEvent(QCloseEvent *event)
{
    if (isImporting()) {
        // Ignoring the event keeps the window open while cancelImport takes back what was written.
        event->ignore();
        cancelImport();
    } else {
        QDialog::closeEvent(event);
    }
}
