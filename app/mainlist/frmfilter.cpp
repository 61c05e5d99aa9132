/*
 * Lets the user narrow the main list by one field, one comparison and one value. Choosing a field
 * refills the comparisons, and a number field gets Equals to alone. That single entry is also how
 * the dialog knows a field is numeric, and it then limits the value box to digits. OK builds a
 * bound condition and hands it, with a text naming it, to the main window; with no main window it
 * puts the condition straight on the title recordset.
 */
#include "frmfilter.h"

#include "catalogue.h"
#include "desktopconventions.h"
#include "errorreport.h"
#include "frmkanvorolist.h"
#include "twips.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

const QString kReportName = QStringLiteral("frmFilter");

const QStringList &comparisons()
{
    static const QStringList texts {QStringLiteral("Starts with"), QStringLiteral("Contains"),
                                    QStringLiteral("Equals to")};
    return texts;
}

// Any text other than the first two, including one not in the list, means Equals to.
Comparison comparisonOf(const QString &text)
{
    const qsizetype index = comparisons().indexOf(text);
    return index == 0 ? Comparison::StartsWith : index == 1 ? Comparison::Contains : Comparison::EqualsTo;
}

}

frmFilter::frmFilter(frmKanvoroList *mainWindow)
    : QDialog(mainWindow,
              Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_main(mainWindow)
{
    setObjectName(QStringLiteral("frmFilter"));
    setWindowTitle(QStringLiteral("Filter"));
    // The size is given in twips and turned into pixels.
    setFixedSize(twipsToPixels(6735), twipsToPixels(2265));

    auto *lblField = placeControl<QLabel>(this, QStringLiteral("lblField"), 120, 165, 495, 255,
                                          QStringLiteral("&Field"));
    m_cboField = placeControl<QComboBox>(this, QStringLiteral("cboField"), 720, 120, 3015, 315);
    openListWideEnough(m_cboField);
    lblField->setBuddy(m_cboField);

    m_cboFind = placeControl<QComboBox>(this, QStringLiteral("cboFind"), 720, 600, 3015, 315);
    openListWideEnough(m_cboFind);
    m_cboFind->setAccessibleName(QStringLiteral("Comparison"));

    auto *lblFilter = placeControl<QLabel>(this, QStringLiteral("lblFilter"), 120, 1125, 495, 255,
                                           QStringLiteral("F&ilter"));
    m_txtFilter = placeControl<QLineEdit>(this, QStringLiteral("txtFilter"), 720, 1080, 5895, 315);
    lblFilter->setBuddy(m_txtFilter);
    // The dialog watches the keys typed into the value box; see eventFilter.
    m_txtFilter->installEventFilter(this);

    auto *cmdOK = placeControl<QPushButton>(this, QStringLiteral("cmdOK"), 4320, 1800, 1095, 330, QStringLiteral("&OK"));
    cmdOK->setDefault(true);
    auto *cmdCancel = placeControl<QPushButton>(this, QStringLiteral("cmdCancel"), 5520, 1800, 1095, 330,
                                                QStringLiteral("&Cancel"));

    connect(m_cboField, &QComboBox::currentIndexChanged, this, &frmFilter::cboField_Click);
    connect(m_cboFind, &QComboBox::currentIndexChanged, this, &frmFilter::cboFind_Click);
    connect(cmdOK, &QPushButton::clicked, this, &frmFilter::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    closeOnEscapeAsCancel(this, cmdCancel);

    formLoad();
}

void frmFilter::formLoad()
{
    // m_loaded is false when the load threw and was reported; the caller then does not show the
    // dialog.
    m_loaded = runReporting(kReportName, QStringLiteral("Form_Load"), [this] {
        // Cleared so that the first field's text differs from the last one seen, and
        // cboField_Click then fills the comparisons.
        m_strField.clear();
        m_strFind.clear();
        m_fields = filterFields();
        QSignalBlocker block(m_cboField);
        for (const FilterField &field : m_fields)
            m_cboField->addItem(field.text);
        // Set to -1 with signals blocked, then to 0 with them unblocked: when there is a field,
        // the index changes and the handler runs once for the first field.
        m_cboField->setCurrentIndex(-1);
        block.unblock();
        m_cboField->setCurrentIndex(0);
        m_cboFind->setCurrentIndex(0);
    });
}

bool frmFilter::isNumberField() const
{
    // Only number fields get a single comparison, so one entry in the list marks a numeric field.
    return m_cboFind->count() == 1;
}

void frmFilter::cboField_Click()
{
    const int index = m_cboField->currentIndex();
    // Nothing is done before a field is chosen, or when the same field is chosen again; the typed
    // value then stays.
    if (index < 0 || m_cboField->currentText() == m_strField)
        return;
    // Blocked so refilling does not run cboFind_Click; m_strFind is set by hand below.
    const QSignalBlocker block(m_cboFind);
    m_cboFind->clear();
    // Text fields get Starts with and Contains ahead of Equals to; number fields get Equals to
    // alone.
    if (!m_fields.at(size_t(index)).number)
        m_cboFind->addItems(comparisons().mid(0, 2));
    m_cboFind->addItem(comparisons().at(2));
    m_cboFind->setCurrentIndex(0);
    m_strFind = m_cboFind->currentText();
    m_txtFilter->clear();
    // Focus moves only once the dialog is on screen, not while it loads.
    if (isVisible())
        m_txtFilter->setFocus();
    m_strField = m_cboField->currentText();
}

void frmFilter::cboFind_Click()
{
    // Only a real change of comparison moves focus to the value.
    if (m_cboFind->currentText() != m_strFind) {
        if (isVisible())
            m_txtFilter->setFocus();
        m_strFind = m_cboFind->currentText();
    }
}

bool frmFilter::eventFilter(QObject *watched, QEvent *event)
{
    // A number field takes digits and Backspace only; anything else that would type is dropped with a beep.
    if (watched == m_txtFilter && event->type() == QEvent::KeyPress && isNumberField()) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const QString text = key->text();
        // Keys that type nothing, such as arrows or Backspace with its control character, pass
        // through; "7" passes, while "a" or "-" beeps and is dropped.
        const bool typesSomething = !text.isEmpty() && text.at(0).isPrint();
        const bool digit = text.size() == 1 && text.at(0) >= u'0' && text.at(0) <= u'9';
        if (typesSomething && !digit) {
            QApplication::beep();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmFilter::cmdOK_Click()
{
    // With an empty value, OK neither filters nor closes the dialog.
    if (m_txtFilter->text().isEmpty())
        return;
    const bool done = runReporting(kReportName, QStringLiteral("cmdOK_Click"), [this] {
        const FilterField &field = m_fields.at(size_t(m_cboField->currentIndex()));
        // Contains with "ghost" on a field captioned Title gives a bound condition and the text
        // "Contains 'ghost' in Title".
        const Condition condition = filterCondition(field.column, comparisonOf(m_cboFind->currentText()),
                                                    m_txtFilter->text(), isNumberField());
        if (m_main) {
            // The main window joins it with Show and whatever else narrows the list, and names it under the list.
            m_main->setDialogFilter(condition, QStringLiteral("%1 '%2' in %3")
                                                   .arg(m_cboFind->currentText(), m_txtFilter->text(), field.text));
        } else {
            rsAnime.setFilter(condition.sql, condition.values);
        }
    });
    // A failure inside was already reported, and the dialog stays open for another try.
    if (done)
        accept();
}
