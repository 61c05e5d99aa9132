/*
 * Writes the XML list through a LineBuffer, one line per element, with each field value escaped by
 * appendXmlEscaped. The escaper scans a value once and copies runs of plain bytes in single
 * appends. At each byte that needs it, it writes an entity or nothing.
 */
#include "xmllist.h"

void appendXmlEscaped(LineBuffer &out, QByteArrayView value)
{
    const char *plain = value.data();
    const char *const end = plain + value.size();
    for (const char *c = plain; c < end; ++c) {
        const auto byte = static_cast<unsigned char>(*c);
        // An empty entity drops the byte, or the three bytes of U+FFFE or U+FFFF.
        QByteArrayView entity;
        qsizetype skipped = 1;
        switch (byte) {
        case '&': entity = "&amp;"; break;
        case '<': entity = "&lt;"; break;
        case '>': entity = "&gt;"; break;
        case '"': entity = "&quot;"; break;
        case '\'': entity = "&apos;"; break;
        case '\t':
        case '\n':
        case '\r': continue;
        case 0xEF:
            // U+FFFE and U+FFFF are EF BF BE and EF BF BF.
            if (end - c > 2 && static_cast<unsigned char>(c[1]) == 0xBF && static_cast<unsigned char>(c[2]) >= 0xBE) {
                skipped = 3;
                break;
            }
            continue;
        // Other bytes from 0x20 up stay in the plain run, UTF-8 lead and continuation bytes
        // included; lower controls fall through to be dropped.
        default:
            if (byte >= 0x20)
                continue;
            break;
        }
        // Flushes the plain run before this byte, then skips past it. For example, "a<b" writes
        // "a", then "&lt;", and the run restarts at "b".
        out.append(QByteArrayView(plain, c - plain));
        out.append(entity);
        c += skipped - 1;
        plain = c + 1;
    }
    out.append(QByteArrayView(plain, end - plain));
}

XmlListWriter::XmlListWriter(ByteSink sink, QString version, QStringList elements, bool numbering)
    : m_out(std::move(sink))
    , m_version(std::move(version))
    , m_numbering(numbering)
{
    for (const QString &element : elements)
        m_elements.push_back(element.toUtf8());
}

void XmlListWriter::begin()
{
    m_out.line("<?xml version=\"1.0\" ?>");
    m_out.line("<kanvorolist>");
    m_out.line("    <information>");
    m_out.lineText(QString(QStringLiteral("        <version>") + m_version + QStringLiteral("</version>")));
    m_out.lineText(QString(QStringLiteral("        <programmer>") + authorCredit() + QStringLiteral("</programmer>")));
    m_out.line("    </information>");
}

void XmlListWriter::row(qint64 index, const ListRow &row)
{
    m_out.line("    <anime>");
    if (m_numbering) {
        m_out.append("        <no>");
        // Numbers start at 1 for index 0.
        m_out.appendNumber(index + 1);
        m_out.append("</no>");
        m_out.endLine();
    }
    // Values past the element names are not written.
    for (size_t i = 0; i < row.values.size() && i < m_elements.size(); ++i) {
        m_out.append("        <");
        m_out.append(m_elements[i]);
        m_out.append('>');
        appendXmlEscaped(m_out, row.values[i]);
        m_out.append("</");
        m_out.append(m_elements[i]);
        m_out.append('>');
        m_out.endLine();
    }
    m_out.line("    </anime>");
}

void XmlListWriter::end()
{
    m_out.line("</kanvorolist>");
    m_out.flush();
}
