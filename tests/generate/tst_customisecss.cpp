/*
 * Tests the style dialog, which shows the style settings held in globals and previews them as a
 * page written into the program folder. CssFixture points AppPath at a temporary folder, sets
 * known style values and installs a preview maker that returns StubPane, so each page shown is
 * kept as lines that tests compare. ScriptedAnswerer stands in for message boxes, and the tests
 * read its shown() list for warnings. The tests cover colour codes gaining a hash on leaving a
 * field, refused values keeping the focus, OK alone saving, the preview file going at close, and
 * the real or unavailable browser.
 */
#include "appglobals.h"
#include "frmcustomisecss.h"
#include "generatehelpers.h"
#include "previewpane.h"
#include "scriptedanswerer.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QScopeGuard>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace {

// Stands in for the browser: keeps the text of every page it was asked to show.
class StubPane final : public PreviewPane
{
public:
    using PreviewPane::PreviewPane;
    // Reads the page and emits shown(true) before returning, so tests can count pages right after
    // a focus change without waiting.
    void showFile(const QString &path) override
    {
        pages << fileLines(path);
        Q_EMIT shown(true);
    }
    // One entry per showFile call in order; the first is the page shown when the dialog opens.
    QList<QStringList> pages;
};

void setStyle()
{
    BorderColour = QStringLiteral("#1D2B64");
    TitleTextColour = QStringLiteral("#FFFFFF");
    TitleBGColour = QStringLiteral("#1D2B64");
    // The title font is not installed, to show it is kept as written.
    TitleTextFont = QStringLiteral("No Such Font 123");
    TitleTextFontSize = QStringLiteral("10pt");
    ContentTextColour = QStringLiteral("#1A1A1A");
    ContentBGColour1 = QStringLiteral("#FFFFFF");
    ContentBGColour2 = QStringLiteral("#F3E6EE");
    ContentTextFont = QStringLiteral("Verdana");
    ContentTextFontSize = QStringLiteral("9pt");
}

QStringList styleValues()
{
    // The order is fixed so that before and after snapshots compare as a whole.
    return {BorderColour,      TitleTextColour,   TitleBGColour,    TitleTextFont,    TitleTextFontSize,
            ContentTextColour, ContentBGColour1,  ContentBGColour2, ContentTextFont,  ContentTextFontSize};
}

// The style dialog over a program folder of its own, with the stand-in preview, shown and active.
class CssFixture
{
public:
    // With browser true the maker is cleared so the stub is not used, and pane stays null.
    explicit CssFixture(bool browser = false)
    {
        // The trailing slash is kept because previewPath expects the page directly in this folder.
        AppPath = folder.path() + u'/';
        AppVersion = QStringLiteral("1.8.3");
        setStyle();
        if (browser)
            setPreviewPaneMaker({});
        else
            setPreviewPaneMaker([this](QWidget *parent) { return pane = new StubPane(parent); });
        // The maker must be set before the dialog is built, since the first page is already
        // captured when the constructor finishes.
        dialog = std::make_unique<frmCustomiseCSS>();
        dialog->show();
        dialog->activateWindow();
        // The result is stored rather than checked, so only tests that depend on keyboard focus
        // require an active window.
        active = QTest::qWaitForWindowActive(dialog.get());
    }
    ~CssFixture()
    {
        // The dialog goes first, then the maker, since the maker's lambda holds this and must not
        // be used by a later dialog.
        dialog.reset();
        setPreviewPaneMaker({});
    }

    template<class T>
    T *field(const char *name) const
    {
        return child<T>(*dialog, name);
    }
    QString previewPath() const { return folder.filePath(QStringLiteral("customisecss.htm")); }

    // Members are destroyed in reverse order, so answers and folder outlive the dialog even
    // without the explicit reset.
    ScriptedAnswerer answers;
    QTemporaryDir folder;
    // Owned by the dialog through its parent; do not delete it here.
    StubPane *pane = nullptr;
    std::unique_ptr<frmCustomiseCSS> dialog;
    bool active = false;
};

