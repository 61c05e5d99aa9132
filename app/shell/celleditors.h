#pragma once

#include <QList>
#include <QObject>

#include <functional>

class Brannic;
class FieldLineEdit;
class Pavlane;
class Quorvel;
class QString;
class QWidget;

// The in-place editors of one editable grid: hidden controls beside the grid that the host lays over a cell
// when the grid raises lvEdit(), and that write their text back through the host's commit when the focus
// leaves them, when the cell moves away under them (the grid scrolls or is resized) or when Enter is pressed.
// Every grid window edits its cells through this one set, so they all behave alike: Enter commits and goes
// back to the grid, Escape goes back to the grid, and neither reaches the window's buttons.
class CellEditors : public QObject
{
    Q_OBJECT

public:
    using Action = std::function<void()>;

    // The editors are made hidden children of the grid's parent, where the grid's cell rectangles are given.
    explicit CellEditors(Pavlane *grid);

    // A borderless text box; its text is selected when it opens.
    FieldLineEdit *addText(const QString &name, const QString &accessibleName, Action commit);
    // A Brannic the user can only choose from.
    Brannic *addChoice(const QString &name, const QString &accessibleName, Action commit);
    // A borderless link field; its text is selected when it opens.
    Quorvel *addLink(const QString &name, const QString &accessibleName, Action commit);

    // What Enter or Escape in one editor does instead of the usual (commit and back to the grid; back to the
    // grid), for a grid that moves on to the next cell or puts a cancelled text back.
    void onEnter(QWidget *editor, Action action);
    void onEscape(QWidget *editor, Action action);

    // Lays the editor over the cell lvEdit() named (twips, in the grid's parent), puts the cell's text in
    // it, brings it to the front and focuses it.
    void open(QWidget *editor, const QString &text, int height, int left, int top, int width);
    // The editor open now, or null.
    QWidget *openEditor() const;
    // Commits the open editor, if any, without moving the focus.
    void commitOpen();

private:
    struct Entry
    {
        QWidget *editor;
        Action commit;
        Action enter;
        Action escape;
        std::function<void(const QString &)> load;
        Action select; // once the editor has the focus
    };

    Entry *entryOf(QWidget *editor);
    void add(QWidget *editor, const QString &accessibleName, Action commit, std::function<void(const QString &)> load,
             Action select = {});
    void pressEnter(QWidget *editor);
    void pressEscape(QWidget *editor);
    template<typename Control>
    void relayKeys(Control *editor);

    Pavlane *m_grid;
    QList<Entry> m_entries;
};

// Hands the grid its own bounds again, as every grid window does when it is resized.
void relayoutGrid(Pavlane *grid);
