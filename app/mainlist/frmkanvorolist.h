#pragma once

#include <QMainWindow>

class QComboBox;
class QTableView;

// The main window: the list of titles, its Show and Sort by choices and the menus that open every other window.
class frmKanvoroList : public QMainWindow
{
    Q_OBJECT
public:
    explicit frmKanvoroList(QWidget *parent = nullptr);

    // The current sort order of rsAnime: a field name, a blank and ASC or DESC.
    QString strSortBy;

    // Applies the geometry read from the settings file, then shows the window.
    void showWithSavedGeometry();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildMenus();
    void writeSettings();

    QComboBox *m_cboShow = nullptr;
    QComboBox *m_cboSortBy = nullptr;
    QTableView *m_list = nullptr;
};
