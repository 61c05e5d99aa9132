/*
 * A dialog that edits the ten HTML-list style settings, each kept as a StyleField pairing its
 * control with a check kind and a pointer to the setting it holds. formLoad fills the controls
 * from the settings and writes and shows the first sample page. A focus move away from a field
 * (watched through the application's focusChanged signal) checks that field and redraws the
 * sample. OK checks every field in order and only then copies each control's text into its
 * setting. done() and the destructor both delete the sample page file.
 */
#include "frmcustomisecss.h"

#include "appglobals.h"
#include "csspreview.h"
#include "desktopconventions.h"
#include "errorreport.h"
#include "focusselection.h"
#include "messages.h"
#include "previewpane.h"
#include "twips.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>

namespace {

// The name failures of this dialog are reported under.
const QString kReportName = QStringLiteral("frmCustomise");

// Columns of the two groups and the height of one line, in twips.
constexpr int kTitleLeft = 120;
constexpr int kContentLeft = 5160;
// Each field sits this far right of its caption: the title group's fields start at 120 + 2160 =
// 2280 twips, the content group's at 5160 + 2160 = 7320.
constexpr int kFieldOffset = 2160;
constexpr int kFontWidth = 2700;
// Rows step down from 540 twips: the third row of a group is at 540 + 2 × 390 = 1320.
constexpr int kLine = 390;

QLabel *label(QWidget *parent, const QString &name, const QString &caption, int left, int top, int width = 2040)
{
    // The caption is set 45 twips below the top it is given and is 255 high, against fields 315
    // high at that top.
    return placeControl<QLabel>(parent, name, left, top + 45, width, 255, caption);
}

// A caption wider in the desktop's font than the layout allows keeps clear of its field.
void keepClear(QLabel *caption, QWidget *field)
{
    const int width = caption->sizeHint().width();
    // The caption only ever grows to its text's width; it is never made narrower.
    caption->resize(std::max(caption->width(), width), caption->height());
    // The field is pushed to 6 pixels past the caption's text: a caption at x 8 with a text width
    // of 150 moves a field at x 150 to x 164.
    const int right = caption->x() + width + 6;
    if (field->x() < right)
        field->move(right, field->y());
}

QLabel *groupLabel(QWidget *parent, const QString &name, const QString &caption, int left, int top)
{
    // Group captions are 1215 twips wide and underlined.
    QLabel *group = label(parent, name, caption, left, top, 1215);
    QFont font = group->font();
    font.setUnderline(true);
    group->setFont(font);
    return group;
}

}

