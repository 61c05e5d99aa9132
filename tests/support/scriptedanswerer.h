#pragma once

#include "messages.h"

#include <QList>
#include <QQueue>

// Answers the program's message boxes and file dialogs from a script and records what was shown.
// Installed for the lifetime of the object; the real dialogs come back on destruction.
class ScriptedAnswerer final : public MessageAnswerer
{
public:
    struct Shown
    {
        QMessageBox::Icon icon;
        QString title;
        QString text;
        QMessageBox::StandardButtons buttons;
        bool waitPointer; // an hourglass was showing over the box
        QMessageBox::StandardButton defaultButton; // the one Enter presses; NoButton when the box chose
    };

    ScriptedAnswerer();
    ~ScriptedAnswerer() override;

    // Answers given in order; with none left a box gets its first button (Yes, or OK) and a dialog "".
    void queueButton(QMessageBox::StandardButton button) { m_buttons.enqueue(button); }
    void queueFileName(const QString &path) { m_files.enqueue(path); }

    const QList<Shown> &shown() const { return m_shown; }
    QString lastText() const { return m_shown.isEmpty() ? QString() : m_shown.constLast().text; }
    void clear() { m_shown.clear(); }
    // The folder the last file dialog was asked to open in.
    QString lastFolder() const { return m_lastFolder; }

    QMessageBox::StandardButton message(QWidget *parent, QMessageBox::Icon icon, const QString &title,
                                        const QString &text, QMessageBox::StandardButtons buttons,
                                        QMessageBox::StandardButton defaultButton) override;
    QString openFileName(QWidget *parent, const QString &caption, const QString &dir,
                         const QString &filter) override;
    QString saveFileName(QWidget *parent, const QString &caption, const QString &dir,
                         const QString &filter) override;

private:
    QQueue<QMessageBox::StandardButton> m_buttons;
    QQueue<QString> m_files;
    QList<Shown> m_shown;
    QString m_lastFolder;
};
