#pragma once

#include "utf8check.h"

#include <QByteArray>
#include <QByteArrayView>
#include <string>
#include <vector>

class QIODevice;
class WorkbookBuilder;
class ZipArchive;

// What a worksheet part says of one cell: its attributes and texts, entities and character references decoded,
// as UTF-8. Views into the scanner, valid until it reads on.
struct ScannedCell
{
    QByteArrayView reference; // "r"
    QByteArrayView type;      // "t"
    QByteArrayView style;     // "s"
    QByteArrayView value;     // the text of <v>
    QByteArrayView inlineText; // the text of <is>: its own and its runs', without phonetic runs
    bool hasValue = false;
};

// Handed each row and each cell of the part in order.
class SheetPartVisitor
{
public:
    virtual ~SheetPartVisitor() = default;
    // number is the row's "r" (empty when absent); offset is how far into the part the row starts.
    virtual void row(QByteArrayView number, qint64 offset) = 0;
    virtual void cell(const ScannedCell &cell) = 0;
};

// The rows and cells of an .xlsx worksheet part in UTF-8, read by one loop over its bytes a piece at a time
// rather than through a general XML reader, which took most of a large sheet's read. It is still a checking
// reader: the text must be UTF-8 without control characters, names and attribute values well formed, end tags
// must match, entities are the five XML names and character references, no document type is allowed, nesting
// past kMaxXmlDepth and a text past SheetCells::kMaxCellChars are refused, and a tag is bounded, so no part,
// however built, makes it hold more than a few pieces and the longest cell. Malformed XML is refused
// as damage of the file (through the archive), the caps in the user's words (through the builder).
class SheetPartScanner
{
public:
    SheetPartScanner(WorkbookBuilder &builder, ZipArchive &zip, QIODevice &part);

    // Whether a part starting with these bytes is UTF-8 (no byte-order mark of another encoding, no other
    // encoding declared): other parts are left to the general reader.
    static bool readsPart(QByteArrayView start);

    void scan(SheetPartVisitor &visitor);

private:
    struct Attribute
    {
        QByteArrayView local; // the name after its prefix
        QByteArrayView value;
        bool declaration;     // a namespace's, no attribute of the element
    };

    bool refill();
    bool ensure(qsizetype count);
    qsizetype findFrom(qsizetype at, char c);
    void skipPast(QByteArrayView end);
    void readText(bool keep);
    void readTag(SheetPartVisitor &visitor);
    void readEndTag();
    void startElement(QByteArrayView name, bool empty, SheetPartVisitor &visitor);
    void endElement(SheetPartVisitor &visitor);
    void decodeInto(std::string &target, QByteArrayView text, bool attribute);
    QByteArrayView attribute(QByteArrayView name, std::string &decoded) const;
    void checkTextLength(const std::string &text) const;
    void checkValue(QByteArrayView value);
    void readDeclaration();
    [[noreturn]] void malformed() const;

    WorkbookBuilder &m_builder;
    ZipArchive &m_zip;
    QIODevice &m_part;
    QByteArray m_buffer;
    qsizetype m_pos = 0;      // the next byte to read in the buffer
    qsizetype m_end = 0;      // one past the last byte read into it
    qint64 m_dropped = 0;     // bytes of the part moved out of the buffer before it
    bool m_atEnd = false;
    Utf8Check m_utf8{true};
    std::string m_scratch;

    // The names of the elements open, outermost first: one after another in one string, each one's end kept.
    std::string m_openNames;
    std::vector<qsizetype> m_openEnds;
    unsigned m_tokens = 0;
    std::vector<Attribute> m_attributes;
    bool m_seenRoot = false;

    // Where in a cell the reading stands.
    int m_cellDepth = 0;       // depth of the open <c>, 0 outside one
    int m_valueDepth = 0;      // depth of the open <v>
    int m_inlineDepth = 0;     // depth of the open <is>
    int m_textDepth = 0;       // depth of the open <t> inside <is>
    int m_skipDepth = 0;       // depth of a phonetic run or its properties inside <is>
    std::string m_reference, m_type, m_style, m_value, m_inline;
    bool m_hasValue = false;
};
