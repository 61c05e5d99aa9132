#pragma once

#include "animelistmodel.h"
#include "frmkanvorolist.h"

#include <QStringList>
#include <QTest>

// The main list reads its titles on a thread of its own: what it was last asked for comes through the event loop.
// Waits for it (within a minute, a bound rather than a measure); false when it never came.
inline bool waitForList(const frmKanvoroList &window)
{
    return QTest::qWaitFor([&window] { return !window.listReading(); }, 60000);
}

// The ANIMEIDs the main list shows, in its order, once it shows what it was last asked for.
inline QStringList listedIds(const frmKanvoroList &window)
{
    waitForList(window);
    QStringList ids;
    const AnimeListModel *model = window.listModel();
    for (int row = 0; row < model->rowCount(); ++row)
        ids << model->cellText(row, AnimeListModel::AnimeId);
    return ids;
}
