#include "setupgrid.h"

#include "brannic.h"
#include "fieldlineedit.h"
#include "pavlane.h"
#include "twips.h"
#include "virtualkeys.h"

#include <QLabel>

Qt::WindowFlags fixedDialogFlags()
{
    return Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
}

FieldLineEdit *placeCellTextEditor(QWidget *window, const QString &name, const QString &accessibleName, int left,
                                   int top, int width, int height)
{
    auto *editor = placeControl<FieldLineEdit>(window, name, left, top, width, height);
    editor->setAccessibleName(accessibleName);
    editor->setFrame(false);
    editor->setCellEditor(true);
    editor->setMaxLength(255); // the longest value the catalogue's columns take
    editor->hide();
    return editor;
}

Brannic *placeCellChoiceEditor(QWidget *window, const QString &name, const QString &accessibleName, int left,
                               int top, int width, int height)
{
    auto *editor = placeControl<Brannic>(window, name, left, top, width, height);
    editor->setAccessibleName(accessibleName);
    editor->setLocked(true);
    editor->hide();
    QObject::connect(editor, &Brannic::keyPress, editor, [](int &keyAscii) {
        if (keyAscii == virtualkeys::Enter || keyAscii == virtualkeys::Escape)
            keyAscii = 0;
    });
    return editor;
}

void showCellEditor(QWidget *editor, int height, int left, int top, int width)
{
    setTwipsGeometry(editor, left, top, width, height);
    editor->raise();
    editor->show();
    editor->setFocus();
}

void relayoutGrid(Pavlane *grid)
{
    const QRect bounds = grid->geometry();
    grid->relayout(pixelsToTwips(bounds.height()), pixelsToTwips(bounds.x()), pixelsToTwips(bounds.y()),
                   pixelsToTwips(bounds.width()));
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
