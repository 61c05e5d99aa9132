#pragma once

#include <QLineEdit>

namespace brannic_detail {

class LengthLimit;

// The control's text box. It hands every key to the host before acting on it and limits typing
// (not text set by program) to a length.
//
// The key handling matches the link field library's text box; each control library stands
// alone, so each carries its own copy.
class FieldEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit FieldEdit(QWidget *parent);

    int lengthLimit() const;
    void setLengthLimit(int limit);

Q_SIGNALS:
    void keyDown(int &keyCode, int &shift);
    void keyUp(int &keyCode, int &shift);
    void keyPress(int &keyAscii);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;

private:
    LengthLimit *m_limit = nullptr;
};

} // namespace brannic_detail
