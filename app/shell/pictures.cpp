#include "pictures.h"

#include "appglobals.h"
#include "twips.h"

#include <QFileInfo>
#include <QLabel>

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

QLabel *addPictureHeader(QWidget *window, int titleLeft)
{
    QPalette pal = window->palette();
    pal.setColor(QPalette::Window, Qt::white);
    pal.setColor(QPalette::WindowText, Qt::black);
    window->setPalette(pal);
    window->setAutoFillBackground(true);

    auto *imgPic = placeControl<QLabel>(window, QStringLiteral("imgPic"), 0, 0, 6975, 2895);
    imgPic->setPixmap(splashPicture());
    imgPic->setScaledContents(true);

    auto *image1 = placeControl<QLabel>(window, QStringLiteral("Image1"), titleLeft, 3000, 2805, 330);
    image1->setPixmap(titlePicture());
    return image1;
}
