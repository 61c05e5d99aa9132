#include "songgrid.h"

#include "brannic.h"
#include "catalogue.h"
#include "errorreport.h"
#include "fieldlineedit.h"
#include "gridlines.h"
#include "pavlane.h"
#include "titlereader.h"
#include "twips.h"
#include "virtualkeys.h"

namespace {

constexpr int TitleColumn = 1;
constexpr int SingerColumn = 2;
constexpr int TypeColumn = 3;

FieldLineEdit *cellTextEditor(const QString &name, const QString &accessibleName, QWidget *window)
{
    auto *editor = new FieldLineEdit(window);
    editor->setObjectName(name);
    editor->setAccessibleName(accessibleName);
    editor->setFrame(false);
    editor->setCellEditor(true);
    editor->hide();
    return editor;
}

}

SongGridEditor::SongGridEditor(Pavlane *grid, QWidget *window)
    : QObject(window), elvwMusic(grid),
      txtMusic(cellTextEditor(QStringLiteral("txtMusic"), QStringLiteral("Music/Song Title"), window)),
      txtSinger(cellTextEditor(QStringLiteral("txtSinger"), QStringLiteral("Singer"), window)),
      cboMusicType(new Brannic(window))
{
    cboMusicType->setObjectName(QStringLiteral("cboMusicType"));
    cboMusicType->setAccessibleName(QStringLiteral("Type"));
    cboMusicType->setLocked(true);
    cboMusicType->hide();

    connect(elvwMusic, &Pavlane::lvEdit, this, &SongGridEditor::elvwMusic_LVEdit);
    connect(elvwMusic, &Pavlane::keyDown, this, &SongGridEditor::elvwMusic_KeyDown);
    connect(elvwMusic, &Pavlane::lvEndEdit, this, &SongGridEditor::elvwMusic_LVEndEdit);
    connect(elvwMusic, &Pavlane::gotFocus, this, &SongGridEditor::elvwMusic_GotFocus);

    connect(txtMusic, &FieldLineEdit::enterPressed, this, [this] { enterInText(txtMusic, TitleColumn, SingerColumn); });
    connect(txtSinger, &FieldLineEdit::enterPressed, this, [this] { enterInText(txtSinger, SingerColumn, TypeColumn); });
    for (FieldLineEdit *editor : {txtMusic, txtSinger})
        connect(editor, &FieldLineEdit::escapePressed, elvwMusic, [this] { elvwMusic->setFocus(); });
    connect(cboMusicType, &Brannic::keyDown, this, [this](int &keyCode, int &) {
        if (keyCode == virtualkeys::Enter) {
            commitType();
            elvwMusic->setFocus();
        } else if (keyCode == virtualkeys::Escape) {
            elvwMusic->setFocus();
        }
    });
    connect(cboMusicType, &Brannic::keyPress, this, [](int &keyAscii) {
        if (keyAscii == virtualkeys::Enter || keyAscii == virtualkeys::Escape)
            keyAscii = 0;
    });
    connect(cboMusicType, &Brannic::viewList, this, &SongGridEditor::cboMusicType_ViewList);

    elvwMusic->attachEditor(txtMusic, [this] { commitText(txtMusic, TitleColumn); });
    elvwMusic->attachEditor(txtSinger, [this] { commitText(txtSinger, SingerColumn); });
    elvwMusic->attachEditor(cboMusicType, [this] { commitType(); });
}

void SongGridEditor::prepareColumns()
{
    elvwMusic->addColumn(QStringLiteral("Number"), 0);
    elvwMusic->addColumn(QStringLiteral("Music/Song Title"), 2600);
    elvwMusic->addColumn(QStringLiteral("Singer"), 2500);
    elvwMusic->addColumn(QStringLiteral("Type"), 1440);
    for (int column : {TitleColumn, SingerColumn, TypeColumn})
        elvwMusic->setEditableColumn(column);
    elvwMusic->setColumnSizable(0, false);
}

void SongGridEditor::addSong(const SongLine &song)
{
    const int index = elvwMusic->addLine(QString::number(elvwMusic->lineCount() + 1));
    elvwMusic->setCellText(index, TitleColumn, song.title);
    elvwMusic->setCellText(index, SingerColumn, song.singer);
    elvwMusic->setCellText(index, TypeColumn, song.type);
    if (song.storedTypeCode >= 0)
        elvwMusic->setLineKey(index, QString::number(song.storedTypeCode));
}

QList<SongLine> SongGridEditor::songs() const
{
    QList<SongLine> lines;
    for (int index = 1; index <= elvwMusic->lineCount(); ++index)
        lines << SongLine{elvwMusic->cellText(index, TitleColumn), elvwMusic->cellText(index, SingerColumn),
                          elvwMusic->cellText(index, TypeColumn),
                          elvwMusic->lineKey(index).isEmpty() ? -1 : elvwMusic->lineKey(index).toInt()};
    return lines;
}

