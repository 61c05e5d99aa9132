#include "frmkanvorolist.h"

#include "animelistmodel.h"
#include "covergrid.h"
#include "appglobals.h"
#include "catalogue.h"
#include "desktopconventions.h"
#include "entryeditor.h"
#include "errorreport.h"
#include "filterline.h"
#include "filtervalues.h"
#include "frmabout.h"
#include "frmfilter.h"
#include "frmgenerate.h"
#include "frmimport.h"
#include "frmmalimport.h"
#include "frmcustomvalues.h"
#include "frmfieldmapping.h"
#include "frmoptionalfields.h"
#include "frmsearchresult.h"
#include "frmstatistics.h"
#include "frmtorrent.h"
#include "diskepisodes.h"
#include "librarycommands.h"
#include "lookupservices.h"
#include "loadkanvorolist.h"
#include "mainlistquery.h"
#include "messages.h"
#include "pictures.h"
#include "searchrow.h"
#include "twips.h"
#include "waitcursor.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLabel>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QTableView>
#include <utility>

namespace {

const QString kReportName = QStringLiteral("frmKanvoroList");
frmKanvoroList *g_instance = nullptr;

// Layout constants of the list and its button panel, in twips.
constexpr int kListLeft = 120;
constexpr int kSearchTop = 540;
constexpr int kSearchHeight = 345;
constexpr int kListTop = 1005;
constexpr int kLineHeight = 375;
constexpr int kPanelGap = 225;
constexpr int kPanelOffset = 135;
constexpr int kPanelHeight = 375;
// The most a desktop's frame adds to a window, in pixels: title bar and borders.
const QSize kFrameAllowance(16, 48);

QPushButton *button(QWidget *parent, const char16_t *name, const char16_t *caption, int left)
{
    auto *b = placeControl<QPushButton>(parent, QString::fromUtf16(name), left, 0, 1095, 330,
                                        QString::fromUtf16(caption));
    return b;
}

QAction *menuItem(QMenu *menu, const char16_t *name, const char16_t *caption)
{
    QAction *action = menu->addAction(QString::fromUtf16(caption));
    action->setObjectName(QString::fromUtf16(name));
    return action;
}

QMenu *subMenu(QWidget *parent, QMenuBar *bar, const char16_t *name, const char16_t *caption)
{
    QMenu *menu = parent ? static_cast<QMenu *>(parent)->addMenu(QString::fromUtf16(caption))
                         : bar->addMenu(QString::fromUtf16(caption));
    menu->setObjectName(QString::fromUtf16(name));
    menu->menuAction()->setObjectName(QString::fromUtf16(name));
    return menu;
}

}

frmKanvoroList::frmKanvoroList(QWidget *parent)
    : QMainWindow(parent)
{
    g_instance = this;
    setObjectName(QStringLiteral("frmKanvoroList"));
    setWindowTitle(QStringLiteral("Kanvoro List"));
    setWindowIcon(programIcon());
    resize(twipsToPixels(10455), twipsToPixels(6255));
    buildMenus();
    buildControls();
    formLoad();
    // Library folders: their Setup and Stuffs entries, the list's "Open Folder" and the watch of the folders.
    addLibraryCommands(this, menuBar()->findChild<QMenu *>(QStringLiteral("mnuSetup")),
                       menuBar()->findChild<QMenu *>(QStringLiteral("mnuStuffs")), m_list, AnimeListModel::kAnimeIdRole,
                       [this] { refreshReporting(); });
    addFolderMenu(m_grid, AnimeListModel::kAnimeIdRole); // the covers offer what the list offers
    setDiskEpisodesMaker(&diskEpisodesFor);
    setMainListRefresher([this](const QString &animeId) { showSavedTitle(animeId); });
}

frmKanvoroList::~frmKanvoroList()
{
    if (g_instance == this) {
        g_instance = nullptr;
        setMainListRefresher({});
    }
    if (m_reader)
        setCatalogueWriterWaiting({});
}

frmKanvoroList *frmKanvoroList::instance()
{
    return g_instance;
}

