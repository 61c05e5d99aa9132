/*
 * Character filters and comma-list helpers on QString, plus the folded key used to compare names.
 */
#include "texthelpers.h"

#include "failure.h"


QString KeepDigits(const QString &text)
{
    QString kept;
    for (const QChar c : text) {
        if ((c >= u'0' && c <= u'9') || c == u'.')
            kept += c;
    }
    return kept;
}

QString KeepLetters(const QString &text)
{
    QString kept;
    for (const QChar c : text) {
        if ((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'))
            kept += c;
    }
    return kept;
}

int CountListItems(const QString &text)
{
    // The empty text still counts as one item.
    return 1 + int(text.count(QStringLiteral(", ")));
}

int CountCommaItems(const QString &text)
{
    return text.isEmpty() ? 0 : 1 + int(text.count(u','));
}

QString GetListItem(const QString &text, int n)
{
    if (n < 1 || n > CountCommaItems(text))
        throw Failure(FailureNumber::InvalidArgument,
                      QStringLiteral("Invalid procedure call or argument: the list \"%1\" has no item %2.")
                          .arg(text, QString::number(n)));
    qsizetype start = 0; // 0-based
    // Each step moves past the next comma. For GetListItem("a, b,c", 2), start becomes 2, stop is
    // the comma at 4, and " b" is trimmed to "b".
    for (int item = 2; item <= n; ++item)
        start = text.indexOf(u',', start) + 1;
    qsizetype stop = text.indexOf(u',', start); // exclusive
    // indexOf gives -1 for the last item, which then runs to the end of the text.
    if (stop <= 0)
        stop = text.size();
    return text.mid(start, std::max<qsizetype>(0, stop - start)).trimmed();
}

QString foldedKey(const QString &text)
{
    return text.trimmed().toCaseFolded();
}