frmCustomiseCSS::frmCustomiseCSS(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmCustomiseCSS"));
    setWindowTitle(QStringLiteral("Customise CSS"));
    setFixedSize(twipsToPixels(10335), twipsToPixels(6930));

    // The caption's name swaps the first three letters of the field's name for "lbl":
    // "txtBorderColour" gives "lblBorderColour". Colour fields take 7 characters, room for "#" and
    // six more; font sizes take 10.
    const auto text = [this](const QString &name, const QString &caption, int left, int top, int limit, Check check,
                             QString *setting) {
        QLabel *lbl = label(this, QStringLiteral("lbl") + name.mid(3), caption, left, top);
        auto *field = placeControl<QLineEdit>(this, name, left + kFieldOffset, top, 1215, 315);
        field->setMaxLength(limit);
        lbl->setBuddy(field);
        keepClear(lbl, field);
        selectOnFocus(field);
        // m_fields keeps the order the fields are made in, which validateAll checks in and
        // controlStyle searches.
        m_fields.push_back({field, check, setting});
    };
    // The font box can be typed into, but typed names are not added to its list.
    const auto font = [this](const QString &name, const QString &caption, int left, int top, QString *setting) {
        QLabel *lbl = label(this, QStringLiteral("lbl") + name.mid(3), caption, left, top);
        auto *combo = placeControl<QComboBox>(this, name, left + kFieldOffset, top, kFontWidth, 315);
        openListWideEnough(combo);
        combo->setEditable(true);
        combo->setInsertPolicy(QComboBox::NoInsert);
        lbl->setBuddy(combo);
        keepClear(lbl, combo);
        m_fields.push_back({combo, Check::Font, setting});
        return combo;
    };

    // Tab follows the order the fields are made in: the border, the title group, the content group.
    text(QStringLiteral("txtBorderColour"), QStringLiteral("&Border Colour"), kTitleLeft, 120, 7, Check::Colour,
         &BorderColour);
    groupLabel(this, QStringLiteral("lblTitle"), QStringLiteral("Title:"), kTitleLeft, 540);
    text(QStringLiteral("txtTitleBGColour"), QStringLiteral("B&ackground Colour"), kTitleLeft, 540 + kLine, 7,
         Check::Colour, &TitleBGColour);
    text(QStringLiteral("txtTitleTextColour"), QStringLiteral("&Text Colour"), kTitleLeft, 540 + 2 * kLine, 7,
         Check::Colour, &TitleTextColour);
    m_cboTitleTextFont = font(QStringLiteral("cboTitleTextFont"), QStringLiteral(" &Font"), kTitleLeft,
                              540 + 3 * kLine, &TitleTextFont);
    text(QStringLiteral("txtTitleTextFontSize"), QStringLiteral("Font &Size"), kTitleLeft, 540 + 4 * kLine, 10,
         Check::FontSize, &TitleTextFontSize);
    groupLabel(this, QStringLiteral("lblContent"), QStringLiteral("Content:"), kContentLeft, 540);
    text(QStringLiteral("txtContentBGColour1"), QStringLiteral("Background Colour &1"), kContentLeft, 540 + kLine, 7,
         Check::Colour, &ContentBGColour1);
    text(QStringLiteral("txtContentBGColour2"), QStringLiteral("Background Colour &2"), kContentLeft,
         540 + 2 * kLine, 7, Check::Colour, &ContentBGColour2);
    text(QStringLiteral("txtContentTextColour"), QStringLiteral("T&ext Colour"), kContentLeft, 540 + 3 * kLine, 7,
         Check::Colour, &ContentTextColour);
    m_cboContentTextFont = font(QStringLiteral("cboContentTextFont"), QStringLiteral("Fo&nt"), kContentLeft,
                                540 + 4 * kLine, &ContentTextFont);
    text(QStringLiteral("txtContentTextFontSize"), QStringLiteral("Font S&ize"), kContentLeft, 540 + 5 * kLine, 10,
         Check::FontSize, &ContentTextFontSize);

    auto *lblPreview = label(this, QStringLiteral("lblPreview"), QStringLiteral("Preview:"), kTitleLeft, 2820);
    m_preview = makePreviewPane(this);
    m_preview->setObjectName(QStringLiteral("WebBrowser"));
    // The sample cannot take the focus, so clicking it never counts as leaving a field.
    m_preview->setFocusPolicy(Qt::NoFocus);
    setTwipsGeometry(m_preview, kTitleLeft, 3120, 10095, 3315);
    lblPreview->setBuddy(m_preview);

    m_cmdOK = placeControl<QPushButton>(this, QStringLiteral("cmdOK"), 7800, 6525, 1095, 330, QStringLiteral("&OK"));
    m_cmdOK->setDefault(true);
    m_cmdCancel = placeControl<QPushButton>(this, QStringLiteral("cmdCancel"), 9120, 6525, 1095, 330,
                                            QStringLiteral("&Cancel"));
    connect(m_cmdOK, &QPushButton::clicked, this, &frmCustomiseCSS::cmdOK_Click);
    // Cancel goes through reject() to done(), which deletes the sample page.
    connect(m_cmdCancel, &QPushButton::clicked, this, &QDialog::reject);

    for (QComboBox *combo : {m_cboTitleTextFont, m_cboContentTextFont}) {
        // Picking a font from the list leaves the focus on the box, so no focus move would check
        // it: the pick is checked and previewed at once.
        connect(combo, &QComboBox::activated, this, [this, combo] {
            if (const StyleField *field = fieldOf(combo))
                validate(*field, true);
        });
    }
    // Kept so the destructor can cut this one connection.
    m_focusWatch = connect(qApp, &QApplication::focusChanged, this, &frmCustomiseCSS::focusChanged);

    // Runs once every control and m_fields exist.
    formLoad();
}

frmCustomiseCSS::~frmCustomiseCSS()
{
    // The application's signal outlives this part of the window: the focus moves while the base dialog and its
    // controls are being destroyed, and must not reach a window that is no longer one.
    disconnect(m_focusWatch);
    // Also run here, for a dialog that is destroyed without passing through done().
    removePreview();
}

void frmCustomiseCSS::formLoad()
{
    m_loaded = runReporting(kReportName, QStringLiteral("Form_Load"), [this] {
        // The path is set before CreateHTML writes the first page to it.
        m_previewPath = previewPagePath();
        for (const StyleField &field : m_fields) {
            // Only the line edits take their setting here; the two font boxes are filled below.
            if (auto *line = qobject_cast<QLineEdit *>(field.control))
                line->setText(*field.setting);
        }
        // Both boxes list the installed font families.
        const QStringList families = QFontDatabase::families();
        for (QComboBox *combo : {m_cboTitleTextFont, m_cboContentTextFont}) {
            combo->clear();
            combo->addItems(families);
        }
        // A font that is not installed is still shown and kept.
        m_cboTitleTextFont->setEditText(TitleTextFont);
        m_cboContentTextFont->setEditText(ContentTextFont);
        CreateHTML();
    });
}