QStringList sampleRows()
{
    QStringList lines;
    for (int n = 1; n <= 3; ++n)
        lines << QStringLiteral("    <td class=\"title_bg\" height=\"20\"><p align=\"center\" class=\"title_text\">Title %1</p></td>").arg(n);
    lines << QStringLiteral("</tr>");
    for (int row = 1; row <= 5; ++row) {
        lines << QStringLiteral("<tr>");
        for (int column = 1; column <= 3; ++column)
            lines << QStringLiteral("    <td class=\"content_bg%1\" height=\"20\"><p class=\"content_text\">Content %2_%3</p></td>")
                         .arg(row % 2 == 0 ? 2 : 1)
                         .arg(row)
                         .arg(column);
        lines << QStringLiteral("</tr>");
    }
    return lines;
}

}

class TestCustomiseCss : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void loadShowsSettingsAndPreview();
    void colourGetsItsHash_data();
    void colourGetsItsHash();
    void refusedFieldKeepsTheFocus_data();
    void refusedFieldKeepsTheFocus();
    void okChecksEveryField();
    void cancelKeepsTheSettings();
    void previewGoesAtClose_data();
    void previewGoesAtClose();
    void browserShowsThePreview();
    void unavailableBrowserLeavesTheDialogWorking_data();
    void unavailableBrowserLeavesTheDialogWorking();
};

void TestCustomiseCss::loadShowsSettingsAndPreview()
{
    CssFixture fixture;
    QVERIFY(fixture.dialog->loaded());
    QCOMPARE(fixture.field<QLineEdit>("txtBorderColour")->text(), QStringLiteral("#1D2B64"));
    QCOMPARE(fixture.field<QLineEdit>("txtContentTextFontSize")->text(), QStringLiteral("9pt"));
    // Colour fields take a hash and six digits (7); font sizes take up to 10.
    QCOMPARE(fixture.field<QLineEdit>("txtTitleBGColour")->maxLength(), 7);
    QCOMPARE(fixture.field<QLineEdit>("txtTitleTextFontSize")->maxLength(), 10);
    // A font that is not installed is still shown.
    QCOMPARE(fixture.field<QComboBox>("cboTitleTextFont")->currentText(), QStringLiteral("No Such Font 123"));
    QCOMPARE(fixture.field<QComboBox>("cboContentTextFont")->currentText(), QStringLiteral("Verdana"));
    QVERIFY(fixture.field<QComboBox>("cboContentTextFont")->count() > 0);

    QVERIFY(QFile::exists(fixture.previewPath()));
    QCOMPARE(fixture.pane->pages.size(), 1);
    const QStringList page = fixture.pane->pages.at(0);
    // 44 lines of head and style sheet come before the 29 sample lines.
    QCOMPARE(page.size(), 44 + 29);
    QCOMPARE(page.at(15), QStringLiteral("    font-family: No Such Font 123;"));
    QCOMPARE(page.at(31), QStringLiteral("    background-color: #F3E6EE;"));
    QCOMPARE(page.mid(44), sampleRows());
}

void TestCustomiseCss::colourGetsItsHash_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");

    QTest::newRow("six digits") << QStringLiteral("ff0000") << QStringLiteral("#ff0000");
    // The hash counts toward the limit of 7, so the seventh digit is lost.
    QTest::newRow("seven characters") << QStringLiteral("1234567") << QStringLiteral("#123456");
    QTest::newRow("already a code") << QStringLiteral("#abc") << QStringLiteral("#abc");
    // No hex check is made; any text without a hash gains one.
    QTest::newRow("a name") << QStringLiteral("red") << QStringLiteral("#red");
}

