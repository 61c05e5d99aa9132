#pragma once

#include "valuelists.h"

#include <QDialog>
#include <functional>

class CellEditors;
class FieldLineEdit;
class Pavlane;
class QComboBox;
class QPushButton;

// The lists of values the catalogue offers for its choice fields, one list at a time as numbered lines.
// A value's key is its line's number: each stored value is shown at its key, so inserting or removing a line
// moves only the values after it, and only when the user does so.
class frmCustomValues : public QDialog
{
    Q_OBJECT

public:
    explicit frmCustomValues(QWidget *parent = nullptr);

    // False when the load failed (it was reported): the dialog is not to be shown.
    bool isLoaded() const { return m_loaded; }
    // The caption of the list in the grid; "" when none is shown.
    const QString &strField() const { return m_strField; }
    // The shown list's lines differ from what was loaded or last saved.
    bool hasUnsavedEdits() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void Form_Load();
    void fillFieldChooser();
    void cboField_Click(int index);
    void elvwValue_LVEdit(int row, int column, const QString &text, int height, int left, int top, int width);
    void elvwValue_KeyDown(int &keyCode, int &shift);
    void cmdSave_Click();

    bool showList(int index);
    // Saves the shown list, asking first when titles would lose values; false when nothing was written.
    bool saveShownList();
    bool confirmLosing(const QList<LostValue> &lost);
    QList<ValueLine> currentLines() const;
    void insertLine();
    void deleteSelectedLine();
    void removeSelectedLine();
    void commitValue();
    void cancelEdit();
    void renumberLines();
    void showNoList();
    void gridEdited();

    Pavlane *elvwValue;
    CellEditors *m_editors;
    FieldLineEdit *txtField;
    QComboBox *cboField;
    QPushButton *cmdSave;
    QPushButton *cmdClose;

    QList<ValueList> m_lists;        // the chooser's entries, in its order
    int m_shown = -1;                // the chooser entry whose list the grid holds
    QList<ValueLine> m_loadedLines;  // the shown list as loaded or last saved
    QString m_editText;              // the cell's text when its editor opened, for Escape
    QString m_strField;
    bool m_loaded = false;
};

// Runs the dialog modally over parent. onClosed runs once it has closed, however it was closed, so the main
// window can offer the edited values.
void openCustomValues(QWidget *parent, const std::function<void()> &onClosed);
