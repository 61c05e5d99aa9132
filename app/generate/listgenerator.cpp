/*
 * Runs one list generation: MyAnimeList lists go to their own generator; every other kind streams
 * rows from a ListSource through a writer chosen by kind into the temporary path replaceFile hands
 * over. For an HTML list with covers, the cover callback records each title whose picture exists
 * while rows are written, and once the page is in place those pictures are copied into a folder
 * beside it.
 */
#include "listgenerator.h"

#include "covers.h"
#include "failure.h"
#include "filereplace.h"
#include "listsource.h"
#include "mallist.h"
#include "readahead.h"
#include "textfile.h"
#include "xlsxlist.h"
#include "xmllist.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>
#include <memory>

namespace {

std::unique_ptr<ListWriter> makeWriter(const ListRequest &request, const QString &path, TextFile *file)
{
    QStringList captions;
    QStringList elements;
    for (const ListField &field : request.fields) {
        captions << field.caption;
        elements << field.element;
    }
    // The extra caption matches the Cover field generateList appends, so the heading row and the
    // rows keep the same number of cells.
    if (request.kind == ListKind::Html && request.showCovers)
        captions << QStringLiteral("Cover");
    const auto sink = [file](QByteArrayView bytes) { file->write(bytes); };
    switch (request.kind) {
    case ListKind::Html:
        return std::make_unique<HtmlListWriter>(sink, request.style, request.version, captions, request.numbering);
    case ListKind::Xml:
        return std::make_unique<XmlListWriter>(sink, request.version, elements, request.numbering);
    case ListKind::MyAnimeList: // written by its own writer, with its fixed fields
    // The spreadsheet writer writes to the path itself and takes no file, which is null for it.
    case ListKind::Spreadsheet: break;
    }
    return std::make_unique<XlsxListWriter>(path, captions, request.numbering, numberColumns(request.fields));
}

}

void generateList(const ListRequest &request, const std::function<void(qint64 done, qint64 total)> &progress)
{
    if (request.kind == ListKind::MyAnimeList) {
        generateMalList(request.databasePath, request.query, request.target, progress);
        return;
    }
    const bool covers = request.kind == ListKind::Html && request.showCovers;
    std::vector<ListField> fields = request.fields;
    if (covers)
        fields.push_back({QStringLiteral("Cover"), QStringLiteral("ANIMEID"), QStringLiteral("cover")});
    const QFileInfo page(request.target);
    // Example: "my list.htm" gives "my list_files"; completeBaseName keeps every dot but the last,
    // so "a.b.htm" gives "a.b_files".
    const QString filesName = page.completeBaseName() + QStringLiteral("_files");
    QStringList shown; // the keys whose pictures the page shows
    ListSource source(request.databasePath, request.query, fields);
    const qint64 total = source.count();
    if (progress)
        progress(0, total);
    replaceFile(request.target, [&](const QString &temporaryPath) {
        std::unique_ptr<TextFile> file;
        if (request.kind != ListKind::Spreadsheet)
            file = std::make_unique<TextFile>(temporaryPath);
        // writer is declared after file, so it is destroyed first and its sink never writes to a
        // closed file.
        const std::unique_ptr<ListWriter> writer = makeWriter(request, temporaryPath, file.get());
        if (covers) {
            // The cast holds because covers is set only for an HTML list, for which makeWriter
            // builds an HtmlListWriter.
            static_cast<HtmlListWriter *>(writer.get())->showCovers([&](QByteArrayView key) -> QByteArray {
                const QString animeId = QString::fromUtf8(key);
                const QString picture = Covers::path(request.databasePath, animeId);
                if (!QFileInfo::exists(picture))
                    return {};
                shown << animeId;
                // The address is relative to the page and percent-encoded, so "my list_files"
                // becomes "my%20list_files".
                return QUrl::toPercentEncoding(filesName) + '/' + QUrl::toPercentEncoding(QFileInfo(picture).fileName());
            });
        }
        writer->begin();
        qint64 done = 0;
        ReadAhead rows(source);
        while (rows.next()) {
            writer->row(done, rows.row());
            // Progress is reported every 512 rows: 1500 rows report 512 and 1024 here, then 1500
            // after the loop.
            if (++done % 512 == 0 && progress)
                progress(done, total);
        }
        writer->end();
        // The file is closed before the callback returns, so all its bytes are written before the
        // target is replaced.
        if (file)
            file->close();
        if (progress)
            progress(done, total);
    });
    // Without a shown picture no folder is made.
    if (shown.isEmpty())
        return;
    // The page is in place; its pictures follow it, each written whole before it takes its name.
    const QString folder = page.dir().filePath(filesName);
    if (!QDir().mkpath(folder))
        throw Failure(FailureNumber::PathNotFound,
                      QStringLiteral("The folder %1 could not be made.").arg(QDir::toNativeSeparators(folder)));
    for (const QString &animeId : std::as_const(shown)) {
        const QString picture = Covers::path(request.databasePath, animeId);
        replaceFileByCopy(picture, QDir(folder).filePath(QFileInfo(picture).fileName()));
    }
}
