#pragma once

#include <QDialog>

class Brannic;
class CellEditors;
class Pavlane;
class QPushButton;

// Which field of the title information service fills each catalogue field when looked-up values are
// assigned to the editor's fields.
class frmFieldMapping : public QDialog
{
    Q_OBJECT

public:
    // serviceName: the display name of the look-up service in use, which heads the mapped column.
    explicit frmFieldMapping(const QString &serviceName, QWidget *parent = nullptr);

    // False when the load failed (it was reported): the dialog is not to be shown.
    bool isLoaded() const { return m_loaded; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void Form_Load(const QString &serviceName);
    void elvwFields_LVEdit(int row, int column, const QString &text, int height, int left, int top, int width);
    void elvwFields_KeyDown(int &keyCode, int &shift);
    void cboMapTo_ViewList();
    void cmdSave_Click();

    void commitMapTo();

    Pavlane *elvwFields;
    CellEditors *m_editors;
    Brannic *cboMapTo;
    QPushButton *cmdSave;
    QPushButton *cmdCancel;
    int m_editLine = 0; // the line the open editor writes back to
    bool m_loaded = false;
};

// Runs the dialog modally over parent; true when the mapping was saved.
bool openFieldMapping(QWidget *parent, const QString &serviceName);
