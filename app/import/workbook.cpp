/*
 * Turns a path into a read Workbook. readStart checks the file and takes its first bytes, and
 * Workbook::read picks a reader by those bytes: compound file, zip archive, flat OpenDocument XML,
 * or else comma-separated text once known non-spreadsheet kinds are refused. Each reader fills a
 * WorkbookBuilder, whose finish hands back the workbook. Cancelling travels as ReadCancelled,
 * thrown from the builder's progress and checkCancel and caught only in Workbook::read, which then
 * returns nullptr. Every other failure is a Failure, which readWorkbook catches together with
 * memory exhaustion and returns inside a WorkbookRead.
 */
#include "workbook.h"

#include "sheetcells.h"
#include "workbookbuilder.h"
#include "ziparchive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// The eight bytes a compound-file container starts with; such a file goes to the legacy Excel
// reader.
const QByteArray kCompoundFileMagic("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
// The signature a zip archive starts with, carried by both .xlsx and packed .ods files.
const QByteArray kZipMagic("PK\x03\x04", 4);

QString nativePath(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// The first bytes, which tell the format.
QByteArray readStart(const QString &path)
{
    // The size is checked before the file is opened, so a file past kMaxFileBytes is refused
    // without reading any of it; a path to a directory counts as not found.
    const QFileInfo info(path);
    if (!info.isFile())
        throw Failure(FailureNumber::FileNotFound, QStringLiteral("The file '%1' was not found.").arg(nativePath(path)));
    if (info.size() > Workbook::kMaxFileBytes)
        throw Failure(FailureNumber::FileIo, QStringLiteral("The file '%1' is larger than %2 MB, more than a sheet "
                                                            "of titles holds; it is not imported.")
                                                 .arg(nativePath(path))
                                                 .arg(Workbook::kMaxFileBytes / (1024 * 1024)));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Failure(FailureNumber::FileIo,
                      QStringLiteral("The file '%1' could not be opened: %2").arg(nativePath(path), file.errorString()));
    // At most 4096 bytes. An empty file gives an empty start, which matches no signature and so is
    // read as comma-separated text.
    const QByteArray start = file.read(4096);
    if (file.error() != QFileDevice::NoError)
        throw Failure(FailureNumber::FileIo,
                      QStringLiteral("The file '%1' could not be read: %2").arg(nativePath(path), file.errorString()));
    return start;
}

bool isFlatOpenDocument(const QByteArray &start)
{
    // Only the first 4096 bytes are searched, so the root element and the spreadsheet type must
    // both appear within them.
    return start.trimmed().startsWith("<") && start.contains("<office:document")
        && start.contains("application/vnd.oasis.opendocument.spreadsheet");
}

// Files people take for lists but that hold no sheet are named for what they are.
void refuseOtherKinds(const QString &path, const QByteArray &start)
{
    // Lower-cased so element names match in any case; the second test accepts a start that still
    // has the UTF-8 byte order mark before its first '<'.
    const QByteArray text = start.trimmed().toLower();
    // Any text starting with '<' that reaches here was not taken as flat OpenDocument, so it is
    // refused whether or not it is a MyAnimeList export.
    if (text.startsWith("<") || text.startsWith("\xef\xbb\xbf<")) {
        if (text.contains("<myanimelist"))
            throw Failure(kBadFileFormat, QStringLiteral("The file '%1' is a MyAnimeList export, not a spreadsheet. "
                                                        "Use File > Import > from MyAnimeList XML to bring its titles in.")
                                             .arg(nativePath(path)));
        throw Failure(kBadFileFormat, QStringLiteral("The file '%1' is an XML or web page document, not a "
                                                    "spreadsheet. Save it from its program as an Excel (.xlsx), "
                                                    "OpenDocument (.ods) or comma-separated (.csv) file.")
                                         .arg(nativePath(path)));
    }
    if (start.startsWith("\x1F\x8B"))
        throw Failure(kBadFileFormat, QStringLiteral("The file '%1' is a compressed file, not a spreadsheet. If it is "
                                                    "a MyAnimeList export, use File > Import > from MyAnimeList XML.")
                                         .arg(nativePath(path)));
    if (start.startsWith("%PDF") || start.startsWith("{\\rtf"))
        throw Failure(kBadFileFormat, QStringLiteral("The file '%1' is not a spreadsheet: choose an Excel (.xls, "
                                                    ".xlsx), OpenDocument (.ods) or comma-separated (.csv) file.")
                                         .arg(nativePath(path)));
}

}

Workbook::Workbook() = default;
Workbook::~Workbook() = default;

const QString &Workbook::sheetName(int index) const
{
    // std::vector::at throws std::out_of_range for an index outside 0 to sheetCount() - 1.
    return m_sheets.at(size_t(index)).first;
}

const SheetCells &Workbook::sheet(int index) const
{
    return *m_sheets.at(size_t(index)).second;
}

QList<int> Workbook::offeredSheets() const
{
    // A workbook that opens on a hidden sheet (another program may write one) still offers a shown one first.
    QList<int> order;
    // Example: four sheets, active 2, sheet 1 hidden, give 2, 0, 3, 1. Were the active sheet
    // itself hidden, it would come only in the last loop, after every shown sheet.
    if (!sheetHidden(m_active))
        order << m_active;
    for (int index = 0; index < sheetCount(); ++index) {
        if (index != m_active && !sheetHidden(index))
            order << index;
    }
    for (int index = 0; index < sheetCount(); ++index) {
        if (sheetHidden(index))
            order << index;
    }
    return order;
}

std::shared_ptr<const Workbook> Workbook::read(const QString &path, const ReadProgress &progress)
{
    // Order matters: the binary signatures are tested first, then flat OpenDocument, then the
    // refusals of old Excel and of other known kinds; only what is left is read as comma-separated
    // text.
    try {
        const QByteArray start = readStart(path);
        if (start.startsWith(kCompoundFileMagic)) {
            WorkbookBuilder builder(path, Format::Xls, progress);
            readXls(builder);
            return builder.finish();
        }
        if (start.startsWith(kZipMagic)) {
            WorkbookBuilder builder(path, Format::Xlsx, progress);
            ZipArchive zip(path);
            // Which of the two packed formats it is shows inside the archive.
            if (zip.contains(QStringLiteral("_rels/.rels"))) {
                readXlsx(builder, zip);
            } else if (zip.contains(QStringLiteral("content.xml"))) {
                // An encrypted document lists how each part is encrypted in its manifest.
                const QString manifest = QStringLiteral("META-INF/manifest.xml");
                // The manifest is read only when it unpacks to under 1 MB, so a huge manifest
                // cannot fill memory; passwordProtected throws, so an encrypted document never
                // reaches readOds.
                if (zip.unpackedSize(manifest) < 1024 * 1024 && zip.read(manifest).contains("encryption-data"))
                    builder.passwordProtected();
                const QByteArray settings = zip.read(QStringLiteral("settings.xml"));
                const std::unique_ptr<QIODevice> content = zip.open(QStringLiteral("content.xml"));
                readOds(builder, *content, zip.unpackedSize(QStringLiteral("content.xml")), settings);
                if (zip.partFailed())
                    zip.damaged();
            } else {
                builder.damaged(QStringLiteral("it holds no sheet"));
            }
            // The rest of the archive is checked after the reader, with checkCancel as the
            // callback so that a long check can still be cancelled.
            zip.verifyRest([&builder] { builder.checkCancel(); });
            return builder.finish();
        }
        if (isFlatOpenDocument(start)) {
            WorkbookBuilder builder(path, Format::Ods, progress);
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly))
                builder.damaged();
            readOds(builder, file, file.size());
            return builder.finish();
        }
        // Old Excel files have no container, so they are known here by their first record and
        // refused with the version named; refuseOldExcel always throws.
        if (isOldExcel(start))
            refuseOldExcel(path, QByteArrayView(start).first(2));
        refuseOtherKinds(path, start);
        WorkbookBuilder builder(path, Format::Csv, progress);
        readCsv(builder);
        return builder.finish();
    } catch (const ReadCancelled &) {
        return nullptr;
    }
}