void SongGridEditor::completeLine(int index)
{
    int column = TypeColumn;
    if (elvwMusic->cellText(index, TitleColumn).trimmed().isEmpty())
        column = TitleColumn;
    else if (elvwMusic->cellText(index, SingerColumn).trimmed().isEmpty())
        column = SingerColumn;
    elvwMusic->setFocus();
    elvwMusic->editCell(index - 1, column);
}

void SongGridEditor::elvwMusic_LVEdit(int, int column, const QString &text, int height, int left, int top, int width)
{
    QWidget *editor = nullptr;
    switch (column) {
    case TitleColumn: editor = txtMusic; break;
    case SingerColumn: editor = txtSinger; break;
    case TypeColumn: editor = cboMusicType; break;
    default: return;
    }
    setTwipsGeometry(editor, left, top, width, height);
    editor->raise();
    editor->show();
    if (editor == cboMusicType) {
        cboMusicType->setText(text);
        cboMusicType->setFocus();
    } else {
        auto *textEditor = static_cast<FieldLineEdit *>(editor);
        textEditor->setText(text);
        textEditor->setFocus();
        textEditor->selectAll();
    }
}

void SongGridEditor::elvwMusic_KeyDown(int &keyCode, int &)
{
    switch (keyCode) {
    case virtualkeys::Insert:
        insertLine();
        break;
    case virtualkeys::Delete:
        if (elvwMusic->lineCount() == 0)
            return;
        removeSelectedLine(*elvwMusic);
        elvwMusic->setFocus();
        break;
    case virtualkeys::Enter:
        if (elvwMusic->lineCount() > 0)
            elvwMusic->editCell(elvwMusic->selectedIndex() - 1, TitleColumn);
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
    if (elvwMusic->lineCount() > 0 && lineIsEmpty(*elvwMusic, selected, TitleColumn, TypeColumn))
        return;
    const int count = elvwMusic->lineCount();
    const int before = (count == 0 || selected == count) ? 0 : selected + 1;
    const int index = elvwMusic->addLine(QString::number(count + 1), before);
    renumberLines(*elvwMusic);
    elvwMusic->selectLine(index);
    elvwMusic->ensureLineVisible(index);
    blnLineRemoved = false;
}

void SongGridEditor::elvwMusic_LVEndEdit()
{
    if (txtMusic->isVisible())
        commitText(txtMusic, TitleColumn);
    else if (txtSinger->isVisible())
        commitText(txtSinger, SingerColumn);
    else if (cboMusicType->isVisible())
        commitType();
    else
        return;
    elvwMusic->setFocus();
}

void SongGridEditor::elvwMusic_GotFocus()
{
    hideEditors();
}

void SongGridEditor::hideEditors()
{
    txtMusic->hide();
    txtSinger->hide();
    cboMusicType->hide();
}

void SongGridEditor::commitText(FieldLineEdit *editor, int column)
{
    if (!editor->isVisible())
        return;
    // Closed first, so nothing the grid does below can commit it a second time.
    editor->hide();
    const int index = elvwMusic->selectedIndex();
    if (index == 0)
        return;
    const QString text = editor->text();
    const int other1 = column == TitleColumn ? SingerColumn : TitleColumn;
    const int other2 = TypeColumn;
    // A line left with no content at all is removed rather than kept as an empty line.
    if (text.isEmpty() && elvwMusic->cellText(index, other1).isEmpty() && elvwMusic->cellText(index, other2).isEmpty()) {
        removeSelectedLine(*elvwMusic);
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
    if (!text.isEmpty())
        elvwMusic->setCellText(index, TypeColumn, text);
    else if (lineIsEmpty(*elvwMusic, index, TitleColumn, TypeColumn))
        removeSelectedLine(*elvwMusic);
}

void SongGridEditor::enterInText(FieldLineEdit *editor, int column, int nextColumn)
{
    commitText(editor, column);
    if (!blnLineRemoved && elvwMusic->selectedIndex() > 0)
        elvwMusic->editCell(elvwMusic->selectedIndex() - 1, nextColumn);
    else
        elvwMusic->setFocus(); // rather than leave the focus on whatever follows the closed editor
}

void SongGridEditor::cboMusicType_ViewList()
{
    runReporting(QStringLiteral("frmKanvoroData"), QStringLiteral("cboMusicType_ViewList"), [this] {
        cboMusicType->clear();
        const QStringList types = lookupDescriptions(rsMusicType);
        for (const QString &type : types)
            cboMusicType->addItem(type);
    });
}
