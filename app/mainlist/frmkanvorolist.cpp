#include "frmkanvorolist.h"

#include "appglobals.h"
#include "frmabout.h"
#include "loadkanvorolist.h"
#include "pictures.h"
#include "twips.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QHeaderView>
#include <QMenuBar>
#include <QStandardItemModel>
#include <QTableView>

frmKanvoroList::frmKanvoroList(QWidget *parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmKanvoroList"));
    setWindowTitle(QStringLiteral("Kanvoro List"));
    setWindowIcon(programIcon());
    resize(twipsToPixels(10455), twipsToPixels(6255));
    buildMenus();

    auto *central = new QWidget(this);
    setCentralWidget(central);
    m_cboShow = new QComboBox(central);
    m_cboShow->setObjectName(QStringLiteral("cboShow"));
    m_cboSortBy = new QComboBox(central);
    m_cboSortBy->setObjectName(QStringLiteral("cboSortBy"));
    m_list = new QTableView(central);
    m_list->setObjectName(QStringLiteral("vlvwKanvoroList"));
    setTwipsGeometry(m_list, 120, 600, 10215, 5055);
    strSortBy = SortOrder;
}

void frmKanvoroList::buildMenus()
{
    QMenu *help = menuBar()->addMenu(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("mnuHelp"));
    QAction *about = help->addAction(QStringLiteral("A&bout..."));
    about->setObjectName(QStringLiteral("mnuAbout"));
    connect(about, &QAction::triggered, this, [this] {
        frmAbout dialog(this);
        dialog.exec();
    });
}

void frmKanvoroList::showWithSavedGeometry()
{
    const SavedGeometry &saved = MainWindowGeometry;
    if (saved.top > 0 && saved.left > 0)
        move(twipsToPixels(saved.left), twipsToPixels(saved.top));
    resize(twipsToPixels(saved.width), twipsToPixels(saved.height));
    if (saved.state == 2)
        setWindowState(Qt::WindowMaximized);
    else if (saved.state == 1)
        setWindowState(Qt::WindowMinimized);
    show();
}

void frmKanvoroList::writeSettings()
{
    const QString pref = QStringLiteral("PREF");
    const int state = isMinimized() ? 1 : isMaximized() ? 2 : 0;
    Settings.writeValue(pref, QStringLiteral("TOP"), QString::number(pixelsToTwips(y())));
    Settings.writeValue(pref, QStringLiteral("LEFT"), QString::number(pixelsToTwips(x())));
    Settings.writeValue(pref, QStringLiteral("WIDTH"), QString::number(pixelsToTwips(width())));
    Settings.writeValue(pref, QStringLiteral("HEIGHT"), QString::number(pixelsToTwips(height())));
    Settings.writeValue(pref, QStringLiteral("WSTATE"), QString::number(state));
    Settings.writeValue(pref, QStringLiteral("SHOW"), QString::number(std::max(0, m_cboShow->currentIndex())));
    Settings.writeValue(pref, QStringLiteral("SORTBY"),
                        strSortBy + QStringLiteral(", ") + QString::number(std::max(0, m_cboSortBy->currentIndex())));
    for (int column = 1; column <= 10; ++column)
        Settings.writeValue(pref, QStringLiteral("COL") + QString::number(column),
                            QString::number(ColumnWidths[column]));
    writeHtmlSettings();
}

void frmKanvoroList::closeEvent(QCloseEvent *event)
{
    // A failed write is not reported: the program still ends, as a closing window must.
    try {
        writeSettings();
    } catch (...) {
    }
    event->ignore();
    EndProgram();
}