WorkbookRead readWorkbook(const QString &path, const ReadProgress &progress)
{
    WorkbookRead result;
    try {
        // Only Failure and std::bad_alloc become a failure to report. A cancelled read returns
        // nullptr and leaves both fields empty, which is what cancelled() tests.
        result.workbook = Workbook::read(path, progress);
    } catch (const Failure &failure) {
        // A file the readers refuse is the user's choice of file, not a fault of the program.
        result.failure = failure.number() == kBadFileFormat ? failure.asUsersInput() : failure;
    } catch (const std::bad_alloc &) {
        result.failure = Failure(7, QStringLiteral("There is not enough memory to read the file '%1'.").arg(nativePath(path)));
    }
    return result;
}

WorkbookBuilder::WorkbookBuilder(const QString &path, Workbook::Format format, const ReadProgress &progress)
    : m_workbook(new Workbook), m_progress(progress), m_budget(path)
{
    m_workbook->m_path = path;
    m_workbook->m_format = format;
}

SheetCells &WorkbookBuilder::addSheet(const QString &name)
{
    // Every sheet is handed a pointer to the builder's one budget, so all sheets of a read draw on
    // the same limit.
    m_workbook->m_sheets.emplace_back(name, std::make_unique<SheetCells>(&m_budget));
    return *m_workbook->m_sheets.back().second;
}

