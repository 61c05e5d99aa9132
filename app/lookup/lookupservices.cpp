#include "lookupservices.h"

#include "anilistservice.h"
#include "appglobals.h"
#include "tcplookupservice.h"

std::unique_ptr<LookupService> makeLookupService(QObject *parent)
{
    const QString service = Settings.readValue(QStringLiteral("LOOKUP"), QStringLiteral("SERVICE")).trimmed();
    if (service.compare(QStringLiteral("AniList"), Qt::CaseInsensitive) == 0) {
        // AniList's public endpoint serves when the settings name none.
        QString endpoint = Settings.readValue(QStringLiteral("LOOKUP"), QStringLiteral("ANILIST")).trimmed();
        if (endpoint.isEmpty())
            endpoint = QStringLiteral("https://graphql.anilist.co");
        return std::make_unique<AniListService>(QUrl(endpoint), AniListService::DefaultLimits, parent);
    }
    return std::make_unique<TcpLookupService>(InfoServer, InfoPort, parent);
}

QString lookupServiceName()
{
    return makeLookupService()->displayName();
}
