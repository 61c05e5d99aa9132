/*
 * Draws one chart of the statistics window from a list of ChartItem values. setItems keeps the
 * items and the whole count, fillPie or fillBars builds a new QChart and hands it to replaceChart,
 * and fillLegend writes one row per item beside it. A QStackedWidget switches between that chart
 * page and a message label; showMessage selects the label and clears the stored items. Hover and
 * click signals of each slice or bar are mapped back to an index into m_items, which toolTipOf
 * reads and itemClicked carries out of the panel.
 */
#include "chartpanel.h"

#include "figurestext.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCursor>
#include <QHBoxLayout>
#include <QHorizontalBarSeries>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QPieSeries>
#include <QPieSlice>
#include <QStackedWidget>
#include <QToolTip>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

namespace {

// Only horizontal bars use it: setItems gives that chart 22 pixels a bar plus 90, so 10 genres
// take 310 pixels rather than 260.
constexpr int kBarHeight = 22;   // pixels per genre bar: the chart grows and the window scrolls
// The height of pie and column charts and of the message page, and the least height of a bar
// chart.
constexpr int kChartHeight = 260;

// A step of 1, 2 or 5 times a power of ten that gives about five whole-number ticks up to `top`.
qreal tickStep(qreal top)
{
    // Example: top 37 gives raw 7.4 and power 1; factors 1, 2 and 5 fall short, so the step is 10.
    // Top 3 gives raw 1 (the floor of 1 keeps ticks whole) and a step of 1.
    const qreal raw = std::max<qreal>(1.0, top / 5.0);
    const qreal power = std::pow(10.0, std::floor(std::log10(raw)));
    for (const qreal factor : {1.0, 2.0, 5.0, 10.0}) {
        if (factor * power >= raw)
            return std::max<qreal>(1.0, factor * power);
    }
    return 10.0 * power;
}

// A category axis holds each text once: labels that are equal (two statuses of one description, say) are told
// apart by zero-width spaces, so every bar keeps its own row.
QStringList distinctLabels(const std::vector<ChartItem> &items)
{
    QStringList labels;
    for (const ChartItem &item : items) {
        QString label = item.label;
        // Each repeat gets one more zero-width space than the one before, so three items labelled
        // "Open" become three different texts.
        while (labels.contains(label))
            label += QChar(0x200B);
        labels << label;
    }
    return labels;
}

}

ChartPanel::ChartPanel(const QString &name, const QString &heading, ChartKind kind, QWidget *parent)
    : QWidget(parent)
    , m_kind(kind)
{
    // The window finds the panel by this name, and the heading, view, legend and message take
    // names built on it.
    setObjectName(name);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *header = new QHBoxLayout;
    m_heading = new QLabel(heading, this);
    m_heading->setObjectName(name + QStringLiteral("Heading"));
    QFont bold = m_heading->font();
    bold.setBold(true);
    m_heading->setFont(bold);
    header->addWidget(m_heading);
    m_header = new QHBoxLayout;
    header->addLayout(m_header);
    header->addStretch();
    layout->addLayout(header);

    // Page one holds the chart and its legend side by side, page two the message; setItems and
    // showMessage pick between them.
    m_stack = new QStackedWidget(this);
    auto *chartPage = new QWidget(m_stack);
    auto *chartRow = new QHBoxLayout(chartPage);
    chartRow->setContentsMargins(0, 0, 0, 0);
    m_view = new QChartView(chartPage);
    m_view->setObjectName(name + QStringLiteral("View"));
    m_view->setAccessibleName(heading);
    m_view->setRenderHint(QPainter::Antialiasing);
    m_view->setMinimumHeight(kChartHeight);
    // The legend reads as text on the window's background, in the window and in the saved picture alike.
    m_legend = new QListWidget(chartPage);
    m_legend->setObjectName(name + QStringLiteral("Legend"));
    m_legend->setAccessibleName(heading);
    m_legend->setFrameShape(QFrame::NoFrame);
    m_legend->setSelectionMode(QAbstractItemView::NoSelection);
    m_legend->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_legend->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_legend->viewport()->setAutoFillBackground(false);
    m_legend->setIconSize(QSize(12, 12));
    // Stretch 1 gives the chart all spare width, while the legend keeps the fixed size fillLegend
    // gives it, at the top.
    chartRow->addWidget(m_view, 1);
    chartRow->addWidget(m_legend, 0, Qt::AlignTop);
    m_message = new QLabel(m_stack);
    m_message->setObjectName(name + QStringLiteral("Message"));
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setFrameShape(QFrame::StyledPanel);
    m_message->setMinimumHeight(kChartHeight);
    m_stack->addWidget(chartPage);
    m_stack->addWidget(m_message);
    layout->addWidget(m_stack);
    // The panel shows the message page until setItems is given titles.
    showMessage(QStringLiteral("No titles"));
}

