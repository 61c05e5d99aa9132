#pragma once

#include "titlerecord.h"

#include <QObject>

class Brannic;
class CellEditors;
class FieldLineEdit;
class Pavlane;
class QWidget;

// The host side of the entry editor's song grid: its columns, its three cell editors (song title, singer,
// song type) laid over the cells, and the key rules that add, remove and renumber lines.
class SongGridEditor : public QObject
{
    Q_OBJECT

public:
    // The cell editors are made hidden children of `window`, the grid's parent.
    SongGridEditor(Pavlane *grid, QWidget *window);

    void prepareColumns();
    void addSong(const SongLine &song);
    QList<SongLine> songs() const;
    // Takes the user back to a line to complete it: the grid edits the line's first empty cell.
    void completeLine(int index);

    // Set when committing a title or singer removed its line; Enter then does not move on to the next column.
    bool blnLineRemoved = false;

private:
    void elvwMusic_LVEdit(int row, int column, const QString &text, int height, int left, int top, int width);
    void elvwMusic_KeyDown(int &keyCode, int &shift);
    void cboMusicType_ViewList();

    void insertLine();
    void commitText(FieldLineEdit *editor, int column);
    void commitType();
    void enterInText(FieldLineEdit *editor, int column, int nextColumn);

    Pavlane *elvwMusic;
    CellEditors *m_editors;
    FieldLineEdit *txtMusic;
    FieldLineEdit *txtSinger;
    Brannic *cboMusicType;
};
