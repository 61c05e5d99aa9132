/*
 * Builds the style dialog's sample page line by line into a LineBuffer and writes it to disk.
 * writePreviewPage has replaceFile hand it a temporary path, writes the page there through a
 * TextFile, and lets replaceFile put that file in place of the target.
 */
#include "csspreview.h"

#include "appglobals.h"
#include "filereplace.h"
#include "textfile.h"

void appendPreviewPage(LineBuffer &out, const HtmlStyle &style, const QString &version)
{
    // The byte-order mark comes before anything else on the page.
    out.append(kUtf8Bom);
    appendHtmlHead(out, style, version);
    for (int n = 1; n <= 3; ++n)
        appendHtmlHeadingCell(out, QStringLiteral("Title %1").arg(n));
    out.line("</tr>");
    for (int row = 1; row <= 5; ++row) {
        // Odd rows use content_bg1 and even rows content_bg2, so rows 1, 3 and 5 share the first
        // background.
        const QByteArrayView rowClass = row % 2 == 0 ? QByteArrayView("content_bg2") : QByteArrayView("content_bg1");
        out.line("<tr>");
        for (int column = 1; column <= 3; ++column)
            appendHtmlCell(out, rowClass,
                           QByteArray("Content " + QByteArray::number(row) + '_' + QByteArray::number(column)));
        out.line("</tr>");
    }
}

QString previewPagePath()
{
    return AppPath + QStringLiteral("customisecss.htm");
}

void writePreviewPage(const QString &path, const HtmlStyle &style, const QString &version)
{
    replaceFile(path, [&](const QString &temporaryPath) {
        TextFile file(temporaryPath);
        LineBuffer out([&file](QByteArrayView bytes) { file.write(bytes); });
        appendPreviewPage(out, style, version);
        // Lines still held in the buffer reach the file before it is closed.
        out.flush();
        file.close();
    });
}
