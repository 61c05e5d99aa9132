/*
 * Maps another list's genre name to the catalogue's name: a settings value comes first, then a
 * built-in list matched without regard to case, both by the trimmed name.
 */
#include "genreequivalents.h"

#include "appglobals.h"

#include <utility>

QString equivalentGenre(const QString &otherName)
{
    const QString chosen = Settings.readValue(QStringLiteral("GENRE EQUIVALENTS"), otherName.trimmed());
    if (!chosen.isEmpty())
        return chosen;
    static const std::pair<const char16_t *, const char16_t *> delivered[] = {
        {u"Sci-Fi", u"Science -Fiction"},   {u"Science Fiction", u"Science -Fiction"},
        {u"Mahou Shoujo", u"Magic"},         {u"Magical Girl", u"Magic"},
        {u"Super Powers", u"Super Power"},   {u"Martial Art", u"Martial Arts"},
    };
    // With no setting, " sci-fi " trims to "sci-fi", matches "Sci-Fi" and gives "Science
    // -Fiction".
    for (const auto &[other, catalogue] : delivered) {
        if (otherName.trimmed().compare(QString::fromUtf16(other), Qt::CaseInsensitive) == 0)
            return QString::fromUtf16(catalogue);
    }
    return {};
}
