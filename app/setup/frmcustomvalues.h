#pragma once

#include "valuelists.h"

#include <QDialog>
#include <functional>

class FieldLineEdit;
class Pavlane;
class QComboBox;
class QPushButton;

// The lists of values the catalogue offers for its choice fields, one list at a time as numbered lines.
// A value's key is its line's number, so inserting or removing a line moves the values after it.
class frmCustomValues : public QDialog
{
    Q_OBJECT

public:
    explicit frmCustomValues(QWidget *parent = nullptr);

    // False when the load failed (it was reported): the dialog is not to be shown.
    bool isLoaded() const { return m_loaded; }
    // The caption of the list in the grid; "" when none is shown.
    const QString &strField() const { return m_strField; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void Form_Load();
    void fillFieldChooser();
    void cboField_Click(int index);
    void elvwValue_LVEdit(int row, int column, const QString &text, int height, int left, int top, int width);
    void elvwValue_KeyDown(int &keyCode, int &shift);
    void elvwValue_LVEndEdit();
    void cmdSave_Click();

    void insertLine();
    void removeSelectedLine();
    void commitValue();
    void renumberLines();
    void showNoList();

    Pavlane *elvwValue;
    FieldLineEdit *txtField;
    QComboBox *cboField;
    QPushButton *cmdSave;
    QPushButton *cmdClose;

    QList<ValueList> m_lists; // the chooser's entries, in its order
    int m_shown = -1;         // the chooser entry whose list the grid holds
    QString m_strField;
    bool m_loaded = false;
};

// Runs the dialog modally over parent. onClosed runs once it has closed, however it was closed, so the main
// window can offer the edited values.
void openCustomValues(QWidget *parent, const std::function<void()> &onClosed);
