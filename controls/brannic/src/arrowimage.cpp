#include "arrowimage.h"

#include <QImage>
#include <QPixmap>

namespace brannic_detail {

namespace {

const char *const arrowXpm[] = {
    "7 6 2 1",
    ". c None",
    "k c #000000",
    ".......",
    ".......",
    "kkkkkkk",
    ".kkkkk.",
    "..kkk..",
    "...k...",
};

} // namespace

QIcon arrowIcon()
{
    const QImage image(arrowXpm);
    // A doubled copy made pixel by pixel keeps the triangle sharp on high-density screens,
    // where smooth scaling would blur it.
    QIcon icon(QPixmap::fromImage(image));
    QPixmap doubled = QPixmap::fromImage(image.scaled(image.size() * 2, Qt::IgnoreAspectRatio, Qt::FastTransformation));
    doubled.setDevicePixelRatio(2.0);
    icon.addPixmap(doubled);
    return icon;
}

} // namespace brannic_detail
