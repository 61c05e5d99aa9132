/*
 * Reads a worksheet part through one byte buffer that refill fills a piece at a time from the
 * device. Each pass of scan's loop reads the text up to a '<', then one token: a tag, an end tag,
 * a comment, a processing instruction or a CDATA section. Offsets inside a token are kept relative
 * to m_pos, because refill moves the unread bytes to the buffer's front and can double the buffer.
 * Open element names are stacked in m_openNames and m_openEnds so that end tags can be matched.
 * Depth counters for an open c, v, is, t and a skipped phonetic run decide which text is kept, and
 * in which string. The visitor gets each row as it opens and each cell as it closes; any breach of
 * form ends in malformed(), which does not return.
 */
#include "sheetpartscanner.h"

#include "sheetcells.h"
#include "workbookbuilder.h"
#include "xmltext.h"
#include "ziparchive.h"

#include <QIODevice>
#include <cstring>

namespace {

// Each read asks the device for as much as the buffer has free; the buffer starts at this size and
// grows only when one held token fills it.
constexpr qsizetype kPiece = 64 * 1024;
// The longest tag, comment, processing instruction or CDATA section held whole: far past any a spreadsheet
// program writes, and a bound on the buffer whatever the part holds.
constexpr qsizetype kMaxTokenBytes = 1 << 20;
// "&#x10FFFF;" and the like: a reference longer than this is no reference.
constexpr qsizetype kMaxReferenceBytes = 12;

// A name compared with a literal, inline: met several times per cell.
template <std::size_t N>
bool is(QByteArrayView name, const char (&literal)[N])
{
    // N counts the literal's closing zero, so N - 1 bytes are compared: is(name, "row") has N = 4
    // and compares 3 bytes.
    return name.size() == qsizetype(N - 1) && std::memcmp(name.data(), literal, N - 1) == 0;
}

// The first c from p on, or end: the spans searched (a tag, a short text) are mostly a few bytes long.
const char *find(const char *p, const char *end, char c)
{
    while (p < end && *p != c)
        ++p;
    return p;
}

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

qsizetype lastIndexOf(QByteArrayView text, char c)
{
    // Gives -1 when c is absent, which localName reads as "no prefix".
    for (qsizetype i = text.size() - 1; i >= 0; --i) {
        if (text[i] == c)
            return i;
    }
    return -1;
}

QByteArrayView localName(QByteArrayView name)
{
    // "x:c" has its colon at 1 and gives "c"; a name with no colon, such as "xmlns", is returned
    // whole.
    const qsizetype colon = lastIndexOf(name, ':');
    return colon < 0 ? name : name.sliced(colon + 1);
}

// Whether a name is one XML allows, as far as plain ASCII tells: letters, digits, '-', '.', '_' and ':' (not a
// digit, '-' or '.' first); other characters of a name are past ASCII and taken as they are.
bool validName(QByteArrayView name)
{
    if (name.isEmpty() || (name.front() >= '0' && name.front() <= '9') || name.front() == '-' || name.front() == '.')
        return false;
    for (const char c : name) {
        const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-'
            || c == '.' || c == '_' || c == ':' || static_cast<unsigned char>(c) >= 0x80;
        if (!allowed)
            return false;
    }
    return true;
}

QByteArrayView trimmedView(QByteArrayView text)
{
    // Only the four XML space characters are stripped, the same set isSpace tests everywhere else.
    while (!text.isEmpty() && isSpace(text.front()))
        text = text.sliced(1);
    while (!text.isEmpty() && isSpace(text.back()))
        text.chop(1);
    return text;
}

void appendUtf8(std::string &text, char32_t c)
{
    // Callers pass only characters that referencedCharacter allowed, all at most 0x10FFFF, so four
    // bytes always suffice. For example, 0xE9 is below 0x800 and gives 0xC0|3 = 0xC3, then
    // 0x80|0x29 = 0xA9.
    if (c < 0x80) {
        text += char(c);
    } else if (c < 0x800) {
        text += char(0xC0 | (c >> 6));
        text += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        text += char(0xE0 | (c >> 12));
        text += char(0x80 | ((c >> 6) & 0x3F));
        text += char(0x80 | (c & 0x3F));
    } else {
        text += char(0xF0 | (c >> 18));
        text += char(0x80 | ((c >> 12) & 0x3F));
        text += char(0x80 | ((c >> 6) & 0x3F));
        text += char(0x80 | (c & 0x3F));
    }
}

// The character a reference names ("#38", "#x26"), or 0 for none XML allows.
char32_t referencedCharacter(QByteArrayView digits)
{
    int base = 10;
    if (digits.startsWith('x')) {
        base = 16;
        digits = digits.sliced(1);
    }
    // At most 8 digits keeps c within char32_t: 8 hex digits reach at most 0xFFFFFFFF and 8
    // decimal ones 99999999.
    if (digits.isEmpty() || digits.size() > 8)
        return 0;
    char32_t c = 0;
    for (const char d : digits) {
        int value = -1;
        if (d >= '0' && d <= '9')
            value = d - '0';
        else if (base == 16 && d >= 'a' && d <= 'f')
            value = d - 'a' + 10;
        else if (base == 16 && d >= 'A' && d <= 'F')
            value = d - 'A' + 10;
        if (value < 0)
            return 0;
        // "x26" takes base 16 and digits "26": c = 2, then 2 * 16 + 6 = 38, which is '&'.
        c = c * char32_t(base) + char32_t(value);
    }
    // 0 lies outside every allowed range, so returning 0 for "none" can never be mistaken for a
    // real character.
    const bool allowed = c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF)
        || (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
    return allowed ? c : 0;
}

}

