// Choice lists of the editor's windows with a value far longer than their box: the list opens wide enough to
// show it whole, whether the box is a plain list or the drop-down field over a grid cell.

#include "brannic.h"
#include "cataloguefixture.h"
#include "editorhelpers.h"
#include "entryeditor.h"
#include "frmkanvorodata.h"
#include "frmoptionalfieldsentry.h"
#include "optionalvalues.h"
#include "pavlane.h"
#include "scriptedanswerer.h"
#include "sql.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <memory>

namespace {

const QString kLongValue = QStringLiteral("On hold until the second season is licensed, subtitled and released");

// The list a box drops: its own for a plain list, the inner one for the drop-down field.
QComboBox *listOf(QWidget *box)
{
    if (auto *combo = qobject_cast<QComboBox *>(box))
        return combo;
    return box->findChild<QComboBox *>();
}

void press(Qt::Key key)
{
    QTest::keyClick(QApplication::focusWidget(), key);
}

}

class TestChoiceWidths : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void longestValueShowsWhole_data();
    void longestValueShowsWhole();

private:
    std::unique_ptr<CatalogueFixture> m_fixture;
};

void TestChoiceWidths::init()
{
    m_fixture = std::make_unique<CatalogueFixture>();
    QVERIFY(m_fixture->isValid());
}

void TestChoiceWidths::cleanup()
{
    m_fixture.reset();
}

void TestChoiceWidths::longestValueShowsWhole_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("box");

    QTest::newRow("editor's status") << QStringLiteral("STATUS") << QStringLiteral("cboStatus");
    QTest::newRow("editor's category") << QStringLiteral("CATEGORY") << QStringLiteral("cboCategory");
    QTest::newRow("editor's song type, over a cell") << QStringLiteral("MUSICTYPE") << QStringLiteral("cboMusicType");
    QTest::newRow("optional field's value, over a cell") << QStringLiteral("OPTIONALVALUE") << QStringLiteral("cboCombo");
}

void TestChoiceWidths::longestValueShowsWhole()
{
    QFETCH(QString, table);
    QFETCH(QString, box);
    const QSqlDatabase db = m_fixture->db();
    ScriptedAnswerer answers;

    std::unique_ptr<QDialog> window;
    if (table == QLatin1String("OPTIONALVALUE")) {
        defineOptionalField(db, 1, QStringLiteral("Licence"), 2, {QStringLiteral("Yes"), kLongValue});
        auto entry = std::make_unique<frmOptionalFieldsEntry>();
        QVERIFY(entry->Form_Load());
        window = std::move(entry);
    } else {
        const int code = scalar(db, QStringLiteral("SELECT MAX(%1) + 1 FROM %1").arg(table)).toInt();
        runSql(db, QStringLiteral("INSERT INTO %1(%1, DESCRIPTION) VALUES(?, ?)").arg(table), {code, kLongValue});
        auto editor = std::make_unique<frmKanvoroData>(EntryRequest{});
        QVERIFY(editor->Form_Load());
        window = std::move(editor);
    }
    QVERIFY(showActive(*window));

    QWidget *choice = window->findChild<QWidget *>(box);
    QVERIFY(choice);
    if (auto *field = qobject_cast<Brannic *>(choice)) {
        // Over the first cell of its grid's choice column, as the user meets it.
        auto *grid = window->findChild<Pavlane *>();
        if (box == QLatin1String("cboMusicType")) {
            grid->addLine(QStringLiteral("1"));
            grid->setFocus();
            grid->editCell(0, 3);
        } else {
            grid->selectLine(1);
            grid->setFocus();
            press(Qt::Key_Return);
        }
        QVERIFY(field->isVisible());
        QTest::mouseClick(field->findChild<QPushButton *>(), Qt::LeftButton);
    } else {
        listOf(choice)->showPopup();
    }
    QComboBox *list = listOf(choice);
    QTRY_VERIFY(list->view()->window()->isVisible());
    QVERIFY(list->findText(kLongValue) >= 0);
    const int shown = list->view()->viewport()->width();
    const int needed = list->view()->fontMetrics().horizontalAdvance(kLongValue);
    QVERIFY2(shown >= needed, qPrintable(QString::number(shown)));
    QVERIFY2(shown < needed * 3 / 2, qPrintable(QString::number(shown)));
    // The box itself stays as its window lays it out.
    QVERIFY(choice->width() < shown);
    list->hidePopup();
    QVERIFY(answers.shown().isEmpty());
}

static RegisterTest registered(new TestChoiceWidths);
#include "tst_choicewidths.moc"