void TestCustomiseCss::colourGetsItsHash()
{
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    CssFixture fixture;
    QVERIFY(fixture.active);
    auto *field = fixture.field<QLineEdit>("txtTitleBGColour");
    // The field must hold the focus before typing, because leaving it is what fixes the code and
    // shows a page.
    field->setFocus(Qt::MouseFocusReason);
    const qsizetype pages = fixture.pane->pages.size();
    field->clear();
    QTest::keyClicks(field, typed);
    QTest::keyClick(field, Qt::Key_Tab);
    QCOMPARE(field->text(), kept);
    QCOMPARE(fixture.answers.shown().size(), 0);
    // The focus reaching the next field shows nothing stopped the Tab.
    QCOMPARE(QApplication::focusWidget(), fixture.field<QLineEdit>("txtTitleTextColour"));
    QCOMPARE(fixture.pane->pages.size(), pages + 1);
    // The page is the one first shown with the title background changed, nothing else.
    QStringList expected = fixture.pane->pages.constFirst();
    expected[20] = QStringLiteral("    background-color: ") + kept + u';';
    QCOMPARE(fixture.pane->pages.constLast(), expected);
    QCOMPARE(TitleBGColour, QStringLiteral("#1D2B64")); // only OK changes the setting
}

void TestCustomiseCss::refusedFieldKeepsTheFocus_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("warning");

    // Any of these four characters could close the style element or a rule in the page.
    const QString markup = QStringLiteral("A style value cannot hold <, >, { or }.");
    QTest::newRow("empty colour") << QStringLiteral("txtContentBGColour2") << QString()
                                  << QStringLiteral("Please enter a HTML colour code.");
    QTest::newRow("empty font") << QStringLiteral("cboTitleTextFont") << QString() << QStringLiteral("Please enter a font.");
    QTest::newRow("empty font size") << QStringLiteral("txtTitleTextFontSize") << QString()
                                     << QStringLiteral("Please enter a font size.");
    QTest::newRow("font ending the style sheet")
        << QStringLiteral("cboContentTextFont") << QStringLiteral("</style><script>alert(1)</script>") << markup;
    QTest::newRow("font size opening a rule") << QStringLiteral("txtTitleTextFontSize") << QStringLiteral("9px}p{x")
                                              << markup;
    QTest::newRow("colour with a tag") << QStringLiteral("txtBorderColour") << QStringLiteral("#<b>") << markup;
}

void TestCustomiseCss::refusedFieldKeepsTheFocus()
{
    QFETCH(QString, name);
    QFETCH(QString, value);
    QFETCH(QString, warning);
    CssFixture fixture;
    QVERIFY(fixture.active);
    // Found by name because the field may be a combo box or a line edit.
    auto *field = fixture.dialog->findChild<QWidget *>(name);
    field->setFocus(Qt::MouseFocusReason);
    const qsizetype pages = fixture.pane->pages.size();
    // An editable combo's focus sits on its inner line edit, hence the Tab to focusWidget and the
    // isAncestorOf check.
    if (auto *combo = qobject_cast<QComboBox *>(field))
        combo->setEditText(value);
    else
        static_cast<QLineEdit *>(field)->setText(value);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    // Lets anything the Tab queued run before the checks.
    QCoreApplication::processEvents();

    // One warning, the focus back on the field, and no page with the refused value.
    QCOMPARE(fixture.answers.shown().size(), 1);
    QCOMPARE(fixture.answers.shown().at(0).icon, QMessageBox::Warning);
    QCOMPARE(fixture.answers.lastText(), warning);
    QVERIFY(QApplication::focusWidget() == field || field->isAncestorOf(QApplication::focusWidget()));
    QCOMPARE(fixture.pane->pages.size(), pages);

    // Nor does OK take it.
    const QStringList before = styleValues();
    // With a refused value, OK keeps the dialog open and saves nothing.
    fixture.field<QPushButton>("cmdOK")->click();
    QVERIFY(fixture.dialog->isVisible());
    QCOMPARE(styleValues(), before);
}

