/*
 * Shows the result of a library scan before anything is written: the titles whose counts would
 * change, the files no title matched, and the paths that could not be read. The constructor reads
 * the catalogue counts of the scanned titles into m_counts, from which fillChanges builds
 * m_changes through planChanges. Assigning an unmatched series to a catalogue title updates m_scan
 * and m_assigned, then rebuilds both lists. Apply writes m_changes to the catalogue, then the new
 * assignments to the settings, and closes the dialog; Close writes nothing.
 */
#include "frmlibraryscan.h"

#include "appglobals.h"
#include "catalogue.h"
#include "desktopconventions.h"
#include "errorreport.h"
#include "libraryassignments.h"
#include "librarycatalogue.h"
#include "messages.h"
#include "ownedtitles.h"

#include <QComboBox>
#include <QCompleter>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStringListModel>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const QString kReportName = QStringLiteral("frmLibraryScan");
// Row data holding the row's index into m_changes, so a tick finds its change.
constexpr int kChangeRole = Qt::UserRole;

// Shows the count before the scan, followed by an arrow and the count found on disk when that
// differs; a negative found count shows the before count alone. Before 3 and found 5 give "3 → 5".
QString countChange(const ScanChange &change, LibraryKind kind)
{
    const int before = change.before.of(kind);
    const int onDisk = change.found[int(kind)];
    if (onDisk < 0 || onDisk == before)
        return QString::number(before);
    return QString::number(before) + QStringLiteral(" \u2192 ") + QString::number(onDisk);
}

QTreeWidget *makeList(QWidget *parent, const QString &name, const QString &accessibleName, const QStringList &headers)
{
    auto *list = new QTreeWidget(parent);
    list->setObjectName(name);
    list->setAccessibleName(accessibleName);
    list->setHeaderLabels(headers);
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    showCutTextAsToolTip(list);
    return list;
}

}

