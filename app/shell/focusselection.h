#pragma once

class QLineEdit;
class QPlainTextEdit;

// Gives a field the select-on-focus behaviour each time it gets the focus: reached with Tab its whole text
// is selected, reached with the mouse nothing is.
void selectOnFocus(QLineEdit *field);
void selectOnFocus(QPlainTextEdit *field);
