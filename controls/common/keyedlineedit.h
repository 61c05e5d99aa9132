#pragma once

#include <QLineEdit>

namespace controlparts {

class LengthLimit;

// The text box of the controls. It hands every key to the host before acting on it and limits typing
// (not text set by program) to a length. Each control library links its own copy, so neither
// depends on the other at run time.
class KeyedLineEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit KeyedLineEdit(QWidget *parent);

    int lengthLimit() const;
    void setLengthLimit(int limit);

Q_SIGNALS:
    void keyDown(int &keyCode, int &shift);
    void keyUp(int &keyCode, int &shift);
    void keyPress(int &keyAscii);

protected:
    // Shown, the box takes the name of the control it serves (its own, or its label's), so a screen reader
    // announces "Title" rather than an unnamed text.
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;

private:
    LengthLimit *m_limit = nullptr;
};

} // namespace controlparts
