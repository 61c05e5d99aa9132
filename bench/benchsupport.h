#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <vector>

class frmKanvoroList;

// What every figure group gets: the catalogue of `titles` titles (never changed by a group: a group that writes
// works on copyCatalogue()), the runs per figure and a scratch folder that outlives the run.
struct BenchContext {
    QString dbPath;
    QString folder;
    int titles = 0;
    int runs = 5;
    // A fresh copy of the bench catalogue in the scratch folder, for groups that write.
    QString copyCatalogue(const QString &name) const;
};

// Puts a fresh copy of `pristine` at `working`, for a figure that writes; a failed copy ends the bench.
void restoreCopy(const QString &pristine, const QString &working);
// A statement with its bound values written in, for the sqlite3 tool, which has neither KV_FOLD nor KV_SORTKEY:
// its own lower() stands in for both at about the same cost.
QString literalSql(QString sql, const QVariantList &values);

double median(std::vector<double> values);
// Runs `before` untimed, then `work` timed, `runs` times; the median in milliseconds.
double timeMedian(int runs, const std::function<void()> &before, const std::function<void()> &work);
// The sqlite3 tool on `db` running `sql` (as its argument), output discarded; median ms.
double sqliteToolMedian(int runs, const QString &db, const QString &sql, const QStringList &options = {});
// The sqlite3 tool reading a script file on its standard input (for long statement lists); median ms.
// `before` runs untimed before each run (to restore a copied catalogue, say).
double sqliteScriptMedian(int runs, const QString &db, const QString &scriptPath,
                          const std::function<void()> &before = {});
// A field of /proc/self/status in kB (VmRSS, VmHWM), -1 when unreadable.
long statusKb(const char *field);
// Forgets the peak resident size so far, so a later VmHWM is the peak of what follows.
bool resetPeak();
// One figure line: its name, a blank and the value (ms unless the name says otherwise).
void printFigure(const char *name, double value);

// A group of figures: registered by a static BenchGroupRegistration in its own file; groups run in `order`.
using BenchGroup = std::function<void(const BenchContext &)>;
struct BenchGroupRegistration {
    BenchGroupRegistration(int order, const char *name, BenchGroup group);
};
struct RegisteredBenchGroup {
    int order;
    const char *name;
    BenchGroup run;
};
std::vector<RegisteredBenchGroup> &benchGroups();

// A figure of work done once in a fresh process (the first Grab of a session, the first sheet read): the bench
// starts itself again with --first NAME and --argument A, runs the registered work once and prints its time and the
// memory it added; the parent reads both.
struct FirstRun {
    double ms = -1;
    double mb = -1; // the peak the work added over what the process held before it
};
using BenchFirst = std::function<FirstRun(const BenchContext &, const QString &argument)>;
struct BenchFirstRegistration {
    BenchFirstRegistration(const char *name, BenchFirst run);
};
const BenchFirst *benchFirst(const QString &name);
// The median of `runs` fresh processes each running `name` once.
FirstRun firstRunMedian(const BenchContext &context, const char *name, const QString &argument);
