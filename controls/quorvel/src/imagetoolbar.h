#pragma once

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QList>
#include <QObject>
#include <QSize>
#include <QWidget>

class QToolButton;

namespace quorvel_detail {

// Images of one size for toolbar buttons; pixels of the mask colour are transparent.
class ImageList : public QObject
{
    Q_OBJECT

public:
    ImageList(QSize imageSize, QColor maskColour, QObject *parent);

    QSize imageSize() const { return m_imageSize; }
    void add(const QImage &image);
    QIcon icon(int index) const;

private:
    QSize m_imageSize;
    QColor m_maskColour;
    QList<QIcon> m_icons;
};

// A row of image buttons, each known by its key. Hidden buttons take no room: the shown ones
// sit side by side from the left edge.
class ImageToolBar : public QWidget
{
    Q_OBJECT

public:
    ImageToolBar(const ImageList *images, QSize buttonSize, QWidget *parent);

    // The button's object name is its key.
    // keyName names the keys that press the button from elsewhere; it is added to the tooltip only.
    QToolButton *addButton(const QString &key, const QString &toolTip, int image, const QString &keyName = {});
    QToolButton *button(const QString &key) const;

Q_SIGNALS:
    void buttonClick(const QString &key);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void arrangeButtons();

    const ImageList *m_images;
    QSize m_buttonSize;
    QList<QToolButton *> m_buttons;
};

} // namespace quorvel_detail
