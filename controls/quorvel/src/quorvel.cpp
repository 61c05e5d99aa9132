/*
 * Puts a key-forwarding text box and a two-button image toolbar side by side in one widget, and
 * exposes the text box's state as the control's properties. Setters check the value first. Most of
 * them write straight into the text box; the colours and link type are kept as members, and
 * getters mostly read back from the text box. A key-down reaches the host first and then
 * pressButtonByKey(), which turns F3 or Ctrl+Enter into a click of the shown button; that click
 * refocuses the text box and becomes webClick() or emailClick(). layoutChildren() runs on
 * construction, on resize and on a link-type change.
 */
#include "quorvel.h"

#include "fieldedit.h"
#include "imagetoolbar.h"
#include "linkimages.h"
#include "virtualkeys.h"

#include <QDesktopServices>
#include <QResizeEvent>
#include <QToolButton>
#include <QUrl>

#include <stdexcept>

using namespace Qt::StringLiterals;
using quorvel_detail::FieldEdit;
using quorvel_detail::ImageList;
using quorvel_detail::ImageToolBar;

namespace {

// Sizes are given in twips; at 96 DPI fifteen twips make one pixel, and Qt scales pixels for
// denser screens.
constexpr int kTwipsPerPixel = 15;
// 345 / 15 = 23 and 315 / 15 = 21 pixels for one toolbar button; the gap is 15 / 15 = 1 pixel.
constexpr int kToolBarWidth = 345 / kTwipsPerPixel;
constexpr int kToolBarHeight = 315 / kTwipsPerPixel;
constexpr int kToolBarGap = 15 / kTwipsPerPixel;
// 2790 / 15 = 186 by 375 / 15 = 25 pixels, both the starting size and the size hint.
constexpr QSize kNewControlSize(2790 / kTwipsPerPixel, 375 / kTwipsPerPixel);

const QString kWebKey = u"Web"_s;
const QString kEmailKey = u"Email"_s;
// The keys that press the shown button from the text box, named in the button's tooltip.
const QString kButtonKeyName = u"F3 or Ctrl+Enter"_s;

// Every setter calls this before changing anything, so a rejected value leaves the property as it
// was.
[[noreturn]] void rejectValue()
{
    throw std::invalid_argument("Invalid property value");
}

// A function-local static: one opener per process, shared by every control and empty until
// setLinkOpener() fills it.
Quorvel::LinkOpener &linkOpener()
{
    static Quorvel::LinkOpener opener;
    return opener;
}

bool openWithDesktop(const QString &link)
{
    return QDesktopServices::openUrl(QUrl(link));
}

} // namespace

Quorvel::Quorvel(QWidget *parent) : QWidget(parent)
{
    m_field = new FieldEdit(this);
    m_field->setObjectName(u"txtField"_s);
    // The text box stays at the left edge; layoutChildren() only resizes it and places the toolbar
    // after it.
    m_field->move(0, 0);

    // Owned by the control while the toolbar keeps only a pointer; images are added in the order
    // that the addButton() calls below refer to as 0 and 1.
    auto *images = new ImageList(QSize(15, 15), QColor(0xC0, 0xC0, 0xC0), this);
    images->setObjectName(u"imlHyperlink"_s);
    images->add(quorvel_detail::globeImage());
    images->add(quorvel_detail::envelopeImage());

    m_toolBar = new ImageToolBar(images, QSize(kToolBarWidth, kToolBarHeight), this);
    m_toolBar->setObjectName(u"tbrHyperlink"_s);
    // Only the toolbar's x changes later, in layoutChildren(); its size stays that of one button.
    m_toolBar->setGeometry(0, 0, kToolBarWidth, kToolBarHeight);
    m_toolBar->addButton(kWebKey, u"Open web link"_s, 0, kButtonKeyName);
    m_toolBar->addButton(kEmailKey, u"Open e-mail link"_s, 1, kButtonKeyName);
    connect(m_toolBar, &ImageToolBar::buttonClick, this, &Quorvel::buttonClicked);

    connect(m_field, &FieldEdit::keyDown, this, &Quorvel::keyDown);
    // Connected after the host's key-down, so a host that cancels the key keeps it from pressing the button.
    connect(m_field, &FieldEdit::keyDown, this, &Quorvel::pressButtonByKey);
    connect(m_field, &FieldEdit::keyUp, this, &Quorvel::keyUp);
    connect(m_field, &FieldEdit::keyPress, this, &Quorvel::keyPress);
    // textChanged also fires for text set by program, so setText() and setSelText() raise change()
    // just as typing does.
    connect(m_field, &QLineEdit::textChanged, this, &Quorvel::change);

    // Focus given to the control goes on to the text box.
    setFocusPolicy(Qt::StrongFocus);
    setFocusProxy(m_field);

    resize(kNewControlSize);
    layoutChildren();
}

