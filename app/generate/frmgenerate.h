#pragma once

#include "failure.h"
#include "listgenerator.h"
#include "listkind.h"

#include <QDialog>
#include <QFutureWatcher>
#include <QStringList>
#include <QVariantList>
#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QListWidget;
class QProgressBar;
class QPushButton;
class WaitCursor;

// The main window's Show and Sort by choices, which the generate window starts from.
struct MainListChoices
{
    QStringList show;
    int showIndex = 0;
    QStringList sortBy;
    int sortByIndex = 0;
    QString strSortBy; // a field, a blank and ASC or DESC
    QVariantList showKeys; // each Show entry's status key (none for the entries before the statuses)
    ListStatement narrowing; // the main list's search and filters, which the list keeps within the Show chosen

    static MainListChoices of(const QComboBox *show, const QComboBox *sortBy, const QString &strSortBy);
};

// Writes the catalogue's titles, as chosen, to an HTML page, an XML document or a spreadsheet workbook.
// The list is written on a worker thread while the window, disabled, shows its progress.
class frmGenerate : public QDialog
{
    Q_OBJECT
public:
    frmGenerate(QWidget *parent, ListKind GENERATELIST, const MainListChoices &choices);
    ~frmGenerate() override;

    // False when the load failed (reported); the window is then not shown.
    bool loaded() const { return m_loaded; }
    bool running() const { return m_running; }
    const ListKind GENERATELIST;

    void cmdGenerate_Click();

Q_SIGNALS:
    // A run ended, after its completion message or error report.
    void generationFinished(bool ok);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void formLoad(const MainListChoices &choices);
    void showFixedFields(const QStringList &captions);
    void tickAll(bool ticked);
    // The ticked fields in list order; empty when none is ticked.
    std::vector<ListField> selectedFields() const;
    // Asks for the target and whether to replace it; empty when the user stopped there.
    QString chooseTarget();
    void startRun(ListRequest request);
    void runFinished();
    void setCaptionState(const QString &state);

    QString m_caption;
    ListStatement m_narrowing; // the main list's search and filters, from its choices
    std::vector<ListField> m_fieldTable;
    QListWidget *m_lstField = nullptr;
    QComboBox *m_cboShow = nullptr;
    QComboBox *m_cboSortBy = nullptr;
    QComboBox *m_cboSort = nullptr;
    QCheckBox *m_chkShowNum = nullptr;
    QCheckBox *m_chkShowCovers = nullptr;
    QPushButton *m_cmdCustomise = nullptr;
    QProgressBar *m_progress = nullptr;
    QFutureWatcher<void> m_watcher;
    std::shared_ptr<std::optional<Failure>> m_failure;
    std::unique_ptr<WaitCursor> m_busy;
    bool m_running = false;
    bool m_loaded = false;
};

// Shows the generate window of a kind modally over parent, until the user closes it.
void openGenerateWindow(QWidget *parent, ListKind kind, const MainListChoices &choices);
