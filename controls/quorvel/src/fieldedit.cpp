#include "fieldedit.h"

#include <QApplication>
#include <QPainter>
#include <QProxyStyle>

namespace quorvel_detail {

namespace {

// The character drawn for each hidden character is a style hint, so it takes a style of its own.
class PasswordStyle : public QProxyStyle
{
public:
    explicit PasswordStyle(QChar mask) : QProxyStyle(QApplication::style()->name()), m_mask(mask) { }

    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        if (hint == SH_LineEdit_PasswordCharacter)
            return m_mask.unicode();
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }

private:
    QChar m_mask;
};

} // namespace

FieldEdit::FieldEdit(QWidget *parent) : KeyedLineEdit(parent) { }

// The password style is not owned by the widget; hand the widget back to the application's
// style before ours goes away.
FieldEdit::~FieldEdit()
{
    if (m_passwordStyle)
        setStyle(nullptr);
}

void FieldEdit::setLook(bool flat, bool border)
{
    m_flat = flat;
    m_border = border;
    // The flat border is drawn by paintEvent(); the text keeps clear of it.
    setFrame(border && !flat);
    const int margin = border && flat ? 1 : 0;
    setTextMargins(margin, margin, margin, margin);
    update();
}

void FieldEdit::setPasswordChar(const QString &passwordChar)
{
    m_passwordChar = passwordChar;
    if (passwordChar.isEmpty()) {
        setEchoMode(Normal);
        return;
    }
    auto style = std::make_unique<PasswordStyle>(passwordChar.at(0));
    setStyle(style.get());
    m_passwordStyle = std::move(style);
    setEchoMode(Password);
}

void FieldEdit::paintEvent(QPaintEvent *event)
{
    KeyedLineEdit::paintEvent(event);
    if (!m_flat || !m_border)
        return;
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

} // namespace quorvel_detail
