#pragma once

#include "entryeditor.h"
#include "titlerecord.h"

#include <QDialog>
#include <QStringList>

class Pavlane;
class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class Quorvel;
class CoverPanel;
class FieldLineEdit;
class OtherNameGridEditor;
class SongGridEditor;
class UpDownButtons;
class WebSiteGridEditor;

// The entry editor: one title with all its fields, songs and web sites, created or changed and saved.
// The caller runs Form_Load() and, when it succeeds, shows the dialog modally.
class frmKanvoroData : public QDialog
{
    Q_OBJECT

public:
    explicit frmKanvoroData(const EntryRequest &request, QWidget *parent = nullptr);
    ~frmKanvoroData() override;

    // Fills the lists and, for the edit modes, the stored title. A failure is reported and gives false:
    // the dialog is then not to be shown.
    bool Form_Load();

    // The index list of the checked genres, as ANIMEGENRE stores it.
    const QString &genreTag() const { return m_genreTag; }
    // The key the last successful save wrote.
    const QString &savedAnimeId() const { return m_savedAnimeId; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The mode and what it works on, fixed for the editor's life.
    const EntryMode KANVOROPROGRESS;
    const QString strAnimeID_Load;
    const QString strAnimeTitle_Load;
    const QString strEpisode_Load;

    void buildControls();
    void showTitle(const TitleRecord &record);
    TitleRecord entryFromFields() const;
    // What every field holds, as text: changed since the load when it differs from m_loadedState.
    QStringList fieldState() const;

    void lstGenre_ItemCheck();
    void cboStatus_Click();
    void cmdSave_Click();
    void cmdOptionalFields_Click();

    QLabel *addLabel(const QString &name, const QString &caption, int left, int top, int width, int height);
    FieldLineEdit *addEpisodeBox(const QString &name, const QString &upDownName, int left, int width, int upDownLeft);

    Quorvel *txtTitle = nullptr;
    QCheckBox *chkFav = nullptr;
    QComboBox *cboRating = nullptr;
    FieldLineEdit *txtTotalEpisodes = nullptr;
    FieldLineEdit *txtDLEpisodes = nullptr;
    FieldLineEdit *txtCopiedEpisodes = nullptr;
    QComboBox *cboCategory = nullptr;
    QComboBox *cboStatus = nullptr;
    QPlainTextEdit *txtGenre = nullptr;
    QListWidget *lstGenre = nullptr;
    QPlainTextEdit *txtComment = nullptr;
    Pavlane *elvwMusic = nullptr;
    Pavlane *elvwWebSite = nullptr;
    Pavlane *elvwOtherNames = nullptr;
    QPushButton *cmdOptionalFields = nullptr;
    QPushButton *cmdSave = nullptr;
    QPushButton *cmdCancel = nullptr;
    SongGridEditor *m_songs = nullptr;
    WebSiteGridEditor *m_webSites = nullptr;
    OtherNameGridEditor *m_otherNames = nullptr;
    CoverPanel *m_cover = nullptr;

    QString m_genreTag;
    QString m_savedAnimeId;
    QStringList m_loadedState;
    // The stored codes, kept while their lists show no choice (their rows are gone).
    int m_storedStatus = 0;
    int m_storedCategory = 0;
};