Quorvel::~Quorvel() = default;

Quorvel::ALIGNTYPE Quorvel::alignment() const
{
    // Only the horizontal bits count, so AlignRight | AlignVCenter reads as ALIGNMENT_RIGHT.
    const Qt::Alignment horizontal = m_field->alignment() & Qt::AlignHorizontal_Mask;
    if (horizontal & Qt::AlignRight)
        return ALIGNMENT_RIGHT;
    if (horizontal & Qt::AlignHCenter)
        return ALIGNMENT_CENTER;
    return ALIGNMENT_LEFT;
}

void Quorvel::setAlignment(ALIGNTYPE alignment)
{
    Qt::Alignment horizontal;
    switch (alignment) {
    case ALIGNMENT_LEFT: horizontal = Qt::AlignLeft; break;
    case ALIGNMENT_RIGHT: horizontal = Qt::AlignRight; break;
    case ALIGNMENT_CENTER: horizontal = Qt::AlignHCenter; break;
    default: rejectValue();
    }
    // Vertical centring is always added, so the text stays at mid-height in a box taller than a
    // line.
    m_field->setAlignment(horizontal | Qt::AlignVCenter);
}

Quorvel::APPEARTYPE Quorvel::appearance() const
{
    return m_field->isFlat() ? APPEARANCE_FLAT : APPERANCE_3D;
}

void Quorvel::setAppearance(APPEARTYPE appearance)
{
    if (appearance != APPEARANCE_FLAT && appearance != APPERANCE_3D)
        rejectValue();
    // setLook() takes both flags, so the current border is read back and passed on unchanged;
    // setBorderStyle() does the same with the flat flag.
    m_field->setLook(appearance == APPEARANCE_FLAT, m_field->hasBorder());
}

QColor Quorvel::backColor() const
{
    // Reads the palette, so with no colour set it returns the inherited Base colour, never an
    // invalid one; writeProperties() therefore tests m_backColor instead.
    return m_field->palette().color(QPalette::Base);
}

void Quorvel::setBackColor(const QColor &colour)
{
    m_backColor = colour;
    applyColours();
}

Quorvel::BORDERTYPE Quorvel::borderStyle() const
{
    return m_field->hasBorder() ? BORDER_FIXEDSINGLE : BORDER_NONE;
}

void Quorvel::setBorderStyle(BORDERTYPE style)
{
    if (style != BORDER_NONE && style != BORDER_FIXEDSINGLE)
        rejectValue();
    m_field->setLook(m_field->isFlat(), style == BORDER_FIXEDSINGLE);
}

QColor Quorvel::foreColor() const
{
    return m_field->palette().color(QPalette::Text);
}

void Quorvel::setForeColor(const QColor &colour)
{
    m_foreColor = colour;
    applyColours();
}

bool Quorvel::isLocked() const
{
    return m_field->isReadOnly();
}

void Quorvel::setLocked(bool locked)
{
    m_field->setReadOnly(locked);
}

int Quorvel::maxLength() const
{
    return m_field->lengthLimit();
}

void Quorvel::setMaxLength(int maxLength)
{
    // 0 is allowed and means no limit; only negative values are rejected.
    if (maxLength < 0)
        rejectValue();
    m_field->setLengthLimit(maxLength);
}

QString Quorvel::passwordChar() const
{
    return m_field->passwordChar();
}

void Quorvel::setPasswordChar(const QString &passwordChar)
{
    m_field->setPasswordChar(passwordChar);
}

int Quorvel::selLength() const
{
    // Counted from the selected text, so with no selection this is 0.
    return int(m_field->selectedText().size());
}

void Quorvel::setSelLength(int length)
{
    if (length < 0)
        rejectValue();
    const int start = selStart();
    // The start is kept and the length is cut at the end of the text: in "hello" with the cursor
    // at 3, a length of 10 selects 2 characters.
    m_field->setSelection(start, qMin(length, int(m_field->text().size()) - start));
}

int Quorvel::selStart() const
{
    // With no selection the cursor stands in, so setting SelLength selects from the cursor.
    return m_field->hasSelectedText() ? m_field->selectionStart() : m_field->cursorPosition();
}

