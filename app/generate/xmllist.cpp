#include "xmllist.h"

void appendXmlEscaped(QByteArray &out, QByteArrayView value)
{
    qsizetype plain = 0;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const auto c = static_cast<unsigned char>(value[i]);
        const char *entity = nullptr;
        qsizetype skipped = 1;
        switch (c) {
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
            if (i + 2 < value.size() && static_cast<unsigned char>(value[i + 1]) == 0xBF
                && static_cast<unsigned char>(value[i + 2]) >= 0xBE) {
                entity = "";
                skipped = 3;
                break;
            }
            continue;
        default:
            if (c >= 0x20)
                continue;
            entity = "";
            break;
        }
        out.append(value.sliced(plain, i - plain));
        out.append(entity);
        plain = i + skipped;
        i += skipped - 1;
    }
    out.append(value.sliced(plain));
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
    QByteArray &text = m_out.text();
    if (m_numbering) {
        text += "        <no>";
        text += QByteArray::number(index + 1);
        text += "</no>";
        m_out.endLine();
    }
    for (size_t i = 0; i < row.values.size() && i < m_elements.size(); ++i) {
        text += "        <";
        text += m_elements[i];
        text += '>';
        appendXmlEscaped(text, row.values[i]);
        text += "</";
        text += m_elements[i];
        text += '>';
        m_out.endLine();
    }
    m_out.line("    </anime>");
}

void XmlListWriter::end()
{
    m_out.line("</kanvorolist>");
    m_out.flush();
}
