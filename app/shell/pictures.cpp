/*
 * Supplies the program's pictures. The start-up picture is looked for on disk first and otherwise
 * comes from the compiled-in resources, while the title picture and the icon come only from
 * resources. addPictureHeader paints a window white and lays both pictures on it in twips.
 */
#include "pictures.h"

#include "appglobals.h"
#include "twips.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>

QPixmap splashPicture()
{
    // A picture the user put in the program folder, else the installed one, else the one compiled in.
    const QString installed =
        QCoreApplication::applicationDirPath() + QStringLiteral("/../share/kanvorolist/splash.jpg");
    for (const QString &path : {QString(AppPath + QStringLiteral("splash.jpg")), installed}) {
        QPixmap picture;
        // A file that exists but fails to load falls through to the next path.
        if (QFileInfo::exists(path) && picture.load(path))
            return picture;
    }
    return QPixmap(QStringLiteral(":/splash.jpg"));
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

    // The start-up picture is stretched to fill this fixed label, whatever its own size.
    auto *imgPic = placeControl<QLabel>(window, QStringLiteral("imgPic"), 0, 0, 6975, 2895);
    imgPic->setPixmap(splashPicture());
    imgPic->setScaledContents(true);

    auto *image1 = placeControl<QLabel>(window, QStringLiteral("Image1"), titleLeft, 3000, 2805, 330);
    image1->setPixmap(titlePicture());
    return image1;
}
