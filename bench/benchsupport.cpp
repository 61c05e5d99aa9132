/*
 * Shared helpers for the bench's figure groups: copying the catalogue into the scratch folder,
 * turning a bound statement into literal SQL for the sqlite3 tool, timing work as the median of
 * several runs, reading memory figures from /proc, and printing one figure per line. Figure groups
 * and fresh-process figures register through static registration objects. These fill containers
 * that are function-local statics, so they exist whenever a registration in another file runs.
 * firstRunMedian starts the bench binary again with --first and reads back the two figures that
 * the child prints.
 */
#include "benchsupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <algorithm>
#include <map>
#include <cstdio>

QString BenchContext::copyCatalogue(const QString &name) const
{
    const QString copy = folder + u'/' + name;
    // QFile::copy does not overwrite an existing file, so a copy left over from an earlier run is
    // removed first.
    QFile::remove(copy);
    if (!QFile::copy(dbPath, copy))
        qFatal("Cannot copy the bench catalogue to %s", qUtf8Printable(copy));
    return copy;
}

void restoreCopy(const QString &pristine, const QString &working)
{
    QFile::remove(working);
    if (!QFile::copy(pristine, working))
        qFatal("Cannot copy %s", qUtf8Printable(pristine));
}

QString literalSql(QString sql, const QVariantList &values)
{
    // Both calls become lower() before the placeholders are filled, so that the sqlite3 tool can
    // run the statement.
    sql.replace(QStringLiteral("KV_FOLD("), QStringLiteral("lower("));
    sql.replace(QStringLiteral("KV_SORTKEY("), QStringLiteral("lower("));
    QString out;
    qsizetype next = 0;
    for (const QChar c : sql) {
        if (c != u'?') {
            out += c;
            continue;
        }
        // Each ? takes the next value in order. A string is quoted with its apostrophes doubled:
        // O'Neil becomes 'O''Neil'. Other values are written as their text.
        const QVariant value = values.value(next++);
        if (value.typeId() == QMetaType::QString)
            out += u'\'' + value.toString().replace(u'\'', QStringLiteral("''")) + u'\'';
        else
            out += value.toString();
    }
    return out;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    // Sorted values {3,1,2} give 2. An even count averages the two middle values: {4,1,3,2} gives
    // (2+3)/2 = 2.5. An empty list gives 0.
    return n == 0 ? 0.0 : (n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0);
}

double timeMedian(int runs, const std::function<void()> &before, const std::function<void()> &work)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        // before() runs outside the timer, so restoring a copy is not counted in the figure.
        if (before)
            before();
        QElapsedTimer timer;
        timer.start();
        work();
        // Nanoseconds divided by 1e6 give milliseconds.
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    return median(times);
}

double sqliteToolMedian(int runs, const QString &db, const QString &sql, const QStringList &options)
{
    // Each run starts a new sqlite3 process, so process start-up is part of the figure. Capturing
    // by reference works because timeMedian calls the lambda before it returns.
    return timeMedian(runs, {}, [&] {
        QProcess tool;
        tool.setStandardOutputFile(QProcess::nullDevice());
        tool.start(QStringLiteral("sqlite3"), QStringList(options) << db << sql);
        // The wait lasts up to 600000 ms, which is ten minutes. A failure is only logged, and that
        // run's time still goes into the median.
        if (!tool.waitForFinished(600000) || tool.exitCode() != 0)
            qCritical("sqlite3 failed on: %s", qUtf8Printable(sql.left(200)));
    });
}

double sqliteScriptMedian(int runs, const QString &db, const QString &scriptPath, const std::function<void()> &before)
{
    return timeMedian(runs, before, [&] {
        QProcess tool;
        tool.setStandardInputFile(scriptPath);
        tool.setStandardOutputFile(QProcess::nullDevice());
        tool.start(QStringLiteral("sqlite3"), {db});
        if (!tool.waitForFinished(600000) || tool.exitCode() != 0)
            qCritical("sqlite3 failed on the script %s", qUtf8Printable(scriptPath));
    });
}

long statusKb(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // For field VmHWM, a line "VmHWM:   12345 kB" loses the key and its blanks, then the first
    // word gives 12345.
    const QByteArray key = QByteArray(field) + ':';
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

bool resetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    // Writing 5 to clear_refs resets the process's peak resident size. The result is true only
    // when the file opened and exactly one byte was written.
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}

void printFigure(const char *name, double value)
{
    std::printf("%s %.3f\n", name, value);
    std::fflush(stdout);
}

std::vector<RegisteredBenchGroup> &benchGroups()
{
    // The vector is built on first call, so a registration running during static initialisation of
    // any file finds it ready.
    static std::vector<RegisteredBenchGroup> groups;
    return groups;
}

BenchGroupRegistration::BenchGroupRegistration(int order, const char *name, BenchGroup group)
{
    benchGroups().push_back({order, name, std::move(group)});
}

namespace {

std::map<QString, BenchFirst> &benchFirsts()
{
    static std::map<QString, BenchFirst> firsts;
    return firsts;
}

}

BenchFirstRegistration::BenchFirstRegistration(const char *name, BenchFirst run)
{
    // emplace keeps the first run registered under a name and ignores any later duplicate.
    benchFirsts().emplace(QString::fromUtf8(name), std::move(run));
}

const BenchFirst *benchFirst(const QString &name)
{
    const auto found = benchFirsts().find(name);
    // Returns nullptr for an unknown name. The pointer stays valid because map entries are never
    // moved.
    return found == benchFirsts().end() ? nullptr : &found->second;
}

FirstRun firstRunMedian(const BenchContext &context, const char *name, const QString &argument)
{
    std::vector<double> times;
    std::vector<double> sizes;
    for (int run = 0; run < context.runs; ++run) {
        QProcess bench;
        bench.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--db"), context.dbPath, QStringLiteral("--titles"), QString::number(context.titles),
                     QStringLiteral("--first"), QString::fromUtf8(name), QStringLiteral("--argument"), argument});
        if (!bench.waitForFinished(600000) || bench.exitCode() != 0) {
            qCritical("The fresh run of %s failed: %s", name, bench.readAllStandardError().constData());
            // If any run fails, the whole figure returns the default FirstRun, so both ms and mb
            // are -1.
            return {};
        }
        // simplified() joins the child's printFigure lines, such as "a 12.500\nb 3.200\n", into "a
        // 12.500 b 3.200". Words 1 and 3 are then the time and the size. A missing word reads as
        // 0.
        const QList<QByteArray> words = bench.readAllStandardOutput().simplified().split(' ');
        times.push_back(words.value(1).toDouble());
        sizes.push_back(words.value(3).toDouble());
    }
    return {median(times), median(sizes)};
}