void frmKanvoroList::buildMenus()
{
    QMenuBar *bar = menuBar();
    QMenu *file = subMenu(nullptr, bar, u"mnuFile", u"&File");
    QMenu *generate = subMenu(file, bar, u"mnuGenerate", u"&Generate");
    // Each kind of list opens the generate window on the list's choices; closing it refreshes the list.
    const auto generateList = [this](ListKind kind) {
        return [this, kind] {
            MainListChoices choices = MainListChoices::of(m_cboShow, m_cboSortBy, strSortBy);
            const Condition narrowed = narrowing();
            choices.narrowing = {narrowed.sql, narrowed.values};
            openGenerateWindow(this, kind, choices);
            refreshReporting();
        };
    };
    connect(menuItem(generate, u"mnuGenerateHTML", u"&HTML List..."), &QAction::triggered, this,
            generateList(ListKind::Html));
    connect(menuItem(generate, u"mnuGenerateXML", u"&XML List..."), &QAction::triggered, this,
            generateList(ListKind::Xml));
    connect(menuItem(generate, u"mnuGenerateXLS", u"Ex&cel XLS List..."), &QAction::triggered, this,
            generateList(ListKind::Spreadsheet));
    connect(menuItem(generate, u"mnuGenerateMAL", u"&MyAnimeList XML List..."), &QAction::triggered, this,
            generateList(ListKind::MyAnimeList));
    file->addSeparator();
    QMenu *import = subMenu(file, bar, u"mnuImport", u"&Import");
    connect(menuItem(import, u"mnuImportXLS", u"from Excel XLS..."), &QAction::triggered, this,
            [this] { frmImport::showModal(this, [this] { refillShowList(); }); });
    connect(menuItem(import, u"mnuImportMAL", u"from &MyAnimeList XML..."), &QAction::triggered, this,
            [this] { frmMalImport::showModal(this, [this] { refillShowList(); }); });
    file->addSeparator();
    connect(menuItem(file, u"mnuExit", u"E&xit"), &QAction::triggered, this, &QWidget::close);

    QMenu *anime = subMenu(nullptr, bar, u"mnuAnime", u"A&nime");
    connect(menuItem(anime, u"mnuAdd", u"&Add..."), &QAction::triggered, this, &frmKanvoroList::add);
    connect(menuItem(anime, u"mnuEdit", u"&Edit..."), &QAction::triggered, this, &frmKanvoroList::edit);
    anime->addSeparator();
    connect(menuItem(anime, u"mnuDelete", u"&Delete"), &QAction::triggered, this, &frmKanvoroList::mnuDelete_Click);
    anime->addSeparator();
    connect(menuItem(anime, u"mnuFilter", u"&Filter..."), &QAction::triggered, this, &frmKanvoroList::filter);
    anime->addSeparator();
    connect(menuItem(anime, u"mnuRefresh", u"Refre&sh"), &QAction::triggered, this, &frmKanvoroList::refreshReporting);

    QMenu *view = subMenu(nullptr, bar, u"mnuView", u"&View");
    QAction *covers = menuItem(view, u"mnuCovers", u"&Covers");
    covers->setCheckable(true);
    connect(covers, &QAction::toggled, this, &frmKanvoroList::showCovers);

    QMenu *stuffs = subMenu(nullptr, bar, u"mnuStuffs", u"St&uffs");
    connect(menuItem(stuffs, u"mnuTorrent", u"Bit&Torrent Links..."), &QAction::triggered, this,
            [this] { frmTorrent::showFor(this); });
    connect(menuItem(stuffs, u"mnuStatistics", u"&Statistics..."), &QAction::triggered, this, [this] {
        const Condition shown = joinConditions(showCondition(m_cboShow->currentIndex(), m_cboShow->currentData()),
                                               narrowing());
        // The choice says when more than Show narrows the list (the line under the list names what).
        const QString shownText = m_filter.isEmpty() ? m_cboShow->currentText()
                                                     : QString(m_cboShow->currentText() + QStringLiteral(", filtered"));
        frmStatistics::showModal(this, {{shown.sql, shown.values}, shownText,
                                        [this](const TitleCondition &titles, bool withinShown) {
                                            showTitles(titles.sql, titles.values, withinShown);
                                        }});
    });

    QMenu *setup = subMenu(nullptr, bar, u"mnuSetup", u"&Setup");
    QAction *mnuCustomValues = menuItem(setup, u"mnuCustomValues", u"Custom &Values...");
    QAction *mnuOptionalFields = menuItem(setup, u"mnuOptionalFields", u"&Optional Fields...");
    QAction *mnuFieldMapping = menuItem(setup, u"mnuFieldMapping", u"Fie&ld Mapping...");
    // Closing the custom values refills the Show list, so it offers the edited statuses.
    connect(mnuCustomValues, &QAction::triggered, this, [this] {
        openCustomValues(this, [this] { refillShowList(); });
    });
    // Closing the optional fields setup gives each Selection field in use its filter.
    connect(mnuOptionalFields, &QAction::triggered, this, [this] {
        openOptionalFields(this);
        runReporting(kReportName, QStringLiteral("mnuOptionalFields_Click"),
                     [this] { m_searchRow->refreshSelectionFields(); });
    });
    connect(mnuFieldMapping, &QAction::triggered, this, [this] { openFieldMapping(this, lookupServiceName()); });
    // The look-up results window offers the same dialog from its own Setup menu.
    setFieldMappingOpener([](QWidget *parent) { openFieldMapping(parent, lookupServiceName()); });
    // The torrent window's Add and Update open the editor this window links.
    setEntryOpener([](QWidget *parent, const EntryRequest &request) { openEntryEditor(parent, request); });

    QMenu *help = subMenu(nullptr, bar, u"mnuHelp", u"&Help");
    connect(menuItem(help, u"mnuAbout", u"A&bout..."), &QAction::triggered, this, [this] {
        frmAbout dialog(this);
        dialog.exec();
    });
}

