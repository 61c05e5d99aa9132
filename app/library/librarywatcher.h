#pragma once

#include "libraryindex.h"

#include <QHash>
#include <QObject>

class QSocketNotifier;

// Watches the folders of the library index (inotify) while the program runs: a finished video file that appears
// (written and closed, or renamed or moved in) is matched at once and raises its title's count without a question;
// a file that goes lowers nothing. A folder made or moved in is watched too. When the system allows no more
// watches, that is said once and the remaining folders are left to the scan.
class LibraryWatcher : public QObject
{
    Q_OBJECT
public:
    LibraryWatcher();
    ~LibraryWatcher() override;

    // Watches every folder of `index` (the session's, which the watcher then keeps up to date).
    void watch(LibraryIndex &index);
    int watchedFolders() const { return int(m_dirOfWatch.size()); }
    bool limitReached() const { return m_limitSaid; }

    // Fewer watches than the system allows, so a test can meet the limit; -1 for the system's own.
    static void setMostWatches(int most);

Q_SIGNALS:
    // A new file raised a title's count in the catalogue.
    void countRaised(const QString &animeId);

private:
    void readEvents();
    bool addWatch(qint32 dir);
    void fileAppeared(qint32 dir, const QByteArray &name);
    void fileWent(qint32 dir, const QByteArray &name);
    void folderAppeared(qint32 parent, const QByteArray &name);
    void countNewFiles(qsizetype firstNew);
    void sayLimitOnce();

    int m_fd = -1;
    QSocketNotifier *m_notifier = nullptr;
    LibraryIndex *m_index = nullptr;
    QHash<int, qint32> m_dirOfWatch;
    bool m_limitSaid = false;
    int m_refused = 0;
};