SheetPartScanner::SheetPartScanner(WorkbookBuilder &builder, ZipArchive &zip, QIODevice &part)
    : m_builder(builder), m_zip(zip), m_part(part)
{
    // Only m_buffer[0, m_end) holds read bytes; the rest is free space for the next read.
    m_buffer.resize(kPiece);
}

bool SheetPartScanner::readsPart(QByteArrayView start)
{
    // A UTF-8 byte-order mark is skipped. A UTF-16 mark does not start with '<', so such a part is
    // refused by the next test.
    if (start.startsWith("\xEF\xBB\xBF"))
        start = start.sliced(3);
    // A '<' followed by a zero byte is how UTF-16 little-endian text starts.
    if (!start.startsWith('<') || (start.size() > 1 && start[1] == '\0'))
        return false;
    // Without a declaration, XML's default encoding is UTF-8.
    if (!start.startsWith("<?xml"))
        return true;
    const qsizetype end = start.indexOf("?>");
    // A declaration that does not close within the bytes given cannot be judged, so the part is
    // left to the general reader.
    if (end < 0)
        return false;
    const QByteArrayView declaration = start.first(end);
    const qsizetype encoding = declaration.indexOf("encoding");
    if (encoding < 0)
        return true;
    QByteArrayView rest = trimmedView(declaration.sliced(encoding + 8));
    if (!rest.startsWith('='))
        return false;
    rest = trimmedView(rest.sliced(1));
    if (rest.size() < 2 || (rest.front() != '"' && rest.front() != '\''))
        return false;
    const qsizetype close = rest.indexOf(rest.front(), 1);
    if (close < 0)
        return false;
    // encoding='UTF-8' gives rest "'UTF-8'", a closing quote at 6 and the name "utf-8".
    const QByteArray name = rest.sliced(1, close - 1).toByteArray().toLower();
    return name == "utf-8" || name == "utf8";
}

void SheetPartScanner::malformed() const
{
    m_zip.damaged();
}

