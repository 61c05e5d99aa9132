#pragma once

#include "keyedlineedit.h"

#include <QString>

#include <memory>

class QProxyStyle;

namespace quorvel_detail {

// The control's text box: the controls' key-forwarding text box, with the flat single border the
// platform's line edit has no setting for and a chosen password character.
class FieldEdit : public controlparts::KeyedLineEdit
{
    Q_OBJECT

public:
    explicit FieldEdit(QWidget *parent);
    ~FieldEdit() override;

    bool isFlat() const { return m_flat; }
    bool hasBorder() const { return m_border; }
    void setLook(bool flat, bool border);

    QString passwordChar() const { return m_passwordChar; }
    void setPasswordChar(const QString &passwordChar);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_flat = false;
    bool m_border = true;
    QString m_passwordChar;
    std::unique_ptr<QProxyStyle> m_passwordStyle;
};

} // namespace quorvel_detail