void frmKanvoroList::buildControls()
{
    auto *central = new QWidget(this);
    central->setObjectName(QStringLiteral("central"));
    setCentralWidget(central);
    central->installEventFilter(this);

    auto *lblShow = placeControl<QLabel>(central, QStringLiteral("lblShow"), 120, 165, 615, 255,
                                         QStringLiteral("Sh&ow"));
    m_cboShow = placeControl<QComboBox>(central, QStringLiteral("cboShow"), 600, 120, 3015, 315);
    openListWideEnough(m_cboShow);
    lblShow->setBuddy(m_cboShow);
    connect(m_cboShow, &QComboBox::activated, this, &frmKanvoroList::cboShow_Click);

    auto *lblSortBy = placeControl<QLabel>(central, QStringLiteral("lblSortBy"), 4200, 165, 615, 255,
                                           QStringLiteral("Sort &by"));
    m_cboSortBy = placeControl<QComboBox>(central, QStringLiteral("cboSortBy"), 4800, 120, 2535, 315);
    openListWideEnough(m_cboSortBy);
    lblSortBy->setBuddy(m_cboSortBy);
    // Captions are wider in the desktop's font than the layout allows for: each list keeps a small gap.
    for (QLabel *label : {lblShow, lblSortBy}) {
        QWidget *list = label->buddy();
        const int captionRight = label->x() + label->sizeHint().width() + 6;
        if (list->x() < captionRight)
            list->move(captionRight, list->y());
        label->resize(label->sizeHint().width(), label->height());
    }
    // Choosing the entry already chosen runs the handler too: that flips the direction.
    connect(m_cboSortBy, &QComboBox::activated, this, &frmKanvoroList::cboSortBy_Click);

    // Created before the list, so Tab goes from Sort by to the Find box and the filters, then into the list.
    m_searchRow = new SearchRow(central);
    setTwipsGeometry(m_searchRow, kListLeft, kSearchTop, 10215, kSearchHeight);
    connect(m_searchRow, &SearchRow::changed, this, &frmKanvoroList::searchChanged);
    connect(m_searchRow, &SearchRow::entered, this, &frmKanvoroList::findEntered);
    connect(m_searchRow, &SearchRow::leaveDown, this, [this] {
        m_list->setFocus();
        if (selectedIndex() < 0)
            goToRow(0);
    });
    connect(new QShortcut(QKeySequence::Find, this), &QShortcut::activated, this, [this] {
        m_searchRow->findBox()->setFocus(Qt::ShortcutFocusReason);
        m_searchRow->findBox()->selectAll();
    });
    m_model = new AnimeListModel(rsAnime, this);
    m_list = new QTableView(central);
    m_list->setObjectName(QStringLiteral("vlvwKanvoroList"));
    m_list->setAccessibleName(QStringLiteral("Anime list"));
    m_list->setModel(m_model);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers); // rows are never edited in place
    m_list->setSortingEnabled(false);
    m_list->setWordWrap(false);
    // Tab leaves the list for the next control; the arrows move within it.
    m_list->setTabKeyNavigation(false);
    showCutTextAsToolTip(m_list);
    m_list->setShowGrid(false);
    m_list->setAlternatingRowColors(true);
    m_list->verticalHeader()->hide();
    // Uniform rows: the view never measures the rows of a large list.
    m_list->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_list->verticalHeader()->setDefaultSectionSize(m_list->fontMetrics().height() + 6);
    m_list->horizontalHeader()->setSectionsClickable(true);
    m_list->horizontalHeader()->setHighlightSections(false);
    m_list->horizontalHeader()->setStretchLastSection(false);
    m_list->horizontalHeader()->setSortIndicatorShown(true);
    setTwipsGeometry(m_list, kListLeft, kListTop, 10215, 5055 - (kListTop - 600));
    m_list->installEventFilter(this);
    m_list->viewport()->installEventFilter(this);
    connect(m_list->horizontalHeader(), &QHeaderView::sectionClicked, this, &frmKanvoroList::columnClick);
    connect(m_list->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &frmKanvoroList::takeSelected);
    m_grid = new CoverGrid(m_model, AnimeListModel::AnimeTitle, AnimeListModel::kAnimeIdRole, central);
    // One selection for both: the title chosen in either is the one Edit and Delete work on.
    m_grid->setSelectionModel(m_list->selectionModel());
    m_grid->standFor(m_list); // Delete, Home, End, Enter and the rest do there what they do in the list
    m_grid->setGeometry(m_list->geometry());
    m_grid->hide();
    connect(m_grid, &QAbstractItemView::activated, this, &frmKanvoroList::edit);

    m_filterLine = new FilterLine(central);
    m_filterLine->hide();
    connect(m_filterLine, &FilterLine::clearClicked, this, &frmKanvoroList::clearFilters);

    m_picBtn = placeControl<QWidget>(central, QStringLiteral("picBtn"), 120, 5760, 6735, kPanelHeight);
    connect(button(m_picBtn, u"cmdAdd", u"&Add...", 0), &QPushButton::clicked, this, &frmKanvoroList::add);
    connect(button(m_picBtn, u"cmdEdit", u"&Edit...", 1200), &QPushButton::clicked, this, &frmKanvoroList::edit);
    connect(button(m_picBtn, u"cmdDelete", u"&Delete", 2400), &QPushButton::clicked, this,
            &frmKanvoroList::mnuDelete_Click);
    connect(button(m_picBtn, u"cmdFilter", u"F&ilter...", 3960), &QPushButton::clicked, this, &frmKanvoroList::filter);
    connect(button(m_picBtn, u"cmdRefresh", u"&Refresh", 5520), &QPushButton::clicked, this,
            &frmKanvoroList::refreshReporting);
}

