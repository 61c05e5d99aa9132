#include "frmmalimport.h"

#include "catalogue.h"
#include "desktopconventions.h"
#include "errorreport.h"
#include "failure.h"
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
    setFixedSize(twipsToPixels(7455), twipsToPixels(5280));
    buildControls();
}

frmMalImport::~frmMalImport()
{
    stopImport();
}

void frmMalImport::buildControls()
{
    lblFile = placeControl<QLabel>(this, QStringLiteral("lblFile"), 120, 120, 7215, 255, QStringLiteral("File:"));
    lblEntries = placeControl<QLabel>(this, QStringLiteral("lblEntries"), 120, 420, 7215, 255,
                                      QStringLiteral("Entries:"));
    lblCounts = placeControl<QLabel>(this, QStringLiteral("lblCounts"), 120, 720, 7215, 255);
    lblCounts->setTextFormat(Qt::PlainText);

    chkUpdate = placeControl<QCheckBox>(this, QStringLiteral("chkUpdate"), 120, 1080, 7215, 285,
                                        QStringLiteral("&Update existing titles"));
    chkUpdate->setChecked(true);
    lblStatus = placeControl<QLabel>(this, QStringLiteral("lblStatus"), 120, 1470, 3255, 255,
                                     QStringLiteral("&Status of titles not completed:"));
    cboStatus = placeControl<QComboBox>(this, QStringLiteral("cboStatus"), 3480, 1425, 3855, 315);
    openListWideEnough(cboStatus);
    lblStatus->setBuddy(cboStatus);
    chkAddCategories = placeControl<QCheckBox>(this, QStringLiteral("chkAddCategories"), 120, 1860, 7215, 285,
                                               QStringLiteral("&Add the missing categories"));
    chkAddCategories->hide();

    lblSkipped = placeControl<QLabel>(this, QStringLiteral("lblSkipped"), 120, 2250, 7215, 255,
                                      QStringLiteral("&Entries left out:"));
    lstSkipped = placeControl<QListWidget>(this, QStringLiteral("lstSkipped"), 120, 2520, 7215, 1995);
    lstSkipped->setWordWrap(true);
    lblSkipped->setBuddy(lstSkipped);

    prgImport = placeControl<QProgressBar>(this, QStringLiteral("prgImport"), 120, 4740, 4575, 375);
    prgImport->setFormat(QStringLiteral("%v of %m titles"));
    prgImport->hide();
    cmdImport = placeControl<QPushButton>(this, QStringLiteral("cmdImport"), 4920, 4740, 1095, 375,
                                          QStringLiteral("&Import"));
    cmdCancel = placeControl<QPushButton>(this, QStringLiteral("cmdCancel"), 6240, 4740, 1095, 375,
                                          QStringLiteral("&Cancel"));
    cmdImport->setDefault(true);
    connect(cmdImport, &QPushButton::clicked, this, &frmMalImport::cmdImport_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmMalImport::reject);
    connect(chkUpdate, &QCheckBox::toggled, this, &frmMalImport::showCounts);
    connect(chkAddCategories, &QCheckBox::toggled, this, &frmMalImport::showCounts);
    connect(cboStatus, &QComboBox::currentIndexChanged, this, &frmMalImport::showCounts);
}

void frmMalImport::showModal(QWidget *parent, std::function<void()> refreshList)
{
    frmMalImport window(parent, std::move(refreshList));
    if (window.Form_Load())
        window.exec();
}

bool frmMalImport::Form_Load()
{
    const QString chosen =
        Messages::openFileName(this, QStringLiteral("Import MyAnimeList XML from..."), QString(),
                               QStringLiteral("MyAnimeList XML (*.xml *.xml.gz *.gz);;All Files (*)"));
    return !chosen.isEmpty() && loadFile(chosen);
}

