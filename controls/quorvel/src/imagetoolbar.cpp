/*
 * Turns images into icons with mask-coloured pixels made transparent, and lays out a row of tool
 * buttons that show them. ImageList keeps the icons in the order they were added, and ImageToolBar
 * fetches one by that index for each new button. Each button is named by its key, and its click is
 * re-emitted as buttonClick(key). The toolbar watches each button's own show and hide, so the row
 * closes up whenever one changes.
 */
#include "imagetoolbar.h"

#include <QEvent>
#include <QPixmap>
#include <QToolButton>

namespace quorvel_detail {

ImageList::ImageList(QSize imageSize, QColor maskColour, QObject *parent)
    : QObject(parent), m_imageSize(imageSize), m_maskColour(maskColour)
{
}

void ImageList::add(const QImage &image)
{
    // ARGB32 lets each scanline be read as QRgb words and lets a pixel take zero alpha. rgb() is
    // opaque, so only opaque pixels of exactly the mask colour match.
    QImage masked = image.convertToFormat(QImage::Format_ARGB32);
    const QRgb mask = m_maskColour.rgb();
    for (int y = 0; y < masked.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(masked.scanLine(y));
        for (int x = 0; x < masked.width(); ++x) {
            if (line[x] == mask)
                line[x] = qRgba(0, 0, 0, 0);
        }
    }
    // Pixel art blurs when a screen scales it smoothly; a doubled copy made pixel by pixel keeps
    // the images sharp on high-density screens.
    QIcon icon(QPixmap::fromImage(masked));
    // A 15 x 15 image gives a 30 x 30 copy at device pixel ratio 2, which a 2x screen uses at the
    // same logical size.
    QPixmap doubled = QPixmap::fromImage(masked.scaled(masked.size() * 2, Qt::IgnoreAspectRatio, Qt::FastTransformation));
    doubled.setDevicePixelRatio(2.0);
    icon.addPixmap(doubled);
    m_icons.append(icon);
}

QIcon ImageList::icon(int index) const
{
    // An index that was never added gives a null icon.
    return m_icons.value(index);
}

ImageToolBar::ImageToolBar(const ImageList *images, QSize buttonSize, QWidget *parent)
    : QWidget(parent), m_images(images), m_buttonSize(buttonSize)
{
}

QToolButton *ImageToolBar::addButton(const QString &key, const QString &toolTip, int image, const QString &keyName)
{
    auto *button = new QToolButton(this);
    button->setObjectName(key);
    button->setToolTip(keyName.isEmpty() ? toolTip : QString(toolTip + QStringLiteral(" (") + keyName + u')'));
    button->setAccessibleName(toolTip);
    button->setIcon(m_images->icon(image));
    button->setIconSize(m_images->imageSize());
    button->setAutoRaise(true);
    // Like any toolbar, clicking it leaves the focus where it was; Tab still reaches it, so the keyboard can press it.
    button->setFocusPolicy(Qt::TabFocus);
    button->installEventFilter(this);
    connect(button, &QToolButton::clicked, this, [this, key] { Q_EMIT buttonClick(key); });
    m_buttons.append(button);
    arrangeButtons();
    return button;
}

QToolButton *ImageToolBar::button(const QString &key) const
{
    for (QToolButton *button : m_buttons) {
        if (button->objectName() == key)
            return button;
    }
    return nullptr;
}

bool ImageToolBar::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent)
        arrangeButtons();
    return QWidget::eventFilter(watched, event);
}

void ImageToolBar::arrangeButtons()
{
    int left = 0;
    // With 23-pixel buttons, the shown ones go to x = 0, 23 and so on; a hidden one leaves no gap.
    for (QToolButton *button : m_buttons) {
        if (button->isHidden())
            continue;
        button->setGeometry(left, 0, m_buttonSize.width(), m_buttonSize.height());
        left += m_buttonSize.width();
    }
}

} // namespace quorvel_detail
