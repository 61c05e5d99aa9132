#include "messages.h"

#include "appglobals.h"
#include "failure.h"
#include "windowplaces.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QScreen>

namespace {

// A box with no window of its own opens over the window the user is in, not in the middle of the screen. It is
// only placed there, never parented: that window may close while the box waits. The place is taken once the box
// has sized itself to its text, just before it appears.
class ReportBox final : public QMessageBox
{
public:
    ReportBox(Icon icon, const QString &title, StandardButtons buttons, QWidget *parent)
        : QMessageBox(icon, title, QString(), buttons, parent)
    {
    }

protected:
    void showEvent(QShowEvent *event) override
    {
        QMessageBox::showEvent(event);
        const QWidget *active = QApplication::activeWindow();
        if (parentWidget() || !active || active == this || !active->isVisible())
            return;
        const QScreen *screen = active->screen();
        move(centredOver(active->frameGeometry(), frameGeometry().size(),
                         screen ? screen->availableGeometry() : active->frameGeometry()));
    }
};

class DialogAnswerer final : public MessageAnswerer
{
public:
    QMessageBox::StandardButton message(QWidget *parent, QMessageBox::Icon icon, const QString &title,
                                        const QString &text, QMessageBox::StandardButtons buttons,
                                        QMessageBox::StandardButton defaultButton) override
    {
        ReportBox box(icon, title, buttons, parent);
        if (defaultButton != QMessageBox::NoButton)
            box.setDefaultButton(defaultButton);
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

// A file dialog opens in the folder last used for its kind of file (the extension of its filter's first pattern),
// kept in the settings file's [FOLDERS] section so the next run starts there too.
const QString kFolders = QStringLiteral("FOLDERS");

QString fileKind(const QString &filter)
{
    static const QRegularExpression pattern(QStringLiteral("\\*\\.(\\w+)"));
    const QRegularExpressionMatch match = pattern.match(filter);
    return match.hasMatch() ? match.captured(1).toLower() : QStringLiteral("files");
}

QString startFolder(const QString &dir, const QString &filter)
{
    if (!dir.isEmpty() || Settings.file().isEmpty())
        return dir;
    const QString folder = Settings.readValue(kFolders, fileKind(filter));
    return QFileInfo(folder).isDir() ? folder : QString();
}

void rememberFolder(const QString &chosen, const QString &filter)
{
    if (chosen.isEmpty() || Settings.file().isEmpty())
        return;
    try {
        Settings.writeValue(kFolders, fileKind(filter), QFileInfo(chosen).absolutePath());
    } catch (const Failure &) {
        // Remembering the folder is a convenience: a folder name the settings file cannot hold, or a settings file
        // that cannot be written, must not keep the chosen file from being opened or written.
    }
}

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
                                 QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton)
{
    PointerPause pause;
    return answerer().message(parent, icon, title, text, buttons, defaultButton);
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

bool askYesNo(QWidget *parent, const QString &text, QMessageBox::Icon icon, QMessageBox::StandardButton defaultButton)
{
    return show(parent, icon, appTitle(), text, QMessageBox::Yes | QMessageBox::No, defaultButton)
        == QMessageBox::Yes;
}

QString openFileName(QWidget *parent, const QString &caption, const QString &dir, const QString &filter)
{
    PointerPause pause;
    const QString chosen = answerer().openFileName(parent, caption, startFolder(dir, filter), filter);
    rememberFolder(chosen, filter);
    return chosen;
}

QString saveFileName(QWidget *parent, const QString &caption, const QString &dir, const QString &filter)
{
    PointerPause pause;
    const QString chosen = answerer().saveFileName(parent, caption, startFolder(dir, filter), filter);
    rememberFolder(chosen, filter);
    return chosen;
}

}
