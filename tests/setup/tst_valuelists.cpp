/*
 * Drives the custom-values dialog the way a user does (choosing a list in its combo box, editing,
 * inserting and deleting grid lines with the keyboard, then clicking Save) and checks both the
 * grid and what ends up in the catalogue database. Each test starts from the fixture built in
 * init: a Media selection field with four values and six titles whose genre strings are written
 * straight into ANIME, one of them holding a position past the genre list and an item that is no
 * number. shownTitles and storedLists take snapshots of the titles as shown and of every value
 * table, so a test can compare them before and after a save. expectedTitles derives the snapshot
 * that a single edit should leave. remapGenreList is also checked on its own against stored
 * strings.
 */
#include "catalogue.h"
#include "cataloguefixture.h"
#include "frmcustomvalues.h"
#include "genreremap.h"
#include "pavlane.h"
#include "scriptedanswerer.h"
#include "setuphelpers.h"
#include "sql.h"
#include "titlereader.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// Setting the index alone does not emit activated, which Qt sends only for a user's choice, so the
// signal is emitted by hand to make the dialog switch lists as it would on a click.
void choose(frmCustomValues &dialog, int entry)
{
    auto *chooser = child<QComboBox>(dialog, "cboField");
    chooser->setCurrentIndex(entry);
    Q_EMIT chooser->activated(entry);
}

Pavlane *grid(const frmCustomValues &dialog)
{
    return child<Pavlane>(dialog, "elvwValue");
}

// Lists the grid as "key|value", one entry per line; lines count from 1 and column 0 holds the
// key, so the Category list starts "0|TV Series".
QStringList gridLines(const frmCustomValues &dialog)
{
    QStringList lines;
    for (int line = 1; line <= grid(dialog)->lineCount(); ++line)
        lines << grid(dialog)->cellText(line, 0) + u'|' + grid(dialog)->cellText(line, 1);
    return lines;
}

// Selects a line and edits its value with the keyboard, as a user does.
void typeValue(frmCustomValues &dialog, int line, const QString &text)
{
    grid(dialog)->selectLine(line);
    grid(dialog)->setFocus();
    press(Qt::Key_Return);
    auto *editor = child<QLineEdit>(dialog, "txtField");
    // Return on the grid must open the cell editor with focus; if it does not, this QVERIFY
    // returns from the helper only, and the test records the failure.
    QVERIFY(editor->hasFocus());
    editor->clear();
    QTest::keyClicks(editor, text);
    // The second Return commits the typed text to the cell.
    press(Qt::Key_Return);
}

void save(frmCustomValues &dialog)
{
    QTest::mouseClick(child<QPushButton>(dialog, "cmdSave"), Qt::LeftButton);
}

// What the editor shows of each title: category, status, its genres by name (in name order; a position the
// list does not know as #n, any other item as stored) and the Selection field "Media".
QStringList shownTitles(const QSqlDatabase &db)
{
    const QStringList genres = genresByDescription();
    QStringList shown;
    // The LEFT JOINs keep a title whose category or status key has no row; that description then
    // reads as empty.
    auto titles = runSql(db, QStringLiteral("SELECT ANIME.ANIMEID, CATEGORY.DESCRIPTION, STATUS.DESCRIPTION, "
                                            "ANIME.ANIMEGENRE, ANIME.OPTIONAL01 FROM (ANIME "
                                            "LEFT JOIN CATEGORY ON ANIME.ANIMECATG = CATEGORY.CATEGORY) "
                                            "LEFT JOIN STATUS ON ANIME.STATUS = STATUS.STATUS ORDER BY ANIME.ANIMEID"));
    while (titles.next()) {
        QStringList names;
        // Trace for A0006's "2, 99, x": 2 becomes genres entry 2, " 99" is trimmed and out of
        // range so it shows as "#99", and " x" is no number so it stays "x". A negative item such
        // as "-3" parses as a number and shows as "#-3".
        for (const QString &item : titles.value(3).toString().split(u',', Qt::SkipEmptyParts)) {
            bool number = false;
            const int position = item.trimmed().toInt(&number);
            names << (!number ? item.trimmed()
                              : position >= 0 && position < genres.size() ? genres.at(position)
                                                                          : QStringLiteral("#%1").arg(position));
        }
        // Sorting by name makes the comparison ignore where each genre sits in the stored string,
        // so a save that renumbers positions still matches as long as the names agree.
        names.sort();
        shown << QStringList{titles.value(0).toString(), titles.value(1).toString(), titles.value(2).toString(),
                             names.join(QStringLiteral(", ")), titles.value(4).toString()}
                     .join(u'|');
    }
    return shown;
}

