#pragma once

#include "malimport.h"
#include "waitcursor.h"

#include <QDialog>
#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;

// Brings a list exported by MyAnimeList (or any site exporting its format) into the catalogue. The file is read
// and matched with the catalogue as the window opens, away from the window's thread behind a progress box with
// Cancel, so the user sees how many titles are new, to update and unchanged before anything is written, where
// each of the list's statuses and types goes, and which entries are left out and why. Import writes the titles
// in one transaction, a slice at a time so the window shows its progress; Cancel meanwhile takes every one back.
class frmMalImport : public QDialog
{
    Q_OBJECT

public:
    frmMalImport(QWidget *parent, std::function<void()> refreshList);
    ~frmMalImport() override;

    // Opens the window modally over parent, as the File menu does.
    static void showModal(QWidget *parent, std::function<void()> refreshList);

    // Asks for the file, reads it and fills the window. False when the window is not to be shown: cancelled
    // or a refused file, already told to the user.
    bool Form_Load();
    // Reads the file at path and fills the window (Form_Load after the file dialog).
    bool loadFile(const QString &path);

    void cmdImport_Click();
    bool isImporting() const { return m_run != nullptr; }
    MalChoices choices() const;

Q_SIGNALS:
    // completed: every title was written and the window closes; otherwise nothing was written.
    void importEnded(bool completed);

protected:
    void closeEvent(QCloseEvent *event) override;

public Q_SLOTS:
    void reject() override;

private:
    void buildControls();
    void layOutChoices();
    void showCounts();
    void importSlice();
    void stopImport();
    void cancelImport();
    void setImporting(bool importing);

    std::function<void()> m_refreshList;
    std::unique_ptr<MalImportPlanner> m_planner;
    MalPlan m_plan;
    std::unique_ptr<MalImport> m_run;
    std::optional<WaitCursor> m_busy;

    QLabel *lblFile;
    QLabel *lblEntries;
    QLabel *lblCounts;
    QCheckBox *chkUpdate;
    QLabel *lblStatus;
    QComboBox *cboStatus;
    QCheckBox *chkAddStatuses;
    QCheckBox *chkAddCategories;
    QLabel *lblMapping;
    QListWidget *lstMapping;
    QLabel *lblSkipped;
    QListWidget *lstSkipped;
    QProgressBar *prgImport;
    QPushButton *cmdImport;
    QPushButton *cmdCancel;
};
