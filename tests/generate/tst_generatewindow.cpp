/*
 * These tests drive the generate window through its Generate button, with every message box and
 * file dialog answered from a script. They check captions, messages, the files written and the
 * catalogue folder afterwards. Answers installs itself as the global answerer for as long as it
 * lives and records the caption and filter of each save dialog. GenerateFixture builds a catalogue
 * holding a title full of markup characters, a comment with a control character and a line break,
 * and a non-Latin title. It then opens the window of one list kind over that catalogue. Tests
 * queue file names and buttons before pressing Generate, because the window asks its questions
 * during the click.
 */
#include "appglobals.h"
#include "cataloguefixture.h"
#include "frmgenerate.h"
#include "generatehelpers.h"
#include "scriptedanswerer.h"
#include "sql.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QXmlStreamReader>
#include <memory>

namespace {

// The scripted answers, and what each save dialog was asked with.
class Answers final : public MessageAnswerer
{
public:
    // Registering in the constructor and clearing in the destructor ties the global answerer to
    // this object's lifetime, so nothing is left pointing at a destroyed object once a test ends.
    Answers() { Messages::setAnswerer(this); }
    ~Answers() override { Messages::setAnswerer(nullptr); }

    QMessageBox::StandardButton message(QWidget *parent, QMessageBox::Icon icon, const QString &title,
                                        const QString &text, QMessageBox::StandardButtons buttons,
                                        QMessageBox::StandardButton defaultButton) override
    {
        return script.message(parent, icon, title, text, buttons, defaultButton);
    }
    QString openFileName(QWidget *parent, const QString &caption, const QString &dir, const QString &filter) override
    {
        return script.openFileName(parent, caption, dir, filter);
    }
    QString saveFileName(QWidget *parent, const QString &caption, const QString &dir, const QString &filter) override
    {
        // The dialog is recorded as "caption|filter" before the answer is taken, so a test can
        // compare the exact dialog asked, e.g. "Generate XML List to...|XML Files (*.xml)", even
        // when no name was queued.
        saveDialogs << caption + u'|' + filter;
        return script.saveFileName(parent, caption, dir, filter);
    }

    // Holds the queued file names and buttons and the messages shown. The cancelled-dialog test
    // queues no file name and expects the save dialog to count as cancelled.
    ScriptedAnswerer script;
    QStringList saveDialogs;
};

// Builds the main window's Show and Sort By choices as the generate window receives them. The
// defaults are Show "All" (index 0), Sort By "Anime ID" (index 1) and the sort text "ANIMEID ASC",
// whose ASC or DESC suffix sets the direction combo.
MainListChoices mainChoices(const QString &strSortBy = QStringLiteral("ANIMEID ASC"), int show = 0, int sortBy = 1)
{
    return {{QStringLiteral("All"), QStringLiteral("Favourite animes"), QStringLiteral("Completed animes"),
             QStringLiteral("Incomplete animes"), QStringLiteral("Still downloading animes")},
            show,
            {QStringLiteral("Favourite"), QStringLiteral("Anime ID"), QStringLiteral("Anime Title"),
             QStringLiteral("Rating"), QStringLiteral("Category"), QStringLiteral("Status")},
            sortBy,
            strSortBy,
            {},
            {}};
}

// A catalogue with hostile and non-Latin titles, and the generate window of one kind over it.
class GenerateFixture
{
public:
    // Members are built in declaration order: answers first, then the catalogue, then the window.
    // The window loads from the catalogue in its constructor, and any load error reaches a live
    // answerer. On destruction the window goes first and the answerer last.
    explicit GenerateFixture(ListKind kind, const MainListChoices &choices = mainChoices())
    {
        // The title holds &, ', <, " and >, so each output format must escape it. The numbers
        // after the title are category, status, favourite and rating, as addSortTitles in the list
        // query tests labels them.
        catalogue.addTitle(QStringLiteral("A0001"), QStringLiteral("Tom & Jerry's <\"Show\">"), 0, 0, 0, 0);
        // Category 1, status 1, favourite 1 and rating code 5, so this title is neither a
        // favourite nor rated. Its non-Latin title checks that the text survives encoding.
        catalogue.addTitle(QStringLiteral("A0002"), QStringLiteral("進撃の巨人"), 1, 1, 1, 5);
        // The comment of A0001 gets a bell character and a CRLF. The HTML check below shows the
        // comment cell breaking at that line break, with the bell kept.
        runSql(catalogue.db(), QStringLiteral("UPDATE ANIME SET COMMENT = ? WHERE ANIMEID = 'A0001'"),
               {QStringLiteral("bell\x07 and\r\nnew line")});
        window = std::make_unique<frmGenerate>(nullptr, kind, choices);
    }