void Quorvel::setSelStart(int start)
{
    if (start < 0)
        rejectValue();
    // Clamped to the text length: start 10 in "hello" puts the cursor at 5.
    m_field->setCursorPosition(qMin(start, int(m_field->text().size())));
}

QString Quorvel::selText() const
{
    return m_field->selectedText();
}

void Quorvel::setSelText(const QString &text)
{
    // Replaced by hand: the line edit's own insert() would apply the typing limit.
    const int start = selStart();
    QString whole = m_field->text();
    // In "hello" with "ell" selected, text "a" gives "hao" with the cursor at 1 + 1 = 2. With no
    // selection the text is inserted at the cursor.
    whole.replace(start, selLength(), text);
    m_field->setText(whole);
    m_field->setCursorPosition(start + int(text.size()));
}

QString Quorvel::text() const
{
    return m_field->text();
}

void Quorvel::setText(const QString &text)
{
    m_field->setText(text);
    // Text put in by program shows from its start, not scrolled to its end.
    m_field->setCursorPosition(0);
}

Quorvel::LINKTYPE Quorvel::hyperlinkType() const
{
    return m_linkType;
}

void Quorvel::setHyperlinkType(LINKTYPE type)
{
    // Any value is stored, even one outside the list; layoutChildren() then leaves the buttons as
    // they were, and openLink() does nothing.
    m_linkType = type;
    layoutChildren();
}

void Quorvel::openLink()
{
    const QString text = m_field->text();
    if (text.isEmpty())
        return;
    QString link;
    switch (m_linkType) {
    case LINK_WEB: link = text; break;
    case LINK_EMAIL: link = u"mailto:"_s + text; break;
    default: return;
    }
    // An opener set by setLinkOpener() takes the place of QDesktopServices for every control.
    const LinkOpener &opener = linkOpener();
    if (opener)
        opener(link);
    else
        openWithDesktop(link);
}

void Quorvel::setLinkOpener(LinkOpener opener)
{
    linkOpener() = std::move(opener);
}

void Quorvel::readProperties(const QVariantMap &bag)
{
    // A missing key gives the fallback; a present key of the wrong type converts as QVariant
    // allows, for example to 0 or false.
    const auto value = [&bag](const QString &key, const QVariant &fallback) { return bag.value(key, fallback); };

    // A bad saved value throws from its setter, leaving every property after it unread and the
    // ones before it already applied.
    setAlignment(ALIGNTYPE(value(u"Alignment"_s, ALIGNMENT_LEFT).toInt()));
    setAppearance(APPEARTYPE(value(u"Appearance"_s, APPERANCE_3D).toInt()));
    setBackColor(value(u"BackColor"_s, QColor()).value<QColor>());
    setBorderStyle(BORDERTYPE(value(u"BorderStyle"_s, BORDER_FIXEDSINGLE).toInt()));
    setEnabled(value(u"Enabled"_s, true).toBool());
    // A font with nothing set follows the container's font.
    setFont(value(u"Font"_s, QFont()).value<QFont>());
    setForeColor(value(u"ForeColor"_s, QColor()).value<QColor>());
    setLocked(value(u"Locked"_s, false).toBool());
    setMaxLength(value(u"MaxLength"_s, 0).toInt());
    setPasswordChar(value(u"PasswordChar"_s, QString()).toString());
    // setSelLength() keeps the current start, then setSelStart() places the cursor, and
    // setSelText() replaces whatever that leaves selected.
    setSelLength(value(u"SelLength"_s, 0).toInt());
    setSelStart(value(u"SelStart"_s, 0).toInt());
    setSelText(value(u"SelText"_s, QString()).toString());
    // After the selection, so the saved text is what the text box finally holds.
    setText(value(u"Text"_s, QString()).toString());
    // Cast without a check: an unknown saved type is kept as it stands.
    setHyperlinkType(LINKTYPE(value(u"HyperlinkType"_s, LINK_WEB).toInt()));
}

