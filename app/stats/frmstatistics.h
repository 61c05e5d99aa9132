#pragma once

#include "cataloguestats.h"

#include <QDialog>
#include <functional>
#include <vector>

class ChartPanel;
class QComboBox;
class QGridLayout;
class QLabel;
class QProgressBar;
class QRadioButton;
class QWidget;

// What the main window gives the statistics window: its Show choice, and the way to list a chart's titles.
struct StatisticsRequest
{
    TitleCondition shown;   // the condition of the main list's Show choice
    QString shownText;      // that choice's text, "All" for none
    // Lists the titles of a bar or slice in the main list: within the Show choice, or in the whole catalogue.
    std::function<void(const TitleCondition &titles, bool withinShown)> showTitles;
};

// The catalogue at a glance: totals, and charts by status, category, genre, rating and a Selection field, of the
// whole catalogue or of the titles the main list's Show choice shows. A click on a bar or slice lists its titles
// in the main list and closes the window.
class frmStatistics : public QDialog
{
    Q_OBJECT
public:
    frmStatistics(QWidget *parent, StatisticsRequest request);

    // Opens the window modally when its first count succeeds (a failure is reported).
    static void showModal(QWidget *parent, StatisticsRequest request);

    // False when the first count failed (reported); the window is then not shown.
    bool loaded() const { return m_loaded; }

    const CatalogueFigures &figures() const { return m_figures; }
    ChartPanel *chart(const QString &name) const;
    // Every figure as text, as "Copy Figures" puts it on the clipboard.
    QString figuresText() const;
    // The totals and every chart as one picture, as "Save Picture..." writes it: under a heading naming the
    // catalogue and the day, with no control of the window in it.
    QImage picture() const;
    // The picture's heading.
    QString pictureHeading() const;

    // Counts again for the chosen titles; false after a reported failure.
    bool recount();
    // Asks for a file and writes the picture there as PNG.
    void cmdSavePicture_Click();
    // Lists the titles of item `index` of a chart in the main list and closes.
    void handOver(const ChartPanel *panel, int index);

private:
    void buildControls();
    QWidget *buildTotals();
    void showTotals();
    void showCharts();
    void cboField_Click();
    int selectionCode() const;
    QString scopeText() const;

    StatisticsRequest m_request;
    CatalogueFigures m_figures;
    std::vector<SelectionField> m_selectionFields;
    bool m_loaded = false;

    QRadioButton *m_optCatalogue = nullptr;
    QRadioButton *m_optShown = nullptr;
    QWidget *m_picture = nullptr; // what the saved picture shows
    std::vector<QLabel *> m_totalFigures;
    QProgressBar *m_downloadedBar = nullptr;
    QProgressBar *m_copiedBar = nullptr;
    QComboBox *m_cboField = nullptr;
    ChartPanel *m_status = nullptr;
    ChartPanel *m_category = nullptr;
    ChartPanel *m_genre = nullptr;
    ChartPanel *m_rating = nullptr;
    ChartPanel *m_selection = nullptr;
};