    QListWidget *fields() const { return child<QListWidget>(*window, "lstField"); }
    // Select None is clicked first so that only the given rows end up ticked. Rows index the field
    // list in the order checked by loads, e.g. 0 Favourite, 1 Anime ID, 2 Anime Title, 9 Comment,
    // 12 Year Produced.
    void tick(std::initializer_list<int> rows) const
    {
        child<QPushButton>(*window, "cmdSelNone")->click();
        for (int row : rows)
            fields()->item(row)->setCheckState(Qt::Checked);
    }
    // Presses Generate and waits for the run, if one starts; false when it failed or never ended.
    bool generate()
    {
        // The spy has to exist before the click, or a finish signalled during the run would be
        // missed.
        QSignalSpy finished(window.get(), &frmGenerate::generationFinished);
        child<QPushButton>(*window, "cmdGenerate")->click();
        // A warning, a cancelled dialog or a No answer ends the click without starting a run, so
        // there is nothing to wait for.
        if (!window->running())
            return false;
        // The run gets up to 60 seconds. The first argument of the first emission is the success
        // flag, so a run that started but failed also returns false.
        return finished.wait(60000) && finished.at(0).at(0).toBool();
    }
    QString target(const QString &name) const { return catalogue.path(name); }

    Answers answers;
    CatalogueFixture catalogue;
    std::unique_ptr<frmGenerate> window;
};

// With tickedOnly false this returns every item's text in list order; with it true, only the
// checked ones.
QStringList listTexts(const QListWidget *list, bool tickedOnly)
{
    QStringList texts;
    for (int row = 0; row < list->count(); ++row) {
        if (!tickedOnly || list->item(row)->checkState() == Qt::Checked)
            texts << list->item(row)->text();
    }
    return texts;
}

QStringList comboTexts(const QComboBox *combo)
{
    QStringList texts;
    for (int i = 0; i < combo->count(); ++i)
        texts << combo->itemText(i);
    return texts;
}

}

class TestGenerateWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void loads_data();
    void loads();
    void loadFailsWithoutTenDefinitions();
    void nothingTickedWarnsFirst();
    void cancelledDialogEndsQuietly_data();
    void cancelledDialogEndsQuietly();
    void answeringNoLeavesTheFile();
    void generatesEachKind_data();
    void generatesEachKind();
    void fieldsFollowListOrder();
    void failedRunKeepsTheOldFile_data();
    void failedRunKeepsTheOldFile();
};

// Each kind gets a different sort text. The expected direction follows its suffix: "ANIMETITLE
// DESC" gives Descending and the two ASC texts give Ascending.
void TestGenerateWindow::loads_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("sortBy");
    QTest::addColumn<QString>("direction");

    QTest::newRow("HTML") << int(ListKind::Html) << QStringLiteral("Generate HTML List")
                          << QStringLiteral("ANIMETITLE DESC") << QStringLiteral("Descending");
    QTest::newRow("XML") << int(ListKind::Xml) << QStringLiteral("Generate XML List") << QStringLiteral("ANIMEID ASC")
                         << QStringLiteral("Ascending");
    QTest::newRow("spreadsheet") << int(ListKind::Spreadsheet) << QStringLiteral("Generate Excel XLS List")
                                 << QStringLiteral("RATING ASC") << QStringLiteral("Ascending");
}

