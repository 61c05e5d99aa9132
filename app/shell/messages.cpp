#include "messages.h"

#include <QFileDialog>
#include <QGuiApplication>

namespace {

class DialogAnswerer final : public MessageAnswerer
{
public:
    QMessageBox::StandardButton message(QWidget *parent, QMessageBox::Icon icon, const QString &title,
                                        const QString &text, QMessageBox::StandardButtons buttons) override
    {
        QMessageBox box(icon, title, QString(), buttons, parent);
        // Texts carry names from outside (feed titles, file names): shown as typed, never as markup or links.
        box.setTextFormat(Qt::PlainText);
        box.setText(text);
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
        // The program asks its own question about an existing file; the dialog asks none.
        return QFileDialog::getSaveFileName(parent, caption, dir, filter, nullptr, QFileDialog::DontConfirmOverwrite);
    }
};

DialogAnswerer dialogs;
MessageAnswerer *current = &dialogs;

// Takes every override pointer away for its lifetime and gives the same number of hourglasses back.
class PointerPause
{
public:
    PointerPause()
    {
        while (QGuiApplication::overrideCursor()) {
            QGuiApplication::restoreOverrideCursor();
            ++m_count;
        }
    }
    ~PointerPause()
    {
        for (int i = 0; i < m_count; ++i)
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    }
    PointerPause(const PointerPause &) = delete;
    PointerPause &operator=(const PointerPause &) = delete;

private:
    int m_count = 0;
};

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

QMessageBox::StandardButton show(QWidget *parent, QMessageBox::Icon icon, const QString &title, const QString &text,
                                 QMessageBox::StandardButtons buttons)
{
    PointerPause pause;
    return answerer().message(parent, icon, title, text, buttons);
}

void warning(QWidget *parent, const QString &text)
{
    show(parent, QMessageBox::Warning, appTitle(), text, QMessageBox::Ok);
}

void information(QWidget *parent, const QString &text)
{
    show(parent, QMessageBox::Information, appTitle(), text, QMessageBox::Ok);
}

void critical(QWidget *parent, const QString &text)
{
    show(parent, QMessageBox::Critical, appTitle(), text, QMessageBox::Ok);
}

bool askYesNo(QWidget *parent, const QString &text, QMessageBox::Icon icon)
{
    return show(parent, icon, appTitle(), text, QMessageBox::Yes | QMessageBox::No)
        == QMessageBox::Yes;
}

QString openFileName(QWidget *parent, const QString &caption, const QString &dir, const QString &filter)
{
    PointerPause pause;
    return answerer().openFileName(parent, caption, dir, filter);
}

QString saveFileName(QWidget *parent, const QString &caption, const QString &dir, const QString &filter)
{
    PointerPause pause;
    return answerer().saveFileName(parent, caption, dir, filter);
}

}
