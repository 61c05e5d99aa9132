#pragma once

#include "waitcursor.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <optional>

class QDialog;
class QWidget;

// What a look-up waits for, while it waits: the hourglass at first and, once the wait is long enough to
// notice, a small box over the waiting window that names the title, the service and the step, with Cancel.
// Escape (in the box, or in the waiting window before the box shows), Cancel or closing the box raise
// cancelled(); the one who started the look-up stops its service.
// The box lives while this object does (its owner holds it, not the window); nothing of it outlives the wait.
class LookupProgress : public QObject
{
    Q_OBJECT

public:
    enum class Step { Searching, ReadingDetails };
    static constexpr int kShowAfterMs = 300;

    // owner: the window that waits, disabled meanwhile by whoever started the look-up; the box is its child.
    LookupProgress(QWidget *owner, const QString &serviceName, Step step, const QString &title);
    ~LookupProgress() override;

    bool eventFilter(QObject *watched, QEvent *event) override;

Q_SIGNALS:
    void cancelled();

private:
    void showNow();
    void buildBox();

    QPointer<QWidget> m_owner;
    QString m_text;
    std::optional<WaitCursor> m_wait;
    QTimer m_delay;
    QPointer<QDialog> m_box;
};
