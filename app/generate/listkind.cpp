#include "listkind.h"

const ListKindTexts &listKindTexts(ListKind kind)
{
    // Each kind has five texts: the window caption, the save dialog's title, its file pattern, the
    // completion message and the default extension. They are built once, on the first call, and
    // returned by reference, so a caller may keep the reference.
    static const ListKindTexts html{QStringLiteral("Generate HTML List"), QStringLiteral("Generate HTML List to..."),
                                    QStringLiteral("Web Files (*.htm)"), QStringLiteral("HTML List generated."),
                                    QStringLiteral("htm")};
    static const ListKindTexts xml{QStringLiteral("Generate XML List"), QStringLiteral("Generate XML List to..."),
                                   QStringLiteral("XML Files (*.xml)"), QStringLiteral("XML List generated."),
                                   QStringLiteral("xml")};
    // The workbook is a real .xlsx file, so the dialog offers that pattern.
    static const ListKindTexts spreadsheet{
        QStringLiteral("Generate Excel XLS List"), QStringLiteral("Generate Excel XLS List to..."),
        QStringLiteral("Excel Files (*.xlsx)"), QStringLiteral("Excel XLS List generated."),
        QStringLiteral("xlsx")};
    static const ListKindTexts myAnimeList{
        QStringLiteral("Generate MyAnimeList XML List"), QStringLiteral("Generate MyAnimeList XML List to..."),
        QStringLiteral("MyAnimeList XML (*.xml)"), QStringLiteral("MyAnimeList XML List generated."),
        QStringLiteral("xml")};
    // Spreadsheet, and any value outside the four, falls through to the spreadsheet texts.
    switch (kind) {
    case ListKind::Html: return html;
    case ListKind::Xml: return xml;
    case ListKind::MyAnimeList: return myAnimeList;
    case ListKind::Spreadsheet: break;
    }
    return spreadsheet;
}