void WorkbookBuilder::progress(qint64 done, qint64 total)
{
    if (!m_progress || total <= 0)
        return;
    // done * 1000 / total, clamped to 0..1000; for example, 512 of 2048 bytes gives 250. The
    // callback is called here only when this number changes; in between, checkCancel still calls
    // it every 4096th time.
    const int permille = int(qBound(qint64(0), done * 1000 / total, qint64(1000)));
    if (permille == m_lastPermille) {
        checkCancel();
        return;
    }
    m_lastPermille = permille;
    if (!m_progress(permille))
        throw ReadCancelled{};
}

void WorkbookBuilder::checkCancel()
{
    constexpr unsigned kCallsPerCheck = 4096;
    // m_uncheckedCalls counts the calls since the last one that asked. The 4096th asks again with
    // the last share reported, or with 0 before any, since m_lastPermille starts at -1.
    if (!m_progress || ++m_uncheckedCalls < kCallsPerCheck)
        return;
    m_uncheckedCalls = 0;
    if (!m_progress(qMax(m_lastPermille, 0)))
        throw ReadCancelled{};
}

std::shared_ptr<const Workbook> WorkbookBuilder::finish()
{
    // A reader that added no sheet ends here with a bad-format failure rather than an empty
    // workbook.
    if (m_workbook->m_sheets.empty())
        throw Failure(kBadFileFormat, QStringLiteral("The file '%1' holds no sheet.").arg(nativePath(path())));
    for (auto &sheet : m_workbook->m_sheets)
        sheet.second->trimEnd();
    // A reader may set an active index below 0 or past the last sheet; the workbook then opens on
    // the first sheet.
    if (m_workbook->m_active < 0 || m_workbook->m_active >= m_workbook->sheetCount())
        m_workbook->m_active = 0;
    // The callback is told the read is complete unless 1000 was the last share sent. A cancel at
    // this last step still makes Workbook::read return nullptr.
    if (m_progress && m_lastPermille != 1000 && !m_progress(1000))
        throw ReadCancelled{};
    return m_workbook;
}

void WorkbookBuilder::passwordProtected() const
{
    throw Failure(kBadFileFormat, QStringLiteral("The workbook '%1' is protected with a password; it is not damaged. "
                                                "Save it without a password, then import it.")
                                     .arg(nativePath(path())));
}

bool isOldExcel(const QByteArray &start)
{
    // The BOF records of Excel 2, 3 and 4: a tab, then a byte no text holds, then a length of a few bytes.
    return start.size() >= 4 && start.at(0) == '\x09'
        && (start.at(1) == '\x00' || start.at(1) == '\x02' || start.at(1) == '\x04') && start.at(2) > 0
        && start.at(2) <= 16 && start.at(3) == '\x00';
}

void refuseOldExcel(const QString &path, QByteArrayView bofType)
{
    // Any view that is not two bytes starting with 0x09 gives the generic wording; for example,
    // bytes 09 02 name Excel 3.
    const char version = bofType.size() == 2 && bofType.at(0) == '\x09' ? bofType.at(1) : '\xFF';
    const QString excel = version == '\x00' ? QStringLiteral("an Excel 2 workbook")
        : version == '\x02'                 ? QStringLiteral("an Excel 3 workbook")
        : version == '\x04'                 ? QStringLiteral("an Excel 4 workbook")
                                            : QStringLiteral("a workbook of an Excel older than Excel 5");
    throw Failure(kBadFileFormat, QStringLiteral("The file '%1' is %2; save it as .xlsx or .xls from a newer version "
                                                "of Excel (or from another spreadsheet program), then import it.")
                                     .arg(nativePath(path), excel));
}

void WorkbookBuilder::damaged(const QString &what) const
{
    // what, when given, follows a colon: damaged("it holds no sheet") ends in "...the program
    // reads: it holds no sheet."
    QString text = QStringLiteral("The file '%1' is damaged or is not a spreadsheet the program reads").arg(nativePath(path()));
    if (!what.isEmpty())
        text += QStringLiteral(": ") + what;
    throw Failure(kBadFileFormat, text + u'.');
}
