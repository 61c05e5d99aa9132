#pragma once

#include "importfields.h"
#include "missingvalues.h"
#include "ratingscale.h"
#include "sheetlayout.h"
#include "titleimport.h"
#include "waitcursor.h"

#include <QDialog>
#include <functional>
#include <memory>
#include <optional>

class Brannic;
class CellEditors;
class Pavlane;
class QCheckBox;
class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSpinBox;
class SheetReader;
class Workbook;

// Brings titles from a spreadsheet into the catalogue: the user picks the workbook, which is read once, away
// from the window's thread; the window offers its sheets by name, shows the row it took as headings (the user
// may move it) and one grid line per importable column with its heading, first value and the field proposed
// for it. The user corrects the assignments in place, chooses what happens to titles already there, and
// imports from what was read. The import is one transaction: Cancel while it writes undoes it.
class frmImport : public QDialog
{
    Q_OBJECT

public:
    // refreshList shows the main list again once an import has written titles.
    frmImport(QWidget *parent, std::function<void()> refreshList);
    ~frmImport() override;

    // Opens the window modally over parent, as the File menu does.
    static void showModal(QWidget *parent, std::function<void()> refreshList);

    // Asks for the workbook, reads it and fills the window. False when the window is not to be shown:
    // cancelled, a sheet too small, or a failure, each already told to the user.
    bool Form_Load();

    // Checks the assignments and starts the import; the records are written a slice at a time so the window
    // keeps painting its progress and Cancel can stop it, and importEnded() tells the outcome.
    void cmdImport_Click();
    bool isImporting() const;
    // Stops a running import and rolls back everything it wrote.
    void cancelImport();

Q_SIGNALS:
    // completed: every record was handled and the window closes; otherwise a failure or Cancel stopped the
    // import and the window stays open with its assignments.
    void importEnded(bool completed);

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

public Q_SLOTS:
    void reject() override;

private:
    void buildControls();
    void showSheet(int sheetIndex);
    void showLayout(const SheetLayout &layout);
    void cboSheet_Click(int index);
    void udHeadingRow_Change(int row);
    void elvwImport_LVEdit(int row, int column, const QString &text, int height, int left, int top, int width);
    void elvwImport_KeyDown(int &keyCode, int &shift);
    void cboField_ViewList();
    void commitField();
    // What the assignments ask the user before Import: the Rating column's scale, said in the window, and the
    // values of the Status, Category and Genre columns their lists lack, offered with a tick each.
    void updateAssignmentNotes();
    // The first filled cell of a column among its first records, on one line.
    QString firstValue(const SheetLayout &layout, int column) const;
    // The sheet column assigned to a catalogue column, 0 when none is.
    int sheetColumnOf(const QString &column) const;
    // The cells of a sheet column, record after record.
    NextCell columnCells(int column) const;
    void importSlice();
    void completeImport();
    // Tells the user how an import ended: its notes (values left out, stored values replaced) in one list under
    // summary, or a single note in a box followed by closing in a box of its own. kept is false when nothing
    // the import wrote stayed, so its notes no longer hold.
    void showOutcome(const QString &summary, const QString &closing, bool kept);
    // Ends the import, keeping what it wrote or rolling it back; true when what it wrote was kept.
    bool stopImport(bool keepWritten);
    void setImporting(bool importing);
    // The warning that stops the sheet from being imported, "" when it is large enough.
    QString sizeWarning() const;

    std::function<void()> m_refreshList;
    QString m_path;
    std::shared_ptr<const Workbook> m_workbook;
    std::unique_ptr<SheetReader> m_sheet;
    SheetLayout m_layout;
    ImportFieldTable m_fields;
    std::unique_ptr<TitleImport> m_run;
    QList<ImportWarning> m_warnings;
    QList<ImportWarning> m_replacements;
    ImportCounts m_counts;
    std::optional<WaitCursor> m_busy;
    RatingScale m_ratingScale = RatingScale::Stars;
    QStringList m_missingStatuses;
    QStringList m_missingCategories;
    QStringList m_missingGenres;

    QLabel *lblFile;
    QLabel *lblSheet;
    QComboBox *cboSheet;
    QLabel *lblHeadingRow;
    QSpinBox *udHeadingRow;
    QLabel *lblTotalCol;
    QLabel *lblTotalRec;
    Pavlane *elvwImport;
    CellEditors *m_editors;
    Brannic *cboField;
    QLabel *lblMoreColumns;
    QLabel *lblExist;
    QRadioButton *optExist0;
    QRadioButton *optExist1;
    QLabel *lblRating;
    QCheckBox *chkAddStatus;
    QCheckBox *chkAddCategory;
    QCheckBox *chkAddGenre;
    QLabel *lblNote;
    QProgressBar *prgImport;
    QPushButton *cmdImport;
    QPushButton *cmdCancel;
};
