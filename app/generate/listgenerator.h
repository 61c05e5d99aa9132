#pragma once

#include "htmllist.h"
#include "listfields.h"
#include "listkind.h"
#include "listquery.h"

#include <functional>
#include <vector>

// Everything one run of the generate window needs, taken on the user-interface thread so the run itself
// touches no window or global.
struct ListRequest
{
    ListKind kind = ListKind::Html;
    std::vector<ListField> fields; // the ticked fields, in list order
    bool numbering = true;
    // An HTML list then shows each title's cover in a last column, the pictures copied into a folder beside
    // the page, "<page name>_files".
    bool showCovers = false;
    ListQuery query;
    QString databasePath;
    QString target;
    HtmlStyle style; // the HTML list's
    QString version;
};

// Writes the list to request.target: into a new file beside it, renamed over the target only once the list is
// complete, so a failure leaves the old file as it was and no partial file behind. progress(done, total)
// is called now and then from the calling thread. Throws Failure.
void generateList(const ListRequest &request, const std::function<void(qint64 done, qint64 total)> &progress = {});