bool frmMalImport::loadFile(const QString &path)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    return runReporting(kReportName, QStringLiteral("Form_Load"), [&] {
        m_planner = std::make_unique<MalImportPlanner>(
            cnCatalogue(), parseMalDocument(readMalFile(absolute), QFileInfo(absolute).fileName()));

        const QString file = QStringLiteral("File: ") + QDir::toNativeSeparators(absolute);
        // A long path is shortened in its middle; the whole of it is the tooltip.
        lblFile->setText(lblFile->fontMetrics().elidedText(file, Qt::ElideMiddle, lblFile->width()));
        lblFile->setToolTip(file);
        lblFile->setAccessibleName(file);
        const qsizetype entries = m_planner->entries().size();
        const qsizetype skipped = m_planner->skipped().size();
        lblEntries->setText(QStringLiteral("Entries: ") + QString::number(entries + skipped)
                            + QStringLiteral(", of which ") + QString::number(skipped) + QStringLiteral(" left out"));

        const QSignalBlocker blocker(cboStatus);
        cboStatus->clear();
        cboStatus->addItems(m_planner->statusNames());
        cboStatus->setCurrentIndex(m_planner->defaultOtherStatus());
        const QStringList missing = m_planner->missingCategories();
        // A category named with "&" shows it rather than taking the access key.
        chkAddCategories->setText(QStringLiteral("&Add the missing categories: ")
                                  + missing.join(QStringLiteral(", ")).replace(u'&', QStringLiteral("&&")));
        chkAddCategories->setVisible(!missing.isEmpty());

        lstSkipped->clear();
        lstSkipped->addItems(m_planner->skipped());
        if (skipped == 0)
            lstSkipped->addItem(QStringLiteral("(none)"));
        showCounts();
    });
}

MalChoices frmMalImport::choices() const
{
    return {chkUpdate->isChecked(), std::max(0, cboStatus->currentIndex()),
            !chkAddCategories->isHidden() && chkAddCategories->isChecked()};
}

void frmMalImport::showCounts()
{
    if (!m_planner)
        return;
    m_plan = m_planner->plan(choices());
    lblCounts->setText(QStringLiteral("New titles: ") + QString::number(m_plan.added)
                       + QStringLiteral("    To update: ") + QString::number(m_plan.updated)
                       + QStringLiteral("    Unchanged: ") + QString::number(m_plan.unchanged));
    lblCounts->setAccessibleName(lblCounts->text());
}

void frmMalImport::cmdImport_Click()
{
    if (isImporting() || !m_planner)
        return;
    m_plan = m_planner->plan(choices());
    runReporting(
        kReportName, QStringLiteral("cmdImport_Click"),
        [&] {
            m_busy.emplace();
            m_run = std::make_unique<MalImport>(cnCatalogue(), m_plan);
            setEnabled(false);
            prgImport->setRange(0, m_run->total());
            prgImport->setValue(0);
            prgImport->show();
            QTimer::singleShot(0, this, &frmMalImport::importSlice);
        },
        [this] { stopImport(); }, Pointer::Unchanged);
}

void frmMalImport::importSlice()
{
    if (!m_run)
        return;
    bool finished = false;
    runReporting(
        kReportName, QStringLiteral("cmdImport_Click"),
        [&] {
            QElapsedTimer slice;
            slice.start();
            while (!m_run->atEnd() && slice.elapsed() < kSliceMilliseconds)
                m_run->writeNext();
            prgImport->setValue(m_run->done());
            if (!m_run->atEnd()) {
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
    stopImport();
    Messages::information(this, QStringLiteral("Imported ") + QString::number(m_plan.added + m_plan.updated)
                                    + QStringLiteral(" titles: ") + QString::number(m_plan.added)
                                    + QStringLiteral(" new, ") + QString::number(m_plan.updated)
                                    + QStringLiteral(" updated, ") + QString::number(m_plan.unchanged)
                                    + QStringLiteral(" unchanged."));
    accept();
    if (m_refreshList)
        m_refreshList();
    Q_EMIT importEnded(true);
}

void frmMalImport::stopImport()
{
    m_run.reset();
    m_busy.reset();
    prgImport->hide();
    setEnabled(true);
}

void frmMalImport::reject()
{
    // The window stays while titles are written: it closes itself when they are done.
    if (!isImporting())
        QDialog::reject();
}

void frmMalImport::closeEvent(QCloseEvent *event)
{
    if (isImporting())
        event->ignore();
    else
        QDialog::closeEvent(event);
}
