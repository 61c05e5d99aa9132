#pragma once

#include <QMessageBox>
#include <QString>

class QWidget;

// Every message box and file dialog of the program goes through one answerer, so tests can
// script the answers and record what the user would have seen.
class MessageAnswerer
{
public:
    virtual ~MessageAnswerer() = default;

    // `defaultButton` is the one Enter presses; NoButton leaves the choice to the box.
    virtual QMessageBox::StandardButton message(QWidget *parent, QMessageBox::Icon icon,
                                                const QString &title, const QString &text,
                                                QMessageBox::StandardButtons buttons,
                                                QMessageBox::StandardButton defaultButton) = 0;
    // An empty result means the user cancelled.
    virtual QString openFileName(QWidget *parent, const QString &caption, const QString &dir,
                                 const QString &filter) = 0;
    virtual QString saveFileName(QWidget *parent, const QString &caption, const QString &dir,
                                 const QString &filter) = 0;
};

namespace Messages {

// The program's title, shown as the title of its message boxes.
inline QString appTitle() { return QStringLiteral("Kanvoro List"); }

MessageAnswerer &answerer();
// Puts another answerer in place (tests), not owned; nullptr puts the real dialogs back.
void setAnswerer(MessageAnswerer *answerer);

// Every box goes through here: the hourglass, if any, is put away while the box waits for the user.
// `defaultButton` is the one Enter presses; a question whose Yes erases something makes it No.
QMessageBox::StandardButton show(QWidget *parent, QMessageBox::Icon icon, const QString &title, const QString &text,
                                 QMessageBox::StandardButtons buttons,
                                 QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);

void warning(QWidget *parent, const QString &text);
void information(QWidget *parent, const QString &text);
void critical(QWidget *parent, const QString &text);
// A Yes/No question with the warning icon, as the program asks its questions.
bool askYesNo(QWidget *parent, const QString &text, QMessageBox::Icon icon = QMessageBox::Warning,
              QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);

QString openFileName(QWidget *parent, const QString &caption, const QString &dir, const QString &filter);
QString saveFileName(QWidget *parent, const QString &caption, const QString &dir, const QString &filter);

}