void frmKanvoroList::formLoad()
{
    m_blnFirstSort = true;
    for (int column = 0; column < AnimeListModel::ColumnCount; ++column)
        m_list->setColumnWidth(column, twipsToPixels(ColumnWidths[size_t(column + 1)]));
    strSortBy = SortOrder;
    m_reader = std::make_unique<TitleListReader>();
    connect(m_reader.get(), &TitleListReader::answered, this, &frmKanvoroList::showAnswer);
    // A write waits for no list being read: the read stops and is made again after it.
    setCatalogueWriterWaiting([reader = m_reader.get()] { reader->yieldToWriter(); });
    runReporting(kReportName, QStringLiteral("Form_Load"), [this] { m_searchRow->refreshSelectionFields(); });

    // Both lists select an entry, which sets the filter and the sort; the list is filled once, after both.
    m_loading = true;
    ComboShow();
    fillSortBy();
    m_loading = false;
    runReporting(kReportName, QStringLiteral("Form_Load"), [this] { fillListNow(); });
}

void frmKanvoroList::ComboShow()
{
    m_cboShow->clear();
    m_cboShow->addItems(fixedShowChoices());
    runReporting(kReportName, QStringLiteral("ComboShow"), [this] {
        rsStatus.requery();
        // Each entry keeps its status key: a list whose keys have a gap must not filter on places.
        for (int row = 0; row < rsStatus.recordCount(); ++row)
            m_cboShow->addItem(statusShowChoice(rsStatus.text(row, QStringLiteral("DESCRIPTION"))),
                               rsStatus.value(row, QStringLiteral("STATUS")));
    });
    const int index = (ShowIndex >= 0 && ShowIndex < m_cboShow->count()) ? ShowIndex : 0;
    m_cboShow->setCurrentIndex(index);
    cboShow_Click();
}