void TestGenerateWindow::loads()
{
    QFETCH(int, kind);
    QFETCH(QString, caption);
    QFETCH(QString, sortBy);
    QFETCH(QString, direction);
    // Show index 3 and Sort By index 2 differ from the defaults, so the checks below prove the
    // window copies the main window's choices.
    GenerateFixture fixture{ListKind(kind), mainChoices(sortBy, 3, 2)};
    frmGenerate &window = *fixture.window;
    QVERIFY(window.loaded());
    QCOMPARE(window.windowTitle(), caption);
    // Only the HTML kind offers Customise. isVisibleTo is used because the window itself is never
    // shown.
    QCOMPARE(child<QPushButton>(window, "cmdCustomise")->isVisibleTo(&window), ListKind(kind) == ListKind::Html);
    QCOMPARE(listTexts(fixture.fields(), false),
             (QStringList{QStringLiteral("Favourite"), QStringLiteral("Anime ID"), QStringLiteral("Anime Title"),
                          QStringLiteral("Rating"), QStringLiteral("Total Episodes"),
                          QStringLiteral("Downloaded Episodes"), QStringLiteral("Copied Episodes"),
                          QStringLiteral("Category"), QStringLiteral("Status"), QStringLiteral("Comment"),
                          QStringLiteral("Genre"),
                          QStringLiteral("Production Studio"), QStringLiteral("Year Produced")}));
    // A freshly loaded window ticks only Anime ID and Anime Title.
    QCOMPARE(listTexts(fixture.fields(), true), (QStringList{QStringLiteral("Anime ID"), QStringLiteral("Anime Title")}));
    const auto *show = child<QComboBox>(window, "cboShow");
    QCOMPARE(comboTexts(show), mainChoices().show);
    QCOMPARE(show->currentIndex(), 3);
    const auto *sortByList = child<QComboBox>(window, "cboSortBy");
    QCOMPARE(comboTexts(sortByList), mainChoices().sortBy);
    QCOMPARE(sortByList->currentIndex(), 2);
    QCOMPARE(child<QComboBox>(window, "cboSort")->currentText(), direction);
    // Numbering starts switched on; fieldsFollowListOrder switches it off to drop the number from
    // the output.
    QVERIFY(child<QCheckBox>(window, "chkShowNum")->isChecked());
}

// The fixture is not used here because the definition has to be deleted before the window is
// built. Answers is declared first so the load error has someone to answer it.
void TestGenerateWindow::loadFailsWithoutTenDefinitions()
{
    Answers answers;
    CatalogueFixture catalogue;
    // Removing optional definition 9 leaves fewer than ten definitions. Loading then fails with
    // one critical message that names the load procedure.
    runSql(catalogue.db(), QStringLiteral("DELETE FROM OPTIONAL WHERE OPTIONAL = 9"));
    frmGenerate window(nullptr, ListKind::Xml, mainChoices());
    QVERIFY(!window.loaded());
    QCOMPARE(answers.script.shown().size(), 1);
    QCOMPARE(answers.script.shown().at(0).icon, QMessageBox::Critical);
    QVERIFY(answers.script.lastText().endsWith(QStringLiteral("Procedure: frmGenerate.Form_Load")));
}

void TestGenerateWindow::nothingTickedWarnsFirst()
{
    GenerateFixture fixture(ListKind::Html);
    // Clearing every tick must raise the warning before any save dialog opens. The queued file
    // name therefore stays unused and no file is created.
    fixture.tick({});
    fixture.answers.script.queueFileName(fixture.target(QStringLiteral("list.htm")));
    QVERIFY(!fixture.generate());
    QCOMPARE(fixture.answers.saveDialogs, QStringList());
    QCOMPARE(fixture.answers.script.shown().size(), 1);
    QCOMPARE(fixture.answers.script.shown().at(0).icon, QMessageBox::Warning);
    QCOMPARE(fixture.answers.script.lastText(), QStringLiteral("No field selected."));
    QVERIFY(!QFile::exists(fixture.target(QStringLiteral("list.htm"))));
}

void TestGenerateWindow::cancelledDialogEndsQuietly_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("dialog");

    QTest::newRow("HTML") << int(ListKind::Html) << QStringLiteral("Generate HTML List to...|Web Files (*.htm)");
    QTest::newRow("XML") << int(ListKind::Xml) << QStringLiteral("Generate XML List to...|XML Files (*.xml)");
    QTest::newRow("spreadsheet") << int(ListKind::Spreadsheet)
                                 << QStringLiteral("Generate Excel XLS List to...|Excel Files (*.xlsx)");
}

