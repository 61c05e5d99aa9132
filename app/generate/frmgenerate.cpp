/*
 * A dialog that gathers a list's fields, show filter, sort order and options, asks for the target
 * file, then runs generateList on a worker thread through QtConcurrent. A QFutureWatcher carries
 * the worker's progress into the bar and calls runFinished on the GUI thread when the run ends. A
 * failure on the worker is stored in an optional shared by the worker and the dialog, and reported
 * only in runFinished. While a run is going, the dialog is disabled, closing it is refused and its
 * destructor waits for the run.
 */
#include "frmgenerate.h"

#include "appglobals.h"
#include "catalogue.h"
#include "desktopconventions.h"
#include "errorreport.h"
#include "frmcustomisecss.h"
#include "htmllist.h"
#include "messages.h"
#include "twips.h"
#include "waitcursor.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QtConcurrent/QtConcurrentRun>
#include <limits>

namespace {

// The name failures of this dialog are reported under.
const QString kReportName = QStringLiteral("frmGenerate");

// A null box gives an empty list.
QStringList itemsOf(const QComboBox *combo)
{
    QStringList items;
    for (int i = 0; combo && i < combo->count(); ++i)
        items << combo->itemText(i);
    return items;
}

QVariantList itemKeysOf(const QComboBox *combo)
{
    QVariantList keys;
    for (int i = 0; combo && i < combo->count(); ++i)
        keys << combo->itemData(i);
    return keys;
}

// An index out of range falls back to the first item, or to -1 (no item) in an empty box: index 5
// with 3 items gives 0; any index with 0 items gives -1.
int clampedIndex(int index, int count)
{
    return (index >= 0 && index < count) ? index : (count > 0 ? 0 : -1);
}

}

MainListChoices MainListChoices::of(const QComboBox *show, const QComboBox *sortBy, const QString &strSortBy)
{
    // A null box gives no items and index 0; the final member is left at its default.
    return {itemsOf(show), show ? show->currentIndex() : 0, itemsOf(sortBy), sortBy ? sortBy->currentIndex() : 0,
            strSortBy, itemKeysOf(show), {}};
}