void frmKanvoroList::refillShowList()
{
    // Statuses added or renamed elsewhere (Custom Values, an import) are offered at once; the choice stays.
    ShowIndex = m_cboShow->currentIndex();
    ComboShow();
}

void frmKanvoroList::fillSortBy()
{
    m_cboSortBy->clear();
    for (const SortChoice &choice : sortChoices())
        m_cboSortBy->addItem(choice.text, choice.column);
    // A list last sorted by a column without an entry shows that column's name again.
    const int sortedColumn = columnOfSortBy();
    const int extra = (sortedColumn >= 0 && m_cboSortBy->findData(sortedColumn) < 0) ? columnEntry(sortedColumn) : -1;
    const int index = extra >= 0 ? extra : (SortIndex >= 0 && SortIndex < m_cboSortBy->count()) ? SortIndex : 0;
    m_cboSortBy->setCurrentIndex(index);
    cboSortBy_Click();
}

void frmKanvoroList::cboShow_Click()
{
    runReporting(kReportName, QStringLiteral("cboShow_Click"), [this] {
        // A Show choice replaces the filter dialog's condition and a chart's titles; the search and the filter row
        // stay, as they narrow whatever Show shows.
        m_filter.dialog = {};
        m_filter.chart = {};
        if (!m_loading)
            readList(QStringLiteral("cboShow_Click"));
    });
}

void frmKanvoroList::cboSortBy_Click()
{
    runReporting(kReportName, QStringLiteral("cboSortBy_Click"), [this] {
        if (m_blnFirstSort) {
            m_blnFirstSort = false;
        } else {
            const int index = std::max(0, m_cboSortBy->currentIndex());
            strSortBy = nextSortBy(strSortBy, columnSortField(m_cboSortBy->itemData(index).toInt()));
            // A column's own entry stays only while the list is sorted by it.
            if (index < int(sortChoices().size()))
                while (m_cboSortBy->count() > int(sortChoices().size()))
                    m_cboSortBy->removeItem(m_cboSortBy->count() - 1);
        }
        m_sortSql = sortOrderSql(strSortBy);
        showSortIndicator();
        if (!m_loading)
            readList(QStringLiteral("cboSortBy_Click"));
    });
}

void frmKanvoroList::showSortIndicator()
{
    QHeaderView *header = m_list->horizontalHeader();
    const int index = m_cboSortBy->currentIndex();
    if (index < 0 || strSortBy.size() < 4) {
        header->setSortIndicator(-1, Qt::AscendingOrder);
        return;
    }
    const int column = m_cboSortBy->itemData(index).toInt();
    const bool descending = strSortBy.endsWith(QStringLiteral("DESC"), Qt::CaseInsensitive);
    if (strSortBy.startsWith(columnSortField(column) + u' '))
        header->setSortIndicator(column, descending ? Qt::DescendingOrder : Qt::AscendingOrder);
    else
        header->setSortIndicator(-1, Qt::AscendingOrder);
}

void frmKanvoroList::columnClick(int column)
{
    // The column's Sort by entry, or an entry named after the column while the list is sorted by it; clicking
    // the sorted column again flips the direction.
    if (columnSortField(column).isEmpty()) {
        showSortIndicator();
        return;
    }
    const int index = columnEntry(column);
    if (index != m_cboSortBy->currentIndex())
        m_cboSortBy->setCurrentIndex(index);
    cboSortBy_Click();
    showSortIndicator();
}

int frmKanvoroList::columnEntry(int column)
{
    const int found = m_cboSortBy->findData(column);
    if (found >= 0)
        return found;
    m_cboSortBy->addItem(AnimeListModel::headerText(column), column);
    return m_cboSortBy->count() - 1;
}

int frmKanvoroList::columnOfSortBy() const
{
    const QString field = strSortBy.section(u' ', 0, 0);
    for (int column = 0; column < AnimeListModel::ColumnCount; ++column) {
        const QString sorted = columnSortField(column);
        if (!sorted.isEmpty() && sorted == field)
            return column;
    }
    return -1;
}

void frmKanvoroList::cmdRefresh_Click()
{
    readList(QStringLiteral("cmdRefresh_Click"));
}

bool frmKanvoroList::listReading() const
{
    return m_reader && m_reader->reading();
}