// No file name is queued, so the save dialog is cancelled. The run ends without any message, the
// caption keeps no "Done" or "Error" suffix, and the folder listing is unchanged.
void TestGenerateWindow::cancelledDialogEndsQuietly()
{
    QFETCH(int, kind);
    QFETCH(QString, dialog);
    GenerateFixture fixture{ListKind(kind)};
    const QString caption = fixture.window->windowTitle();
    const QStringList before = folderEntries(fixture.catalogue.path(QString()));
    QVERIFY(!fixture.generate());
    QCOMPARE(fixture.answers.saveDialogs, QStringList{dialog});
    QCOMPARE(fixture.answers.script.shown().size(), 0);
    QCOMPARE(fixture.window->windowTitle(), caption);
    QCOMPARE(folderEntries(fixture.catalogue.path(QString())), before);
}

void TestGenerateWindow::answeringNoLeavesTheFile()
{
    GenerateFixture fixture(ListKind::Html);
    // The space in the name shows that the question quotes the bare file name, not the full path.
    const QString target = fixture.target(QStringLiteral("old list.htm"));
    const QByteArray old("<html>the old list</html>\r\n");
    QVERIFY(writeFileBytes(target, old));
    fixture.answers.script.queueFileName(target);
    // No to the replace question ends the click without starting a run, and the old bytes must
    // remain as they were.
    fixture.answers.script.queueButton(QMessageBox::No);
    QVERIFY(!fixture.generate());
    QCOMPARE(fixture.answers.script.shown().size(), 1);
    const ScriptedAnswerer::Shown &question = fixture.answers.script.shown().at(0);
    QCOMPARE(question.icon, QMessageBox::Warning);
    QCOMPARE(question.buttons, QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(question.text, QStringLiteral("The file 'old list.htm' already exists.\r\n\r\n"
                                           "Do you want to replace the existing file?"));
    QCOMPARE(fileBytes(target), old);
}

// "chosen" is the name entered in the dialog and "written" is the name expected on disk. The
// kind's suffix is added when the name has none ("list" becomes "list.xlsx") and is kept when it
// has one ("list.html"). "existing" makes a read-only old file first, which adds the replace
// question to the messages.
void TestGenerateWindow::generatesEachKind_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("written");
    QTest::addColumn<bool>("existing");
    QTest::addColumn<QString>("done");

    QTest::newRow("HTML over a read-only file") << int(ListKind::Html) << QStringLiteral("list.htm")
                                                << QStringLiteral("list.htm") << true
                                                << QStringLiteral("HTML List generated.");
    QTest::newRow("XML") << int(ListKind::Xml) << QStringLiteral("list.xml") << QStringLiteral("list.xml") << false
                         << QStringLiteral("XML List generated.");
    QTest::newRow("spreadsheet named without a suffix") << int(ListKind::Spreadsheet) << QStringLiteral("list")
                                                        << QStringLiteral("list.xlsx") << true
                                                        << QStringLiteral("Excel XLS List generated.");
    QTest::newRow("HTML named without a suffix") << int(ListKind::Html) << QStringLiteral("list")
                                                 << QStringLiteral("list.htm") << true
                                                 << QStringLiteral("HTML List generated.");
    QTest::newRow("XML named without a suffix") << int(ListKind::Xml) << QStringLiteral("list")
                                                << QStringLiteral("list.xml") << false
                                                << QStringLiteral("XML List generated.");
    QTest::newRow("MyAnimeList named without a suffix") << int(ListKind::MyAnimeList) << QStringLiteral("mylist")
                                                        << QStringLiteral("mylist.xml") << true
                                                        << QStringLiteral("MyAnimeList XML List generated.");
    QTest::newRow("a name with a suffix of its own") << int(ListKind::Html) << QStringLiteral("list.html")
                                                     << QStringLiteral("list.html") << false
                                                     << QStringLiteral("HTML List generated.");
}

