/*
 * Checks the helpers from desktopconventions.h on plain Qt widgets built in each test: a tooltip
 * with the full text of a cut table cell, Escape routed through a dialog's Cancel button, a click
 * on a checkable item's text toggling it, and a combo box list that opens wide enough for its
 * longest value. Each test installs the helper, shows the widget with showActive, then sends real
 * events and checks the result. Data rows cover the order of setup and the cases where a helper
 * must stand aside.
 */
#include "desktopconventions.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QStyle>
#include <QTableView>
#include <QTest>
#include <QTextDocument>
#include <QToolTip>

namespace {

// Waiting until the window is active makes sure key and mouse events reach it before the checks
// run.
bool showActive(QWidget &window)
{
    window.show();
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window);
}

// A line edit that keeps Escape for itself, as the grids' cell editors do.
class EscapeKeeper : public QLineEdit
{
public:
    using QLineEdit::QLineEdit;

protected:
    // Accepting Escape stops it from reaching the dialog, as a cell editor that cancels its own
    // edit does.
    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->key() == Qt::Key_Escape)
            event->accept();
        else
            QLineEdit::keyPressEvent(event);
    }
};

}

class TestDesktopConventions : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cutCellTextShowsAsToolTip_data();
    void cutCellTextShowsAsToolTip();
    void escapePressesCancel_data();
    void escapePressesCancel();
    void clickOnTextTicks_data();
    void clickOnTextTicks();
    void choiceListOpensWideEnough_data();
    void choiceListOpensWideEnough();
};

void TestDesktopConventions::cutCellTextShowsAsToolTip_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("modelTip");
    QTest::addColumn<QString>("expected");

    // Column 0 is 100 pixels wide with wrapping off, so this title is cut and Akira is not.
    const QString longTitle = QStringLiteral("Neon Genesis Evangelion: The End of Evangelion");
    QTest::newRow("cut text") << longTitle << QString() << longTitle;
    // When the text fits, the view's own tooltip shows, not the cell's text.
    QTest::newRow("text that fits") << QStringLiteral("Akira") << QString() << QStringLiteral("view help");
    QTest::newRow("the model's own tooltip") << longTitle << QStringLiteral("from the model")
                                             << QStringLiteral("from the model");
    // Rendered as rich text, the tags would vanish and the comparison would fail.
    QTest::newRow("text that looks like markup") << QStringLiteral("<b>Kanon</b> and a much longer title after it")
                                                 << QString() << QStringLiteral("<b>Kanon</b> and a much longer title after it");
}

void TestDesktopConventions::cutCellTextShowsAsToolTip()
{
    QFETCH(QString, text);
    QFETCH(QString, modelTip);
    QFETCH(QString, expected);

    QStandardItemModel model(1, 2);
    auto *item = new QStandardItem(text);
    if (!modelTip.isEmpty())
        item->setToolTip(modelTip);
    model.setItem(0, 0, item);
    QTableView view;
    view.setModel(&model);
    view.setWordWrap(false);
    view.setColumnWidth(0, 100);
    view.setToolTip(QStringLiteral("view help"));
    view.resize(300, 120);
    showCutTextAsToolTip(&view);
    QVERIFY(showActive(view));

    const QPoint inCell = view.visualRect(model.index(0, 0)).center();
    // A tooltip help event at the cell's centre, sent to the viewport as a hovering mouse would
    // send it.
    QHelpEvent help(QEvent::ToolTip, inCell, view.viewport()->mapToGlobal(inCell));
    QApplication::sendEvent(view.viewport(), &help);
    QTRY_VERIFY(QToolTip::isVisible());
    QString shown = QToolTip::text();
    // Markup is shown as the text it is.
    if (shown.startsWith(QStringLiteral("<qt>"))) {
        // Rich-text tooltips are turned back into plain text, so both plain and escaped forms
        // compare against the raw string.
        QTextDocument document;
        document.setHtml(shown);
        shown = document.toPlainText();
    }
    QCOMPARE(shown, expected);
    QToolTip::hideText();
}

void TestDesktopConventions::escapePressesCancel_data()
{
    QTest::addColumn<bool>("cancelEnabled");
    QTest::addColumn<bool>("inKeeper");
    QTest::addColumn<int>("cancels");

    QTest::newRow("Escape in a field") << true << false << 1;
    // QDialog rejects on Escape by itself; with Cancel disabled the dialog must stay open, so the
    // helper has to stop that default as well.
    QTest::newRow("Cancel disabled") << false << false << 0;
    QTest::newRow("a control keeps Escape") << true << true << 0;
}