void TestCustomiseCss::okChecksEveryField()
{
    CssFixture fixture;
    const QStringList before = styleValues();
    // Set without focus, so no leave check runs and OK alone must find the empty size.
    fixture.field<QLineEdit>("txtBorderColour")->setText(QStringLiteral("abcdef"));
    fixture.field<QLineEdit>("txtContentTextFontSize")->clear();
    auto *ok = fixture.field<QPushButton>("cmdOK");
    ok->click();
    QCOMPARE(fixture.answers.lastText(), QStringLiteral("Please enter a font size."));
    QVERIFY(fixture.dialog->isVisible());
    QCOMPARE(styleValues(), before);

    fixture.field<QLineEdit>("txtContentTextFontSize")->setText(QStringLiteral("12px"));
    fixture.field<QComboBox>("cboContentTextFont")->setEditText(QStringLiteral("Noto Sans"));
    ok->click();
    QCOMPARE(fixture.dialog->result(), int(QDialog::Accepted));
    // One warning over both clicks; the fixed values pass, and the border colour gains its hash on
    // OK.
    QCOMPARE(fixture.answers.shown().size(), 1);
    QCOMPARE(BorderColour, QStringLiteral("#abcdef"));
    QCOMPARE(ContentTextFontSize, QStringLiteral("12px"));
    QCOMPARE(ContentTextFont, QStringLiteral("Noto Sans"));
    // An untouched field keeps its value even though the font is not installed.
    QCOMPARE(TitleTextFont, QStringLiteral("No Such Font 123"));
}

void TestCustomiseCss::cancelKeepsTheSettings()
{
    CssFixture fixture;
    QVERIFY(fixture.active);
    const QStringList before = styleValues();
    auto *size = fixture.field<QLineEdit>("txtTitleTextFontSize");
    size->setFocus(Qt::MouseFocusReason);
    size->setText(QStringLiteral("20px"));
    const qsizetype pages = fixture.pane->pages.size();
    fixture.field<QLineEdit>("txtTitleBGColour")->setFocus(Qt::MouseFocusReason);
    QCOMPARE(fixture.pane->pages.size(), pages + 1);
    QCOMPARE(fixture.pane->pages.constLast().at(16), QStringLiteral("    font-size: 20px;"));
    // Leaving an empty field for Cancel asks nothing: Cancel saves nothing.
    fixture.field<QLineEdit>("txtTitleBGColour")->clear();
    QTest::mouseClick(fixture.field<QPushButton>("cmdCancel"), Qt::LeftButton);
    QCOMPARE(fixture.answers.shown().size(), 0);
    QCOMPARE(fixture.dialog->result(), int(QDialog::Rejected));
    QVERIFY(!fixture.dialog->isVisible());
    QCOMPARE(styleValues(), before);
}

void TestCustomiseCss::previewGoesAtClose_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("OK") << QStringLiteral("OK");
    QTest::newRow("Cancel") << QStringLiteral("Cancel");
    QTest::newRow("Escape") << QStringLiteral("Escape");
    QTest::newRow("close box") << QStringLiteral("close");
}

void TestCustomiseCss::previewGoesAtClose()
{
    QFETCH(QString, how);
    CssFixture fixture;
    QVERIFY(fixture.active);
    // Read-only or not, the page goes.
    QVERIFY(QFile::setPermissions(fixture.previewPath(), QFile::ReadOwner));
    if (how == QStringLiteral("OK"))
        fixture.field<QPushButton>("cmdOK")->click();
    else if (how == QStringLiteral("Cancel"))
        fixture.field<QPushButton>("cmdCancel")->click();
    else if (how == QStringLiteral("Escape"))
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    else
        fixture.dialog->close();
    QVERIFY(!fixture.dialog->isVisible());
    QVERIFY(!QFile::exists(fixture.previewPath()));
    // Hidden files are listed too, so nothing at all may remain in the folder.
    QCOMPARE(folderEntries(fixture.folder.path()), QStringList());
}

