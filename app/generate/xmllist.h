#pragma once

#include "listwriter.h"

#include <QStringList>

// "&", "<", ">", the double quote and the apostrophe as entities, the ampersand first. Characters XML does
// not allow (controls other than tab, line feed and carriage return; U+FFFE and U+FFFF) are dropped.
void appendXmlEscaped(LineBuffer &out, QByteArrayView value);

// The XML list: the root kanvorolist with an information block, then one anime element per title holding
// its number (when numbered) and one element per selected field.
class XmlListWriter final : public ListWriter
{
public:
    XmlListWriter(ByteSink sink, QString version, QStringList elements, bool numbering);
    void begin() override;
    void row(qint64 index, const ListRow &row) override;
    void end() override;

private:
    LineBuffer m_out;
    QString m_version;
    std::vector<QByteArray> m_elements;
    bool m_numbering;
};
