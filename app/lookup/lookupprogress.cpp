#include "lookupprogress.h"

#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A title of 255 characters would make a box wider than the screen; its ends say which title it is.
QString shortened(const QString &title)
{
    constexpr qsizetype kLongest = 60;
    if (title.size() <= kLongest)
        return title;
    return title.left(kLongest - 20) + QStringLiteral("...") + title.right(17);
}

QString progressText(const QString &serviceName, LookupProgress::Step step, const QString &title)
{
    const QString doing = step == LookupProgress::Step::Searching ? QStringLiteral("Searching for matching titles.")
                                                                  : QStringLiteral("Reading the title's details.");
    return QStringLiteral("Looking up '") + shortened(title) + QStringLiteral("' on ") + serviceName
        + QStringLiteral("...\n") + doing;
}

}

LookupProgress::LookupProgress(QWidget *owner, const QString &serviceName, Step step, const QString &title)
    : m_owner(owner), m_text(progressText(serviceName, step, title))
{
    m_wait.emplace();
    m_delay.setSingleShot(true);
    connect(&m_delay, &QTimer::timeout, this, &LookupProgress::showNow);
    m_delay.start(kShowAfterMs);
    // Before the box shows, Escape in the waiting window (disabled, so none of its controls takes the key)
    // cancels as well.
    qApp->installEventFilter(this);
}

bool LookupProgress::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent *>(event)->key() != Qt::Key_Escape
        || static_cast<QKeyEvent *>(event)->modifiers() != Qt::NoModifier || !m_owner || m_box)
        return false;
    const auto *widget = qobject_cast<const QWidget *>(watched);
    if (!widget || widget->window() != m_owner->window())
        return false;
    // Told from the event loop: whoever listens may end this wait, and this object with it.
    QTimer::singleShot(0, this, [this] { Q_EMIT cancelled(); });
    return true;
}

LookupProgress::~LookupProgress()
{
    // The box may be the one whose Cancel ends the wait, still inside its own click.
    if (m_box) {
        m_box->disconnect(this);
        // A box closed by its own Cancel or Escape is hidden already, and no window is active then.
        const QWidget *active = QApplication::activeWindow();
        const bool hadFocus = m_box->isVisible() ? active == m_box : active == nullptr;
        m_box->hide();
        m_box->deleteLater();
        // The keys go back to the window that waited (Escape there closes it, say), not to nowhere; asked once
        // the box is gone, as a window system without a window manager would give the focus to none.
        if (hadFocus && m_owner) {
            QWidget *window = m_owner->window();
            QTimer::singleShot(0, window, [window] {
                // Unless a window opened meanwhile (the results, a message) and has the keys, or will.
                const QWidget *modal = QApplication::activeModalWidget();
                if (!QApplication::activeWindow() && (!modal || modal == window))
                    window->activateWindow();
            });
        }
    }
}

void LookupProgress::showNow()
{
    m_delay.stop();
    if (m_box || !m_owner)
        return;
    qApp->removeEventFilter(this); // the box takes Escape from here on
    buildBox();
    // The box says the program is busy; its Cancel button must not look busy as well.
    m_wait.reset();
    m_box->show();
    m_box->raise();
    m_box->activateWindow();
}

void LookupProgress::buildBox()
{
    auto *box = new QDialog(m_owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    m_box = box;
    // Named apart from the "frm" windows: a passing box opens over the window that waits, never at a remembered place.
    box->setObjectName(QStringLiteral("prgLookup"));
    box->setWindowTitle(QStringLiteral("Title Look-up"));
    // The waiting window is disabled; its box is not.
    box->setEnabled(true);

    auto *label = new QLabel(m_text, box);
    label->setObjectName(QStringLiteral("lblProgress"));
    label->setTextFormat(Qt::PlainText);
    label->setMinimumWidth(label->fontMetrics().averageCharWidth() * 50);
    auto *bar = new QProgressBar(box);
    bar->setObjectName(QStringLiteral("barWaiting"));
    bar->setRange(0, 0); // no measure of how far a service has got: it only moves
    bar->setTextVisible(false);
    bar->setAccessibleName(QStringLiteral("Waiting"));
    auto *cancel = new QPushButton(QStringLiteral("&Cancel"), box);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    cancel->setDefault(true);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(box);
    layout->addWidget(label);
    layout->addWidget(bar);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(cancel, &QPushButton::clicked, box, &QDialog::reject);
    // Escape and the title-bar button reject the box as Cancel does.
    connect(box, &QDialog::rejected, this, &LookupProgress::cancelled);
    cancel->setFocus();
}
