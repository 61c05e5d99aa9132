#pragma once

#include <QPointer>
#include <QTableWidget>

#include <functional>

// The editable grid every editing window places on itself: lines of texts in columns, one selected line
// whenever lines exist, and no editors of its own. When a cell is to be edited the grid raises lvEdit()
// with the cell's rectangle; the host lays its own editor (a text box, a Brannic, a Quorvel) over the cell
// and writes the text back when the editor loses the focus or the grid raises lvEndEdit().
//
// Lines are counted from 1, columns from 0 (column 0 is the line's own text). Measures are twips, and cell
// rectangles are given in the coordinates of the grid's parent widget, where the hosts' editors live.
// Tab and Shift+Tab leave the grid, and a cell whose text is cut shows its whole text as a tooltip.
// Indexes outside the grid throw Failure, so a host's reporting handler shows them.
class Pavlane : public QTableWidget
{
    Q_OBJECT

public:
    explicit Pavlane(QWidget *parent = nullptr);

    // Appends a column; width 0 hides it. Returns the column's index.
    int addColumn(const QString &heading, int widthTwips);
    // Cells of an editable column start editing on a click; other columns only select their line.
    void setEditableColumn(int column, bool editable = true);
    bool isColumnEditable(int column) const;
    // A column that is not sizable keeps its width (a hidden column stays hidden).
    void setColumnSizable(int column, bool sizable);

    int lineCount() const { return rowCount(); }
    // Inserts a line before the 1-based line `before`, or appends it when `before` is 0. Every cell but
    // column 0 starts empty. Returns the new line's index; the first line of an empty grid becomes selected.
    int addLine(const QString &text, int before = 0);
    // Removes a line; the line that then holds its place (or the new last line) becomes selected.
    void removeLine(int index);
    void clearLines();

    QString cellText(int index, int column) const;
    void setCellText(int index, int column, const QString &text);
    // A text of the host's own kept with the line and never shown.
    QString lineKey(int index) const;
    void setLineKey(int index, const QString &key);

    // The selected line, 0 only when the grid has no lines.
    int selectedIndex() const;
    void selectLine(int index);
    void ensureLineVisible(int index);

    // Starts editing a cell: selects its line, scrolls it into view and raises lvEdit(). row counts from 0.
    void editCell(int row, int column);
    // Gives the grid the bounds a host's resize hands it; an edit in progress ends first.
    void relayout(int heightTwips, int leftTwips, int topTwips, int widthTwips);

    // Runs `commit` whenever the focus leaves the visible `editor` for another control of its window,
    // the grid included: the validation the hosts rely on to write an editor's text into its cell.
    // The editor's own inner widgets do not count as leaving, nor does the window losing the focus.
    // The editors take their places right after the grid in the window's tab order, in the order attached.
    void attachEditor(QWidget *editor, std::function<void()> commit);

Q_SIGNALS:
    // Every key the grid receives, as a Windows key code (13 Enter, 45 Insert, 46 Delete ...) and a shift mask
    // (1 Shift, 2 Ctrl, 4 Alt). A handler that sets keyCode to 0 cancels the grid's own handling of the key.
    void keyDown(int &keyCode, int &shift);
    // row is the 1-based line; the rectangle is the cell's, in twips in the parent widget's coordinates.
    void lvEdit(int row, int column, const QString &text, int height, int left, int top, int width);
    // The cell being edited moved away under the editor (scrolling, resizing): the host commits its editor.
    void lvEndEdit();
    void gotFocus();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex &index,
                                                         const QEvent *event = nullptr) const override;

private:
    int rowOf(int index) const; // throws for a line outside the grid
    void checkColumn(int column) const;
    void endEditing();
    void makeCurrent(int row);

    QList<bool> m_editable;
    bool m_editing = false;
    QPointer<QWidget> m_lastEditor;
};
