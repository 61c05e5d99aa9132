/*
 * Builds the HTML list page as bytes in a LineBuffer: a fixed head whose style sheet takes its
 * values from an HtmlStyle, a heading row of escaped captions, one table row per title, then the
 * closing tags. HtmlListWriter holds the buffer, style, version, captions and numbering flag.
 * begin writes the byte order mark, the head and the heading row; row writes one title; end closes
 * the tables and the page and flushes to the sink. Calls must come in that order: begin once, row
 * for each title with indices counting from zero, then end. A cover column appears only after
 * showCovers has set a source.
 */
#include "htmllist.h"

#include "appglobals.h"

#include <charconv>

HtmlStyle currentHtmlStyle()
{
    return {BorderColour,        TitleTextColour,   TitleTextFont,    TitleTextFontSize, TitleBGColour,
            ContentTextColour,   ContentTextFont,   ContentTextFontSize, ContentBGColour1, ContentBGColour2};
}

void appendHtmlHead(LineBuffer &out, const HtmlStyle &style, const QString &version)
{
    // Each property becomes one line, "    name: value;"; a refused value still leaves the line,
    // as "    color: ;", so the class keeps its shape.
    const auto property = [&out](const char *name, const QString &value) {
        // The settings and the style dialog refuse such a value already; none ever reaches the page.
        const QString safe = isSafeStyleValue(value) ? value : QString();
        out.lineText(QString(QStringLiteral("    ") + QLatin1StringView(name) + QStringLiteral(": ") + safe + u';'));
    };
    // Only top_text is fixed here; the six classes after it take all ten of their values from
    // style.
    for (const char *text : {"<html>", "<head>", "<title>Kanvoro List</title>", "<style>", "<!--", ".top_text {",
                             "    color: #000000;", "    font-family: Verdana;", "    font-size: 11px;", "}",
                             ".border {"})
        out.line(QByteArrayView(text));
    property("background-color", style.borderColour);
    out.line("}");
    out.line(".title_text {");
    property("color", style.titleTextColour);
    property("font-family", style.titleTextFont);
    property("font-size", style.titleTextFontSize);
    out.line("    font-weight: bold;");
    out.line("}");
    out.line(".title_bg {");
    property("background-color", style.titleBGColour);
    out.line("}");
    out.line(".content_text {");
    property("color", style.contentTextColour);
    property("font-family", style.contentTextFont);
    property("font-size", style.contentTextFontSize);
    out.line("}");
    out.line(".content_bg1 {");
    property("background-color", style.contentBGColour1);
    out.line("}");
    out.line(".content_bg2 {");
    property("background-color", style.contentBGColour2);
    for (const char *text : {"}", "-->", "</style>", "</head>", "<body>"})
        out.line(QByteArrayView(text));
    out.lineText(QString(QStringLiteral("<p class=\"top_text\"><b>Kanvoro List ") + version + QStringLiteral("</b></p>")));
    out.lineText(QString(QStringLiteral("<p class=\"top_text\">Developed by ") + authorCredit() + QStringLiteral("</p>")));
    // The outer table carries the border colour as its background, and the inner table's one-pixel
    // cell spacing lets that colour show between cells as grid lines.
    for (const char *text : {"<table class=\"border\" width=\"96%\"  border=\"0\" cellpadding=\"0\" cellspacing=\"0\">",
                             "<tr>", "<td>",
                             "<table width=\"100%\"  border=\"0\" cellpadding=\"0\" cellspacing=\"1\">", "<tr>"})
        out.line(QByteArrayView(text));
}

void appendHtmlEscaped(LineBuffer &out, QByteArrayView value)
{
    // One pass gives what replacing "&" first, then "<", ">" and '"' gives: no entity is escaped twice.
    const char *plain = value.data();
    const char *const end = plain + value.size();
    for (const char *c = plain; c < end; ++c) {
        QByteArrayView entity;
        switch (*c) {
        case '&': entity = "&amp;"; break;
        case '<': entity = "&lt;"; break;
        case '>': entity = "&gt;"; break;
        case '"': entity = "&quot;"; break;
        default: continue;
        }
        // Example "a<b": "a" is copied, then "&lt;", and plain moves past the "<"; the call after
        // the loop adds "b". A value with nothing to escape is copied whole by that last call.
        out.append(QByteArrayView(plain, c - plain));
        out.append(entity);
        plain = c + 1;
    }
    out.append(QByteArrayView(plain, end - plain));
}