bool SheetPartScanner::refill()
{
    if (m_atEnd)
        return false;
    // The unread bytes [m_pos, m_end) move to the front, and m_pos is added to m_dropped, so
    // m_dropped + m_pos stays the offset into the part. For example, m_pos 60000 and m_end 65536
    // move 5536 bytes to 0.
    const qsizetype held = m_end - m_pos;
    if (m_pos > 0) {
        std::memmove(m_buffer.data(), m_buffer.constData() + m_pos, size_t(held));
        m_dropped += m_pos;
        m_pos = 0;
        m_end = held;
    }
    // The buffer is full from 0 only when a single token spans it all. Sizes double from 64 KiB;
    // one of 1 MiB is not past the cap and doubles to 2 MiB, and a full 2 MiB buffer is refused.
    if (m_end == m_buffer.size()) {
        // Only a token held whole fills the buffer, and tokens are bounded.
        if (m_buffer.size() > kMaxTokenBytes)
            malformed();
        m_buffer.resize(m_buffer.size() * 2);
    }
    const qint64 got = m_part.read(m_buffer.data() + m_end, m_buffer.size() - m_end);
    if (got < 0)
        malformed();
    if (got == 0) {
        m_atEnd = true;
        if (!m_utf8.valid())
            malformed(); // the part ends inside a character
        return false;
    }
    // Only the new bytes are checked, so each byte is checked once even though refill moves it
    // later. A failure is refused here only while the check reports nothing pending, so a
    // character cut at a piece's end waits for the next read.
    m_utf8.feed(m_buffer.constData() + m_end, qsizetype(got));
    if (!m_utf8.valid() && !m_utf8.pending())
        malformed();
    m_end += qsizetype(got);
    return true;
}

bool SheetPartScanner::ensure(qsizetype count)
{
    // Reads until count bytes from m_pos are held; false only when the part ends first.
    while (m_end - m_pos < count) {
        if (!refill())
            return false;
    }
    return true;
}

// The result is relative to m_pos, which stays valid after refill moves the bytes. Setting at to
// what has already been searched means each byte is searched once, and a token longer than
// kMaxTokenBytes is refused rather than held.
qsizetype SheetPartScanner::findFrom(qsizetype at, char c)
{
    while (true) {
        if (m_pos + at < m_end) {
            const char *from = m_buffer.constData() + m_pos;
            const char *found = find(from + at, m_buffer.constData() + m_end, c);
            if (found < m_buffer.constData() + m_end)
                return found - from;
            at = m_end - m_pos;
        }
        if (at > kMaxTokenBytes)
            malformed();
        if (!refill())
            return -1;
    }
}

void SheetPartScanner::checkTextLength(const std::string &text) const
{
    // Called after each append, so a cell's text is refused as soon as it passes the cap, not
    // after all of it has been read.
    if (qsizetype(text.size()) > SheetCells::kMaxCellChars)
        m_builder.damaged(QStringLiteral("it holds a text of more than %1 characters").arg(SheetCells::kMaxCellChars));
}

void SheetPartScanner::decodeInto(std::string &target, QByteArrayView text, bool attribute)
{
    // For example, text "a&amp;b\r\nc" gives "a&b\nc", or "a&b c" for an attribute value.
    const char *c = text.data();
    const char *end = c + text.size();
    while (c < end) {
        // Runs of plain text are appended whole.
        const char *special = c;
        while (special < end && *special != '&' && *special != '\r' && *special != '<')
            ++special;
        target.append(c, size_t(special - c));
        if (special == end)
            break;
        c = special;
        if (*c == '<') {
            malformed(); // only an attribute's value is decoded with one in it
        } else if (*c == '\r') {
            // A line end is one line feed, however it was written.
            target += attribute ? ' ' : '\n';
            ++c;
            if (c < end && *c == '\n')
                ++c;
        } else {
            // The reference must close within kMaxReferenceBytes of its '&'; the search stops at
            // the text's end, never in the bytes beyond it.
            const char *semicolon = static_cast<const char *>(std::memchr(c, ';', size_t(end - c)));
            if (!semicolon || semicolon - c > kMaxReferenceBytes)
                malformed();
            const QByteArrayView name(c + 1, semicolon - c - 1);
            if (name == "lt")
                target += '<';
            else if (name == "gt")
                target += '>';
            else if (name == "amp")
                target += '&';
            else if (name == "quot")
                target += '"';
            else if (name == "apos")
                target += '\'';
            else if (name.startsWith('#')) {
                const char32_t character = referencedCharacter(name.sliced(1));
                if (character == 0)
                    malformed();
                appendUtf8(target, character);
            } else {
                malformed(); // no document type declares other entities
            }
            c = semicolon + 1;
        }
    }
}