Quorvel::PropertyList Quorvel::writeProperties() const
{
    PropertyList bag;
    const auto write = [&bag](const QString &key, const QVariant &value, bool isDefault) {
        if (!isDefault)
            bag.append({key, value});
    };

    write(u"Alignment"_s, int(alignment()), alignment() == ALIGNMENT_LEFT);
    write(u"Appearance"_s, int(appearance()), appearance() == APPERANCE_3D);
    write(u"BackColor"_s, m_backColor, !m_backColor.isValid());
    write(u"BorderStyle"_s, int(borderStyle()), borderStyle() == BORDER_FIXEDSINGLE);
    // Saved only when false, taken from the control's own flag rather than from isEnabled().
    write(u"Enabled"_s, ownEnabled(), ownEnabled());
    // Only a font set on the control itself marks WA_SetFont; a font inherited from the container
    // is never saved.
    write(u"Font"_s, font(), !testAttribute(Qt::WA_SetFont));
    write(u"ForeColor"_s, m_foreColor, !m_foreColor.isValid());
    write(u"Locked"_s, isLocked(), !isLocked());
    write(u"MaxLength"_s, maxLength(), maxLength() == 0);
    write(u"PasswordChar"_s, passwordChar(), passwordChar().isEmpty());
    write(u"SelLength"_s, selLength(), selLength() == 0);
    // With nothing selected this saves the cursor position.
    write(u"SelStart"_s, selStart(), selStart() == 0);
    write(u"SelText"_s, selText(), selText().isEmpty());
    write(u"Text"_s, text(), text().isEmpty());
    write(u"HyperlinkType"_s, int(m_linkType), m_linkType == LINK_WEB);
    return bag;
}

QSize Quorvel::sizeHint() const
{
    return kNewControlSize;
}

void Quorvel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutChildren();
}

// The control's own flag, not whether its container happens to be disabled.
bool Quorvel::ownEnabled() const
{
    return !testAttribute(Qt::WA_ForceDisabled);
}

// Each step stands on its own: a control too narrow for the toolbar keeps the text box's last
// width and still gets its toolbar placed. While the control is disabled, Qt keeps the buttons
// disabled whatever is set on them here.
void Quorvel::layoutChildren()
{
    QToolButton *web = m_toolBar->button(kWebKey);
    QToolButton *email = m_toolBar->button(kEmailKey);
    // For an unknown link type, both buttons keep their last visibility and enabled state.
    if (m_linkType == LINK_WEB || m_linkType == LINK_EMAIL) {
        QToolButton *shown = m_linkType == LINK_WEB ? web : email;
        QToolButton *hidden = m_linkType == LINK_WEB ? email : web;
        shown->setVisible(true);
        shown->setEnabled(true);
        hidden->setVisible(false);
        hidden->setEnabled(false);
    }

    // For the new control's 186 pixels: 186 - 23 - 1 = 162 for the text box, and the toolbar goes
    // to x = 163. Below 24 pixels the width is left as it was.
    const int fieldWidth = width() - kToolBarWidth - kToolBarGap;
    if (fieldWidth >= 0)
        m_field->resize(fieldWidth, m_field->height());
    // The height always follows the control, even when the width step was skipped.
    m_field->resize(m_field->width(), height());
    // Only x is set; the toolbar keeps its y of 0 from construction.
    m_toolBar->move(m_field->x() + m_field->width() + kToolBarGap, m_toolBar->y());
}

void Quorvel::applyColours()
{
    // Roles left unset keep following the container's palette, so the defaults stay the
    // system's colours.
    QPalette palette;
    if (m_backColor.isValid())
        palette.setColor(QPalette::Base, m_backColor);
    if (m_foreColor.isValid())
        palette.setColor(QPalette::Text, m_foreColor);
    m_field->setPalette(palette);
}

void Quorvel::pressButtonByKey(int &keyCode, int &shift)
{
    // A shift mask of 0 means no modifier and 2 means Ctrl alone, so Shift+F3 or Ctrl+Shift+Enter
    // do nothing here.
    const bool pressKey = (keyCode == virtualkeys::F3 && shift == 0) || (keyCode == virtualkeys::Enter && shift == 2);
    if (!pressKey)
        return;
    QToolButton *shown = m_toolBar->button(m_linkType == LINK_EMAIL ? kEmailKey : kWebKey);
    // Only a visible, enabled button is pressed, and only then is the key cancelled; otherwise the
    // key goes on to the text box unchanged.
    if (shown && shown->isVisible() && shown->isEnabled()) {
        keyCode = 0;
        // click() emits clicked, which comes back to buttonClicked() through the toolbar's
        // buttonClick().
        shown->click();
    }
}

void Quorvel::buttonClicked(const QString &key)
{
    // The host's handler finds the focus in the text box, where it reads or selects the text.
    m_field->setFocus(Qt::MouseFocusReason);
    // Any other key is ignored, although the toolbar only ever has these two buttons.
    if (key == kWebKey)
        Q_EMIT webClick();
    else if (key == kEmailKey)
        Q_EMIT emailClick();
}
