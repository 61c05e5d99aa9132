/*
 * Test helpers that drive widgets the way a user would and prepare the catalogue database through
 * runSql. press sends keys to whatever widget has the focus, rows reads back the first column of a
 * query, and pickFromList works a Brannic's button and combo box. defineOptionalField and
 * failWrites change the database before a test acts on it.
 */
#include "setuphelpers.h"

#include "brannic.h"
#include "sql.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTest>

void press(Qt::Key key)
{
    // The key goes to whichever widget holds the focus at that moment, so callers set the focus
    // first.
    QTest::keyClick(QApplication::focusWidget(), key);
}

QStringList rows(const QSqlDatabase &db, const QString &select, const QVariantList &values)
{
    auto query = runSql(db, select, values);
    QStringList result;
    while (query.next())
        result << query.value(0).toString();
    return result;
}

bool pickFromList(Brannic &field, const QString &item)
{
    // The button is clicked first so the list opens as it would for the user; findChild takes the
    // first child of each type.
    QTest::mouseClick(field.findChild<QPushButton *>(), Qt::LeftButton);
    auto *list = field.findChild<QComboBox *>();
    const int index = list->findText(item);
    if (index >= 0) {
        list->setCurrentIndex(index);
        // setCurrentIndex does not emit activated, so the signal is emitted here to run the
        // handlers that a real pick would trigger.
        Q_EMIT list->activated(index);
    }
    // The popup is closed whether or not the item was found.
    list->hidePopup();
    return index >= 0;
}

void defineOptionalField(const QSqlDatabase &db, int number, const QString &name, int type, const QStringList &values)
{
    runSql(db, QStringLiteral("UPDATE OPTIONAL SET DESCRIPTION = ?, TYPE = ? WHERE OPTIONAL = ?"),
           {name, type, number - 1});
    for (int line = 0; line < values.size(); ++line)
        runSql(db, QStringLiteral("INSERT INTO OPTIONALVALUE(OPTIONAL, LINENUM, DESCRIPTION) VALUES(?, ?, ?)"),
               {number - 1, line, values.at(line)});
}

void failWrites(const QSqlDatabase &db, const QString &table, const QString &event, const QString &condition)
{
    // The trigger aborts before the write, so the statement fails and nothing is written; the
    // condition is pasted into the SQL as text and is not bound.
    runSql(db, QStringLiteral("CREATE TRIGGER fail_%1_%2 BEFORE %2 ON %1 WHEN %3 "
                              "BEGIN SELECT RAISE(ABORT, 'disk I/O error'); END")
                   .arg(table, event, condition));
}
