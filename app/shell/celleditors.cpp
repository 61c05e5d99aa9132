/*
 * Keeps the in-place editors that open over a Pavlane grid's cells. Each editor, a FieldLineEdit,
 * Brannic or Quorvel, is created hidden on the grid's parent and registered both here and with the
 * grid through attachEditor, with its commit action. open places the editor in twips over a cell,
 * loads the text, shows and focuses it and selects the text. Enter commits and returns focus to
 * the grid unless an onEnter action replaces that, and Escape runs an onEscape action or just
 * returns focus. When the grid signals lvEndEdit the visible editor is committed, and when the
 * grid gets focus every editor is hidden.
 */
#include "celleditors.h"

#include "brannic.h"
#include "fieldlineedit.h"
#include "pavlane.h"
#include "quorvel.h"
#include "twips.h"
#include "virtualkeys.h"

#include <QToolButton>

namespace {
// The longest value the catalogue's columns take.
constexpr int kMaxCellText = 255;
}

CellEditors::CellEditors(Pavlane *grid) : QObject(grid), m_grid(grid)
{
    // The commit has to come before the grid takes focus: the gotFocus handler hides the editor,
    // and openEditor finds it only while it is visible.
    connect(m_grid, &Pavlane::lvEndEdit, this, [this] {
        if (!openEditor())
            return;
        commitOpen();
        m_grid->setFocus();
    });
    connect(m_grid, &Pavlane::gotFocus, this, [this] {
        for (const Entry &entry : std::as_const(m_entries))
            entry.editor->hide();
    });
}

FieldLineEdit *CellEditors::addText(const QString &name, const QString &accessibleName, Action commit)
{
    // The size given here is replaced by open, which sets the geometry over the cell.
    auto *editor = placeControl<FieldLineEdit>(m_grid->parentWidget(), name, 0, 0, 255, 255);
    editor->setFrame(false);
    editor->setCellEditor(true);
    editor->setMaxLength(kMaxCellText);
    add(
        editor, accessibleName, std::move(commit), [editor](const QString &text) { editor->setText(text); },
        [editor] { editor->selectAll(); });
    // A FieldLineEdit reports Enter and Escape by signals; the other editors go through relayKeys.
    connect(editor, &FieldLineEdit::enterPressed, this, [this, editor] { pressEnter(editor); });
    connect(editor, &FieldLineEdit::escapePressed, this, [this, editor] { pressEscape(editor); });
    return editor;
}

Brannic *CellEditors::addChoice(const QString &name, const QString &accessibleName, Action commit)
{
    auto *editor = placeControl<Brannic>(m_grid->parentWidget(), name, 0, 0, 495, 255);
    editor->setLocked(true);
    add(editor, accessibleName, std::move(commit), [editor](const QString &text) { editor->setText(text); });
    relayKeys(editor);
    return editor;
}

Quorvel *CellEditors::addLink(const QString &name, const QString &accessibleName, Action commit)
{
    auto *editor = placeControl<Quorvel>(m_grid->parentWidget(), name, 0, 0, 495, 255);
    editor->setBorderStyle(Quorvel::BORDER_NONE);
    // Over a cell, Tab leaves the grid as from any other cell editor; F3 still presses the link button.
    for (QToolButton *button : editor->findChildren<QToolButton *>())
        button->setFocusPolicy(Qt::NoFocus);
    add(
        editor, accessibleName, std::move(commit), [editor](const QString &text) { editor->setText(text); },
        [editor] {
            // Selects all of the link's text by start and length, as selectAll does for the text
            // editor.
            editor->setSelStart(0);
            editor->setSelLength(int(editor->text().size()));
        });
    relayKeys(editor);
    return editor;
}

void CellEditors::add(QWidget *editor, const QString &accessibleName, Action commit,
                      std::function<void(const QString &)> load, Action select)
{
    editor->setAccessibleName(accessibleName);
    editor->hide();
    // commit is copied into the entry before being moved to the grid, so both pressEnter and the
    // grid can run it.
    m_entries.append(Entry{editor, commit, {}, {}, std::move(load), std::move(select)});
    m_grid->attachEditor(editor, std::move(commit));
}

template<typename Control>
void CellEditors::relayKeys(Control *editor)
{
    // Only the key code is looked at; the second argument is ignored.
    connect(editor, &Control::keyDown, this, [this, editor](int &keyCode, int &) {
        if (keyCode == virtualkeys::Enter)
            pressEnter(editor);
        else if (keyCode == virtualkeys::Escape)
            pressEscape(editor);
    });
    // Neither key types anything into the control.
    connect(editor, &Control::keyPress, this, [](int &keyAscii) {
        if (keyAscii == virtualkeys::Enter || keyAscii == virtualkeys::Escape)
            keyAscii = 0;
    });
}

CellEditors::Entry *CellEditors::entryOf(QWidget *editor)
{
    // An editor not registered through add gives nullptr; pressEscape then still returns focus to
    // the grid, the other callers do nothing.
    for (Entry &entry : m_entries) {
        if (entry.editor == editor)
            return &entry;
    }
    return nullptr;
}

void CellEditors::onEnter(QWidget *editor, Action action)
{
    if (Entry *entry = entryOf(editor))
        entry->enter = std::move(action);
}

void CellEditors::onEscape(QWidget *editor, Action action)
{
    if (Entry *entry = entryOf(editor))
        entry->escape = std::move(action);
}

void CellEditors::pressEnter(QWidget *editor)
{
    Entry *entry = entryOf(editor);
    if (!entry)
        return;
    // An onEnter action replaces both the commit and the return of focus, so it must do either
    // itself if it is wanted.
    if (entry->enter) {
        entry->enter();
        return;
    }
    entry->commit();
    m_grid->setFocus();
}

void CellEditors::pressEscape(QWidget *editor)
{
    Entry *entry = entryOf(editor);
    if (entry && entry->escape)
        entry->escape();
    else
        m_grid->setFocus();
}

void CellEditors::open(QWidget *editor, const QString &text, int height, int left, int top, int width)
{
    Entry *entry = entryOf(editor);
    if (!entry)
        return;
    // The arguments come as height, left, top, width, while setTwipsGeometry takes left, top,
    // width, height.
    setTwipsGeometry(editor, left, top, width, height);
    entry->load(text);
    editor->raise();
    editor->show();
    editor->setFocus();
    if (entry->select)
        entry->select();
}

QWidget *CellEditors::openEditor() const
{
    // The first visible editor in registration order is taken as the open one.
    for (const Entry &entry : m_entries) {
        if (entry.editor->isVisible())
            return entry.editor;
    }
    return nullptr;
}

void CellEditors::commitOpen()
{
    QWidget *editor = openEditor();
    if (Entry *entry = editor ? entryOf(editor) : nullptr)
        entry->commit();
}

void relayoutGrid(Pavlane *grid)
{
    const QRect bounds = grid->geometry();
    // Hands the grid its own current bounds back in twips, height first, the order relayout takes.
    grid->relayout(pixelsToTwips(bounds.height()), pixelsToTwips(bounds.x()), pixelsToTwips(bounds.y()),
                   pixelsToTwips(bounds.width()));
}
