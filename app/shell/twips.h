#pragma once

#include "appglobals.h"

#include <QWidget>

// Windows are laid out in twips, as their layouts are written; Qt scales the pixels on high-DPI screens.
inline void setTwipsGeometry(QWidget *widget, int left, int top, int width, int height)
{
    widget->setGeometry(twipsToPixels(left), twipsToPixels(top), twipsToPixels(width), twipsToPixels(height));
}
