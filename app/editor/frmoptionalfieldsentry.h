#pragma once

#include <QDialog>

class Brannic;
class CellEditors;
class FieldLineEdit;
class Pavlane;
class QPushButton;

// The values of the defined optional fields of the title being edited, one grid line per field, each
// edited by the editor its type asks for. Only OK writes them back into OptionalValues.
class frmOptionalFieldsEntry : public QDialog
{
    Q_OBJECT

public:
    explicit frmOptionalFieldsEntry(QWidget *parent = nullptr);

    // Fills the grid; a failure is reported and gives false: the dialog is then not to be shown.
    bool Form_Load();

    // The type of the field whose value is being edited (0 Text, 1 Number, 2 Selection).
    int intType = 0;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void elvwOptional_LVEdit(int row, int column, const QString &text, int height, int left, int top, int width);
    void elvwOptional_KeyDown(int &keyCode, int &shift);
    void cboCombo_ViewList();
    void cmdOK_Click();

    void commitField();
    void commitCombo();
    int selectedFieldNumber() const;

    Pavlane *elvwOptional;
    CellEditors *m_editors;
    FieldLineEdit *txtField;
    Brannic *cboCombo;
    QPushButton *cmdOK;
    QPushButton *cmdCancel;
};
