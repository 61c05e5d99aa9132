#pragma once

#include <Qt>

class QKeyEvent;

// Hosts of the controls and the grid test keys by their Windows virtual-key codes (13 Enter,
// 27 Escape, 45 Insert, 46 Delete), so Qt's keys are translated to those.
namespace virtualkeys {

// The codes hosts compare with.
constexpr int Backspace = 8;
constexpr int Tab = 9;
constexpr int Enter = 13;
constexpr int Escape = 27;
constexpr int PageUp = 33;
constexpr int PageDown = 34;
constexpr int End = 35;
constexpr int Home = 36;
constexpr int Left = 37;
constexpr int Up = 38;
constexpr int Right = 39;
constexpr int Down = 40;
constexpr int Insert = 45;
constexpr int Delete = 46;
constexpr int F3 = 114;
constexpr int F4 = 115;

// The virtual-key code of a key; punctuation follows the US layout. 0 = no such key.
int keyCode(const QKeyEvent &event);
// 1 Shift | 2 Ctrl | 4 Alt.
int shiftMask(Qt::KeyboardModifiers modifiers);
// The character a key types, as hosts know it: Enter 13, Escape 27, Backspace 8, Ctrl with a letter
// its control code. 0 when the key types nothing (Delete, arrows, Alt combinations).
int characterCode(const QKeyEvent &event);

}