void TestGenerateWindow::generatesEachKind()
{
    QFETCH(int, kind);
    QFETCH(QString, chosen);
    QFETCH(QString, written);
    QFETCH(bool, existing);
    QFETCH(QString, done);
    GenerateFixture fixture{ListKind(kind)};
    const QString target = fixture.target(written);
    if (existing) {
        // The old file is made read-only, so replacing it must succeed even without write
        // permission on the file.
        QVERIFY(writeFileBytes(target, "old"));
        QVERIFY(QFile::setPermissions(target, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    }
    if (ListKind(kind) != ListKind::MyAnimeList) // its fields are fixed: the window offers none to tick
        fixture.tick({0, 1, 2, 9});
    fixture.answers.script.queueFileName(fixture.target(chosen));
    QVERIFY(fixture.generate());
    // A finished run sets the caption to the kind's caption plus " - Done" and enables the window
    // again.
    QCOMPARE(fixture.window->windowTitle(), listKindTexts(ListKind(kind)).caption + QStringLiteral(" - Done"));
    QVERIFY(fixture.window->isEnabled());
    QCOMPARE(fixture.answers.script.shown().constLast().icon, QMessageBox::Information);
    QCOMPARE(fixture.answers.script.lastText(), done);
    // Two messages when a file existed (the question, then the done notice) and one otherwise; the
    // last one is always the information notice.
    QCOMPARE(fixture.answers.script.shown().size(), existing ? 2 : 1);
    // The question asks about the file that is written, suffix and all.
    if (existing)
        QCOMPARE(fixture.answers.script.shown().constFirst().text,
                 QStringLiteral("The file '") + written + QStringLiteral("' already exists.\r\n\r\n"
                                                                        "Do you want to replace the existing file?"));

    // The list holds the titles as the catalogue has them, in Anime ID order, and nothing else is left behind.
    QCOMPARE(folderEntries(fixture.catalogue.path(QString())),
             (QStringList{QStringLiteral("kanvorolist.db"), QStringLiteral("kanvorolist.ini"), written}));
    const QString title = QStringLiteral("Tom & Jerry's <\"Show\">");
    switch (ListKind(kind)) {
    case ListKind::Html: {
        const QStringList lines = fileLines(target);
        QCOMPARE(lines.mid(50, 6),
                 (QStringList{QStringLiteral("<tr>"),
                              QStringLiteral("    <td class=\"content_bg2\" height=\"20\"><p class=\"content_text\">1</p></td>"),
                              QStringLiteral("    <td class=\"content_bg2\" height=\"20\"><p class=\"content_text\">*</p></td>"),
                              QStringLiteral("    <td class=\"content_bg2\" height=\"20\"><p class=\"content_text\">A0001</p></td>"),
                              QStringLiteral("    <td class=\"content_bg2\" height=\"20\"><p class=\"content_text\">"
                                             "Tom &amp; Jerry's &lt;&quot;Show&quot;&gt;</p></td>"),
                              QStringLiteral("    <td class=\"content_bg2\" height=\"20\"><p class=\"content_text\">"
                                             "bell\x07 and")}));
        // The second row uses content_bg1 where the first used content_bg2, so rows alternate
        // classes; the non-Latin title is written unescaped.
        QVERIFY(lines.contains(QStringLiteral("    <td class=\"content_bg1\" height=\"20\"><p class=\"content_text\">"
                                              "進撃の巨人</p></td>")));
        QCOMPARE(lines.constLast(), QStringLiteral("</html>"));
        break;
    }
    case ListKind::Xml: {
        // The XML is read back with a parser, so the escaping is checked by parsing and the title
        // compares in its unescaped form.
        QXmlStreamReader reader(fileBytes(target));
        QStringList titles;
        while (!reader.atEnd()) {
            if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == QStringLiteral("animetitle"))
                titles << reader.readElementText();
        }
        QVERIFY2(!reader.hasError(), qPrintable(reader.errorString()));
        QCOMPARE(titles, (QStringList{title, QStringLiteral("進撃の巨人")}));
        break;
    }
    case ListKind::Spreadsheet: {
        const SheetContents sheet = readWorkbook(target);
        QVERIFY2(sheet.read, qPrintable(sheet.error));
        // One header row and two title rows. Column 4 of the header is Comment, column 3 holds the
        // titles, and column 0 holds the row number as a numeric cell, e.g. 2.0 for the second
        // title.
        QCOMPARE(int(sheet.rows.size()), 3);
        QCOMPARE(sheet.rows.at(0).at(4).text, QStringLiteral("Comment"));
        QCOMPARE(sheet.rows.at(1).at(3).text, title);
        QCOMPARE(sheet.rows.at(2).at(0).number, 2.0);
        QCOMPARE(sheet.rows.at(2).at(3).text, QStringLiteral("進撃の巨人"));
        break;
    }
    case ListKind::MyAnimeList: // no row here: its fixed fields are tested with the reader of the list
        break;
    }
}

void TestGenerateWindow::fieldsFollowListOrder()
{
    GenerateFixture fixture(ListKind::Xml);
    // Numbering off and Show "Favourite animes" (index 1) leave only A0001, which has favourite
    // code 0.
    child<QCheckBox>(*fixture.window, "chkShowNum")->setChecked(false);
    child<QComboBox>(*fixture.window, "cboShow")->setCurrentIndex(1); // favourites
    // Rows are ticked in reverse (Year Produced, Category, Rating, Favourite), yet the output
    // follows the field list order. Rating code 0 shows as 5, category 0 as "TV Series", and the
    // unset year as an empty element.
    fixture.tick({12, 7, 3, 0});
    fixture.answers.script.queueFileName(fixture.target(QStringLiteral("list.xml")));
    QVERIFY(fixture.generate());
    // mid(6) skips the lines before the first anime element.
    QCOMPARE(fileLines(fixture.target(QStringLiteral("list.xml"))).mid(6),
             (QStringList{QStringLiteral("    <anime>"), QStringLiteral("        <favourite>*</favourite>"),
                          QStringLiteral("        <rating>5</rating>"),
                          QStringLiteral("        <category>TV Series</category>"),
                          QStringLiteral("        <yearproduced></yearproduced>"), QStringLiteral("    </anime>"),
                          QStringLiteral("</kanvorolist>")}));
}

void TestGenerateWindow::failedRunKeepsTheOldFile_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("cause");

    // Three ways for a run to start and then fail: a folder path that runs through an existing
    // file, a comment too long for a spreadsheet cell, and a catalogue moved away before the run
    // reads it. The empty cause is contained in any text, so that row checks only the rest of the
    // report.
    QTest::newRow("folder that is a file") << int(ListKind::Html) << QStringLiteral("kanvorolist.ini/list.htm")
                                           << QStringLiteral("kanvorolist.ini/list.htm': Not a directory");
    QTest::newRow("value too long for a cell") << int(ListKind::Spreadsheet) << QStringLiteral("old.xlsx")
                                               << QStringLiteral("The Comment of the title");
    QTest::newRow("catalogue gone") << int(ListKind::Xml) << QStringLiteral("old.xml") << QString();
}

