#pragma once

#include "libraryindex.h"

#include <QObject>
#include <functional>
#include <memory>

class LibraryWatcher;
class QTimer;

// The library of this run: the index of files on disk (read from the cache beside the catalogue on first use),
// and the watcher that counts new files while the program runs. One per program, on the window's thread.
class LibrarySession : public QObject
{
    Q_OBJECT
public:
    static LibrarySession &instance();
    ~LibrarySession() override;

    // The index of the catalogue DBPath names; read again when another catalogue is open.
    LibraryIndex &index();
    // Takes the index of a finished scan, keeps it in the cache and watches its folders. Throws Failure when the
    // cache cannot be written (the index is taken all the same).
    void replaceIndex(LibraryIndex index);
    // Writes the cache again after the watcher changed the index; a failure only costs the next start's time.
    void saveIndexQuietly();
    // The same a few seconds later, once for many changes: a burst of new files is not held up by writing.
    void saveIndexSoon();

    // Starts watching the library folders: those of the cached index at once; when there is no cache for the
    // folders set up, after a walk on a thread of its own (which writes nothing to the catalogue).
    void start();
    // Stops watching (the folders changed, or the program leaves).
    void stop();
    LibraryWatcher *watcher() const { return m_watcher.get(); }

    // Run after the watcher raised a count, so the main list shows it.
    void setListRefresher(std::function<void()> refresher) { m_refresher = std::move(refresher); }
    void countsChanged();

private:
    LibrarySession() = default;
    void watch();

    LibraryIndex m_index;
    QString m_loadedFor;
    bool m_loaded = false;
    std::unique_ptr<LibraryWatcher> m_watcher;
    std::function<void()> m_refresher;
    QTimer *m_saveTimer = nullptr;
    int m_generation = 0; // a start-up walk delivered after the index was replaced is dropped
};