QByteArrayView SheetPartScanner::attribute(QByteArrayView name, std::string &decoded) const
{
    // Only the local name is compared, so "r" matches a prefixed "x:r", while namespace
    // declarations are passed over. A value without '&' is returned as a view into the buffer;
    // otherwise it is decoded into the caller's string, which must outlive the view returned.
    for (const Attribute &attribute : m_attributes) {
        if (!attribute.declaration && attribute.local.size() == name.size()
            && std::memcmp(attribute.local.data(), name.data(), size_t(name.size())) == 0) {
            if (!attribute.value.contains('&'))
                return attribute.value;
            decoded.clear();
            // decodeInto changes no member here, only the caller's string.
            const_cast<SheetPartScanner *>(this)->decodeInto(decoded, attribute.value, true);
            return decoded;
        }
    }
    return {};
}

// Every attribute's value is checked as the general reader would, though only a few are read.
void SheetPartScanner::checkValue(QByteArrayView value)
{
    for (const char c : value) {
        if (c == '<') {
            malformed();
        } else if (c == '&') {
            // The decoded text is thrown away; decoding is done only for its checks on every
            // reference in the value.
            m_scratch.clear();
            decodeInto(m_scratch, value, true);
            return;
        }
    }
}

// The declaration the part may start with: version, encoding and standalone, each given once at most.
void SheetPartScanner::readDeclaration()
{
    // m_pos stands at "<?xml ", and end is the offset of the first '>'. The view skips the five
    // bytes "<?xml" and drops "?>", hence end - 6: for <?xml version="1.0"?>, end is 20 and the
    // view is " version=\"1.0\"".
    const qsizetype end = findFrom(0, '>');
    if (end < 2 || m_buffer.at(m_pos + end - 1) != '?')
        malformed();
    QByteArrayView rest(m_buffer.constData() + m_pos + 5, end - 6);
    bool version = false;
    int seen = 0;
    while (!(rest = trimmedView(rest)).isEmpty()) {
        const qsizetype equals = rest.indexOf('=');
        if (equals < 0)
            malformed();
        const QByteArrayView name = trimmedView(rest.first(equals));
        QByteArrayView value = trimmedView(rest.sliced(equals + 1));
        // Each allowed name has its own bit, so seen catches a name given twice and bit 0 catches
        // any other name.
        const int bit = name == "version" ? 1 : name == "encoding" ? 2 : name == "standalone" ? 4 : 0;
        if (bit == 0 || (seen & bit) || value.isEmpty() || (value.front() != '"' && value.front() != '\''))
            malformed();
        seen |= bit;
        version = version || bit == 1;
        const qsizetype close = value.indexOf(value.front(), 1);
        // After the closing quote must come a space or the declaration's end, as in version="1.0"
        // encoding="UTF-8".
        if (close < 0 || (close + 1 < value.size() && !isSpace(value[close + 1])))
            malformed();
        rest = value.sliced(close + 1);
    }
    if (!version)
        malformed();
    m_pos += end + 1;
}