// The titles as before, with the value `from` of one field shown as `to` (an empty `to` drops a genre).
QStringList expectedTitles(QStringList titles, int field, const QString &from, const QString &to)
{
    for (QString &title : titles) {
        QStringList fields = title.split(u'|');
        // Field 3 is the genre list. Example: "Action, Drama, Mecha" with Drama to Melodrama
        // becomes "Action, Mecha, Melodrama". An empty from removes nothing, because empty names
        // were skipped, so appends and inserts expect titles unchanged.
        if (field == 3) {
            QStringList names = fields[3].split(QStringLiteral(", "), Qt::SkipEmptyParts);
            if (names.removeAll(from) > 0 && !to.isEmpty())
                names << to;
            names.sort();
            fields[3] = names.join(QStringLiteral(", "));
        } else if (fields[field] == from) {
            fields[field] = to;
        }
        title = fields.join(u'|');
    }
    return titles;
}

// Each row reads "key|description" in key order, so two snapshots compare equal only if every key
// and every text is unchanged.
const QString kGenreRows = QStringLiteral("SELECT GENRE || '|' || DESCRIPTION FROM GENRE ORDER BY GENRE");
const QString kCategoryRows = QStringLiteral("SELECT CATEGORY || '|' || DESCRIPTION FROM CATEGORY ORDER BY CATEGORY");

// Snapshot of all five value tables in a fixed order, used to prove that a save wrote exactly the
// expected rows or nothing at all; selection values carry their field and line number as well.
QStringList storedLists(const QSqlDatabase &db)
{
    return rows(db, kCategoryRows) + rows(db, kGenreRows)
        + rows(db, QStringLiteral("SELECT STATUS || '|' || DESCRIPTION FROM STATUS ORDER BY STATUS"))
        + rows(db, QStringLiteral("SELECT MUSICTYPE || '|' || DESCRIPTION FROM MUSICTYPE ORDER BY MUSICTYPE"))
        + rows(db, QStringLiteral("SELECT OPTIONAL || '|' || LINENUM || '|' || DESCRIPTION FROM OPTIONALVALUE "
                                  "ORDER BY OPTIONAL, LINENUM"));
}

}

class TestValueLists : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void titlesKeepTheirValues_data();
    void titlesKeepTheirValues();
    void remappedGenreLists_data();
    void remappedGenreLists();
    void valuesShownAtTheirKeys();
    void failedGenreSaveChangesNoTitle();
    void askedBeforeTitlesLoseValues_data();
    void askedBeforeTitlesLoseValues();
    void choosingAnotherListAsksAboutEdits_data();
    void choosingAnotherListAsksAboutEdits();
    void keysInTheGrid();
    void opensWithoutAnOptionalRow();

private:
    // Rebuilt by init and dropped by cleanup around every test function and every data row, so no
    // edit carries over to the next case.
    std::unique_ptr<CatalogueFixture> m_fixture;
};

void TestValueLists::init()
{
    m_fixture = std::make_unique<CatalogueFixture>();
    QVERIFY(m_fixture->isValid());
    const QSqlDatabase db = m_fixture->db();
    // Media becomes optional field 1, which the titles below fill through OPTIONAL01 and which
    // shownTitles reads as its last column.
    defineOptionalField(db, 1, QStringLiteral("Media"), 2,
                        {QStringLiteral("DVD"), QStringLiteral("Blu-ray"), QStringLiteral("VHS"),
                         QStringLiteral("Download")});
    struct Title
    {
        const char *id;
        int category;
        int status;
        const char *genres;
        const char *media;
    };
    // Genres by position: 0 Action, 1 Adventure, 2 Comedy, 3 Drama, 8 Horror, 9 Magic, 12 Mecha,
    // 18 Science -Fiction, 20 Super Power (the last). The last title was written by another tool.
    const Title titles[] = {
        {"A0001", 0, 0, "0, 3, 12", "DVD"}, {"A0002", 1, 1, "3", "Blu-ray"},    {"A0003", 2, 2, "8, 9, 20", "VHS"},
        {"A0004", 3, 1, "", "Download"},    {"A0005", 1, 0, "1, 18", "Blu-ray"}, {"A0006", 2, 2, "2, 99, x", ""},
    };
    // Genre and media strings are set with a direct UPDATE after addTitle, so they are stored
    // exactly as written here, with spaces and odd items included.
    for (const Title &title : titles) {
        const QString id = QString::fromLatin1(title.id);
        m_fixture->addTitle(id, id, title.category, title.status);
        runSql(db, QStringLiteral("UPDATE ANIME SET ANIMEGENRE = ?, OPTIONAL01 = ? WHERE ANIMEID = ?"),
               {QString::fromLatin1(title.genres), QString::fromLatin1(title.media), id});
    }
}

