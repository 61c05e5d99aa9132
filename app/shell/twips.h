#pragma once

#include "appglobals.h"

#include <QWidget>
#include <utility>

// Windows are laid out in twips, as their layouts are written; Qt scales the pixels on high-DPI screens.
inline void setTwipsGeometry(QWidget *widget, int left, int top, int width, int height)
{
    widget->setGeometry(twipsToPixels(left), twipsToPixels(top), twipsToPixels(width), twipsToPixels(height));
}

// Creates a child control of a window, named and placed in twips as every window lays its controls out.
// Arguments after the geometry go to the control's constructor before its parent (a caption, say).
template<typename Control, typename... Args>
Control *placeControl(QWidget *parent, const QString &name, int left, int top, int width, int height, Args &&...args)
{
    auto *control = new Control(std::forward<Args>(args)..., parent);
    control->setObjectName(name);
    setTwipsGeometry(control, left, top, width, height);
    return control;
}
