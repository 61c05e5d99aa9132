#pragma once

#include "libraryfolders.h"

#include <QDialog>
#include <functional>

class QComboBox;
class QPushButton;
class QTreeWidget;

// Chooses a folder (the desktop's folder dialog); "" when the user cancelled. Tests put a stand-in in place.
using FolderChooser = std::function<QString(QWidget *parent, const QString &caption)>;
FolderChooser setFolderChooser(FolderChooser chooser); // returns the previous chooser

// "Library Folders": the folders whose episodes are counted, each with its kind and whether it can be read now.
// Add... and Remove write [LIBRARY] at once; a folder that is missing or unreadable is shown as such, never removed
// by itself.
class frmLibraryFolders : public QDialog
{
    Q_OBJECT
public:
    explicit frmLibraryFolders(QWidget *parent = nullptr);

    // True once the list was changed (the watch is then started again).
    bool changed() const { return m_changed; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fill();
    void cmdAdd_Click();
    void cmdRemove_Click();
    void save(const QList<LibraryFolder> &folders);

    QList<LibraryFolder> m_folders;
    bool m_changed = false;
    QTreeWidget *m_lvwFolders = nullptr;
    QComboBox *m_cboKind = nullptr;
    QPushButton *m_cmdRemove = nullptr;
};