void TestGenerateWindow::failedRunKeepsTheOldFile()
{
    QFETCH(int, kind);
    QFETCH(QString, target);
    QFETCH(QString, cause);
    GenerateFixture fixture{ListKind(kind)};
    const QString path = fixture.target(target);
    const QByteArray old("the old list");
    // Only a plain file name can have an old file beside the catalogue; the path through a file
    // cannot hold one.
    const bool replacing = !target.contains(u'/');
    if (replacing)
        QVERIFY(writeFileBytes(path, old));
    // Every row gets the 40000-character comment on A0002, but only the spreadsheet row names it
    // as the cause. The comment is in the output because field 9 is ticked.
    runSql(fixture.catalogue.db(), QStringLiteral("UPDATE ANIME SET COMMENT = ? WHERE ANIMEID = 'A0002'"),
           {QString(40000, u'x')});
    if (cause.isEmpty())
        QVERIFY(QFile::rename(fixture.target(QStringLiteral("kanvorolist.db")), fixture.target(QStringLiteral("moved.db"))));
    // The listing is taken after the setup, so it includes the old file and moved.db. A failed run
    // must leave it exactly as it is, with no partial or temporary file.
    const QStringList before = folderEntries(fixture.catalogue.path(QString()));
    fixture.tick({2, 9});
    fixture.answers.script.queueFileName(path);
    QVERIFY(!fixture.generate());

    const ScriptedAnswerer::Shown &report = fixture.answers.script.shown().constLast();
    QCOMPARE(report.icon, QMessageBox::Critical);
    QVERIFY2(report.text.contains(cause), qPrintable(report.text));
    QVERIFY(report.text.endsWith(QStringLiteral("Procedure: frmGenerate.cmdGenerate_Click")));
    // A failed run sets the caption to the kind's caption plus " - Error" and enables the window
    // again.
    QCOMPARE(fixture.window->windowTitle(), listKindTexts(ListKind(kind)).caption + QStringLiteral(" - Error"));
    QVERIFY(fixture.window->isEnabled());
    QCOMPARE(folderEntries(fixture.catalogue.path(QString())), before);
    if (replacing)
        QCOMPARE(fileBytes(path), old);
}

static RegisterTest registerGenerateWindow(new TestGenerateWindow);
#include "tst_generatewindow.moc"
