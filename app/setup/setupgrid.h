#pragma once

#include <Qt>
#include <initializer_list>

class Brannic;
class FieldLineEdit;
class Pavlane;
class QLabel;
class QString;
class QWidget;

// What the setup windows do alike around their grid: their border, their hidden cell editors and the
// placing of an editor over a cell. Measures are twips.

// A fixed dialog border with a close button and no minimise or maximise button.
Qt::WindowFlags fixedDialogFlags();

// A hidden, borderless text box that edits one cell and hands Enter and Escape to its host.
FieldLineEdit *placeCellTextEditor(QWidget *window, const QString &name, const QString &accessibleName, int left,
                                   int top, int width, int height);
// A hidden Brannic the user can only choose from; Enter and Escape type nothing into it.
Brannic *placeCellChoiceEditor(QWidget *window, const QString &name, const QString &accessibleName, int left,
                               int top, int width, int height);

// Lays an editor over a cell, brings it to the front, shows it and focuses it.
void showCellEditor(QWidget *editor, int height, int left, int top, int width);

// Lets a note wrap to as many lines as the desktop's font needs; the controls below it and the window move down
// by what it takes beyond its place, so no line is cut.
void fitNote(QLabel *note, std::initializer_list<QWidget *> below);

// Hands the grid its own bounds again, as every grid window does when it is resized.
void relayoutGrid(Pavlane *grid);
