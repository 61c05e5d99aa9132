#pragma once

#include "cataloguestats.h"

#include <QString>

// A count's share of a whole, as the charts and the copied figures show it ("12.5%").
QString shareText(qint64 count, qint64 whole);

// The lines of the totals: a caption and its figure, the episode counts with their share of all episodes.
struct FigureLine
{
    QString caption;
    QString figure;
};
std::vector<FigureLine> totalLines(const CatalogueTotals &totals);

// Every figure as text to paste elsewhere: one figure per line, caption, count and share separated by tabs,
// so a spreadsheet takes them as columns. `selectionTitle` names the Selection chart ("" when there is none).
QString figuresText(const QString &heading, const CatalogueFigures &figures, const QString &selectionTitle);