frmGenerate::frmGenerate(QWidget *parent, ListKind kind, const MainListChoices &choices)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , GENERATELIST(kind)
{
    setObjectName(QStringLiteral("frmGenerate"));
    // The size is fixed, given in twips.
    setFixedSize(twipsToPixels(4935), twipsToPixels(4905));

    auto *lblFields = placeControl<QLabel>(this, QStringLiteral("lblFields"), 120, 120, 3255, 255,
                                           QStringLiteral("&Fields to include:"));
    m_lstField = placeControl<QListWidget>(this, QStringLiteral("lstField"), 120, 390, 3255, 2445);
    // Rows of one height let the list lay out long field lists without measuring each row.
    m_lstField->setUniformItemSizes(true);
    lblFields->setBuddy(m_lstField);
    auto *cmdSelAll = placeControl<QPushButton>(this, QStringLiteral("cmdSelAll"), 3480, 390, 1335, 330,
                                                QStringLiteral("Select &All"));
    auto *cmdSelNone = placeControl<QPushButton>(this, QStringLiteral("cmdSelNone"), 3480, 810, 1335, 330,
                                                 QStringLiteral("Select N&one"));

    auto *lblShow = placeControl<QLabel>(this, QStringLiteral("lblShow"), 120, 3000, 795, 255, QStringLiteral("&Show"));
    m_cboShow = placeControl<QComboBox>(this, QStringLiteral("cboShow"), 960, 2955, 3855, 315);
    openListWideEnough(m_cboShow);
    lblShow->setBuddy(m_cboShow);
    auto *lblSortBy = placeControl<QLabel>(this, QStringLiteral("lblSortBy"), 120, 3420, 795, 255,
                                           QStringLiteral("Sort &by"));
    m_cboSortBy = placeControl<QComboBox>(this, QStringLiteral("cboSortBy"), 960, 3375, 2295, 315);
    openListWideEnough(m_cboSortBy);
    lblSortBy->setBuddy(m_cboSortBy);
    m_cboSort = placeControl<QComboBox>(this, QStringLiteral("cboSort"), 3360, 3375, 1455, 315);
    openListWideEnough(m_cboSort);
    m_cboSort->setAccessibleName(QStringLiteral("Sort direction"));
    m_chkShowNum = placeControl<QCheckBox>(this, QStringLiteral("chkShowNum"), 120, 3825, 2295, 285,
                                           QStringLiteral("Show &Numbering"));
    m_chkShowNum->setChecked(true);
    // Only an HTML page shows pictures.
    m_chkShowCovers = placeControl<QCheckBox>(this, QStringLiteral("chkShowCovers"), 2520, 3825, 2295, 285,
                                              QStringLiteral("Show Co&vers"));
    // The covers box only appears for an HTML list.
    m_chkShowCovers->setVisible(kind == ListKind::Html);

    m_progress = placeControl<QProgressBar>(this, QStringLiteral("prgGenerate"), 120, 4185, 4695, 180);
    m_progress->setTextVisible(false);
    m_progress->setAccessibleName(QStringLiteral("Progress"));
    // The bar stays hidden until a run starts.
    m_progress->hide();

    m_cmdCustomise = placeControl<QPushButton>(this, QStringLiteral("cmdCustomise"), 120, 4455, 1575, 330,
                                               QStringLiteral("C&ustomise CSS"));
    auto *cmdGenerate = placeControl<QPushButton>(this, QStringLiteral("cmdGenerate"), 2280, 4455, 1215, 330,
                                                  QStringLiteral("&Generate"));
    auto *cmdClose = placeControl<QPushButton>(this, QStringLiteral("cmdClose"), 3600, 4455, 1215, 330,
                                               QStringLiteral("&Close"));
    cmdGenerate->setDefault(true);

    connect(cmdSelAll, &QPushButton::clicked, this, [this] { tickAll(true); });
    connect(cmdSelNone, &QPushButton::clicked, this, [this] { tickAll(false); });
    connect(m_cmdCustomise, &QPushButton::clicked, this, [this] {
        // The style dialog is shown only when its load worked. Its settings are read again at each
        // Generate, so edits made here apply to the next list.
        frmCustomiseCSS dialog(this);
        if (dialog.loaded())
            dialog.exec();
    });
    connect(cmdGenerate, &QPushButton::clicked, this, &frmGenerate::cmdGenerate_Click);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);
    // The watcher passes the worker's progress range and value straight to the bar.
    connect(&m_watcher, &QFutureWatcher<void>::progressRangeChanged, m_progress, &QProgressBar::setRange);
    connect(&m_watcher, &QFutureWatcher<void>::progressValueChanged, m_progress, &QProgressBar::setValue);
    connect(&m_watcher, &QFutureWatcher<void>::finished, this, &frmGenerate::runFinished);

    formLoad(choices);
}

frmGenerate::~frmGenerate()
{
    // The run reads the catalogue and writes the file to its end: nothing may go from under it.
    m_watcher.waitForFinished();
}

