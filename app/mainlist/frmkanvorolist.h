#pragma once

#include "entryeditor.h"
#include "titlefilter.h"
#include "titlelistreader.h"

#include <QMainWindow>
#include <memory>

class AnimeListModel;
class FilterLine;
class SearchRow;
class QComboBox;
class QPushButton;
class QTableView;
class QWidget;

// The main window: the list of titles, its Show and Sort by choices and the menus that open every other window.
// Constructing it runs the window's load: columns, the Show and Sort by lists and the first fill of the list.
class frmKanvoroList : public QMainWindow
{
    Q_OBJECT
public:
    explicit frmKanvoroList(QWidget *parent = nullptr);
    ~frmKanvoroList() override;

    // The one main window while it exists (other windows refresh its list), else nullptr.
    static frmKanvoroList *instance();

    // The current sort order of rsAnime: a field name, a blank and ASC or DESC.
    QString strSortBy;
    // ANIMEID of the list's selected row.
    QString strSelected;

    // (Re)fills the Show list and selects ShowIndex, or "All" when the list is shorter.
    void ComboShow();
    // ComboShow() keeping the current choice, after the statuses may have changed.
    void refillShowList();
    // Reads the list again with its filter and sort, off the window's thread: the list changes in one step when the
    // rows come, and a failure is reported then. Throws Failure: the caller reports it.
    void cmdRefresh_Click();
    // Whether the list is still to show what it was last asked for.
    bool listReading() const;
    TitleListReader *listReader() const { return m_reader.get(); }
    // Lists the titles a condition admits (bound values): within the Show choice, or in the whole catalogue with
    // Show set to "All". The filter stays until the next Show choice or filter, as the filter dialog's does.
    void showTitles(const QString &condition, const QVariantList &values, bool withinShow);

    // The filter dialog's condition, and the words that name it, in place of the last one; the list is refreshed.
    // Throws Failure.
    void setDialogFilter(const Condition &condition, const QString &text);
    // What narrows the list besides Show: the search, the filter row, the filter dialog and a chart's titles.
    // Generated lists and the statistics take the same titles.
    Condition narrowing() const;
    // Clears all of that and lists every title of the Show choice.
    void clearFilters();
    SearchRow *searchRow() const { return m_searchRow; }
    FilterLine *filterLine() const { return m_filterLine; }

    // Applies the geometry read from the settings file, then shows the window.
    void showWithSavedGeometry();

    // The 0-based index of the selected row, or -1.
    int selectedIndex() const;
    QComboBox *showList() const { return m_cboShow; }
    QComboBox *sortByList() const { return m_cboSortBy; }
    QTableView *list() const { return m_list; }
    AnimeListModel *listModel() const { return m_model; }

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildMenus();
    void buildControls();
    void formLoad();
    void fillSortBy();
    void layoutControls();
    void writeSettings();
    void takeSelected();
    void showSortIndicator();
    // Makes a row the selected one, in the column the user is in, and scrolls to it.
    void goToRow(int row);

    void cboShow_Click();
    void cboSortBy_Click();
    void columnClick(int column);
    // The Sort by entry of a column, added after the fixed entries when the column has none.
    int columnEntry(int column);
    // The column the sort text names, or -1.
    int columnOfSortBy() const;
    void add();
    void edit();
    void mnuDelete_Click();
    void filter();
    void refreshReporting();
    // Asks for the titles of the Show choice, the narrowing and the sort, keeping a title selected where it still
    // shows (keepTitle, else the selected one); the answer replaces any still to come. Failures are reported under
    // procName. Throws Failure.
    void readList(const QString &procName, const QString &keepTitle = {});
    // The load's fill, on the catalogue connection, before the window is shown. Throws Failure.
    void fillListNow();
    void showAnswer(TitleListAnswer &answer);
    void searchChanged();
    // showTotal: the titles Show admits; -1 counts them.
    void updateFilterLine(qint64 showTotal);
    void findEntered();

    // Opens the entry editor: 0 adds a title, 2 edits strSelected.
    void openEditor(EntryMode mode);
    // After the editor saved: the list refreshed, with the saved title selected when it is listed.
    void showSavedTitle(const QString &animeId);

    QComboBox *m_cboShow = nullptr;
    QComboBox *m_cboSortBy = nullptr;
    QTableView *m_list = nullptr;
    class CoverGrid *m_grid = nullptr; // View > Covers: the same list as a grid of covers
    void showCovers(bool on);
    AnimeListModel *m_model = nullptr;
    QWidget *m_picBtn = nullptr;
    SearchRow *m_searchRow = nullptr;
    FilterLine *m_filterLine = nullptr;
    TitleFilter m_filter;
    bool m_blnFirstSort = true;
    bool m_loading = false; // the load fills the list once, after both choice lists are set
    QString m_sortSql;      // the ORDER BY of strSortBy, as last accepted
    std::unique_ptr<TitleListReader> m_reader;
    bool m_openWhenOne = false;  // Enter came before the list: open its title when one is listed
    bool m_scrollToKept = false; // the kept title is brought into view
};