void frmKanvoroList::readList(const QString &procName, const QString &keepTitle)
{
    if (m_searchRow)
        m_searchRow->takeInto(m_filter);
    m_openWhenOne = false;
    m_scrollToKept = false;
    if (!rsAnime.isOpen() || !cnCatalogue().isOpen())
        return;
    TitleListRequest request;
    request.catalogue = cnCatalogue().databaseName();
    request.select = rsAnime.select();
    request.order = rsAnime.order();
    request.show = showCondition(m_cboShow->currentIndex(), m_cboShow->currentData());
    request.filter = m_filter;
    request.sort = m_sortSql;
    request.keepTitle = !keepTitle.isEmpty() ? keepTitle : selectedIndex() >= 0 ? strSelected : QString();
    request.procName = procName;
    m_reader->read(std::move(request));
    // The list answers all the while; its pointer says that what it shows is about to change.
    m_list->viewport()->setCursor(Qt::BusyCursor);
}

void frmKanvoroList::fillListNow()
{
    if (m_searchRow)
        m_searchRow->takeInto(m_filter);
    const Condition joined = joinConditions(showCondition(m_cboShow->currentIndex(), m_cboShow->currentData()),
                                            narrowing());
    rsAnime.setFilter(joined.sql, joined.values);
    rsAnime.setSort(m_sortSql);
    m_model->refresh();
    updateFilterLine(-1);
}

void frmKanvoroList::showAnswer(TitleListAnswer &answer)
{
    if (!listReading())
        m_list->viewport()->unsetCursor();
    const bool scrollToKept = std::exchange(m_scrollToKept, false);
    const bool openWhenOne = std::exchange(m_openWhenOne, false);
    if (answer.failure) {
        const Failure failure = *answer.failure;
        runReporting(kReportName, answer.procName, [&failure] { throw failure; }, {}, Pointer::Unchanged);
        return;
    }
    const QModelIndex current = m_list->currentIndex();
    const int selected = selectedIndex();
    const int scroll = m_list->verticalScrollBar()->value();
    // A title chosen while the list was read is the one kept, looked for here; else the reader found the row.
    const QString chosen = (!scrollToKept && selected >= 0 && strSelected != answer.keptTitle) ? strSelected : QString();
    if (!runReporting(kReportName, answer.procName, [&] { m_model->takeRows(*answer.rows); }, {}, Pointer::Unchanged))
        return;
    const int kept = chosen.isEmpty() ? answer.keptRow : m_model->rowOf(chosen);
    // The title selected stays selected where it is still listed; else the row it was on.
    const int row = kept >= 0 ? kept : selected;
    if (row >= 0 && row < m_model->rowCount())
        m_list->setCurrentIndex(m_model->index(row, current.isValid() ? current.column() : 0));
    m_list->verticalScrollBar()->setValue(scroll);
    if (scrollToKept && kept >= 0)
        m_list->scrollTo(m_model->index(kept, 0));
    takeSelected();
    updateFilterLine(answer.showTotal);
    if (openWhenOne && m_model->rowCount() == 1) {
        goToRow(0);
        edit();
    }
}

Condition frmKanvoroList::narrowing() const
{
    if (m_filter.isEmpty() || !cnCatalogue().isOpen())
        return {};
    return titleFilterCondition(m_filter, SearchScope::of(cnCatalogue()));
}

void frmKanvoroList::searchChanged()
{
    runReporting(kReportName, QStringLiteral("txtFind_Change"), [this] { readList(QStringLiteral("txtFind_Change")); });
}

void frmKanvoroList::setDialogFilter(const Condition &condition, const QString &text)
{
    m_filter.dialog = condition;
    m_filter.dialogText = text;
    cmdRefresh_Click();
}

void frmKanvoroList::clearFilters()
{
    runReporting(kReportName, QStringLiteral("cmdClearFilter_Click"), [this] {
        m_searchRow->clear();
        m_filter.clear();
        readList(QStringLiteral("cmdClearFilter_Click"));
    });
}

void frmKanvoroList::updateFilterLine(qint64 showTotal)
{
    // Show's own narrowing is named by its box; the line names the rest.
    const bool narrowed = !m_filter.isEmpty();
    if (narrowed) {
        const qint64 total = showTotal >= 0
            ? showTotal
            : countTitles(cnCatalogue(), showCondition(m_cboShow->currentIndex(), m_cboShow->currentData()));
        m_filterLine->setLine(shownLine(m_model->rowCount(), total, filterSummary(m_filter)));
    }
    if (narrowed != !m_filterLine->isHidden()) {
        m_filterLine->setVisible(narrowed);
        layoutControls();
    }
}

