#pragma once

#include "libraryscan.h"

#include <QDialog>
#include <QHash>

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QTreeWidget;

// "Library Scan": what a scan found, before anything is written. Every title whose counts would change (a lower
// count on disk only when ticked), the files that matched no title with the series that was read, each of which
// can be given a title (remembered for that series), and the lines of what could not be read. Apply writes every
// change in one transaction; Close writes nothing.
class frmLibraryScan : public QDialog
{
    Q_OBJECT
public:
    frmLibraryScan(LibraryScan scan, QWidget *parent = nullptr);

    // True once Apply wrote the changes.
    bool applied() const { return m_applied; }
    const LibraryScan &scan() const { return m_scan; }

private:
    void fillChanges();
    void fillUnmatched();
    void cmdAssign_Click();
    void cmdApply_Click();

    LibraryScan m_scan;
    QHash<QString, TitleCounts> m_counts;
    QList<ScanChange> m_changes;
    QHash<QString, QString> m_assigned; // series' normal form to ANIMEID, written on Apply
    bool m_applied = false;

    QLabel *m_lblChanges = nullptr;
    QTreeWidget *m_lvwChanges = nullptr;
    QTreeWidget *m_lvwUnmatched = nullptr;
    QComboBox *m_cboAssign = nullptr;
    QPushButton *m_cmdAssign = nullptr;
    QPushButton *m_cmdApply = nullptr;
};