void SheetPartScanner::readText(bool keep)
{
    // The choice is fixed for this call; a <v> or <t> cannot open before the next tag, and that
    // tag ends the call.
    std::string &target = m_valueDepth ? m_value : m_inline;
    while (true) {
        if (m_pos == m_end && !refill())
            return;
        const char *data = m_buffer.constData();
        const char *lt = find(data + m_pos, data + m_end, '<');
        if (lt == data + m_end)
            lt = nullptr;
        qsizetype stop = lt ? lt - data : m_end;
        if (!lt) {
            // A reference or a line end cut by the piece's end is read with the next piece.
            const QByteArrayView tail(data + m_pos, stop - m_pos);
            // For example, a piece ending in "a &am" stops at the '&': "a " is decoded now, and
            // "&am" is moved to the front and read with the next piece.
            const qsizetype amp = lastIndexOf(tail, '&');
            if (amp >= 0 && tail.indexOf(';', amp) < 0)
                stop = m_pos + amp;
            else if (tail.endsWith('\r'))
                stop -= 1;
        }
        const QByteArrayView text(data + m_pos, stop - m_pos);
        if (keep) {
            decodeInto(target, text, false);
            checkTextLength(target);
        } else if (m_openEnds.empty()) {
            for (const char c : text) {
                if (!isSpace(c))
                    malformed(); // text outside the document's element
            }
        } else if (text.contains('&')) {
            // Text left out is still checked for references no document may hold.
            m_scratch.clear();
            decodeInto(m_scratch, text, false);
        }
        m_pos = stop;
        if (lt && stop == lt - data)
            return;
        // Reaching here means no '<' was found and bytes were held back for a cut reference or
        // '\r'. More than kMaxReferenceBytes held back is an '&' that no ';' can still close in
        // time.
        if (m_pos < m_end) {
            // What waits is short: more of the part must follow it.
            if (m_end - m_pos > kMaxReferenceBytes || !refill())
                malformed();
        }
    }
}

void SheetPartScanner::skipPast(QByteArrayView end)
{
    // Of the three ends, only "]]>" keeps its text; comments and processing instructions are
    // always dropped.
    const bool keep = m_valueDepth || (m_textDepth && !m_skipDepth);
    qsizetype at = 0;
    while (true) {
        // Each candidate is the first byte of end; enough bytes are then ensured to compare the
        // whole end, and at moves one past a candidate that fails.
        const qsizetype found = findFrom(at, end.front());
        if (found < 0 || !ensure(found + end.size()))
            malformed();
        if (QByteArrayView(m_buffer.constData() + m_pos + found, end.size()) == end) {
            if (keep && end == "]]>") {
                std::string &target = m_valueDepth ? m_value : m_inline;
                // CDATA text is appended as it stands: references and line ends inside it are not
                // decoded.
                target.append(m_buffer.constData() + m_pos, size_t(found));
                checkTextLength(target);
            }
            m_pos += found + end.size();
            return;
        }
        at = found + 1;
    }
}

void SheetPartScanner::readEndTag()
{
    // Searching starts at 2, past "</".
    const qsizetype gt = findFrom(2, '>');
    if (gt < 0 || m_openEnds.empty())
        malformed();
    const QByteArrayView name = trimmedView(QByteArrayView(m_buffer.constData() + m_pos + 2, gt - 2));
    // The innermost name spans m_openNames from the previous end to the last one. With "worksheet"
    // and "sheetData" open, m_openEnds is {9, 18}, and "</sheetData>" is compared with the 9 bytes
    // from 9.
    const qsizetype start = m_openEnds.size() > 1 ? m_openEnds[m_openEnds.size() - 2] : 0;
    if (name.size() != m_openEnds.back() - start
        || std::memcmp(name.data(), m_openNames.data() + start, size_t(name.size())) != 0)
        malformed();
    m_pos += gt + 1;
}