void TestValueLists::cleanup()
{
    m_fixture.reset();
}

void TestValueLists::titlesKeepTheirValues_data()
{
    QTest::addColumn<int>("entry"); // 0 Category, 1 Genre, 3 Status, 4 Media
    QTest::addColumn<QString>("edit");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");

    QTest::newRow("category: clear a middle value") << 0 << "clear" << 2 << "" << "OVA" << "";
    QTest::newRow("status: clear a middle value") << 3 << "clear" << 2 << "" << "Incomplete" << "";
    // Titles hold a Selection value's text, which stays.
    QTest::newRow("selection: clear a middle value") << 4 << "clear" << 2 << "" << "Blu-ray" << "Blu-ray";
    QTest::newRow("genre: clear a middle value") << 1 << "clear" << 4 << "" << "Drama" << "";
    // Append and insert select a line and press Insert. With from and to both empty, every title
    // is expected unchanged, which needs the save to keep each genre's name on its titles even
    // when positions move.
    QTest::newRow("genre: append one that sorts in the middle") << 1 << "append" << 21 << "Isekai" << "" << "";
    QTest::newRow("genre: insert a line between two") << 1 << "insert" << 3 << "Cyberpunk" << "" << "";
    QTest::newRow("genre: rename so it sorts elsewhere") << 1 << "rename" << 4 << "Melodrama" << "Drama"
                                                         << "Melodrama";
    // Deleting Horror, key 8, takes it from A0003 only; because to is empty, the genre simply
    // drops out of that title.
    QTest::newRow("genre: delete a middle one") << 1 << "delete" << 9 << "" << "Horror" << "";
    QTest::newRow("genre: delete the last one") << 1 << "delete" << 21 << "" << "Super Power" << "";
}

void TestValueLists::titlesKeepTheirValues()
{
    QFETCH(int, entry);
    QFETCH(QString, edit);
    QFETCH(int, line);
    QFETCH(QString, text);
    QFETCH(QString, from);
    QFETCH(QString, to);
    ScriptedAnswerer answers; // any question about values titles lose is answered Yes
    const QSqlDatabase db = m_fixture->db();
    const QStringList before = shownTitles(db);
    QVERIFY(before.join(QString()).count(u'#') == 1); // only the other tool's position past the list

    frmCustomValues dialog;
    QVERIFY(showActive(dialog));
    choose(dialog, entry);
    if (edit == QStringLiteral("clear") || edit == QStringLiteral("rename")) {
        typeValue(dialog, line, text);
    } else if (edit == QStringLiteral("delete")) {
        grid(dialog)->selectLine(line);
        grid(dialog)->setFocus();
        press(Qt::Key_Delete);
    } else {
        grid(dialog)->selectLine(line);
        grid(dialog)->setFocus();
        press(Qt::Key_Insert);
        // Insert moves the selection to the new line, so selectedIndex, not line, says where to
        // type.
        typeValue(dialog, grid(dialog)->selectedIndex(), text);
    }
    save(dialog);
    // Maps the combo entry to its column in shownTitles: Category is column 1, Status 2, Genre 3
    // and Media 4.
    const int field = entry == 0 ? 1 : entry == 3 ? 2 : entry == 1 ? 3 : 4;
    const QStringList expected = expectedTitles(before, field, from, to);
    QCOMPARE(shownTitles(db), expected);

    // The list stays shown; saving it again unchanged writes exactly what is stored.
    QCOMPARE(dialog.strField(), child<QComboBox>(dialog, "cboField")->currentText());
    const QStringList stored = storedLists(db);
    save(dialog);
    QCOMPARE(storedLists(db), stored);
    QCOMPARE(shownTitles(db), expected);
    // A reopened window shows every value at its key again.
    frmCustomValues reopened;
    // reopened is never shown; choosing its entry loads the grid from the database alone, so
    // matching lines prove the save stored every value at the key the grid showed.
    choose(reopened, entry);
    QCOMPARE(gridLines(reopened), gridLines(dialog));
}

