/*
 * Drives the song grid: a number column added with width 0 and three editable columns for song
 * title, singer and type, each edited by a cell editor laid over its cell. The grid's edit and key
 * signals open those editors or add and remove lines. Each commit writes the editor's text to the
 * selected line; a commit that leaves the line with no content removes it and sets blnLineRemoved.
 * Enter in the title or singer commits first and then reads that flag to decide whether to move on
 * to the next cell. A song's stored type code, when it has one, is carried as the line key and
 * comes back in songs().
 */
#include "songgrid.h"

#include "brannic.h"
#include "catalogue.h"
#include "celleditors.h"
#include "errorreport.h"
#include "fieldlineedit.h"
#include "gridlines.h"
#include "pavlane.h"
#include "titlereader.h"
#include "virtualkeys.h"

namespace {

constexpr int kTitleColumn = 1;
constexpr int kSingerColumn = 2;
constexpr int kTypeColumn = 3;

}

SongGridEditor::SongGridEditor(Pavlane *grid, QWidget *window) : QObject(window), elvwMusic(grid)
{
    m_editors = new CellEditors(elvwMusic);
    txtMusic = m_editors->addText(QStringLiteral("txtMusic"), QStringLiteral("Music/Song Title"),
                                  [this] { commitText(txtMusic, kTitleColumn); });
    txtSinger = m_editors->addText(QStringLiteral("txtSinger"), QStringLiteral("Singer"),
                                   [this] { commitText(txtSinger, kSingerColumn); });
    cboMusicType = m_editors->addChoice(QStringLiteral("cboMusicType"), QStringLiteral("Type"), [this] { commitType(); });
    // Enter in a text moves on to the line's next cell.
    m_editors->onEnter(txtMusic, [this] { enterInText(txtMusic, kTitleColumn, kSingerColumn); });
    m_editors->onEnter(txtSinger, [this] { enterInText(txtSinger, kSingerColumn, kTypeColumn); });

    connect(elvwMusic, &Pavlane::lvEdit, this, &SongGridEditor::elvwMusic_LVEdit);
    connect(elvwMusic, &Pavlane::keyDown, this, &SongGridEditor::elvwMusic_KeyDown);
    connect(cboMusicType, &Brannic::viewList, this, &SongGridEditor::cboMusicType_ViewList);
}

void SongGridEditor::prepareColumns()
{
    elvwMusic->addColumn(QStringLiteral("Number"), 0);
    // addColumn takes widths in twips, as in the other-name grid.
    elvwMusic->addColumn(QStringLiteral("Music/Song Title"), 2600);
    elvwMusic->addColumn(QStringLiteral("Singer"), 2500);
    elvwMusic->addColumn(QStringLiteral("Type"), 1440);
    for (int column : {kTitleColumn, kSingerColumn, kTypeColumn})
        elvwMusic->setEditableColumn(column);
    elvwMusic->setColumnSizable(0, false);
}

void SongGridEditor::addSong(const SongLine &song)
{
    const int index = elvwMusic->addLine(QString::number(elvwMusic->lineCount() + 1));
    elvwMusic->setCellText(index, kTitleColumn, song.title);
    elvwMusic->setCellText(index, kSingerColumn, song.singer);
    elvwMusic->setCellText(index, kTypeColumn, song.type);
    // Only a code of 0 or more becomes the key. songs() reads an empty key back as -1, so a line
    // without a stored code comes back unchanged.
    if (song.storedTypeCode >= 0)
        elvwMusic->setLineKey(index, QString::number(song.storedTypeCode));
}

QList<SongLine> SongGridEditor::songs() const
{
    QList<SongLine> lines;
    // Every line is returned untrimmed, empty and incomplete ones included. What a save keeps is
    // decided later by songIsComplete.
    for (int index = 1; index <= elvwMusic->lineCount(); ++index)
        lines << SongLine{elvwMusic->cellText(index, kTitleColumn), elvwMusic->cellText(index, kSingerColumn),
                          elvwMusic->cellText(index, kTypeColumn),
                          elvwMusic->lineKey(index).isEmpty() ? -1 : elvwMusic->lineKey(index).toInt()};
    return lines;
}

void SongGridEditor::completeLine(int index)
{
    // Picks the first of title and singer that is empty after trimming. If both hold text it picks
    // the type cell, whether or not the type is filled.
    int column = kTypeColumn;
    if (elvwMusic->cellText(index, kTitleColumn).trimmed().isEmpty())
        column = kTitleColumn;
    else if (elvwMusic->cellText(index, kSingerColumn).trimmed().isEmpty())
        column = kSingerColumn;
    // The grid takes the focus before editCell, which is given the row counted from 0.
    elvwMusic->setFocus();
    elvwMusic->editCell(index - 1, column);
}

