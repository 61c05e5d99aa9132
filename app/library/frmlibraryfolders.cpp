/*
 * Shows the library folders with their kind and current state, and lets the user add or remove
 * one. Each edit changes a copy of m_folders and hands it to save, which writes the settings,
 * reads the list back and redraws it through fill, so the view mirrors what the file holds.
 * Folders are picked through a swappable chooser, by default the desktop's directory dialog.
 */
#include "frmlibraryfolders.h"

#include "appglobals.h"
#include "desktopconventions.h"
#include "errorreport.h"
#include "messages.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const QString kReportName = QStringLiteral("frmLibraryFolders");

// One process-wide chooser, swapped by setFolderChooser; cmdAdd_Click treats an empty result or an
// unset chooser as a cancel.
FolderChooser &currentChooser()
{
    static FolderChooser chooser = [](QWidget *parent, const QString &caption) {
        return QFileDialog::getExistingDirectory(parent, caption);
    };
    return chooser;
}

// Not auto-default, so focusing a button does not make it the one Enter presses.
QPushButton *button(QWidget *parent, const QString &name, const QString &caption)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

}

// Swaps the new chooser in and hands back the old one, so a test can put it back afterwards.
FolderChooser setFolderChooser(FolderChooser chooser)
{
    std::swap(currentChooser(), chooser);
    return chooser;
}

frmLibraryFolders::frmLibraryFolders(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmLibraryFolders"));
    setWindowTitle(QStringLiteral("Library Folders"));
    resize(640, 340);
    auto *layout = new QVBoxLayout(this);
    auto *lblFolders = new QLabel(QStringLiteral("&Folders whose episodes are counted:"), this);
    lblFolders->setObjectName(QStringLiteral("lblFolders"));
    layout->addWidget(lblFolders);
    m_lvwFolders = new QTreeWidget(this);
    m_lvwFolders->setObjectName(QStringLiteral("lvwFolders"));
    m_lvwFolders->setAccessibleName(QStringLiteral("Library folders"));
    m_lvwFolders->setHeaderLabels({QStringLiteral("Folder"), QStringLiteral("Kind"), QStringLiteral("State")});
    m_lvwFolders->setRootIsDecorated(false);
    m_lvwFolders->setUniformRowHeights(true);
    m_lvwFolders->header()->resizeSection(0, 400);
    showCutTextAsToolTip(m_lvwFolders);
    lblFolders->setBuddy(m_lvwFolders);
    m_lvwFolders->installEventFilter(this); // Delete removes the current folder
    layout->addWidget(m_lvwFolders, 1);

    auto *row = new QHBoxLayout;
    auto *lblKind = new QLabel(QStringLiteral("&Kind of a folder added:"), this);
    lblKind->setObjectName(QStringLiteral("lblKind"));
    m_cboKind = new QComboBox(this);
    m_cboKind->setObjectName(QStringLiteral("cboKind"));
    m_cboKind->addItem(libraryKindName(LibraryKind::Downloaded), int(LibraryKind::Downloaded));
    m_cboKind->addItem(libraryKindName(LibraryKind::Copied), int(LibraryKind::Copied));
    openListWideEnough(m_cboKind);
    lblKind->setBuddy(m_cboKind);
    auto *cmdAdd = button(this, QStringLiteral("cmdAdd"), QStringLiteral("&Add..."));
    m_cmdRemove = button(this, QStringLiteral("cmdRemove"), QStringLiteral("&Remove"));
    auto *cmdClose = button(this, QStringLiteral("cmdClose"), QStringLiteral("&Close"));
    row->addWidget(lblKind);
    row->addWidget(m_cboKind);
    row->addWidget(cmdAdd);
    row->addWidget(m_cmdRemove);
    row->addStretch();
    row->addWidget(cmdClose);
    layout->addLayout(row);
    connect(cmdAdd, &QPushButton::clicked, this, &frmLibraryFolders::cmdAdd_Click);
    connect(m_cmdRemove, &QPushButton::clicked, this, &frmLibraryFolders::cmdRemove_Click);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::accept);

    m_folders = readLibraryFolders(Settings);
    fill();
}

// Rebuilds every row from m_folders in list order, so a row's index is its index in m_folders;
// cmdRemove_Click depends on that.
void frmLibraryFolders::fill()
{
    m_lvwFolders->clear();
    for (const LibraryFolder &folder : std::as_const(m_folders)) {
        auto *item = new QTreeWidgetItem(m_lvwFolders, {QDir::toNativeSeparators(folder.path),
                                                        libraryKindName(folder.kind),
                                                        folderStateText(libraryFolderState(folder.path))});
    }
    // The first folder becomes current, so Remove and Delete act on it without a click; with no
    // folders Remove is disabled.
    if (m_lvwFolders->topLevelItemCount() > 0)
        m_lvwFolders->setCurrentItem(m_lvwFolders->topLevelItem(0));
    m_cmdRemove->setEnabled(!m_folders.isEmpty());
}

// Delete pressed in the folder list removes the current folder and is consumed; every other event
// goes on to QDialog.
bool frmLibraryFolders::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_lvwFolders && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete) {
        cmdRemove_Click();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void frmLibraryFolders::cmdAdd_Click()
{
    const QString chosen = currentChooser() ? currentChooser()(this, QStringLiteral("Add Library Folder")) : QString();
    if (chosen.isEmpty())
        return;
    // Paths are compared after cleanPath, so "/media/shows/" and "/media/shows" count as the same
    // folder.
    const QString path = QDir::cleanPath(chosen);
    for (const LibraryFolder &folder : std::as_const(m_folders)) {
        if (QDir::cleanPath(folder.path) == path) {
            Messages::warning(this, QStringLiteral("The folder \"%1\" is a library folder already.")
                                        .arg(QDir::toNativeSeparators(path)));
            return;
        }
    }
    // The change goes to a copy; m_folders changes only once save has written the file and read it
    // back.
    QList<LibraryFolder> folders = m_folders;
    // The kind comes from the combo's item data, the enum value each item was added with.
    folders.append({path, LibraryKind(m_cboKind->currentData().toInt())});
    save(folders);
}

void frmLibraryFolders::cmdRemove_Click()
{
    // The current row's index equals the folder's index in m_folders, since fill adds rows in that
    // order; no current item gives -1.
    const int row = m_lvwFolders->indexOfTopLevelItem(m_lvwFolders->currentItem());
    if (row < 0 || row >= m_folders.size())
        return;
    QList<LibraryFolder> folders = m_folders;
    folders.removeAt(row);
    save(folders);
    // fill made the first row current; this moves the selection back near the removed one.
    // Removing row 2 of 3 leaves 2 rows, and min(2, 1) selects row 1.
    if (m_lvwFolders->topLevelItemCount() > 0)
        m_lvwFolders->setCurrentItem(m_lvwFolders->topLevelItem(std::min(row, m_lvwFolders->topLevelItemCount() - 1)));
}

void frmLibraryFolders::save(const QList<LibraryFolder> &folders)
{
    // Writes first and re-reads second: if writing throws, m_folders, m_changed and the view stay
    // as they were.
    runReporting(kReportName, QStringLiteral("save"), [&] {
        writeLibraryFolders(Settings, folders);
        // Kept in the order the file reads back: the downloaded folders, then the copied ones.
        m_folders = readLibraryFolders(Settings);
        m_changed = true;
        fill();
    });
}
