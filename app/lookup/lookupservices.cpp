#include "lookupservices.h"

#include "appglobals.h"
#include "tcplookupservice.h"

std::unique_ptr<LookupService> makeLookupService(QObject *parent)
{
    const QString service = Settings.readValue(QStringLiteral("LOOKUP"), QStringLiteral("SERVICE")).trimmed();
    Q_UNUSED(service); // each further service is chosen by its name here
    return std::make_unique<TcpLookupService>(InfoServer, InfoPort, parent);
}

QString lookupServiceName()
{
    return makeLookupService()->displayName();
}
