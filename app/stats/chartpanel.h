#pragma once

#include "cataloguestats.h"

#include <QWidget>
#include <vector>

class QChart;
class QChartView;
class QLabel;
class QListWidget;
class QStackedWidget;
class QHBoxLayout;

enum class ChartKind { Pie, Columns, HorizontalBars };

// One chart of the statistics window under its heading, or a line of text in its place ("No titles").
// Every bar or slice shows its count and share as a tooltip, and a click on it raises itemClicked.
// Beside the chart a legend lists every name whole with its count (and, for a pie, its slice's colour): what a
// pie's own legend would cut to a few letters, and what a screen reader reads as a list of name and count pairs.
class ChartPanel : public QWidget
{
    Q_OBJECT
public:
    ChartPanel(const QString &name, const QString &heading, ChartKind kind, QWidget *parent = nullptr);

    // `titles` is the whole the shares are taken of; with none the panel says "No titles".
    void setItems(const std::vector<ChartItem> &items, qint64 titles);
    void showMessage(const QString &text);
    void setHeading(const QString &heading);
    // A control placed above the chart (the Selection field's choice).
    void addToHeader(QWidget *control);

    const std::vector<ChartItem> &items() const { return m_items; }
    QChartView *view() const { return m_view; }
    QListWidget *legend() const { return m_legend; }
    // The heading's text as the picture shows it.
    QString headingText() const;
    // The tooltip text of item `index`.
    QString toolTipOf(int index) const;

Q_SIGNALS:
    void itemClicked(int index);

private:
    void fillPie();
    void fillBars();
    void replaceChart(QChart *chart);
    void fillLegend(const QList<QColor> &colours);
    void showToolTip(bool hovered, int index);

    ChartKind m_kind;
    QLabel *m_heading = nullptr;
    QHBoxLayout *m_header = nullptr;
    QStackedWidget *m_stack = nullptr;
    QChartView *m_view = nullptr;
    QListWidget *m_legend = nullptr;
    QLabel *m_message = nullptr;
    std::vector<ChartItem> m_items;
    qint64 m_titles = 0;
};
