// A libFuzzer target over the workbook reader: each input is written to a file and read as the import reads
// it, whatever format its first bytes name. A refusal is a correct answer; only a crash, a leak, undefined
// behaviour or a read past the budget is a finding. Built apart from the program: see build.sh beside it.
#include "workbook.h"

#include <QCoreApplication>
#include <QFile>
#include <QString>
#include <cstdint>
#include <cstdlib>
#include <unistd.h>

namespace {

QString inputPath()
{
    static const QString path = QStringLiteral("/dev/shm/kanvoro-fuzz-%1.input").arg(::getpid());
    return path;
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QFile file(inputPath());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        std::abort();
    if (file.write(reinterpret_cast<const char *>(data), qint64(size)) != qint64(size))
        std::abort();
    file.close();
    int calls = 0;
    // Every few progress calls the read is asked whether to go on, as a user's Cancel would.
    const WorkbookRead read = readWorkbook(inputPath(), [&](int) { return ++calls < 1000000; });
    if (read.workbook) {
        for (int sheet = 0; sheet < read.workbook->sheetCount(); ++sheet)
            (void)read.workbook->sheetName(sheet).size();
    }
    return 0;
}
