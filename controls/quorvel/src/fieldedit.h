#pragma once

#include <QLineEdit>
#include <QString>

#include <memory>

class QProxyStyle;

namespace quorvel_detail {

class LengthLimit;

// The control's text box. It hands every key to the host before acting on it, limits typing
// (not text set by program) to a length, and draws the flat single border the platform's line
// edit has no setting for.
class FieldEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit FieldEdit(QWidget *parent);
    ~FieldEdit() override;

    int lengthLimit() const;
    void setLengthLimit(int limit);

    bool isFlat() const { return m_flat; }
    bool hasBorder() const { return m_border; }
    void setLook(bool flat, bool border);

    QString passwordChar() const { return m_passwordChar; }
    void setPasswordChar(const QString &passwordChar);

Q_SIGNALS:
    void keyDown(int &keyCode, int &shift);
    void keyUp(int &keyCode, int &shift);
    void keyPress(int &keyAscii);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    LengthLimit *m_limit = nullptr;
    bool m_flat = false;
    bool m_border = true;
    QString m_passwordChar;
    std::unique_ptr<QProxyStyle> m_passwordStyle;
};

} // namespace quorvel_detail