void frmKanvoroList::findEntered()
{
    // One title left: Enter opens it, as Enter on the list does; with the list still to come, once it comes.
    if (listReading()) {
        m_openWhenOne = true;
        return;
    }
    if (m_model->rowCount() != 1)
        return;
    goToRow(0);
    edit();
}

void frmKanvoroList::showTitles(const QString &condition, const QVariantList &values, bool withinShow)
{
    runReporting(kReportName, QStringLiteral("showTitles"), [&] {
        // The Show list names what the list is narrowed to: "All" when the titles come from the whole catalogue.
        // Titles from the whole catalogue are listed whatever the list was narrowed to.
        if (!withinShow) {
            m_cboShow->setCurrentIndex(0);
            m_searchRow->clear();
            m_filter.clear();
        }
        m_filter.dialog = {};
        m_filter.chart = {condition, values};
        m_filter.chartText = QStringLiteral("Chosen in Statistics");
        readList(QStringLiteral("showTitles"));
    });
}

void frmKanvoroList::refreshReporting()
{
    runReporting(kReportName, QStringLiteral("cmdRefresh_Click"), [this] { cmdRefresh_Click(); });
}

int frmKanvoroList::selectedIndex() const
{
    const QItemSelectionModel *selection = m_list->selectionModel();
    if (!selection || !selection->hasSelection())
        return -1;
    const QModelIndexList rows = selection->selectedRows();
    return rows.isEmpty() ? -1 : rows.constFirst().row();
}

void frmKanvoroList::takeSelected()
{
    const int row = selectedIndex();
    if (row >= 0)
        strSelected = m_model->index(row, 0).data(AnimeListModel::kAnimeIdRole).toString();
}

void frmKanvoroList::add()
{
    openEditor(EntryMode::New);
}

void frmKanvoroList::edit()
{
    if (selectedIndex() < 0)
        return;
    takeSelected();
    openEditor(EntryMode::Edit);
}

void frmKanvoroList::openEditor(EntryMode mode)
{
    openEntryEditor(this, {mode, mode == EntryMode::Edit ? strSelected : QString(), {}, {}});
}

void frmKanvoroList::showSavedTitle(const QString &animeId)
{
    runReporting(kReportName, QStringLiteral("cmdRefresh_Click"), [&] {
        readList(QStringLiteral("cmdRefresh_Click"), animeId);
        m_scrollToKept = true;
    });
}

void frmKanvoroList::mnuDelete_Click()
{
    runReporting(
        kReportName, QStringLiteral("mnuDelete_Click"),
        [this] {
            if (selectedIndex() < 0)
                return;
            takeSelected();
            if (!Messages::askYesNo(this,
                                    QStringLiteral("Are you sure you want to delete?\r\n\r\n"
                                                   "NOTE: You won't be able to undo this delete operation."),
                                    QMessageBox::Question))
                return;
            WaitCursor busy;
            deleteTitle(cnCatalogue(), strSelected);
            cmdRefresh_Click();
        },
        {}, Pointer::Unchanged);
}

void frmKanvoroList::filter()
{
    frmFilter dialog(this);
    if (dialog.loaded())
        dialog.exec();
}

