#pragma once

#include "listwriter.h"

#include <QStringList>

// The ten style values of the HTML list's style sheet, inserted as they are.
struct HtmlStyle
{
    QString borderColour;
    QString titleTextColour;
    QString titleTextFont;
    QString titleTextFontSize;
    QString titleBGColour;
    QString contentTextColour;
    QString contentTextFont;
    QString contentTextFontSize;
    QString contentBGColour1;
    QString contentBGColour2;
};

// The program's current style settings.
HtmlStyle currentHtmlStyle();

// Put first in an HTML page so browsers read its text as UTF-8; the page's own lines name no character set.
inline constexpr QByteArrayView kUtf8Bom("\xEF\xBB\xBF");

// The page's lines up to the opening of the heading row: the style sheet, the program's name and version,
// the maker, and the two tables.
void appendHtmlHead(LineBuffer &out, const HtmlStyle &style, const QString &version);
// "&", "<", ">" and the double quote as entities, the ampersand first; apostrophes stay.
void appendHtmlEscaped(LineBuffer &out, QByteArrayView value);
// One cell of the heading row, the caption escaped.
void appendHtmlHeadingCell(LineBuffer &out, const QString &caption);
// One cell of a title row with its row class and escaped value.
void appendHtmlCell(LineBuffer &out, QByteArrayView rowClass, QByteArrayView value);

// The HTML list: a page with the style sheet, a heading row and one row per title, rows alternating
// between the second and the first content background.
class HtmlListWriter final : public ListWriter
{
public:
    HtmlListWriter(ByteSink sink, HtmlStyle style, QString version, QStringList captions, bool numbering);
    // The last value of every row is then a title's key, shown as its cover: `source` gives the picture's
    // address relative to the page, or nothing for a title without one (an empty cell).
    void showCovers(std::function<QByteArray(QByteArrayView key)> source) { m_coverSource = std::move(source); }
    void begin() override;
    void row(qint64 index, const ListRow &row) override;
    void end() override;

private:
    LineBuffer m_out;
    HtmlStyle m_style;
    QString m_version;
    QStringList m_captions;
    bool m_numbering;
    std::function<QByteArray(QByteArrayView key)> m_coverSource;
};
