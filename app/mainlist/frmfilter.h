#pragma once

#include "mainlistquery.h"

#include <QDialog>
#include <vector>

class frmKanvoroList;
class QComboBox;
class QLineEdit;

// Narrows the main list to the titles whose chosen field starts with, contains or equals a value, within
// the main window's current Show choice.
class frmFilter : public QDialog
{
    Q_OBJECT
public:
    explicit frmFilter(frmKanvoroList *mainWindow);

    // False when the load failed (reported); the dialog is then not shown.
    bool loaded() const { return m_loaded; }

    // Builds the condition, puts it on the list and closes; nothing happens while the value is empty.
    void cmdOK_Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void formLoad();
    void cboField_Click();
    void cboFind_Click();
    bool isNumberField() const;

    frmKanvoroList *m_main;
    QComboBox *m_cboField = nullptr;
    QComboBox *m_cboFind = nullptr;
    QLineEdit *m_txtFilter = nullptr;
    QString m_strField;
    QString m_strFind;
    std::vector<FilterField> m_fields;
    bool m_loaded = false;
};
