/*
 * Turns the counted figures into text. shareText gives a percentage with one decimal, totalLines
 * gives caption and figure pairs that both the window's totals grid and figuresText use, and
 * figuresText joins the totals and each chart into tab-separated lines.
 */
#include "figurestext.h"

#include <QLocale>

QString shareText(qint64 count, qint64 whole)
{
    // A whole of zero or less gives "0%" instead of dividing by zero.
    if (whole <= 0)
        return QStringLiteral("0%");
    // The C locale always writes a point as the decimal mark: 1 of 8 gives "12.5%", 2 of 3
    // "66.7%".
    return QLocale::c().toString(100.0 * double(count) / double(whole), 'f', 1) + u'%';
}

std::vector<FigureLine> totalLines(const CatalogueTotals &totals)
{
    const auto number = [](qint64 value) { return QString::number(value); };
    // Downloaded and copied episodes are shares of all episodes, not of titles: 30 of 120 reads
    // "30 (25.0%)".
    const auto withShare = [&](qint64 value) {
        return QString(number(value) + QStringLiteral(" (") + shareText(value, totals.episodes) + u')');
    };
    // The window's figure labels and its share bars are placed by position in this list.
    return {
        {QStringLiteral("Titles"), number(totals.titles)},
        {QStringLiteral("Episodes in total"), number(totals.episodes)},
        {QStringLiteral("Episodes downloaded"), withShare(totals.downloaded)},
        {QStringLiteral("Episodes copied"), withShare(totals.copied)},
        {QStringLiteral("Favourites"), number(totals.favourites)},
        {QStringLiteral("Titles without a rating"), number(totals.unrated)},
    };
}

namespace {

void appendChart(QString &text, const QString &title, const std::vector<ChartItem> &items, qint64 titles)
{
    // A blank line before each chart's title sets the sections apart.
    text += u'\n' + title + u'\n';
    for (const ChartItem &item : items)
        text += item.label + u'\t' + QString::number(item.count) + u'\t' + shareText(item.count, titles) + u'\n';
}

}

QString figuresText(const QString &heading, const CatalogueFigures &figures, const QString &selectionTitle)
{
    QString text = heading + u'\n';
    for (const FigureLine &line : totalLines(figures.totals))
        text += line.caption + u'\t' + line.figure + u'\n';
    // With no titles only the totals are written.
    if (figures.totals.titles == 0)
        return text;
    const qint64 titles = figures.totals.titles;
    appendChart(text, QStringLiteral("Status"), figures.status, titles);
    appendChart(text, QStringLiteral("Category"), figures.category, titles);
    appendChart(text, QStringLiteral("Genre"), figures.genre, titles);
    appendChart(text, QStringLiteral("Rating"), figures.rating, titles);
    // An empty title drops the Selection section, whatever figures.selection holds.
    if (!selectionTitle.isEmpty())
        appendChart(text, selectionTitle, figures.selection, titles);
    return text;
}
