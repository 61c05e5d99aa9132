#pragma once

#include "optionalfieldsetup.h"

#include <QDialog>

class Brannic;
class CellEditors;
class FieldLineEdit;
class Pavlane;
class QPushButton;

// The names and types of the ten optional fields. Emptying a name deletes the field: Save then erases its
// value in every title and its custom values, in the same transaction that rewrites the definitions.
class frmOptionalFields : public QDialog
{
    Q_OBJECT

public:
    explicit frmOptionalFields(QWidget *parent = nullptr);

    // False when the load failed (it was reported): the dialog is not to be shown.
    bool isLoaded() const { return m_loaded; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void Form_Load();
    void elvwField_LVEdit(int row, int column, const QString &text, int height, int left, int top, int width);
    void elvwField_KeyDown(int &keyCode, int &shift);
    void cboType_ViewList();
    void cmdSave_Click();

    void deleteField();
    void commitName();
    void commitType();
    // Asks once before a save erases values titles hold; true to go on.
    bool confirmErasing(const QList<ErasedField> &erased);

    Pavlane *elvwField;
    CellEditors *m_editors;
    FieldLineEdit *txtField;
    Brannic *cboType;
    QPushButton *cmdSave;
    QPushButton *cmdCancel;
    // The line an open editor writes back to, even when a click has meanwhile selected another line.
    int m_editLine = 0;
    OptionalDefinitions m_stored; // as loaded, to name the fields a save erases
    bool m_loaded = false;
};

// Runs the dialog modally over parent; true when the definitions were saved.
bool openOptionalFields(QWidget *parent);
