#pragma once

#include <QWidget>

class QLineEdit;
class QToolButton;

// Up and down arrows beside a number box: each click writes the box's number raised or lowered by one,
// kept within the given range. In the box the Up and Down keys step it the same way, Page Up and Page Down
// by ten.
class UpDownButtons : public QWidget
{
    Q_OBJECT

public:
    UpDownButtons(QLineEdit *buddy, int minimum, int maximum, QWidget *parent = nullptr);

    QToolButton *upButton() const { return m_up; }
    QToolButton *downButton() const { return m_down; }

    // The number after one step from the box's text; an empty box counts as the minimum.
    static int stepped(const QString &text, int step, int minimum, int maximum);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void step(int by);

    QLineEdit *m_buddy;
    int m_minimum;
    int m_maximum;
    QToolButton *m_up;
    QToolButton *m_down;
};
