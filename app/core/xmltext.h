#pragma once

#include <QString>
#include <QStringView>
#include <functional>

class QXmlStreamReader;

// Every reader of outside XML (workbooks, MyAnimeList lists, feeds) reads the text of an element here, one token at
// a time and never by recursion, so a document nesting its elements a hundred thousand deep cannot overflow the
// stack: past kMaxXmlDepth it is refused.
inline constexpr int kMaxXmlDepth = 64;

// What to do with an element met inside the one being read.
enum class XmlInner {
    Read, // its text is part of the text
    Skip, // it and everything inside it are left out
};
// Called at each element start inside; may append to the text (a tab, repeated spaces) before saying what to do.
using XmlInnerElement = std::function<XmlInner(QXmlStreamReader &xml, QString &text)>;

// Reads the element the reader stands on to its end tag and returns its text when keep is set, "" otherwise.
// depth is how deep that element already lies in what the caller counts; a text growing past maxChars (when not
// negative) is refused. A failure (nesting past kMaxXmlDepth, a text too long, a malformed document, its end
// inside the element) is raised on the reader: the caller checks hasError() and reports errorString() as its
// own format's failure; the refusals of this reader are a CustomError. Returns what was read so far then.
QString readXmlText(QXmlStreamReader &xml, int depth = 0, bool keep = true, const XmlInnerElement &inner = {},
                    qsizetype maxChars = -1);

// Passes over the element the reader stands on, with the same refusal of deep nesting.
inline void skipXmlElement(QXmlStreamReader &xml, int depth = 0)
{
    readXmlText(xml, depth, false);
}

// The value of the element's attribute of that local name, whatever its namespace; a null string when absent.
QString xmlAttribute(const QXmlStreamReader &xml, QStringView name);
// The same value where the reader holds it, copying nothing: valid until the reader reads on. Empty when absent.
// For the readers' hot paths (a row's or cell's attributes, met a million times in a large sheet).
QStringView xmlAttributeView(const QXmlStreamReader &xml, QStringView name);