void TestDesktopConventions::escapePressesCancel()
{
    QFETCH(bool, cancelEnabled);
    QFETCH(bool, inKeeper);
    QFETCH(int, cancels);

    QDialog dialog;
    auto *field = new QLineEdit(&dialog);
    auto *keeper = new EscapeKeeper(&dialog);
    keeper->move(0, 30);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), &dialog);
    cancel->move(0, 60);
    cancel->setEnabled(cancelEnabled);
    // The dialog's Cancel does its own clean-up before it closes: Escape must run it, not just close.
    int cleanups = 0;
    // Counting cleanups lets the test see that Escape went through clicked, not straight to
    // reject.
    connect(cancel, &QPushButton::clicked, &dialog, [&] {
        ++cleanups;
        dialog.reject();
    });
    closeOnEscapeAsCancel(&dialog, cancel);
    QVERIFY(showActive(dialog));
    QSignalSpy rejected(&dialog, &QDialog::rejected);

    QWidget *target = inKeeper ? static_cast<QWidget *>(keeper) : field;
    target->setFocus();
    QTest::keyClick(target, Qt::Key_Escape);

    QCOMPARE(cleanups, cancels);
    QCOMPARE(rejected.count(), cancels);
    // The dialog is hidden only when Cancel ran.
    QCOMPARE(dialog.isVisible(), cancels == 0);
}

void TestDesktopConventions::clickOnTextTicks_data()
{
    QTest::addColumn<bool>("onBox");
    QTest::addColumn<int>("clicks");
    QTest::addColumn<bool>("ticked");

    QTest::newRow("text, once") << false << 1 << true;
    QTest::newRow("text, twice") << false << 2 << false;
    QTest::newRow("box, once") << true << 1 << true;
}

void TestDesktopConventions::clickOnTextTicks()
{
    QFETCH(bool, onBox);
    QFETCH(int, clicks);
    QFETCH(bool, ticked);

    QListWidget list;
    for (const QString &genre : {QStringLiteral("Action"), QStringLiteral("Comedy")}) {
        auto *item = new QListWidgetItem(genre, &list);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    tickOnTextClick(&list);
    QVERIFY(showActive(list));

    // The click on text lands 10 pixels inside the row's right edge. The check box rect comes from
    // the style for the same row, and the QVERIFY below makes sure the two do not overlap.
    const QRect row = list.visualItemRect(list.item(1));
    QStyleOptionViewItem option;
    option.initFrom(&list);
    option.rect = row;
    option.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
    const QRect box = list.style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, &list);
    const QPoint where = onBox ? box.center() : QPoint(row.right() - 10, row.center().y());
    QVERIFY(!box.contains(QPoint(row.right() - 10, row.center().y())));
    // Two separate clicks on the text tick the item and then untick it; the first item must stay
    // unticked throughout.
    for (int i = 0; i < clicks; ++i)
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, where);
    QCOMPARE(list.item(1)->checkState(), ticked ? Qt::Checked : Qt::Unchecked);
    QCOMPARE(list.item(0)->checkState(), Qt::Unchecked);
}

void TestDesktopConventions::choiceListOpensWideEnough_data()
{
    QTest::addColumn<QString>("fill");
    QTest::addColumn<bool>("narrowPopup");

    QTest::newRow("filled before") << QStringLiteral("before") << false;
    QTest::newRow("filled after") << QStringLiteral("after") << false;
    QTest::newRow("emptied and filled again") << QStringLiteral("refill") << false;
    QTest::newRow("a value renamed") << QStringLiteral("rename") << false;
    // A style that drops the list as wide as the box unless told otherwise.
    QTest::newRow("list as wide as its box") << QStringLiteral("after") << true;
}

void TestDesktopConventions::choiceListOpensWideEnough()
{
    QFETCH(QString, fill);
    QFETCH(bool, narrowPopup);

    // A 90-pixel box holding a value far wider than the box.
    const QString longValue = QStringLiteral("On hold until the second season is licensed and dubbed");
    QWidget window;
    window.resize(500, 300);
    auto *combo = new QComboBox(&window);
    combo->setGeometry(10, 10, 90, 24);
    if (narrowPopup)
        combo->setStyleSheet(QStringLiteral("QComboBox { combobox-popup: 0; }"));
    const QStringList values{QStringLiteral("Completed"), QStringLiteral("Watching"), longValue};
    if (fill == QLatin1String("before"))
        combo->addItems(values);
    // Items are added before, after, or across a clear or a rename around this call, so the width
    // must follow later changes to the list.
    openListWideEnough(combo);
    if (fill == QLatin1String("after"))
        combo->addItems(values);
    if (fill == QLatin1String("refill")) {
        combo->addItems({QStringLiteral("A"), QStringLiteral("B")});
        combo->clear();
        combo->addItems(values);
    }
    if (fill == QLatin1String("rename")) {
        combo->addItems({QStringLiteral("Completed"), QStringLiteral("Watching"), QStringLiteral("Dropped")});
        combo->setItemText(2, longValue);
    }
    QVERIFY(showActive(window));

    combo->showPopup();
    QWidget *popup = combo->view()->window();
    QTRY_VERIFY(popup->isVisible());
    // Compares viewport width with the text's advance: if the value needs 300 pixels, the list
    // must be between 300 and 449 pixels wide.
    const int shown = combo->view()->viewport()->width();
    const int needed = combo->view()->fontMetrics().horizontalAdvance(longValue);
    QVERIFY2(shown >= needed, qPrintable(QString::number(shown)));
    // Wide enough, not a band across the screen.
    QVERIFY2(shown < needed * 3 / 2, qPrintable(QString::number(shown)));
    combo->hidePopup();
}

QTEST_MAIN(TestDesktopConventions)
#include "tst_desktopconventions.moc"