void SongGridEditor::elvwMusic_LVEdit(int, int column, const QString &text, int height, int left, int top, int width)
{
    QWidget *editor = nullptr;
    switch (column) {
    case kTitleColumn: editor = txtMusic; break;
    case kSingerColumn: editor = txtSinger; break;
    case kTypeColumn: editor = cboMusicType; break;
    // Column 0, the line number, has no editor.
    default: return;
    }
    m_editors->open(editor, text, height, left, top, width);
}

void SongGridEditor::elvwMusic_KeyDown(int &keyCode, int &)
{
    switch (keyCode) {
    case virtualkeys::Insert:
        insertLine();
        break;
    case virtualkeys::Delete:
        // Delete does nothing on an empty grid. Enter edits the selected line's title, or on an
        // empty grid starts the first line.
        if (elvwMusic->lineCount() == 0)
            return;
        removeSelectedLine(*elvwMusic);
        elvwMusic->setFocus();
        break;
    case virtualkeys::Enter:
        if (elvwMusic->lineCount() > 0)
            elvwMusic->editCell(elvwMusic->selectedIndex() - 1, kTitleColumn);
        else
            insertLine();
        break;
    default:
        break;
    }
}

void SongGridEditor::insertLine()
{
    const int selected = elvwMusic->selectedIndex();
    // Never a second empty line beside the one the user is already on.
    if (elvwMusic->lineCount() > 0 && lineIsEmpty(*elvwMusic, selected, kTitleColumn, kTypeColumn))
        return;
    const int count = elvwMusic->lineCount();
    const int before = (count == 0 || selected == count) ? 0 : selected + 1;
    const int index = elvwMusic->addLine(QString::number(count + 1), before);
    // The number passed to addLine only fits a line at the end, so all lines are renumbered.
    renumberLines(*elvwMusic);
    elvwMusic->selectLine(index);
    elvwMusic->ensureLineVisible(index);
    blnLineRemoved = false;
}

void SongGridEditor::commitText(FieldLineEdit *editor, int column)
{
    if (!editor->isVisible())
        return;
    // Closed first, so nothing the grid does below can commit it a second time.
    editor->hide();
    const int index = elvwMusic->selectedIndex();
    // With no line selected, the edit is dropped.
    if (index == 0)
        return;
    const QString text = editor->text();
    // These are the two cells other than the one edited: singer and type for a title, title and
    // type for a singer. Nothing is trimmed in the test below, so a cell holding only spaces
    // counts as content and keeps the line.
    const int other1 = column == kTitleColumn ? kSingerColumn : kTitleColumn;
    const int other2 = kTypeColumn;
    // A line left with no content at all is removed rather than kept as an empty line.
    if (text.isEmpty() && elvwMusic->cellText(index, other1).isEmpty() && elvwMusic->cellText(index, other2).isEmpty()) {
        removeSelectedLine(*elvwMusic);
        // enterInText reads this right after the commit returns.
        blnLineRemoved = true;
    } else {
        elvwMusic->setCellText(index, column, text);
    }
}

void SongGridEditor::commitType()
{
    if (!cboMusicType->isVisible())
        return;
    cboMusicType->hide();
    const int index = elvwMusic->selectedIndex();
    if (index == 0)
        return;
    const QString text = cboMusicType->text();
    // An empty type choice keeps the cell as it was. It removes the line only when the whole line,
    // title to type, is empty.
    if (!text.isEmpty())
        elvwMusic->setCellText(index, kTypeColumn, text);
    else if (lineIsEmpty(*elvwMusic, index, kTitleColumn, kTypeColumn))
        removeSelectedLine(*elvwMusic);
}

void SongGridEditor::enterInText(FieldLineEdit *editor, int column, int nextColumn)
{
    // Example: Enter in the title commits it and opens the same line's singer cell; Enter in the
    // singer opens the type cell. If the commit removed the line, or none is selected, the grid
    // gets the focus.
    commitText(editor, column);
    if (!blnLineRemoved && elvwMusic->selectedIndex() > 0)
        elvwMusic->editCell(elvwMusic->selectedIndex() - 1, nextColumn);
    else
        elvwMusic->setFocus(); // rather than leave the focus on whatever follows the closed editor
}

void SongGridEditor::cboMusicType_ViewList()
{
    // rsMusicType is re-queried every time the list opens. The work runs inside runReporting,
    // labelled with the window and handler names.
    runReporting(QStringLiteral("frmKanvoroData"), QStringLiteral("cboMusicType_ViewList"), [this] {
        cboMusicType->clear();
        const QStringList types = lookupDescriptions(rsMusicType);
        for (const QString &type : types)
            cboMusicType->addItem(type);
    });
}