void TestValueLists::remappedGenreLists_data()
{
    QTest::addColumn<QString>("stored");
    // mapping[i] is the new position of old position i, or -1 when that genre is deleted. Example:
    // "0, 2" with {2, 0, 1} moves 0 to 2 and 2 to 1, and sorting gives "1, 2".
    QTest::addColumn<QList<int>>("mapping");
    QTest::addColumn<QString>("remapped");

    // When no position changes, the string comes back untouched, odd spacing included.
    QTest::newRow("nothing moves: kept byte for byte") << "0,2 ,1" << QList<int>{0, 1, 2} << "0,2 ,1";
    QTest::newRow("moved and put in order") << "0, 2" << QList<int>{2, 0, 1} << "1, 2";
    QTest::newRow("a deleted genre drops out") << "0, 1, 2" << QList<int>{0, -1, 1} << "0, 1";
    QTest::newRow("the only genre deleted") << "1" << QList<int>{0, -1} << "";
    // 7 lies past the mapping and is kept as 7, yet it still sorts with the numbers: "7, 0" gives
    // "1, 7".
    QTest::newRow("a position past the list stays") << "7, 0" << QList<int>{1, 0} << "1, 7";
    // Negative, fractional and too-large items count as no positions; they follow the remapped
    // ones in their stored order.
    QTest::newRow("items that are no positions stay")
        << "x, 0, -3, 1.5, 99999999999999" << QList<int>{1, 0} << "1, x, -3, 1.5, 99999999999999";
    QTest::newRow("empty") << "" << QList<int>{1, 0} << "";
    QTest::newRow("empty items go") << "0,, 1" << QList<int>{1, 0} << "0, 1";
}

void TestValueLists::remappedGenreLists()
{
    QFETCH(QString, stored);
    QFETCH(QList<int>, mapping);
    QFETCH(QString, remapped);
    // The result is compared as a string, so spacing and order must match exactly.
    QCOMPARE(remapGenreList(stored, GenreMapping(mapping.begin(), mapping.end())), remapped);
}

void TestValueLists::valuesShownAtTheirKeys()
{
    const QSqlDatabase db = m_fixture->db();
    // A gap, and keys another tool may leave: negative, far beyond any list, not a number.
    runSql(db, QStringLiteral("DELETE FROM CATEGORY WHERE CATEGORY = 2"));
    for (const QVariant &key : {QVariant(-1), QVariant(2000000000), QVariant(QStringLiteral("x"))})
        runSql(db, QStringLiteral("INSERT INTO CATEGORY(CATEGORY, DESCRIPTION) VALUES(?, 'Odd')"), {key});
    runSql(db, QStringLiteral("UPDATE OPTIONALVALUE SET LINENUM = 5 WHERE DESCRIPTION = 'VHS'"));
    runSql(db, QStringLiteral("UPDATE OPTIONALVALUE SET LINENUM = 0 WHERE DESCRIPTION = 'Download'"));
    const QStringList stored = storedLists(db);

    frmCustomValues dialog;
    QVERIFY(showActive(dialog));
    choose(dialog, 0);
    // The gap shows as an empty line at key 2, and none of the odd keys appear.
    QCOMPARE(gridLines(dialog), QStringList({QStringLiteral("0|TV Series"), QStringLiteral("1|OVA"),
                                             QStringLiteral("2|"), QStringLiteral("3|Special")}));
    save(dialog);
    // Saving the untouched list keeps the odd rows and the gap exactly as stored.
    QCOMPARE(storedLists(db), stored);

    // A second value of one line number follows at the end.
    choose(dialog, 4);
    QCOMPARE(gridLines(dialog), QStringList({QStringLiteral("0|DVD"), QStringLiteral("1|Blu-ray"),
                                             QStringLiteral("2|"), QStringLiteral("3|"), QStringLiteral("4|"),
                                             QStringLiteral("5|VHS"), QStringLiteral("6|Download")}));
    // Leaving a gap's cell empty keeps the gap, and with it the keys after it.
    typeValue(dialog, 3, QString());
    // Still seven lines: committing an empty gap does not close it up, so VHS and Download keep
    // keys 5 and 6.
    QCOMPARE(grid(dialog)->lineCount(), 7);
}

