#pragma once

class QAbstractButton;
class QAbstractItemView;
class QComboBox;
class QDialog;

// What a Linux desktop user expects of every window, each one a call a window makes on its own controls.

// A cell whose text is cut shows its whole text as a tooltip. A cell that shows all of its text keeps whatever
// tooltip it had (the model's, or the view's own help text).
void showCutTextAsToolTip(QAbstractItemView *view);

// Escape that no control of the dialog takes for itself presses `cancel`, so the dialog closes as its Cancel
// button closes it (clean-up included). While `cancel` is disabled, Escape does nothing.
void closeOnEscapeAsCancel(QDialog *dialog, QAbstractButton *cancel);

// A click on a checkable item's text ticks or unticks it, as a click on its box does.
void tickOnTextClick(QAbstractItemView *view);

// A choice list opens wide enough to show its longest value whole, however narrow its box is laid out, and
// measures again whenever its items change (a box filled after this call included).
void openListWideEnough(QComboBox *combo);