frmLibraryScan::frmLibraryScan(LibraryScan scan, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_scan(std::move(scan))
{
    setObjectName(QStringLiteral("frmLibraryScan"));
    setWindowTitle(QStringLiteral("Library Scan"));
    resize(760, 560);
    auto *layout = new QVBoxLayout(this);

    m_lblChanges = new QLabel(this);
    m_lblChanges->setObjectName(QStringLiteral("lblChanges"));
    layout->addWidget(m_lblChanges);
    m_lvwChanges = makeList(this, QStringLiteral("lvwChanges"), QStringLiteral("Titles whose counts change"),
                            {QStringLiteral("Title"), QStringLiteral("Downloaded"), QStringLiteral("Copied"),
                             QStringLiteral("Episodes on disk")});
    m_lblChanges->setBuddy(m_lvwChanges);
    // A tick in column 0 goes to the change whose index the row carries; other columns and indexes
    // outside m_changes are ignored.
    connect(m_lvwChanges, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *item, int column) {
        const qsizetype at = item->data(0, kChangeRole).toLongLong();
        if (column == 0 && at >= 0 && at < m_changes.size())
            m_changes[at].ticked = item->checkState(0) == Qt::Checked;
    });
    layout->addWidget(m_lvwChanges, 3);

    auto *lblUnmatched = new QLabel(QStringLiteral("&Files that matched no title:"), this);
    lblUnmatched->setObjectName(QStringLiteral("lblUnmatched"));
    layout->addWidget(lblUnmatched);
    m_lvwUnmatched = makeList(this, QStringLiteral("lvwUnmatched"), QStringLiteral("Files that matched no title"),
                              {QStringLiteral("File"), QStringLiteral("Series read")});
    lblUnmatched->setBuddy(m_lvwUnmatched);
    layout->addWidget(m_lvwUnmatched, 2);

    auto *assignRow = new QHBoxLayout;
    auto *lblAssign = new QLabel(QStringLiteral("Assign the series t&o:"), this);
    lblAssign->setObjectName(QStringLiteral("lblAssign"));
    m_cboAssign = new QComboBox(this);
    m_cboAssign->setObjectName(QStringLiteral("cboAssign"));
    m_cboAssign->setEditable(true);
    m_cboAssign->setInsertPolicy(QComboBox::NoInsert);
    // The titles as a model: a catalogue of many thousand titles fills the list at once.
    QStringList titles;
    // m_scan.titles must be set. The model's rows are the OwnedTitles rows in order, so
    // cmdAssign_Click can turn a combo row into an ANIMEID.
    const OwnedTitles &owned = *m_scan.titles;
    titles.reserve(owned.size());
    for (qsizetype row = 0; row < owned.size(); ++row)
        titles.append(owned.title(row));
    m_cboAssign->setModel(new QStringListModel(titles, m_cboAssign));
    // Completion matches anywhere in a title, ignoring case: typing "sky" offers every title
    // containing "Sky".
    m_cboAssign->completer()->setFilterMode(Qt::MatchContains);
    m_cboAssign->completer()->setCaseSensitivity(Qt::CaseInsensitive);
    // No title is preselected, so Assign needs a choice first.
    m_cboAssign->setCurrentIndex(-1);
    openListWideEnough(m_cboAssign);
    lblAssign->setBuddy(m_cboAssign);
    m_cmdAssign = new QPushButton(QStringLiteral("A&ssign"), this);
    m_cmdAssign->setObjectName(QStringLiteral("cmdAssign"));
    m_cmdAssign->setAutoDefault(false);
    assignRow->addWidget(lblAssign);
    assignRow->addWidget(m_cboAssign, 1);
    assignRow->addWidget(m_cmdAssign);
    layout->addLayout(assignRow);
    connect(m_cmdAssign, &QPushButton::clicked, this, &frmLibraryScan::cmdAssign_Click);

    // The list of unread paths appears only when the walk reported some.
    if (!m_scan.index.walk.problems.isEmpty()) {
        auto *lblProblems = new QLabel(QStringLiteral("&Not read:"), this);
        lblProblems->setObjectName(QStringLiteral("lblProblems"));
        auto *lstProblems = new QListWidget(this);
        lstProblems->setObjectName(QStringLiteral("lstProblems"));
        lstProblems->addItems(m_scan.index.walk.problems);
        lstProblems->setMaximumHeight(90);
        lblProblems->setBuddy(lstProblems);
        layout->addWidget(lblProblems);
        layout->addWidget(lstProblems);
    }

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    m_cmdApply = new QPushButton(QStringLiteral("&Apply"), this);
    m_cmdApply->setObjectName(QStringLiteral("cmdApply"));
    auto *cmdClose = new QPushButton(QStringLiteral("&Close"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    cmdClose->setAutoDefault(false);
    m_cmdApply->setAutoDefault(false);
    buttons->addWidget(m_cmdApply);
    buttons->addWidget(cmdClose);
    layout->addLayout(buttons);
    connect(m_cmdApply, &QPushButton::clicked, this, &frmLibraryScan::cmdApply_Click);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);

    // Counts are read only for titles the index tied files to; readCounts falls back to the whole
    // table past 20000 distinct titles.
    runReporting(kReportName, QStringLiteral("Form_Load"), [this] {
        m_counts = LibraryCatalogue::readCounts(cnCatalogue(), m_scan.index.fileTitles);
        fillChanges();
        fillUnmatched();
    });
}

// Keeps the ANIMEIDs of ticked changes, replans from m_scan and m_counts, and gives the ticks back
// to changes of the same title.
void frmLibraryScan::fillChanges()
{
    // Ticks survive a new plan after an assignment.
    QSet<QString> ticked;
    for (const ScanChange &change : std::as_const(m_changes)) {
        if (change.ticked)
            ticked.insert(change.animeId);
    }
    m_changes = planChanges(m_scan, m_counts);
    m_lvwChanges->clear();
    for (qsizetype i = 0; i < m_changes.size(); ++i) {
        ScanChange &change = m_changes[i];
        change.ticked = ticked.contains(change.animeId);
        QString title = change.title;
        // Only a change marked lower gets a check box, and the box sets its ticked flag.
        if (change.lower)
            title += QStringLiteral(" (lower on disk)");
        auto *item = new QTreeWidgetItem(m_lvwChanges, {title, countChange(change, LibraryKind::Downloaded),
                                                        countChange(change, LibraryKind::Copied), change.episodes});
        item->setData(0, kChangeRole, i);
        if (change.lower)
            item->setCheckState(0, change.ticked ? Qt::Checked : Qt::Unchecked);
    }
    m_lblChanges->setText(m_changes.isEmpty() ? QStringLiteral("&Titles whose counts change: none")
                                              : QStringLiteral("&Titles whose counts change (%1):").arg(m_changes.size()));
    m_lvwChanges->header()->resizeSection(0, 300);
    if (m_lvwChanges->topLevelItemCount() > 0)
        m_lvwChanges->setCurrentItem(m_lvwChanges->topLevelItem(0));
}

// Rows are built unparented and added in one call; each keeps the series key read from its file
// name in its data.
void frmLibraryScan::fillUnmatched()
{
    m_lvwUnmatched->clear();
    const LibraryWalk &walk = m_scan.index.walk;
    QList<QTreeWidgetItem *> items;
    items.reserve(m_scan.unmatched.size());
    for (const UnmatchedFile &file : std::as_const(m_scan.unmatched)) {
        // file.file is an index into walk.files, whose path is passed through LibraryWalk::shown
        // for display.
        auto *item = new QTreeWidgetItem({LibraryWalk::shown(walk.filePath(walk.files.at(file.file))), file.series});
        item->setData(0, Qt::UserRole, file.seriesKey);
        items.append(item);
    }
    m_lvwUnmatched->addTopLevelItems(items);
    m_lvwUnmatched->header()->resizeSection(0, 460);
    if (!items.isEmpty())
        m_lvwUnmatched->setCurrentItem(items.front());
    // With nothing left unmatched, Assign is disabled.
    m_cmdAssign->setEnabled(!items.isEmpty());
}

void frmLibraryScan::cmdAssign_Click()
{
    QTreeWidgetItem *item = m_lvwUnmatched->currentItem();
    if (!item)
        return;
    const QString seriesKey = item->data(0, Qt::UserRole).toString();
    // A file whose series could not be read has an empty key, which cannot be remembered.
    if (seriesKey.isEmpty()) {
        Messages::warning(this, QStringLiteral("No series could be read from \"%1\", so it cannot be assigned.")
                                    .arg(item->text(0)));
        return;
    }
    // The typed text is trimmed and matched whole without regard to case, so " blue sky " finds
    // "Blue Sky"; a partial name finds nothing.
    const int row = m_cboAssign->findText(m_cboAssign->currentText().trimmed(), Qt::MatchFixedString);
    if (row < 0) {
        Messages::warning(this, QStringLiteral("Choose a title of the catalogue to assign \"%1\" to.")
                                    .arg(item->text(1)));
        m_cboAssign->setFocus();
        return;
    }
    // The combo row is the OwnedTitles row, so the same row gives the ANIMEID.
    const QString animeId = m_scan.titles->animeId(row);
    // Counts for a title not yet in m_counts are read now so the new plan can compare them; a
    // title no longer in the catalogue adds none and is still assigned.
    if (!m_counts.contains(animeId)) {
        bool read = false;
        runReporting(kReportName, QStringLiteral("cmdAssign_Click"), [&] {
            if (const auto counts = LibraryCatalogue::countsOf(cnCatalogue(), animeId))
                m_counts.insert(animeId, *counts);
            read = true;
        });
        // read stays false when the lambda is left before its end, and then nothing is assigned.
        if (!read)
            return;
    }
    // Remembered for Apply, applied to m_scan at once, and both lists rebuilt from the changed
    // scan.
    m_assigned.insert(seriesKey, animeId);
    assignSeries(m_scan, seriesKey, animeId);
    fillChanges();
    fillUnmatched();
}

void frmLibraryScan::cmdApply_Click()
{
    // Catalogue first, settings second, close last: if a step throws, the steps after it do not
    // run.
    runReporting(kReportName, QStringLiteral("cmdApply_Click"), [this] {
        LibraryCatalogue::applyChanges(cnCatalogue(), m_changes);
        m_applied = true;
        // Assignments are written only when some were made in this dialog.
        if (!m_assigned.isEmpty())
            writeLibraryAssignments(Settings, m_assigned);
        accept();
    });
}