void TestValueLists::failedGenreSaveChangesNoTitle()
{
    ScriptedAnswerer answers;
    const QSqlDatabase db = m_fixture->db();
    const QStringList lists = storedLists(db);
    const QStringList titles = shownTitles(db);
    // ANIME updates matching NEW.ANIMEID = 'A0003' are set up to fail, so the save breaks part-way
    // through writing titles.
    failWrites(db, QStringLiteral("ANIME"), QStringLiteral("UPDATE"), QStringLiteral("NEW.ANIMEID = 'A0003'"));

    frmCustomValues dialog;
    QVERIFY(showActive(dialog));
    choose(dialog, 1);
    // Isekai becomes a new last line, 22. By name it falls between Horror and Magic, ahead of
    // A0003's genres 9 and 20, and the single error expected below shows the save reaches A0003.
    grid(dialog)->selectLine(21);
    grid(dialog)->setFocus();
    press(Qt::Key_Insert);
    typeValue(dialog, 22, QStringLiteral("Isekai"));
    const QStringList lines = gridLines(dialog);
    save(dialog);

    // One error naming the save procedure, and then every table, title and grid line as before: a
    // failed save is undone as a whole, and the edits stay pending.
    QCOMPARE(answers.shown().size(), 1);
    QVERIFY2(answers.lastText().endsWith(QStringLiteral("Procedure: frmValues.cmdSave_Click")),
             qPrintable(answers.lastText()));
    QCOMPARE(storedLists(db), lists);
    QCOMPARE(shownTitles(db), titles);
    QCOMPARE(gridLines(dialog), lines);
    QVERIFY(dialog.hasUnsavedEdits());
}

void TestValueLists::askedBeforeTitlesLoseValues_data()
{
    QTest::addColumn<int>("entry");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("question"); // "" when nothing is asked

    const QString tail = QStringLiteral("\r\n\r\nSaving takes these values out of the list, so those titles lose "
                                        "them. Do you want to save?");
    // OVA, key 1, is held by A0002 and A0005; Drama, key 3, by A0001 and A0002; DVD by A0001
    // alone.
    QTest::newRow("category") << 0 << 2 << QString(QStringLiteral("2 titles hold 'OVA' in 'Category'.") + tail);
    QTest::newRow("genre") << 1 << 4 << QString(QStringLiteral("2 titles hold 'Drama' in 'Genre'.") + tail);
    QTest::newRow("music type") << 2 << 1 << QString(QStringLiteral("1 title holds 'Opening' in 'Music Type'.") + tail);
    QTest::newRow("selection") << 4 << 1 << QString(QStringLiteral("1 title holds 'DVD' in 'Media'.") + tail);
    QTest::newRow("a value no title holds") << 1 << 5 << QString();
}

