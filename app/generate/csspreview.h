#pragma once

#include "htmllist.h"

// The style dialog's sample page: the HTML list's head with the given style, a heading row of three titles
// and five sample rows, the first on the first content background. The page ends after the last row.
void appendPreviewPage(LineBuffer &out, const HtmlStyle &style, const QString &version);

// Where the sample page lives while the style dialog is open: customisecss.htm in the program folder.
QString previewPagePath();

// Writes the sample page to path, replacing what is there. Throws Failure.
void writePreviewPage(const QString &path, const HtmlStyle &style, const QString &version);