void SheetPartScanner::readTag(SheetPartVisitor &visitor)
{
    // The tag's end is the first '>' outside a quoted value; the tag is then held whole in the buffer.
    qsizetype at = 1;
    char quote = 0;
    qsizetype gt = -1;
    // The quote state is kept between rounds, so a '>' inside a quoted value moves the search past
    // it without resetting what is open.
    while (gt < 0) {
        const qsizetype found = findFrom(at, '>');
        if (found < 0)
            malformed();
        for (const char *c = m_buffer.constData() + m_pos + at, *end = m_buffer.constData() + m_pos + found; c < end; ++c) {
            if (quote ? *c == quote : (*c == '"' || *c == '\''))
                quote = quote ? 0 : *c;
        }
        if (quote)
            at = found + 1;
        else
            gt = found;
    }
    const char *tag = m_buffer.constData() + m_pos;
    qsizetype i = 1;
    // The element name ends at the first space or '/', so "<c/>" gives the name "c".
    while (i < gt && !isSpace(tag[i]) && tag[i] != '/')
        ++i;
    const QByteArrayView name(tag + 1, i - 1);
    if (!validName(name))
        malformed();
    m_attributes.clear();
    bool empty = false;
    while (true) {
        while (i < gt && isSpace(tag[i]))
            ++i;
        if (i == gt)
            break;
        if (tag[i] == '/') {
            if (i + 1 != gt)
                malformed();
            empty = true;
            break;
        }
        const qsizetype nameStart = i;
        while (i < gt && tag[i] != '=' && !isSpace(tag[i]))
            ++i;
        const QByteArrayView attributeName(tag + nameStart, i - nameStart);
        while (i < gt && isSpace(tag[i]))
            ++i;
        if (!validName(attributeName) || i == gt || tag[i] != '=')
            malformed();
        ++i;
        while (i < gt && isSpace(tag[i]))
            ++i;
        if (i == gt || (tag[i] != '"' && tag[i] != '\''))
            malformed();
        const char *close = find(tag + i + 1, tag + gt, tag[i]);
        if (close == tag + gt)
            malformed();
        const QByteArrayView value(tag + i + 1, close - tag - i - 1);
        checkValue(value);
        // The views point into the buffer, so they hold only until m_pos moves on or the next
        // refill; declaration marks both "xmlns" and "xmlns:x".
        m_attributes.push_back({localName(attributeName), value, attributeName.startsWith("xmlns")});
        i = close - tag + 1;
        if (i < gt && !isSpace(tag[i]) && tag[i] != '/')
            malformed();
    }
    // startElement runs before m_pos passes the tag, since the attribute views and the row offset
    // rest on the tag still being in place.
    startElement(name, empty, visitor);
    m_pos += gt + 1;
}

void SheetPartScanner::startElement(QByteArrayView name, bool empty, SheetPartVisitor &visitor)
{
    if (m_openEnds.empty()) {
        if (m_seenRoot)
            malformed(); // a second document element
        m_seenRoot = true;
    }
    if (qsizetype(m_openEnds.size()) >= kMaxXmlDepth)
        m_builder.damaged(QStringLiteral("it nests its elements too deeply"));
    m_openNames.append(name.data(), size_t(name.size()));
    m_openEnds.push_back(qsizetype(m_openNames.size()));
    const int depth = int(m_openEnds.size());
    const QByteArrayView local = localName(name);
    if (m_cellDepth == 0) {
        if (is(local, "row")) {
            std::string decoded;
            // m_pos still stands at the row's '<', so the offset given is where the row's tag
            // starts in the part.
            visitor.row(attribute("r", decoded), m_dropped + m_pos);
        } else if (is(local, "c")) {
            m_cellDepth = depth;
            std::string decoded;
            // One decoded string serves all three attributes, so each value is copied into its
            // member before the next lookup overwrites it.
            for (const auto &[attributeName, target] : {std::pair{"r", &m_reference}, std::pair{"t", &m_type},
                                                        std::pair{"s", &m_style}}) {
                const QByteArrayView value = attribute(attributeName, decoded);
                target->assign(value.data(), size_t(value.size()));
            }
            m_value.clear();
            m_inline.clear();
            m_hasValue = false;
        }
    } else if (m_valueDepth) {
        malformed(); // a value is text alone
    } else if (depth == m_cellDepth + 1 && is(local, "v")) {
        m_valueDepth = depth;
        m_value.clear();
        m_hasValue = true;
    } else if (depth == m_cellDepth + 1 && is(local, "is")) {
        m_inlineDepth = depth;
        m_inline.clear();
    } else if (m_inlineDepth && !m_skipDepth && !m_textDepth) {
        // Phonetic runs (furigana) and their properties are not what the cell shows.
        if (is(local, "rPh") || is(local, "phoneticPr"))
            m_skipDepth = depth;
        else if (is(local, "t"))
            m_textDepth = depth;
    }
    // An empty element is closed at once, so depths it set, such as an empty <c/>, unwind and the
    // cell is still reported.
    if (empty)
        endElement(visitor);
}

