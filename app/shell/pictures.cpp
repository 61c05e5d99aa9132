#include "pictures.h"

#include "appglobals.h"

#include <QFileInfo>

QPixmap splashPicture()
{
    QPixmap picture;
    const QString beside = AppPath + QStringLiteral("splash.jpg");
    if (!QFileInfo::exists(beside) || !picture.load(beside))
        picture.load(QStringLiteral(":/splash.jpg"));
    return picture;
}

QPixmap titlePicture()
{
    return QPixmap(QStringLiteral(":/title.png"));
}

QPixmap programIcon()
{
    return QPixmap(QStringLiteral(":/icon.png"));
}
