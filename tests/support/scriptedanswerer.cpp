/*
 * Installs itself as the Messages answerer for its lifetime and removes itself on destruction.
 * message records each box, including whether an override cursor was up, and then returns the next
 * queued button or a fallback. The file dialogs record the folder they were asked for and return
 * the next queued name, or an empty string when none is queued.
 */
#include "scriptedanswerer.h"

#include <QGuiApplication>

ScriptedAnswerer::ScriptedAnswerer()
{
    Messages::setAnswerer(this);
}

ScriptedAnswerer::~ScriptedAnswerer()
{
    Messages::setAnswerer(nullptr);
}

QMessageBox::StandardButton ScriptedAnswerer::message(QWidget *, QMessageBox::Icon icon, const QString &title,
                                                      const QString &text, QMessageBox::StandardButtons buttons,
                                                      QMessageBox::StandardButton defaultButton)
{
    m_shown.append({icon, title, text, buttons, QGuiApplication::overrideCursor() != nullptr, defaultButton});
    if (!m_buttons.isEmpty())
        return m_buttons.dequeue();
    // Yes wins whenever it is offered, even when OK is offered as well.
    return buttons.testFlag(QMessageBox::Yes) ? QMessageBox::Yes : QMessageBox::Ok;
}

QString ScriptedAnswerer::openFileName(QWidget *, const QString &, const QString &dir, const QString &)
{
    m_lastFolder = dir;
    return m_files.isEmpty() ? QString() : m_files.dequeue();
}

QString ScriptedAnswerer::saveFileName(QWidget *, const QString &, const QString &dir, const QString &)
{
    m_lastFolder = dir;
    return m_files.isEmpty() ? QString() : m_files.dequeue();
}
