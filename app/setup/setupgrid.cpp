/*
 * Helpers the setup windows share: the flags of a fixed dialog border, and a note that grows to
 * its wrapped height and pushes the listed controls and the window down.
 */
#include "setupgrid.h"

#include "twips.h"

#include <QLabel>

Qt::WindowFlags fixedDialogFlags()
{
    return Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
}

void fitNote(QLabel *note, std::initializer_list<QWidget *> below)
{
    note->setWordWrap(true);
    note->resize(note->width(), std::max(note->height(), note->heightForWidth(note->width())));
    int shift = 0;
    for (QWidget *control : below)
        shift = std::max(shift, note->geometry().bottom() + twipsToPixels(90) - control->y());
    if (shift <= 0)
        return;
    for (QWidget *control : below)
        control->move(control->x(), control->y() + shift);
    QWidget *window = note->window();
    window->setFixedSize(window->width(), window->height() + shift);
}
