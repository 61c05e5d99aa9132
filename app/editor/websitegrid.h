#pragma once

#include <QObject>
#include <QStringList>

class CellEditors;
class Pavlane;
class Quorvel;
class QWidget;

// The host side of the entry editor's web-site grid: its columns, the link field laid over a cell as its
// editor (whose web button stores the address and opens it), and the key rules for its lines.
class WebSiteGridEditor : public QObject
{
    Q_OBJECT

public:
    // The cell editor is made a hidden child of `window`, the grid's parent.
    WebSiteGridEditor(Pavlane *grid, QWidget *window);

    void prepareColumns();
    void addWebSite(const QString &address);
    QStringList webSites() const;

private:
    void elvwWebSite_LVEdit(int row, int column, const QString &text, int height, int left, int top, int width);
    void elvwWebSite_KeyDown(int &keyCode, int &shift);
    void hlWebSite_WebClick();

    void insertLine();
    void commit();

    Pavlane *elvwWebSite;
    CellEditors *m_editors;
    Quorvel *hlWebSite;
};
