#pragma once

#include <QTimer>
#include <QWidget>
#include <functional>

// The start-up picture window. Its timer runs the catalogue load exactly once, even when the load
// opens message boxes that keep the event loop turning.
class frmSplash : public QWidget
{
    Q_OBJECT
public:
    explicit frmSplash(std::function<void()> load, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void tmrSplash_Timer();

    std::function<void()> m_load;
    QTimer m_timer;
    bool m_loaded = false;
};
