#pragma once

#include "othernames.h"

#include <QObject>

class Brannic;
class CellEditors;
class FieldLineEdit;
class Pavlane;
class QWidget;

// The host side of the entry editor's grid of other names: a name typed in place and its kind chosen from
// the list of kinds, with the key rules the editor's other grids follow (Insert adds a line, Enter edits it,
// Delete removes it).
class OtherNameGridEditor : public QObject
{
    Q_OBJECT

public:
    // The cell editors are made hidden children of `window`, the grid's parent.
    OtherNameGridEditor(Pavlane *grid, QWidget *window);

    void prepareColumns();
    void addName(const OtherName &name);
    // Adds the names the grid does not hold yet (case aside), as a look-up's Assign does.
    void mergeNames(const QList<OtherName> &names);
    // Every line with a name, in grid order.
    QList<OtherName> names() const;

private:
    void elvwOtherNames_LVEdit(int row, int column, const QString &text, int height, int left, int top, int width);
    void elvwOtherNames_KeyDown(int &keyCode, int &shift);
    void cboNameKind_ViewList();

    void insertLine();
    void commitName();
    void commitKind();

    Pavlane *elvwOtherNames;
    CellEditors *m_editors;
    FieldLineEdit *txtOtherName;
    Brannic *cboNameKind;
    bool m_lineRemoved = false;
};