void ChartPanel::setHeading(const QString &heading)
{
    // The view and legend carry the heading as their accessible name, so a screen reader announces
    // the new heading too.
    m_heading->setText(heading);
    m_view->setAccessibleName(heading);
    m_legend->setAccessibleName(heading);
}

QString ChartPanel::headingText() const
{
    return m_heading->text();
}

void ChartPanel::addToHeader(QWidget *control)
{
    m_header->addWidget(control);
}

void ChartPanel::showMessage(const QString &text)
{
    // With the items cleared, toolTipOf returns an empty text and no click index reaches an item,
    // though the old chart stays hidden in the view.
    m_items.clear();
    m_legend->clear();
    m_message->setText(text);
    m_stack->setCurrentWidget(m_message);
    // Resets any taller height a genre chart was given.
    m_stack->setFixedHeight(kChartHeight);
}

QString ChartPanel::toolTipOf(int index) const
{
    // An index out of range, or any index after showMessage, gives an empty text.
    if (index < 0 || size_t(index) >= m_items.size())
        return {};
    const ChartItem &item = m_items.at(size_t(index));
    // An item "Finished" counting 1 of 8 titles reads "Finished: 1 title (12.5%)", then the click
    // hint on a second line.
    return item.label + QStringLiteral(": ") + QString::number(item.count)
        + (item.count == 1 ? QStringLiteral(" title (") : QStringLiteral(" titles (")) + shareText(item.count, m_titles)
        + QStringLiteral(")\nClick to list these titles.");
}

void ChartPanel::setItems(const std::vector<ChartItem> &items, qint64 titles)
{
    // A whole of zero or less, or no items, shows the message instead of an empty chart.
    if (titles <= 0 || items.empty()) {
        showMessage(QStringLiteral("No titles"));
        return;
    }
    // Stored first, since fillPie, fillBars and fillLegend all read m_items.
    m_items = items;
    m_titles = titles;
    if (m_kind == ChartKind::Pie)
        fillPie();
    else
        fillBars();
    // The chart page is the view's parent widget.
    m_stack->setCurrentWidget(m_view->parentWidget());
    // Genre bars need 22 pixels each plus 90 for axes and margins, never under 260: 20 genres give
    // 530.
    const int height = m_kind == ChartKind::HorizontalBars
        ? std::max(kChartHeight, int(m_items.size()) * kBarHeight + 90)
        : kChartHeight;
    // fillLegend has just fixed the legend to its rows, so a legend taller than the chart sets the
    // height instead.
    m_stack->setFixedHeight(std::max(height, m_legend->height()));
}

void ChartPanel::fillPie()
{
    auto *chart = new QChart;
    auto *series = new QPieSeries(chart);
    for (size_t i = 0; i < m_items.size(); ++i) {
        const ChartItem &item = m_items[i];
        // Each slice's text carries its count, such as "Finished (12)"; the lambdas capture the
        // index so hover and click map straight to m_items.
        QPieSlice *slice = series->append(item.label + QStringLiteral(" (") + QString::number(item.count) + u')',
                                          qreal(item.count));
        const int index = int(i);
        connect(slice, &QPieSlice::hovered, this, [this, index](bool on) { showToolTip(on, index); });
        connect(slice, &QPieSlice::clicked, this, [this, index] { Q_EMIT itemClicked(index); });
    }
    chart->addSeries(series);
    chart->legend()->hide(); // the panel's own legend names every slice whole
    chart->setMargins(QMargins(4, 4, 4, 4));
    chart->setBackgroundRoundness(0);
    replaceChart(chart);
    // The colours are read once the series sits in the shown chart, so each legend swatch matches
    // the slice drawn.
    QList<QColor> colours;
    const QList<QPieSlice *> slices = series->slices();
    for (QPieSlice *slice : slices)
        colours.append(slice->color());
    fillLegend(colours);
}

