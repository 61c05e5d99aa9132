#include "listgenerator.h"

#include "filereplace.h"
#include "listsource.h"
#include "mallist.h"
#include "readahead.h"
#include "textfile.h"
#include "xlsxlist.h"
#include "xmllist.h"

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
    const auto sink = [file](QByteArrayView bytes) { file->write(bytes); };
    switch (request.kind) {
    case ListKind::Html:
        return std::make_unique<HtmlListWriter>(sink, request.style, request.version, captions, request.numbering);
    case ListKind::Xml:
        return std::make_unique<XmlListWriter>(sink, request.version, elements, request.numbering);
    case ListKind::MyAnimeList: // written by its own writer, with its fixed fields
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
    ListSource source(request.databasePath, request.query, request.fields);
    const qint64 total = source.count();
    if (progress)
        progress(0, total);
    replaceFile(request.target, [&](const QString &temporaryPath) {
        std::unique_ptr<TextFile> file;
        if (request.kind != ListKind::Spreadsheet)
            file = std::make_unique<TextFile>(temporaryPath);
        const std::unique_ptr<ListWriter> writer = makeWriter(request, temporaryPath, file.get());
        writer->begin();
        qint64 done = 0;
        ReadAhead rows(source);
        while (rows.next()) {
            writer->row(done, rows.row());
            if (++done % 512 == 0 && progress)
                progress(done, total);
        }
        writer->end();
        if (file)
            file->close();
        if (progress)
            progress(done, total);
    });
}