void frmGenerate::formLoad(const MainListChoices &choices)
{
    // Kept outside the reported block, so it is set even when the load fails.
    m_narrowing = choices.narrowing;
    m_loaded = runReporting(kReportName, QStringLiteral("Form_Load"), [&] {
        // The caption is kept so setCaptionState can add a state to it.
        m_caption = listKindTexts(GENERATELIST).caption;
        m_cmdCustomise->setVisible(GENERATELIST == ListKind::Html);
        setWindowTitle(m_caption);

        m_lstField->clear();
        // The list's rows follow this table's order, which selectedFields relies on to map a
        // ticked row to its field.
        m_fieldTable = listFields();
        for (size_t i = 0; i < m_fieldTable.size(); ++i) {
            auto *item = new QListWidgetItem(m_fieldTable[i].caption, m_lstField);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
            item->setToolTip(m_fieldTable[i].caption);
            // The Anime ID and the title start ticked.
            item->setCheckState(i == 1 || i == 2 ? Qt::Checked : Qt::Unchecked);
        }
        // Row 0 becomes the current row without being selected.
        m_lstField->setCurrentRow(0, QItemSelectionModel::NoUpdate);
        if (GENERATELIST == ListKind::MyAnimeList)
            showFixedFields({QStringLiteral("Anime Title"), QStringLiteral("Category"), QStringLiteral("Total Episodes"),
                             QStringLiteral("Downloaded Episodes"), QStringLiteral("Rating"), QStringLiteral("Status"),
                             QStringLiteral("Comment"), QStringLiteral("Genres"), QStringLiteral("MyAnimeList address")});

        for (qsizetype i = 0; i < choices.show.size(); ++i)
            m_cboShow->addItem(choices.show.at(i), choices.showKeys.value(i));
        m_cboShow->setCurrentIndex(clampedIndex(choices.showIndex, m_cboShow->count()));
        for (qsizetype i = 0; i < choices.sortBy.size(); ++i) {
            const int known = listSortIndex(choices.sortBy.at(i));
            // Each sort item keeps its known sort number, or else its position: an unknown third
            // caption gets 2.
            m_cboSortBy->addItem(choices.sortBy.at(i), known >= 0 ? known : int(i));
        }
        m_cboSortBy->setCurrentIndex(clampedIndex(choices.sortByIndex, m_cboSortBy->count()));
        m_cboSort->addItems({QStringLiteral("Ascending"), QStringLiteral("Descending")});
        // An order ending in "ASC" starts on Ascending, anything else on Descending: "Title ASC"
        // gives 0, "Title DESC" gives 1.
        m_cboSort->setCurrentIndex(choices.strSortBy.right(3) == QStringLiteral("ASC") ? 0 : 1);
    });
}

void frmGenerate::showFixedFields(const QStringList &captions)
{
    // A list of fixed fields shows them ticked, and nothing about them can be chosen.
    m_lstField->clear();
    for (const QString &caption : captions)
        (new QListWidgetItem(caption, m_lstField))->setCheckState(Qt::Checked);
    m_lstField->setEnabled(false);
    // The buttons are found by the object names given in the constructor, so those names must stay
    // as they are.
    for (const char *name : {"cmdSelAll", "cmdSelNone"})
        findChild<QPushButton *>(QString::fromLatin1(name))->setEnabled(false);
    // Hidden, the box still reads as ticked, as it was set when made.
    m_chkShowNum->hide();
}

void frmGenerate::tickAll(bool ticked)
{
    for (int row = 0; row < m_lstField->count(); ++row)
        m_lstField->item(row)->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
}

std::vector<ListField> frmGenerate::selectedFields() const
{
    std::vector<ListField> fields;
    // Rows are bounded by the field table too, so a row beyond it is never looked up.
    for (int row = 0; row < m_lstField->count() && row < int(m_fieldTable.size()); ++row) {
        if (m_lstField->item(row)->checkState() == Qt::Checked)
            fields.push_back(m_fieldTable[size_t(row)]);
    }
    return fields;
}

QString frmGenerate::chooseTarget()
{
    const ListKindTexts &texts = listKindTexts(GENERATELIST);
    QString path = Messages::saveFileName(this, texts.saveTitle, QString(), texts.saveFilter);
    // An empty path means the save box was cancelled.
    if (path.isEmpty())
        return {};
    // A list named without a suffix gets its kind's, before anything asks about the file of that name, so the
    // question names the file written and the desktop knows what opens it.
    if (QFileInfo(path).suffix().isEmpty())
        path += u'.' + texts.suffix;
    // Answering No returns an empty path, the same as cancelling.
    if (QFileInfo::exists(path)
        && !Messages::askYesNo(this, QStringLiteral("The file '") + QFileInfo(path).fileName()
                                         + QStringLiteral("' already exists.\r\n\r\n"
                                                          "Do you want to replace the existing file?")))
        return {};
    return path;
}

