#include "lookupservices.h"

#include "anilistservice.h"
#include "appglobals.h"
#include "tcplookupservice.h"

namespace {

bool aniListChosen()
{
    const QString service = Settings.readValue(QStringLiteral("LOOKUP"), QStringLiteral("SERVICE")).trimmed();
    return service.compare(AniList::kServiceName, Qt::CaseInsensitive) == 0;
}

}

std::unique_ptr<LookupService> makeLookupService(QObject *parent)
{
    if (aniListChosen()) {
        // AniList's public endpoint serves when the settings name none.
        QString endpoint = Settings.readValue(QStringLiteral("LOOKUP"), QStringLiteral("ANILIST")).trimmed();
        if (endpoint.isEmpty())
            endpoint = QStringLiteral("https://graphql.anilist.co");
        return std::make_unique<AniListService>(QUrl(endpoint), AniListService::kDefaultLimits, parent);
    }
    return std::make_unique<TcpLookupService>(InfoServer, InfoPort, parent);
}

QString lookupServiceName()
{
    // Read from the settings: a heading that names the service needs no service, nor its network manager.
    return aniListChosen() ? AniList::kServiceName : TcpLookupService::kServiceName;
}
