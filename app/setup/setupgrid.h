#pragma once

#include <Qt>
#include <initializer_list>

class QLabel;
class QWidget;

// What the setup windows do alike around their grid: their border and the note under it. The grid's cell
// editors are the shell's (celleditors.h), as in every grid window.

// A fixed dialog border with a close button and no minimise or maximise button.
Qt::WindowFlags fixedDialogFlags();

// Lets a note wrap to as many lines as the desktop's font needs; the controls below it and the window move down
// by what it takes beyond its place, so no line is cut.
void fitNote(QLabel *note, std::initializer_list<QWidget *> below);