void frmGenerate::cmdGenerate_Click()
{
    // A second click during a run does nothing.
    if (m_running)
        return;
    std::optional<ListRequest> request;
    // The request is built inside the reported block, so a failure while building it is reported,
    // and the run starts only once a whole request exists.
    runReporting(
        kReportName, QStringLiteral("cmdGenerate_Click"),
        [&] {
            std::vector<ListField> fields = selectedFields();
            // A MyAnimeList list goes ahead with no fields chosen.
            if (fields.empty() && GENERATELIST != ListKind::MyAnimeList) {
                Messages::warning(this, QStringLiteral("No field selected."));
                return;
            }
            const QString target = chooseTarget();
            if (target.isEmpty())
                return;
            ListRequest chosen;
            chosen.kind = GENERATELIST;
            chosen.fields = std::move(fields);
            chosen.numbering = m_chkShowNum->isChecked();
            chosen.showCovers = GENERATELIST == ListKind::Html && m_chkShowCovers->isChecked();
            // The query holds the show index, the sort number kept as the item's data, whether the
            // second direction (Descending) is chosen, the show item's key and the narrowing.
            chosen.query = {m_cboShow->currentIndex(), m_cboSortBy->currentData().toInt(), m_cboSort->currentIndex() == 1,
                            m_cboShow->currentData(), m_narrowing};
            // The worker gets the database file name, not this thread's connection, since a Qt SQL
            // connection may only be used from the thread that made it.
            chosen.databasePath = cnCatalogue().databaseName();
            chosen.target = target;
            // The style in force now is copied into the request, so style changes during the run
            // do not reach it.
            chosen.style = currentHtmlStyle();
            chosen.version = AppVersion;
            request = std::move(chosen);
        },
        {}, Pointer::Unchanged);
    if (request)
        startRun(std::move(*request));
}

void frmGenerate::startRun(ListRequest request)
{
    m_running = true;
    m_busy = std::make_unique<WaitCursor>();
    setEnabled(false);
    setCaptionState(QStringLiteral(" - Generating list..."));
    // A range of 0 to 0 shows a busy bar until the worker reports a range.
    m_progress->setRange(0, 0);
    m_progress->show();

    // The worker writes the failure and runFinished reads it once the run has ended; shared
    // ownership keeps it alive for both.
    auto failure = std::make_shared<std::optional<Failure>>();
    m_failure = failure;
    // The request is moved into the worker, which owns it for the whole run.
    m_watcher.setFuture(QtConcurrent::run([request = std::move(request), failure](QPromise<void> &promise) {
        try {
            generateList(request, [&promise](qint64 done, qint64 total) {
                // Totals too large for an int are capped: a total of 3,000,000,000 gives a range
                // up to 2147483647, and the value is capped the same way.
                const int most = int(std::min<qint64>(total, std::numeric_limits<int>::max()));
                // The range is set only when a report has 0 done, so a run that never reports 0
                // keeps the busy bar.
                if (done == 0)
                    promise.setProgressRange(0, most);
                promise.setProgressValue(int(std::min<qint64>(done, most)));
            });
        } catch (const Failure &error) {
            *failure = error;
        } catch (const std::exception &error) {
            *failure = Failure(FailureNumber::InternalError, QString::fromUtf8(error.what()));
        }
    }));
}

void frmGenerate::runFinished()
{
    m_running = false;
    m_progress->hide();
    setEnabled(true);
    m_busy.reset();
    // The failure is copied out before the shared pointer is let go.
    const std::optional<Failure> failure = m_failure ? *m_failure : std::nullopt;
    m_failure.reset();
    if (failure) {
        // The failure is thrown again inside the reported block, so it is reported like one raised
        // on this thread; the error step then marks the caption " - Error".
        runReporting(
            kReportName, QStringLiteral("cmdGenerate_Click"), [&] { throw *failure; },
            [this] { setCaptionState(QStringLiteral(" - Error")); }, Pointer::Unchanged);
        Q_EMIT generationFinished(false);
        return;
    }
    // The caption then reads as the list's caption followed by " - Done".
    setCaptionState(QStringLiteral(" - Done"));
    Messages::information(this, listKindTexts(GENERATELIST).done);
    Q_EMIT generationFinished(true);
}

void frmGenerate::setCaptionState(const QString &state)
{
    setWindowTitle(m_caption + state);
}

void frmGenerate::closeEvent(QCloseEvent *event)
{
    // A list being written is finished first: the window closes once the run has ended.
    if (m_running) {
        // Closing during a run is refused.
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void openGenerateWindow(QWidget *parent, ListKind kind, const MainListChoices &choices)
{
    // The dialog is shown only when its load worked; on return its destructor waits for any run
    // still going.
    frmGenerate window(parent, kind, choices);
    if (window.loaded())
        window.exec();
}
