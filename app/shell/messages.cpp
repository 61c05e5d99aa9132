#include "messages.h"

#include <QFileDialog>

namespace {

class DialogAnswerer final : public MessageAnswerer
{
public:
    QMessageBox::StandardButton message(QWidget *parent, QMessageBox::Icon icon, const QString &title,
                                        const QString &text, QMessageBox::StandardButtons buttons) override
    {
        QMessageBox box(icon, title, text, buttons, parent);
        return static_cast<QMessageBox::StandardButton>(box.exec());
    }

    QString openFileName(QWidget *parent, const QString &caption, const QString &dir,
                         const QString &filter) override
    {
        return QFileDialog::getOpenFileName(parent, caption, dir, filter);
    }

    QString saveFileName(QWidget *parent, const QString &caption, const QString &dir,
                         const QString &filter) override
    {
        return QFileDialog::getSaveFileName(parent, caption, dir, filter);
    }
};

DialogAnswerer dialogs;
MessageAnswerer *current = &dialogs;

}

namespace Messages {

MessageAnswerer &answerer()
{
    return *current;
}

void setAnswerer(MessageAnswerer *answerer)
{
    current = answerer ? answerer : &dialogs;
}

void warning(QWidget *parent, const QString &text)
{
    answerer().message(parent, QMessageBox::Warning, appTitle(), text, QMessageBox::Ok);
}

void information(QWidget *parent, const QString &text)
{
    answerer().message(parent, QMessageBox::Information, appTitle(), text, QMessageBox::Ok);
}

void critical(QWidget *parent, const QString &text)
{
    answerer().message(parent, QMessageBox::Critical, appTitle(), text, QMessageBox::Ok);
}

bool askYesNo(QWidget *parent, const QString &text, QMessageBox::Icon icon)
{
    return answerer().message(parent, icon, appTitle(), text, QMessageBox::Yes | QMessageBox::No)
        == QMessageBox::Yes;
}

QString openFileName(QWidget *parent, const QString &caption, const QString &dir, const QString &filter)
{
    return answerer().openFileName(parent, caption, dir, filter);
}

QString saveFileName(QWidget *parent, const QString &caption, const QString &dir, const QString &filter)
{
    return answerer().saveFileName(parent, caption, dir, filter);
}

}
