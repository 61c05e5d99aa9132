#pragma once

#include "quorvel_export.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <QWidget>

#include <functional>

namespace quorvel_detail {
class FieldEdit;
class ImageToolBar;
}

// A one-line link field: a text box holding a web or e-mail address, with a toolbar button at its
// right end. The button only raises webClick() or emailClick(); opening the link is openLink(),
// which the host calls when it wants the link opened.
//
// Key signals carry their arguments by reference: a handler connected directly (the default for
// a host on the same thread) may change them, and the text box acts on what the handler leaves.
// keyAscii 0 drops the character, keyCode 0 cancels the key. Key codes are Windows virtual-key
// codes (13 Enter, 27 Escape), shift is a mask: 1 Shift, 2 Ctrl, 4 Alt.
//
// Setters reject values the text box cannot hold (a negative length, an unknown alignment) by
// throwing std::invalid_argument; the property keeps its previous value.
class QUORVEL_EXPORT Quorvel : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(ALIGNTYPE Alignment READ alignment WRITE setAlignment)
    Q_PROPERTY(APPEARTYPE Appearance READ appearance WRITE setAppearance)
    Q_PROPERTY(QColor BackColor READ backColor WRITE setBackColor)
    Q_PROPERTY(BORDERTYPE BorderStyle READ borderStyle WRITE setBorderStyle)
    Q_PROPERTY(bool Enabled READ ownEnabled WRITE setEnabled)
    Q_PROPERTY(QFont Font READ font WRITE setFont)
    Q_PROPERTY(QColor ForeColor READ foreColor WRITE setForeColor)
    Q_PROPERTY(bool Locked READ isLocked WRITE setLocked)
    Q_PROPERTY(int MaxLength READ maxLength WRITE setMaxLength)
    Q_PROPERTY(QString PasswordChar READ passwordChar WRITE setPasswordChar)
    Q_PROPERTY(int SelLength READ selLength WRITE setSelLength DESIGNABLE false)
    Q_PROPERTY(int SelStart READ selStart WRITE setSelStart DESIGNABLE false)
    Q_PROPERTY(QString SelText READ selText WRITE setSelText DESIGNABLE false)
    Q_PROPERTY(QString Text READ text WRITE setText)
    Q_PROPERTY(LINKTYPE HyperlinkType READ hyperlinkType WRITE setHyperlinkType)

public:
    // The fixed underlying type lets a host store and pass on values outside the list, which
    // the control then ignores where it says so.
    enum LINKTYPE : int { LINK_WEB = 0, LINK_EMAIL = 1 };
    Q_ENUM(LINKTYPE)
    enum ALIGNTYPE : int { ALIGNMENT_LEFT = 0, ALIGNMENT_RIGHT = 1, ALIGNMENT_CENTER = 2 };
    Q_ENUM(ALIGNTYPE)
    // The 3D member's spelling is kept: saved forms and hosts use it.
    enum APPEARTYPE : int { APPEARANCE_FLAT = 0, APPERANCE_3D = 1 };
    Q_ENUM(APPEARTYPE)
    enum BORDERTYPE : int { BORDER_NONE = 0, BORDER_FIXEDSINGLE = 1 };
    Q_ENUM(BORDERTYPE)

    // Saved settings: property name and value, in the order the properties are declared.
    using PropertyList = QList<QPair<QString, QVariant>>;
    // Hands a link to the desktop. Its result is not acted on: a link that cannot be opened
    // is silently left alone.
    using LinkOpener = std::function<bool(const QString &link)>;

    explicit Quorvel(QWidget *parent = nullptr);
    ~Quorvel() override;

    ALIGNTYPE alignment() const;
    void setAlignment(ALIGNTYPE alignment);
    APPEARTYPE appearance() const;
    void setAppearance(APPEARTYPE appearance);
    // An invalid colour stands for the system's window background, which is the default.
    QColor backColor() const;
    void setBackColor(const QColor &colour);
    BORDERTYPE borderStyle() const;
    void setBorderStyle(BORDERTYPE style);
    // Font and Enabled are QWidget's own font() and setEnabled(): the text box follows them.
    // An invalid colour stands for the system's window text colour, which is the default.
    QColor foreColor() const;
    void setForeColor(const QColor &colour);
    bool isLocked() const;
    void setLocked(bool locked);
    // Limits typing only; 0 means no limit. Text set by program is never cut.
    int maxLength() const;
    void setMaxLength(int maxLength);
    QString passwordChar() const;
    void setPasswordChar(const QString &passwordChar);
    int selLength() const;
    void setSelLength(int length);
    int selStart() const;
    void setSelStart(int start);
    QString selText() const;
    void setSelText(const QString &text);
    QString text() const;
    void setText(const QString &text);
    LINKTYPE hyperlinkType() const;
    void setHyperlinkType(LINKTYPE type);

    // Hands the text to the desktop as a link of the current type: unchanged for a web link,
    // after "mailto:" for an e-mail link. Does nothing for empty text or an unknown type.
    void openLink();

    // Replaces the function openLink() hands links to; an empty function restores the
    // desktop's default handler.
    static void setLinkOpener(LinkOpener opener);

    // Reads every property from the bag, a missing key giving the property its default.
    void readProperties(const QVariantMap &bag);
    // Writes the properties whose values differ from their defaults, in declared order.
    PropertyList writeProperties() const;

    QSize sizeHint() const override;

Q_SIGNALS:
    void keyDown(int &keyCode, int &shift);
    void keyUp(int &keyCode, int &shift);
    void webClick();
    void emailClick();
    void change();
    void keyPress(int &keyAscii);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    bool ownEnabled() const;
    void layoutChildren();
    void applyColours();
    void buttonClicked(const QString &key);
    void pressButtonByKey(int &keyCode, int &shift);

    quorvel_detail::FieldEdit *m_field = nullptr;
    quorvel_detail::ImageToolBar *m_toolBar = nullptr;
    LINKTYPE m_linkType = LINK_WEB;
    QColor m_backColor;
    QColor m_foreColor;
};