void appendHtmlHeadingCell(LineBuffer &out, const QString &caption)
{
    out.append("    <td class=\"title_bg\" height=\"20\"><p align=\"center\" class=\"title_text\">");
    appendHtmlEscaped(out, caption.toUtf8());
    out.append("</p></td>");
    out.endLine();
}

void appendHtmlCell(LineBuffer &out, QByteArrayView rowClass, QByteArrayView value)
{
    // A list has a line like this for every field of every title: the fixed parts go in as views of known size.
    static constexpr QByteArrayView kOpen("    <td class=\"");
    static constexpr QByteArrayView kParagraph("\" height=\"20\"><p class=\"content_text\">");
    static constexpr QByteArrayView kClose("</p></td>");
    out.append(kOpen);
    out.append(rowClass);
    out.append(kParagraph);
    appendHtmlEscaped(out, value);
    out.append(kClose);
    out.endLine();
}

HtmlListWriter::HtmlListWriter(ByteSink sink, HtmlStyle style, QString version, QStringList captions,
                               bool numbering)
    : m_out(std::move(sink))
    , m_style(std::move(style))
    , m_version(std::move(version))
    , m_captions(std::move(captions))
    , m_numbering(numbering)
{
}

void HtmlListWriter::begin()
{
    // The byte order mark must be the very first bytes of the page, ahead of "<html>".
    m_out.append(kUtf8Bom);
    appendHtmlHead(m_out, m_style, m_version);
    // The "No" heading comes first so it sits above the row number cell that row writes first.
    if (m_numbering)
        appendHtmlHeadingCell(m_out, QStringLiteral("No"));
    for (const QString &caption : std::as_const(m_captions))
        appendHtmlHeadingCell(m_out, caption);
    m_out.line("</tr>");
}

void HtmlListWriter::row(qint64 index, const ListRow &row)
{
    // The first title row takes the second background, so the rows alternate from there.
    const QByteArrayView rowClass = index % 2 == 0 ? QByteArrayView("content_bg2") : QByteArrayView("content_bg1");
    m_out.line("<tr>");
    if (m_numbering) {
        // Twenty-four bytes hold any qint64 in decimal, sign included. Index 0 is shown as "1";
        // the view ends where to_chars stopped writing.
        char digits[24];
        appendHtmlCell(m_out, rowClass, QByteArrayView(digits, std::to_chars(digits, digits + sizeof digits, index + 1).ptr - digits));
    }
    // With covers set, the last value is the key and gets no text cell. Example: three values give
    // two text cells and one cover cell. An empty row gets neither, since count then equals the
    // size.
    const size_t count = row.values.size() - (m_coverSource && !row.values.empty() ? 1 : 0);
    for (size_t i = 0; i < count; ++i)
        appendHtmlCell(m_out, rowClass, row.values[i]);
    if (count < row.values.size()) {
        // An empty address still gives the cell, with its row class, so the columns stay aligned.
        const QByteArray address = m_coverSource(row.values.back());
        m_out.append("    <td class=\"");
        m_out.append(rowClass);
        m_out.append("\">");
        if (!address.isEmpty()) {
            m_out.append("<img src=\"");
            appendHtmlEscaped(m_out, address);
            m_out.append("\" alt=\"\" height=\"120\">");
        }
        m_out.append("</td>");
        m_out.endLine();
    }
    m_out.line("</tr>");
}

void HtmlListWriter::end()
{
    // Closes the inner table, the outer cell, row and table, then the page; the flush pushes the
    // buffered bytes to the sink.
    for (const char *text : {"</table>", "</td>", "</tr>", "</table>", "</body>", "</html>"})
        m_out.line(QByteArrayView(text));
    m_out.flush();
}