void SheetPartScanner::endElement(SheetPartVisitor &visitor)
{
    const int depth = int(m_openEnds.size());
    // Each depth is cleared only by the element that set it, so inner elements of other names
    // leave the state unchanged.
    if (depth == m_textDepth)
        m_textDepth = 0;
    if (depth == m_skipDepth)
        m_skipDepth = 0;
    if (depth == m_inlineDepth)
        m_inlineDepth = 0;
    if (depth == m_valueDepth)
        m_valueDepth = 0;
    if (depth == m_cellDepth) {
        m_cellDepth = 0;
        // The cell's views point into the member strings, which hold until the next <c> clears
        // them.
        visitor.cell({m_reference, m_type, m_style, m_value, m_inline, m_hasValue});
    }
    m_openEnds.pop_back();
    // Dropping the last end cuts the string back to the names still open.
    m_openNames.resize(size_t(m_openEnds.empty() ? 0 : m_openEnds.back()));
}

void SheetPartScanner::scan(SheetPartVisitor &visitor)
{
    // A byte-order mark is taken only at the part's very start.
    if (ensure(3) && QByteArrayView(m_buffer.constData(), 3) == "\xEF\xBB\xBF")
        m_pos = 3;
    // The declaration is recognised only with a space after "<?xml"; "<?xml-stylesheet" is left to
    // the loop's checks.
    if (ensure(6) && QByteArrayView(m_buffer.constData() + m_pos, 6) == "<?xml ")
        readDeclaration();
    while (true) {
        // Cancel is asked every so many tokens: a cell is several.
        if ((++m_tokens & 63) == 0)
            m_builder.checkCancel();
        // Text is kept inside a <v>, or inside a <t> of an <is> outside a phonetic run.
        readText(m_valueDepth || (m_textDepth && !m_skipDepth));
        if (m_pos == m_end && !refill())
            break;
        // The text stopped at a '<'.
        if (!ensure(2))
            malformed();
        const char next = m_buffer.at(m_pos + 1);
        if (next == '/') {
            readEndTag();
            endElement(visitor);
        } else if (next == '?') {
            // A processing instruction; one named "xml" is a declaration, which only the start may hold.
            if (!ensure(6) || QByteArrayView(m_buffer.constData() + m_pos + 2, 3).toByteArray().toLower() == "xml")
                malformed();
            // The target name is read up to the first '?', and skipPast then finds "?>" from the
            // same place.
            const qsizetype end = findFrom(2, '?');
            if (end < 0)
                malformed();
            qsizetype target = 2;
            while (target < end && !isSpace(m_buffer.at(m_pos + target)))
                ++target;
            if (!validName(QByteArrayView(m_buffer.constData() + m_pos + 2, target - 2)))
                malformed();
            skipPast("?>");
        } else if (next == '!') {
            if (ensure(4) && QByteArrayView(m_buffer.constData() + m_pos, 4) == "<!--") {
                m_pos += 4;
                skipPast("-->");
            } else if (ensure(9) && QByteArrayView(m_buffer.constData() + m_pos, 9) == "<![CDATA[") {
                // CDATA is text, which only the document element can hold.
                if (m_openEnds.empty())
                    malformed();
                m_pos += 9;
                skipPast("]]>");
            } else {
                malformed(); // a document type, which a part never has
            }
        } else {
            readTag(visitor);
        }
    }
    // The part must have held a document element and closed every element it opened.
    if (!m_openEnds.empty() || !m_seenRoot)
        malformed();
}