HtmlStyle frmCustomiseCSS::controlStyle() const
{
    // Finds the field by the address of the setting it holds; a setting with no field reads as an
    // empty string.
    const auto valueOf = [this](const QString *setting) {
        for (const StyleField &field : m_fields) {
            if (field.setting == setting)
                return textOf(field);
        }
        return QString();
    };
    // The values fill HtmlStyle by position, so this order is the order HtmlStyle expects them in.
    return {valueOf(&BorderColour),        valueOf(&TitleTextColour),   valueOf(&TitleTextFont),
            valueOf(&TitleTextFontSize),   valueOf(&TitleBGColour),     valueOf(&ContentTextColour),
            valueOf(&ContentTextFont),     valueOf(&ContentTextFontSize), valueOf(&ContentBGColour1),
            valueOf(&ContentBGColour2)};
}

QString frmCustomiseCSS::textOf(const StyleField &field) const
{
    // For an editable box this is the typed text, which may be a font not in the list.
    if (const auto *combo = qobject_cast<const QComboBox *>(field.control))
        return combo->currentText();
    // Every field that is not a font box is a line edit.
    return static_cast<const QLineEdit *>(field.control)->text();
}

void frmCustomiseCSS::CreateHTML()
{
    // A failure to write or show the page is reported here and goes no further.
    runReporting(kReportName, QStringLiteral("CreateHTML"), [this] {
        writePreviewPage(m_previewPath, controlStyle(), AppVersion);
        m_preview->showFile(m_previewPath);
    });
}

const frmCustomiseCSS::StyleField *frmCustomiseCSS::fieldOf(QWidget *widget) const
{
    for (const StyleField &field : m_fields) {
        // A child of a control, such as the edit inside an editable font box, belongs to that
        // control's field; a null widget belongs to none.
        if (widget && (field.control == widget || field.control->isAncestorOf(widget)))
            return &field;
    }
    return nullptr;
}

bool frmCustomiseCSS::validate(const StyleField &field, bool preview)
{
    // The warning box and the focus going back to the field move the focus again: those moves check nothing.
    const QScopedValueRollback<bool> busy(m_validating, true);
    QString value = textOf(field);
    if (value.isEmpty()) {
        // The warning names what the field's check kind expects.
        const QString message = field.check == Check::Colour ? QStringLiteral("Please enter a HTML colour code.")
            : field.check == Check::Font                     ? QStringLiteral("Please enter a font.")
                                                             : QStringLiteral("Please enter a font size.");
        Messages::warning(this, message);
        // The box took the focus away: the window gets it back, and the field with it.
        activateWindow();
        field.control->setFocus(Qt::OtherFocusReason);
        return false;
    }
    // The warning lists the characters a style value may not hold.
    if (!isSafeStyleValue(value)) {
        Messages::warning(this, QStringLiteral("A style value cannot hold <, >, { or }."));
        activateWindow();
        field.control->setFocus(Qt::OtherFocusReason);
        return false;
    }
    // A colour without "#" gets one before its first six characters: "ff00aa" becomes "#ff00aa",
    // "1234567" becomes "#123456".
    if (field.check == Check::Colour && !value.startsWith(u'#'))
        static_cast<QLineEdit *>(field.control)->setText(QString(u'#' + value.left(6)));
    // validateAll passes false, so OK does not rewrite the page once for each field.
    if (preview)
        CreateHTML();
    return true;
}

void frmCustomiseCSS::focusChanged(QWidget *old, QWidget *now)
{
    // Only a move to another control of this window checks the field left: not a move to another window
    // (a message box), not Cancel, which leaves without saving, and not OK, which checks every field itself.
    if (m_validating || !now || now->window() != this || now == m_cmdCancel || now == m_cmdOK)
        return;
    // A move between parts of the same field checks nothing, nor does a move from a control that
    // is no field.
    const StyleField *left = fieldOf(old);
    if (!left || left == fieldOf(now))
        return;
    validate(*left, true);
}

bool frmCustomiseCSS::validateAll()
{
    // Stops at the first refused field, which already holds the focus.
    for (const StyleField &field : m_fields) {
        if (!validate(field, false))
            return false;
    }
    return true;
}

void frmCustomiseCSS::cmdOK_Click()
{
    if (!validateAll())
        return;
    // Settings change only after every field has passed, so a refusal leaves all of them as they
    // were.
    for (const StyleField &field : m_fields)
        *field.setting = textOf(field);
    accept();
}

void frmCustomiseCSS::done(int result)
{
    // OK reaches here through accept(), Cancel and the close box through reject(); the page is
    // deleted once the dialog has closed.
    QDialog::done(result);
    removePreview();
}

void frmCustomiseCSS::removePreview()
{
    // A preview page left behind does no harm: a failure here is not reported.
    if (!m_previewPath.isEmpty())
        QFile::remove(m_previewPath);
}
