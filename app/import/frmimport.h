#pragma once

#include "importfields.h"
#include "waitcursor.h"

#include <QDialog>
#include <functional>
#include <memory>
#include <optional>

class Brannic;
class Pavlane;
class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;
class SheetReader;
class TitleImport;

// Brings titles from a spreadsheet into the catalogue: the user picks the workbook, sees one grid line per
// importable sheet column with the field proposed for it, corrects the assignments in place, chooses what
// happens to titles already there, and imports. The workbook is read while the window loads and again at
// Import; it is not held open in between.
class frmImport : public QDialog
{
    Q_OBJECT

public:
    // refreshList shows the main list again once an import has written titles.
    frmImport(QWidget *parent, std::function<void()> refreshList);
    ~frmImport() override;

    // Opens the window modally over parent, as the File menu does.
    static void showModal(QWidget *parent, std::function<void()> refreshList);

    // Asks for the workbook and fills the window. False when the window is not to be shown: cancelled, a
    // sheet too small, or a failure, each already told to the user.
    bool Form_Load();

    // Checks the assignments and starts the import; the records are written a slice at a time so the window
    // keeps painting its progress, and importEnded() tells the outcome.
    void cmdImport_Click();
    bool isImporting() const;

Q_SIGNALS:
    // completed: every record was handled and the window closes; otherwise a failure stopped the import and
    // the window stays open with its assignments.
    void importEnded(bool completed);

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

public Q_SLOTS:
    void reject() override;

private:
    void buildControls();
    void fillWindow(const SheetReader &sheet);
    void elvwImport_LVEdit(int row, int column, const QString &text, int height, int left, int top, int width);
    void elvwImport_KeyDown(int &keyCode, int &shift);
    void elvwImport_LVEndEdit();
    void cboField_ViewList();
    void commitField();
    void importSlice();
    void completeImport();
    void stopImport();
    void setImporting(bool importing);

    std::function<void()> m_refreshList;
    QString m_path;
    SheetShape m_shape;
    ImportFieldTable m_fields;
    std::unique_ptr<SheetReader> m_sheet;
    std::unique_ptr<TitleImport> m_run;
    std::optional<WaitCursor> m_busy;

    QLabel *lblFile;
    QLabel *lblTotalCol;
    QLabel *lblTotalRec;
    Pavlane *elvwImport;
    Brannic *cboField;
    QLabel *lblExist;
    QRadioButton *optExist0;
    QRadioButton *optExist1;
    QProgressBar *prgImport;
    QPushButton *cmdImport;
    QPushButton *cmdCancel;
};