bool frmKanvoroList::eventFilter(QObject *watched, QEvent *event)
{
    if (!m_list || !m_picBtn || !m_searchRow || !m_filterLine)
        return QMainWindow::eventFilter(watched, event);
    if (watched == centralWidget() && event->type() == QEvent::Resize) {
        layoutControls();
    } else if (watched == m_list && event->type() == QEvent::KeyPress) {
        switch (static_cast<QKeyEvent *>(event)->key()) {
        case Qt::Key_Insert: add(); return true;
        // Enter opens the title as a double click does.
        case Qt::Key_Return:
        case Qt::Key_Enter: edit(); return true;
        case Qt::Key_Delete: mnuDelete_Click(); return true;
        case Qt::Key_F5: refreshReporting(); return true;
        case Qt::Key_Home:
        case Qt::Key_End:
            // The first and the last title, as in any list, rather than the first and the last column.
            goToRow(static_cast<QKeyEvent *>(event)->key() == Qt::Key_Home ? 0 : m_model->rowCount() - 1);
            return true;
        default: break;
        }
    } else if (watched == m_list->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
            edit();
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void frmKanvoroList::goToRow(int row)
{
    if (row < 0 || row >= m_model->rowCount())
        return;
    const QModelIndex current = m_list->currentIndex();
    const QModelIndex target = m_model->index(row, current.isValid() ? current.column() : 0);
    m_list->setCurrentIndex(target);
    m_list->scrollTo(target);
}

void frmKanvoroList::showCovers(bool on)
{
    // Pictures may have changed while the grid was hidden: they are read again as they are shown.
    m_grid->forgetCovers();
    m_grid->setGeometry(m_list->geometry());
    m_list->setVisible(!on);
    m_grid->setVisible(on);
    QAbstractItemView *shown = on ? static_cast<QAbstractItemView *>(m_grid) : m_list;
    if (m_list->currentIndex().isValid())
        shown->scrollTo(m_list->currentIndex());
    shown->setFocus();
}

void frmKanvoroList::layoutControls()
{
    // Each step on its own: a minimised window has no room, and the others still apply.
    const QSize inner = centralWidget()->size();
    const int left = twipsToPixels(kListLeft);
    const int top = twipsToPixels(kListTop);
    const int width = inner.width() - 2 * left;
    const int line = !m_filterLine->isHidden() ? twipsToPixels(kLineHeight) : 0;
    const int height = inner.height() - (top + twipsToPixels(kPanelGap) + twipsToPixels(kPanelHeight)) - line;
    if (width > 0) {
        m_list->resize(width, m_list->height());
        m_searchRow->resize(width, m_searchRow->height());
    }
    if (height > 0)
        m_list->resize(m_list->width(), height);
    m_grid->setGeometry(m_list->geometry());
    m_filterLine->setGeometry(left, m_list->y() + m_list->height() + twipsToPixels(kPanelOffset) / 2, m_list->width(),
                              twipsToPixels(kLineHeight) - twipsToPixels(kPanelOffset) / 2);
    m_picBtn->move(m_picBtn->x(), m_list->y() + m_list->height() + line + twipsToPixels(kPanelOffset));
}

void frmKanvoroList::showWithSavedGeometry()
{
    const SavedGeometry &saved = MainWindowGeometry;
    const QPoint topLeft(twipsToPixels(saved.left), twipsToPixels(saved.top));
    if (saved.top > 0 && saved.left > 0)
        move(topLeft);
    // A size kept from a larger screen stays within this one, with room for the frame the desktop adds, so every
    // edge of the window can still be reached.
    QSize size(twipsToPixels(saved.width), twipsToPixels(saved.height));
    const QScreen *screen = QGuiApplication::screenAt(topLeft);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen)
        size = size.boundedTo(screen->availableGeometry().size() - kFrameAllowance);
    resize(size);
    if (saved.state == 2)
        setWindowState(Qt::WindowMaximized);
    else if (saved.state == 1)
        setWindowState(Qt::WindowMinimized);
    show();
}

void frmKanvoroList::writeSettings()
{
    const QString pref = QStringLiteral("PREF");
    const int state = isMinimized() ? 1 : isMaximized() ? 2 : 0;
    // One write of the settings file for everything the window keeps.
    QList<IniFile::Entry> entries{
        {pref, QStringLiteral("TOP"), QString::number(pixelsToTwips(y()))},
        {pref, QStringLiteral("LEFT"), QString::number(pixelsToTwips(x()))},
        {pref, QStringLiteral("WIDTH"), QString::number(pixelsToTwips(width()))},
        {pref, QStringLiteral("HEIGHT"), QString::number(pixelsToTwips(height()))},
        {pref, QStringLiteral("WSTATE"), QString::number(state)},
        {pref, QStringLiteral("SHOW"), QString::number(std::max(0, m_cboShow->currentIndex()))},
        {pref, QStringLiteral("SORTBY"),
         QString(strSortBy + QStringLiteral(", ") + QString::number(std::max(0, m_cboSortBy->currentIndex())))},
    };
    for (int column = 1; column <= AnimeListModel::ColumnCount; ++column)
        entries.append({pref, QString(QStringLiteral("COL") + QString::number(column)),
                        QString::number(pixelsToTwips(m_list->columnWidth(column - 1)))});
    entries.append(htmlSettingEntries());
    Settings.writeValues(entries);
}

void frmKanvoroList::closeEvent(QCloseEvent *event)
{
    // A failed write is not reported: the program still ends, as a closing window must.
    try {
        writeSettings();
    } catch (...) {
    }
    event->ignore();
    EndProgram();
}
