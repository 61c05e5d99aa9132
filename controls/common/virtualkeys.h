#pragma once

#include <Qt>

class QKeyEvent;

// Hosts of the controls and the grid test keys by their Windows virtual-key codes (13 Enter,
// 27 Escape, 45 Insert, 46 Delete), so Qt's keys are translated to those.
namespace virtualkeys {

// The virtual-key code of a key; punctuation follows the US layout. 0 = no such key.
int keyCode(const QKeyEvent &event);
// 1 Shift | 2 Ctrl | 4 Alt.
int shiftMask(Qt::KeyboardModifiers modifiers);
// The character a key types, as hosts know it: Enter 13, Escape 27, Backspace 8, Ctrl with a letter
// its control code. 0 when the key types nothing (Delete, arrows, Alt combinations).
int characterCode(const QKeyEvent &event);

}