void TestValueLists::askedBeforeTitlesLoseValues()
{
    QFETCH(int, entry);
    QFETCH(int, line);
    QFETCH(QString, question);
    const QSqlDatabase db = m_fixture->db();
    // Gives A0001 a music row of type 0, so the first Music Type value, Opening, is held by one
    // title.
    runSql(db, QStringLiteral("INSERT INTO MUSIC(ANIMEID, LINENUM, MUSIC, SINGER, TYPE) VALUES('A0001', '00001', "
                              "'Tank!', 'The Seatbelts', 0)"));
    const QStringList lists = storedLists(db);
    ScriptedAnswerer answers;
    // No is queued so that the question, if asked, stops the save.
    answers.queueButton(QMessageBox::No);

    frmCustomValues dialog;
    QVERIFY(showActive(dialog));
    choose(dialog, entry);
    grid(dialog)->selectLine(line);
    grid(dialog)->setFocus();
    press(Qt::Key_Delete);
    // Grid captured after the delete: answering No must keep the deletion on screen, unsaved.
    const QStringList lines = gridLines(dialog);
    save(dialog);
    if (question.isEmpty()) {
        QVERIFY(answers.shown().isEmpty());
        // Nothing was asked, so the deletion must have been stored.
        QVERIFY(storedLists(db) != lists);
        return;
    }
    QCOMPARE(answers.shown().size(), 1);
    QCOMPARE(answers.lastText(), question);
    QCOMPARE(answers.shown().constFirst().buttons, QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(answers.shown().constFirst().defaultButton, QMessageBox::No); // Enter takes no value away
    QCOMPARE(storedLists(db), lists);
    QCOMPARE(gridLines(dialog), lines);
}

void TestValueLists::choosingAnotherListAsksAboutEdits_data()
{
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::addColumn<bool>("saved");
    QTest::addColumn<int>("shown");
    // shown is the combo index after the answer: 3 is Status, and 0 means Category stays.
    QTest::newRow("Yes saves, then shows the other list") << QMessageBox::Yes << true << 3;
    QTest::newRow("No drops the edits") << QMessageBox::No << false << 3;
    QTest::newRow("Cancel stays with the edits") << QMessageBox::Cancel << false << 0;
}

void TestValueLists::choosingAnotherListAsksAboutEdits()
{
    QFETCH(QMessageBox::StandardButton, answer);
    QFETCH(bool, saved);
    QFETCH(int, shown);
    ScriptedAnswerer answers;
    answers.queueButton(answer);
    frmCustomValues dialog;
    QVERIFY(showActive(dialog));
    choose(dialog, 0);
    typeValue(dialog, 4, QStringLiteral("Special Edition"));
    const QStringList edited = gridLines(dialog);
    // Choosing Status while the edit is pending must ask first.
    choose(dialog, 3);

    QCOMPARE(answers.shown().size(), 1);
    QCOMPARE(answers.lastText(), QStringLiteral("Do you want to save the changes to 'Category'?"));
    QCOMPARE(answers.shown().constFirst().buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    QCOMPARE(rows(m_fixture->db(), QStringLiteral("SELECT DESCRIPTION FROM CATEGORY WHERE CATEGORY = 3")),
             QStringList(saved ? QStringLiteral("Special Edition") : QStringLiteral("Special")));
    QCOMPARE(child<QComboBox>(dialog, "cboField")->currentIndex(), shown);
    QCOMPARE(dialog.strField(), child<QComboBox>(dialog, "cboField")->currentText());
    if (shown == 0)
        QCOMPARE(gridLines(dialog), edited);
    else
        QCOMPARE(grid(dialog)->cellText(1, 1), QStringLiteral("Completed"));
}

void TestValueLists::keysInTheGrid()
{
    frmCustomValues dialog;
    QVERIFY(showActive(dialog));
    choose(dialog, 1);
    auto *editor = child<QLineEdit>(dialog, "txtField");

    // Escape puts the cell back as it was.
    grid(dialog)->selectLine(2);
    grid(dialog)->setFocus();
    press(Qt::Key_Return);
    QTest::keyClicks(editor, QStringLiteral("Typo"));
    press(Qt::Key_Escape);
    QVERIFY(!editor->isVisible());
    QVERIFY(grid(dialog)->hasFocus());
    QCOMPARE(grid(dialog)->cellText(2, 1), QStringLiteral("Adventure"));
    QVERIFY(!dialog.hasUnsavedEdits());

    // End and Home go to the last and first line.
    press(Qt::Key_End);
    // There are 21 genres, keys 0 to 20, so the last line is 21.
    QCOMPARE(grid(dialog)->selectedIndex(), 21);
    press(Qt::Key_Home);
    QCOMPARE(grid(dialog)->selectedIndex(), 1);

    // After a save the caption says so until the next edit.
    typeValue(dialog, 1, QStringLiteral("Action!"));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Custom Values"));
    save(dialog);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Custom Values - Genre saved"));
    QCOMPARE(grid(dialog)->cellText(1, 1), QStringLiteral("Action!"));
    // Any later edit, even one back to the saved text, clears the saved note.
    typeValue(dialog, 1, QStringLiteral("Action"));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Custom Values"));
}

void TestValueLists::opensWithoutAnOptionalRow()
{
    // With OPTIONAL row 9 gone, the dialog must still load and offer five lists, Media last with
    // its four values.
    runSql(m_fixture->db(), QStringLiteral("DELETE FROM OPTIONAL WHERE OPTIONAL = 9"));
    frmCustomValues dialog;
    QVERIFY(dialog.isLoaded());
    auto *chooser = child<QComboBox>(dialog, "cboField");
    QCOMPARE(chooser->count(), 5);
    QCOMPARE(chooser->itemText(4), QStringLiteral("Media"));
    choose(dialog, 4);
    QCOMPARE(grid(dialog)->lineCount(), 4);
}

static RegisterTest registered(new TestValueLists);
#include "tst_valuelists.moc"