void ChartPanel::fillLegend(const QList<QColor> &colours)
{
    // Rows follow the order of m_items; colours pair with rows by index, and rows past the end of
    // the colour list (every row, for bars) get no swatch.
    m_legend->clear();
    for (size_t i = 0; i < m_items.size(); ++i) {
        const ChartItem &item = m_items[i];
        auto *row = new QListWidgetItem(item.label + QStringLiteral(": ") + QString::number(item.count), m_legend);
        row->setToolTip(toolTipOf(int(i)));
        if (qsizetype(i) < colours.size()) {
            QPixmap swatch(m_legend->iconSize());
            swatch.fill(colours.at(qsizetype(i)));
            row->setIcon(QIcon(swatch));
        }
    }
    // As wide and as tall as its rows: every name whole, nothing to scroll.
    const int rows = m_legend->count();
    // As wide as the widest row plus frame and 4 pixels of slack.
    m_legend->setFixedWidth(m_legend->sizeHintForColumn(0) + 2 * m_legend->frameWidth() + 4);
    // With no frame, 5 rows of 18 pixels give 5 × 18 + 2 = 92 pixels.
    m_legend->setFixedHeight(rows * std::max(1, m_legend->sizeHintForRow(0)) + 2 * m_legend->frameWidth() + 2);
}

void ChartPanel::fillBars()
{
    auto *chart = new QChart;
    auto *set = new QBarSet(QStringLiteral("Titles"));
    // A vertical category axis runs upwards: horizontal bars go in from the last item, so the first (the
    // largest) stands at the top as a list is read.
    const bool upwards = m_kind == ChartKind::HorizontalBars;
    const int last = int(m_items.size()) - 1;
    // With 4 items, horizontal bar 0 holds item 3 and bar 3 holds item 0; for columns a bar's
    // number is its item's index.
    const auto itemAt = [upwards, last](int bar) { return upwards ? last - bar : bar; };
    QStringList names = distinctLabels(m_items);
    qint64 top = 0;
    for (int bar = 0; bar <= last; ++bar) {
        const ChartItem &item = m_items.at(size_t(itemAt(bar)));
        *set << qreal(item.count);
        top = std::max(top, item.count);
    }
    if (upwards)
        std::reverse(names.begin(), names.end());
    QAbstractBarSeries *series = nullptr;
    if (m_kind == ChartKind::HorizontalBars)
        series = new QHorizontalBarSeries(chart);
    else
        series = new QBarSeries(chart);
    series->append(set);
    series->setLabelsVisible(true);
    series->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
    // Lets large counts print whole rather than with fewer significant digits.
    series->setLabelsPrecision(15);
    // The labels stand outside the bars on the window's background, so they take its text colour.
    set->setLabelColor(palette().color(QPalette::WindowText));
    // The set reports a bar's position, which itemAt turns back into an index of m_items.
    connect(set, &QBarSet::hovered, this, [this, itemAt](bool on, int bar) { showToolTip(on, itemAt(bar)); });
    connect(set, &QBarSet::clicked, this, [this, itemAt](int bar) { Q_EMIT itemClicked(itemAt(bar)); });
    chart->addSeries(series);

    auto *labels = new QBarCategoryAxis(chart);
    labels->append(names);
    labels->setTruncateLabels(false); // a genre is read by its whole name
    auto *counts = new QValueAxis(chart);
    const qreal step = tickStep(qreal(top));
    // Room past the longest bar for its count.
    counts->setRange(0, std::ceil(qreal(top) * 1.15 / step) * step);
    counts->setTickType(QValueAxis::TicksDynamic);
    // Anchored at 0, the ticks fall on whole multiples of the step.
    counts->setTickAnchor(0);
    counts->setTickInterval(step);
    counts->setLabelFormat(QStringLiteral("%d"));
    if (m_kind == ChartKind::HorizontalBars) {
        chart->addAxis(labels, Qt::AlignLeft);
        chart->addAxis(counts, Qt::AlignBottom);
    } else {
        chart->addAxis(labels, Qt::AlignBottom);
        chart->addAxis(counts, Qt::AlignLeft);
    }
    // Each axis is attached after the chart holds it, so the series is drawn against both.
    series->attachAxis(labels);
    series->attachAxis(counts);
    chart->legend()->hide();
    chart->setMargins(QMargins(4, 4, 4, 4));
    chart->setBackgroundRoundness(0);
    replaceChart(chart);
    // An empty colour list leaves the bar legend as plain name and count rows.
    fillLegend({});
}

void ChartPanel::replaceChart(QChart *chart)
{
    // The view owns the chart it is given but lets go of the one it showed before.
    QChart *previous = m_view->chart();
    m_view->setChart(chart);
    // Deleted only after setChart, so the view never holds a freed chart; the first time there is
    // nothing to delete.
    delete previous;
}

void ChartPanel::showToolTip(bool hovered, int index)
{
    // Shown at the cursor over the view; leaving the item hides it.
    if (hovered)
        QToolTip::showText(QCursor::pos(), toolTipOf(index), m_view);
    else
        QToolTip::hideText();
}