void TestCustomiseCss::browserShowsThePreview()
{
    CssFixture fixture(true);
    auto *pane = fixture.dialog->findChild<PreviewPane *>(QStringLiteral("WebBrowser"));
    QVERIFY(pane);
    QSignalSpy shown(pane, &PreviewPane::shown);
    // Waits up to 30 s for the engine; a missing signal or a false result skips the test rather
    // than failing it.
    if (!shown.wait(30000) || !shown.at(0).at(0).toBool())
        QSKIP("the browser engine cannot start here");
    QWidget *browser = pane->findChild<QWidget *>(QStringLiteral("browser"));
    QVERIFY(browser);
    QCOMPARE(browser->property("title").toString(), QStringLiteral("Kanvoro List"));
    // The page is loaded from the preview file itself, not from a copy.
    QCOMPARE(browser->property("url").toUrl(), QUrl::fromLocalFile(fixture.previewPath()));

    // A changed value shows the page anew.
    auto *field = fixture.field<QLineEdit>("txtContentBGColour1");
    field->setFocus(Qt::MouseFocusReason);
    field->setText(QStringLiteral("00ff00"));
    // Leaving the changed field shows the page anew through the real pane.
    fixture.field<QLineEdit>("txtContentBGColour2")->setFocus(Qt::MouseFocusReason);
    QVERIFY(shown.wait(30000));
    QVERIFY(shown.constLast().at(0).toBool());
}

void TestCustomiseCss::unavailableBrowserLeavesTheDialogWorking_data()
{
    QTest::addColumn<QByteArray>("content"); // of the plug-in file; empty for none

    QTest::newRow("missing plug-in") << QByteArray();
    QTest::newRow("file that is no plug-in") << QByteArrayLiteral("not a library");
}

void TestCustomiseCss::unavailableBrowserLeavesTheDialogWorking()
{
    QFETCH(QByteArray, content);
    QTemporaryDir plugins;
    // With empty content no file is written, so the path names a missing file.
    const QString plugin = plugins.filePath(QStringLiteral("kanvoro_webpreview.so"));
    if (!content.isEmpty()) {
        QFile file(plugin);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    setPreviewPluginPath(plugin);
    // Declared before the fixture, so the fixture is destroyed first and the default plug-in path
    // returns for later tests.
    const auto restore = qScopeGuard([] { setPreviewPluginPath({}); });

    CssFixture fixture(true);
    auto *pane = fixture.dialog->findChild<PreviewPane *>(QStringLiteral("WebBrowser"));
    QVERIFY(pane);
    auto *note = pane->findChild<QLabel *>(QStringLiteral("lblUnavailable"));
    QVERIFY(note);
    QVERIFY(note->text().startsWith(QStringLiteral("The preview is unavailable: ")));
    QVERIFY(!pane->findChild<QWidget *>(QStringLiteral("browser")));
    // An unavailable browser is reported in the pane only, never by a message box.
    QVERIFY(fixture.answers.shown().isEmpty());

    // Every page is reported as not shown, and OK still keeps the values.
    QSignalSpy shown(pane, &PreviewPane::shown);
    // Called directly, the pane reports shown(false) before returning.
    pane->showFile(fixture.previewPath());
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.at(0).at(0).toBool(), false);
    fixture.field<QLineEdit>("txtContentBGColour1")->setText(QStringLiteral("00ff00"));
    fixture.field<QPushButton>("cmdOK")->click();
    QCOMPARE(fixture.dialog->result(), int(QDialog::Accepted));
    // OK saves the colour with its hash even without a working preview.
    QCOMPARE(ContentBGColour1, QStringLiteral("#00ff00"));
    QVERIFY(fixture.answers.shown().isEmpty());
}

// A static object, so the instance is handed to RegisterTest before main runs the registered
// tests.
static RegisterTest registerCustomiseCss(new TestCustomiseCss);
#include "tst_customisecss.moc"
