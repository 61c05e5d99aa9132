#pragma once

#include <QTimer>
#include <QWidget>
#include <functional>

// The tiny window the program always ends through: its first tick closes the catalogue and ends the
// process, after whatever handler showed it has returned.
class frmExit : public QWidget
{
    Q_OBJECT
public:
    explicit frmExit(std::function<void()> closeCatalogue, QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void tmrTimer_Timer();

    std::function<void()> m_closeCatalogue;
    QTimer m_timer;
};
