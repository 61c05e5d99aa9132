#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

// The line under the main list while anything hides titles: how many are shown and what hides the rest, with Clear.
class FilterLine : public QWidget
{
    Q_OBJECT
public:
    explicit FilterLine(QWidget *parent);

    void setLine(const QString &line);
    QString line() const { return m_line; }
    QPushButton *clearButton() const { return m_clear; }

Q_SIGNALS:
    void clearClicked();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void showLine();

    QLabel *m_label;
    QPushButton *m_clear;
    QString m_line;
};
