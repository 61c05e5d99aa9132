#pragma once

#include "lookupservice.h"

#include <QDialog>
#include <functional>
#include <memory>
#include <optional>

class LookupProgress;
class LookupTarget;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;

// The matches of a title look-up, the information of the one chosen, and "Assign to fields", which copies
// its mapped values into the entry editor. Modal over the editor; it disables itself while its service
// fetches a match.
class frmSearchResult : public QDialog
{
    Q_OBJECT

public:
    frmSearchResult(LookupService &service, LookupTarget &target, QWidget *parent);
    ~frmSearchResult() override;

    // Lists the matches; the information of a single match is fetched at once, several wait for a choice.
    void showMatches(const QList<LookupMatch> &matches);

    void done(int result) override;

private:
    void lvwTitle_ItemClick(int index); // index counts from 1
    void cmdAssign_Click();
    // True when a field is mapped; when none is, says so and offers the field mapping, true when the user mapped one.
    bool someFieldMapped();
    void mnuFieldMapping_Click();
    void detailsArrived(const LookupDetails &details);
    void fetchFailed(const QString &message, LookupFailure kind);
    void fetchCancelled();
    void endWaiting();
    void forgetDetails();

    LookupService &m_service;
    LookupTarget &m_target;
    QList<LookupMatch> m_matches;
    std::optional<LookupDetails> m_itemData; // the details of the match shown, the one Assign copies
    int intLastIndex = 0;
    int m_fetchingIndex = 0; // the row whose details are on their way, 0 when none is
    std::unique_ptr<LookupProgress> m_progress; // while a match's details are on their way

    QTreeWidget *lvwTitle = nullptr;
    QPlainTextEdit *txtInfo = nullptr;
    QPushButton *cmdAssign = nullptr;
    QPushButton *cmdCancel = nullptr;
};

// What the Setup > Field Mapping menu item opens (the field mapping dialog, modal over the given window).
// Without one the menu item is disabled.
void setFieldMappingOpener(std::function<void(QWidget *parent)> opener);
