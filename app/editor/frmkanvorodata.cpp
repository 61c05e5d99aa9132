/*
 * Shows the dialog that edits one catalogue title. The constructor lays out the controls in twips;
 * Form_Load fills the lookup lists and then either pre-fills from a release or reads the stored
 * title, and takes a snapshot of fieldState for Escape to compare against. cmdSave_Click builds a
 * TitleRecord from the fields, writes it with TitleWriter, writes the cover afterwards, and then
 * accepts and refreshes the main list. The optional values live in the shared OptionalValues, and
 * the genres in m_genreTag, which lstGenre_ItemCheck rebuilds at each check change.
 */
#include "frmkanvorodata.h"

#include "catalogue.h"
#include "coverpanel.h"
#include "desktopconventions.h"
#include "editorlookup.h"
#include "entryeditor.h"
#include "errorreport.h"
#include "fieldlineedit.h"
#include "focusselection.h"
#include "frmoptionalfieldsentry.h"
#include "messages.h"
#include "optionalvalues.h"
#include "othernamegrid.h"
#include "pavlane.h"
#include "quorvel.h"
#include "songgrid.h"
#include "songlines.h"
#include "titlereader.h"
#include "titlewriter.h"
#include "twips.h"
#include "updownbuttons.h"
#include "websitegrid.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// The name under which runReporting reports this window's failures.
const QString kReportName = QStringLiteral("frmKanvoroData");
// The column beside the fields, for the title's cover and other names (twips).
constexpr int kSideLeft = 7200;
constexpr int kSideWidth = 2940;
// 7200 + 2940 + 120 = 10260 twips: the side column plus a 120-twip margin.
constexpr int kEditorWidth = kSideLeft + kSideWidth + 120;

// A stored position that its list does not have fails the load, as the list would refuse it.
void setListPosition(QComboBox *list, int position, const QString &what)
{
    // For example, a stored rating of 6 fails against the six-entry rating list, whose positions
    // run from 0 to 5.
    if (position < 0 || position >= list->count())
        throw Failure(FailureNumber::InvalidArgument,
                      QStringLiteral("The stored %1 %2 is not in the %1 list.").arg(what).arg(position));
    list->setCurrentIndex(position);
}

// Selects the first item after filling.
void fillList(QComboBox *list, const QStringList &items)
{
    list->clear();
    list->addItems(items);
    list->setCurrentIndex(0);
}

// A lookup list whose entries carry their codes.
void fillCodedList(QComboBox *list, const QList<LookupRow> &rows)
{
    list->clear();
    for (const LookupRow &row : rows)
        list->addItem(row.description, row.code);
    list->setCurrentIndex(0);
}

// Shows a stored code; a code whose row is gone shows no choice.
void showCode(QComboBox *list, int code)
{
    // findData gives -1 for a missing code, which clears the choice.
    list->setCurrentIndex(list->findData(code));
}

// The chosen code, or the stored one while nothing is chosen.
int chosenCode(const QComboBox *list, int storedCode)
{
    // A stored code 7 whose lookup row is gone shows no choice and is saved again as 7, unless the
    // user picks a row.
    return list->currentIndex() < 0 ? storedCode : list->currentData().toInt();
}

}

// The mode and the id, title and episode of the request are kept for Form_Load, showTitle and the
// save. The episodes list is made after buildControls, so it comes last in the tab order.
frmKanvoroData::frmKanvoroData(const EntryRequest &request, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , KANVOROPROGRESS(request.mode)
    , strAnimeID_Load(request.animeId)
    , strAnimeTitle_Load(request.animeTitle)
    , strEpisode_Load(request.episode)
{
    setObjectName(QStringLiteral("frmKanvoroData"));
    setWindowTitle(QStringLiteral("Kanvoro Data"));
    // The fields keep their places; the title's cover and other names take a column to their right.
    setFixedSize(twipsToPixels(kEditorWidth), twipsToPixels(7365));
    buildControls();
    // A title with files in the library folders lists them under everything else, the window that much taller.
    if (QWidget *episodes = makeDiskEpisodes(this, strAnimeID_Load)) {
        // 7365 + 1560 = 8925 twips: the label sits at 7365, the list at 7620 and is 1185 tall,
        // ending at 8805 with 120 left below.
        setFixedSize(twipsToPixels(kEditorWidth), twipsToPixels(7365 + 1560));
        addLabel(QStringLiteral("lblDiskEpisodes"), QStringLiteral("Episodes on Dis&k"), 120, 7365, 3000, 255)
            ->setBuddy(episodes);
        setTwipsGeometry(episodes, 120, 7620, kEditorWidth - 240, 1185);
    }
}

frmKanvoroData::~frmKanvoroData() = default;

QLabel *frmKanvoroData::addLabel(const QString &name, const QString &caption, int left, int top, int width, int height)
{
    auto *label = placeControl<QLabel>(this, name, left, top, width, height, caption);
    return label;
}

// Each episode box sits on the row at top 1080, takes digits only, starts at "0" and gets up-down
// buttons for 0 to 9999 to its right.
FieldLineEdit *frmKanvoroData::addEpisodeBox(const QString &name, const QString &upDownName, int left, int width,
                                             int upDownLeft)
{
    auto *box = placeControl<FieldLineEdit>(this, name, left, 1080, width, 315);
    box->setAlignment(Qt::AlignRight);
    box->setMaxLength(5);
    box->setDigitsOnly(true);
    box->setText(QStringLiteral("0"));
    selectOnFocus(box);
    placeControl<UpDownButtons>(this, upDownName, upDownLeft, 1080, 240, 315, box, 0, 9999);
    return box;
}

// Controls are created in tab order, since Qt's default focus chain follows creation order.
void frmKanvoroData::buildControls()
{
    QLabel *lblTitle = addLabel(QStringLiteral("lblTitle"), QStringLiteral("&Title"), 120, 165, 1335, 255);
    txtTitle = placeControl<Quorvel>(this, QStringLiteral("txtTitle"), 1560, 120, 5430, 315);
    txtTitle->setHyperlinkType(Quorvel::LINK_WEB);
    txtTitle->setMaxLength(255);
    lblTitle->setBuddy(txtTitle);
    // The title control's inner line edit gets select-on-focus, since the Quorvel itself is not
    // the line edit.
    if (auto *titleField = txtTitle->findChild<QLineEdit *>())
        selectOnFocus(titleField);

    QLabel *lblFav = addLabel(QStringLiteral("lblFav"), QStringLiteral("&Favourite"), 120, 645, 1335, 255);
    chkFav = placeControl<QCheckBox>(this, QStringLiteral("chkFav"), 1560, 630, 375, 255);
    lblFav->setBuddy(chkFav);

    QLabel *lblRating = addLabel(QStringLiteral("lblRating"), QStringLiteral("&Rating"), 2280, 645, 600, 255);
    cboRating = placeControl<QComboBox>(this, QStringLiteral("cboRating"), 2880, 600, 615, 315);
    openListWideEnough(cboRating);
    lblRating->setBuddy(cboRating);

    QLabel *lblTotal = addLabel(QStringLiteral("lblTotalEpisodes"), QStringLiteral("Total &Episodes"), 120, 1125, 1425,
                                255);
    txtTotalEpisodes = addEpisodeBox(QStringLiteral("txtTotalEpisodes"), QStringLiteral("udTotal"), 1560, 735, 2295);
    lblTotal->setBuddy(txtTotalEpisodes);
    QLabel *lblDL = addLabel(QStringLiteral("lblDLEpisodes"), QStringLiteral("&Downloaded"), 2600, 1125, 1350, 255);
    lblDL->setAlignment(Qt::AlignRight | Qt::AlignTop);
    txtDLEpisodes = addEpisodeBox(QStringLiteral("txtDLEpisodes"), QStringLiteral("udDL"), 3975, 720, 4695);
    lblDL->setBuddy(txtDLEpisodes);
    QLabel *lblCopied = addLabel(QStringLiteral("lblCopiedEpisodes"), QStringLiteral("Co&pied"), 4980, 1125, 975, 255);
    lblCopied->setAlignment(Qt::AlignRight | Qt::AlignTop);
    txtCopiedEpisodes = addEpisodeBox(QStringLiteral("txtCopiedEpisodes"), QStringLiteral("udCopied"), 6000, 735, 6735);
    lblCopied->setBuddy(txtCopiedEpisodes);

    QLabel *lblCategory = addLabel(QStringLiteral("lblCategory"), QStringLiteral("C&ategory"), 120, 1605, 1335, 255);
    cboCategory = placeControl<QComboBox>(this, QStringLiteral("cboCategory"), 1560, 1560, 2175, 315);
    openListWideEnough(cboCategory);
    lblCategory->setBuddy(cboCategory);
    QLabel *lblStatus = addLabel(QStringLiteral("lblStatus"), QStringLiteral("Stat&us"), 3840, 1605, 900, 255);
    lblStatus->setAlignment(Qt::AlignRight | Qt::AlignTop);
    cboStatus = placeControl<QComboBox>(this, QStringLiteral("cboStatus"), 4800, 1560, 2175, 315);
    openListWideEnough(cboStatus);
    lblStatus->setBuddy(cboStatus);
    // activated fires only on a choice made by the user, not on setCurrentIndex, so showTitle
    // calls cboStatus_Click itself.
    connect(cboStatus, &QComboBox::activated, this, &frmKanvoroData::cboStatus_Click);

    QLabel *lblGenre = addLabel(QStringLiteral("lblGenre"), QStringLiteral("&Genre"), 120, 2085, 1335, 255);
    // A read-only text, coloured like a button face, shows the checked genres; its event filter
    // makes typing beep.
    txtGenre = new QPlainTextEdit(this);
    txtGenre->setObjectName(QStringLiteral("txtGenre"));
    txtGenre->setAccessibleName(QStringLiteral("Genre"));
    txtGenre->setReadOnly(true);
    txtGenre->setTabChangesFocus(true);
    txtGenre->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtGenre->setBackgroundRole(QPalette::Button);
    QPalette buttonFace = txtGenre->palette();
    buttonFace.setColor(QPalette::Base, buttonFace.color(QPalette::Button));
    txtGenre->setPalette(buttonFace);
    txtGenre->installEventFilter(this);
    setTwipsGeometry(txtGenre, 1560, 2040, 2895, 735);
    lstGenre = placeControl<QListWidget>(this, QStringLiteral("lstGenre"), 4560, 2040, 2415, 735);
    lblGenre->setBuddy(lstGenre);
    lstGenre->setAccessibleName(QStringLiteral("Genre")); // a list is not named after its label by itself
    tickOnTextClick(lstGenre);
    showCutTextAsToolTip(lstGenre);
    // A check change fires itemChanged, which rebuilds the genre text and m_genreTag.
    connect(lstGenre, &QListWidget::itemChanged, this, &frmKanvoroData::lstGenre_ItemCheck);

    QLabel *lblComment = addLabel(QStringLiteral("lblComment"), QStringLiteral("Co&mment"), 120, 2985, 1335, 255);
    txtComment = placeControl<QPlainTextEdit>(this, QStringLiteral("txtComment"), 1560, 2940, 5415, 915);
    txtComment->setTabChangesFocus(true);
    txtComment->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    lblComment->setBuddy(txtComment);
    selectOnFocus(txtComment);

    const QString gridHelp = QStringLiteral("Insert adds a line, Enter edits it, Delete removes it");
    elvwMusic = placeControl<Pavlane>(this, QStringLiteral("elvwMusic"), 120, 4050, 6855, 1215);
    elvwMusic->setAccessibleName(QStringLiteral("Songs"));
    elvwMusic->setToolTip(gridHelp);
    elvwWebSite = placeControl<Pavlane>(this, QStringLiteral("elvwWebSite"), 120, 5460, 6855, 1215);
    elvwWebSite->setAccessibleName(QStringLiteral("Related web sites"));
    elvwWebSite->setToolTip(gridHelp);
    m_songs = new SongGridEditor(elvwMusic, this);
    m_webSites = new WebSiteGridEditor(elvwWebSite, this);

    cmdOptionalFields = placeControl<QPushButton>(this, QStringLiteral("cmdOptionalFields"), 120, 6900, 2055, 330,
                                                  QStringLiteral("&Optional Fields..."));
    cmdSave = placeControl<QPushButton>(this, QStringLiteral("cmdSave"), 4680, 6900, 1095, 330, QStringLiteral("&Save"));
    cmdCancel = placeControl<QPushButton>(this, QStringLiteral("cmdCancel"), 5880, 6900, 1095, 330,
                                          QStringLiteral("&Cancel"));
    // Enter belongs to the fields and grids here; it never presses a button for them.
    for (QPushButton *button : {cmdOptionalFields, cmdSave, cmdCancel})
        button->setAutoDefault(false);
    connect(cmdOptionalFields, &QPushButton::clicked, this, &frmKanvoroData::cmdOptionalFields_Click);
    connect(cmdSave, &QPushButton::clicked, this, &frmKanvoroData::cmdSave_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Made after the buttons: Tab reaches the fields and buttons as before, then the column beside them.
    m_cover = new CoverPanel(this, kSideLeft, 120, kSideWidth, 3240);
    QLabel *lblOtherNames = addLabel(QStringLiteral("lblOtherNames"), QStringLiteral("Other &Names"), kSideLeft, 3840,
                                     kSideWidth, 255);
    elvwOtherNames = placeControl<Pavlane>(this, QStringLiteral("elvwOtherNames"), kSideLeft, 4050, kSideWidth, 2625);
    elvwOtherNames->setAccessibleName(QStringLiteral("Other names"));
    elvwOtherNames->setToolTip(gridHelp);
    lblOtherNames->setBuddy(elvwOtherNames);
    m_otherNames = new OtherNameGridEditor(elvwOtherNames, this);
    // Comes last because the look-up target asserts that the title field, lists and all three grid
    // editors exist, and it also reaches the cover panel.
    attachTitleLookup(this);
}

// Returns false when any step throws, with the failure reported by runReporting. The lists are
// filled before showTitle, which sets positions and codes in them.
bool frmKanvoroData::Form_Load()
{
    const bool loaded = runReporting(
        kReportName, QStringLiteral("Form_Load"),
        [this] {
            clearOptionalValues();
            m_webSites->prepareColumns();
            m_songs->prepareColumns();
            m_otherNames->prepareColumns();
            fillCodedList(cboStatus, lookupRows(rsStatus, QStringLiteral("STATUS")));
            fillCodedList(cboCategory, lookupRows(rsCategory, QStringLiteral("CATEGORY")));

            lstGenre->clear();
            const QStringList genres = genresByDescription();
            for (const QString &genre : genres) {
                auto *item = new QListWidgetItem(genre, lstGenre);
                item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
                item->setCheckState(Qt::Unchecked);
            }

            // The list runs from 5 down to 0, so a stored rating is a position: position 0 shows
            // "5", and the default, the last position 5, shows "0".
            fillList(cboRating,
                     {QStringLiteral("5"), QStringLiteral("4"), QStringLiteral("3"), QStringLiteral("2"),
                      QStringLiteral("1"), QStringLiteral("0")});
            cboRating->setCurrentIndex(cboRating->count() - 1);

            // A new entry from a release takes the release's title and puts its episode into both
            // Total and Downloaded; a plain new entry keeps the defaults; every other mode loads
            // the stored title and its cover.
            if (KANVOROPROGRESS == EntryMode::NewFromRelease) {
                txtTitle->setText(strAnimeTitle_Load);
                txtTotalEpisodes->setText(strEpisode_Load);
                txtDLEpisodes->setText(strEpisode_Load);
            } else if (KANVOROPROGRESS != EntryMode::New) {
                showTitle(readTitle(strAnimeID_Load));
                m_cover->showStored(strAnimeID_Load);
            }
        });
    // The snapshot is taken after everything loaded, including raised counts and any answer to the
    // Completed question during load, so Escape asks only about the user's later changes.
    m_loadedState = fieldState();
    return loaded;
}

// Every field that a save writes, as one list of texts for an equality test. The fixed labels "web
// sites", "other names" and "cover" begin the sections of varying length, so an entry cannot seem
// to move from one section into another and leave the list the same. Each song adds four texts.
QStringList frmKanvoroData::fieldState() const
{
    QStringList state{txtTitle->text(),
                      QString::number(chkFav->isChecked()),
                      QString::number(cboRating->currentIndex()),
                      txtTotalEpisodes->text(),
                      txtDLEpisodes->text(),
                      txtCopiedEpisodes->text(),
                      QString::number(cboCategory->currentIndex()),
                      QString::number(cboStatus->currentIndex()),
                      m_genreTag,
                      txtComment->toPlainText()};
    for (int n = 1; n <= 10; ++n)
        state.append(OptionalValues[n]);
    const QList<SongLine> songs = m_songs->songs();
    for (const SongLine &song : songs)
        state << song.title << song.singer << song.type << QString::number(song.storedTypeCode);
    state.append(QStringLiteral("web sites"));
    state += m_webSites->webSites();
    state.append(QStringLiteral("other names"));
    for (const OtherName &name : m_otherNames->names())
        state << name.name << name.kind;
    state << QStringLiteral("cover") << m_cover->state();
    return state;
}

// Status and category codes are kept before they are shown, so chosenCode can fall back on them
// when their rows are gone.
void frmKanvoroData::showTitle(const TitleRecord &record)
{
    txtTitle->setText(record.title);
    chkFav->setChecked(record.favourite);
    setListPosition(cboRating, record.rating, QStringLiteral("rating"));
    int total = record.total;
    int downloaded = record.downloaded;
    // An update from a release passes both counts through raisedToEpisode with the release's
    // episode; Copied is left as stored.
    if (KANVOROPROGRESS == EntryMode::UpdateFromRelease) {
        total = raisedToEpisode(total, strEpisode_Load);
        downloaded = raisedToEpisode(downloaded, strEpisode_Load);
    }
    txtTotalEpisodes->setText(QString::number(total));
    txtDLEpisodes->setText(QString::number(downloaded));
    txtCopiedEpisodes->setText(QString::number(record.copied));
    // Loading the status is a choice of it, so a completed title with lagging counts asks at once.
    m_storedStatus = record.status;
    m_storedCategory = record.category;
    showCode(cboStatus, record.status);
    cboStatus_Click();
    showCode(cboCategory, record.category);
    txtComment->setPlainText(record.comment);

    // Checking each stored genre fires itemChanged, so the genre text and m_genreTag are rebuilt
    // from the list.
    const QList<int> positions = genrePositions(record.genres, lstGenre->count());
    for (int position : positions)
        lstGenre->item(position)->setCheckState(Qt::Checked);
    if (lstGenre->count() > 0)
        lstGenre->setCurrentRow(0);

    // The record's optional values 0 to 9 go into OptionalValues 1 to 10.
    for (int n = 1; n <= 10; ++n)
        OptionalValues[n] = record.optional[n - 1];
    for (const QString &address : record.webSites)
        m_webSites->addWebSite(address);
    for (const SongLine &song : record.songs)
        m_songs->addSong(song);
    for (const OtherName &name : record.otherNames)
        m_otherNames->addName(name);
}

// Rebuilds both from scratch at every check change. With rows 0 and 3 checked, the text joins
// their two descriptions and the tag is "0, 3".
void frmKanvoroData::lstGenre_ItemCheck()
{
    QStringList descriptions;
    QStringList positions;
    for (int row = 0; row < lstGenre->count(); ++row) {
        if (lstGenre->item(row)->checkState() == Qt::Checked) {
            descriptions << lstGenre->item(row)->text();
            positions << QString::number(row);
        }
    }
    txtGenre->setPlainText(descriptions.join(QStringLiteral(", ")));
    m_genreTag = positions.join(QStringLiteral(", "));
}

void frmKanvoroData::cboStatus_Click()
{
    // Only status code 0, the status the question calls Completed, asks anything; so does no
    // choice at all.
    if (cboStatus->currentIndex() < 0 || cboStatus->currentData().toInt() != 0)
        return;
    const QString total = txtTotalEpisodes->text();
    // The texts are compared, so nothing is asked when all three counts already read the same.
    if (total == txtDLEpisodes->text() && total == txtCopiedEpisodes->text())
        return;
    const QString question = QStringLiteral("You have selected Completed status. This will change the values of "
                                            "Downloaded Episodes and Copied Episodes to be same as Total Episodes.")
        + QStringLiteral("\r\n\r\nDo you want to continue?");
    if (Messages::askYesNo(this, question, QMessageBox::Question)) {
        txtDLEpisodes->setText(total);
        txtCopiedEpisodes->setText(total);
    }
}

// The rating is saved as its list position, the same way showTitle reads it.
TitleRecord frmKanvoroData::entryFromFields() const
{
    TitleRecord record;
    record.title = txtTitle->text();
    record.favourite = chkFav->isChecked();
    record.rating = cboRating->currentIndex();
    record.total = episodeCount(txtTotalEpisodes->text(), QStringLiteral("Total Episodes"));
    record.downloaded = episodeCount(txtDLEpisodes->text(), QStringLiteral("Downloaded"));
    record.copied = episodeCount(txtCopiedEpisodes->text(), QStringLiteral("Copied"));
    record.category = chosenCode(cboCategory, m_storedCategory);
    record.status = chosenCode(cboStatus, m_storedStatus);
    record.genres = m_genreTag;
    record.comment = txtComment->toPlainText();
    for (int n = 1; n <= 10; ++n)
        record.optional[n - 1] = OptionalValues[n];
    record.songs = m_songs->songs();
    record.webSites = m_webSites->webSites();
    record.otherNames = m_otherNames->names();
    return record;
}

void frmKanvoroData::cmdSave_Click()
{
    // A song line the save would leave out is named first, so nothing typed is lost without the user knowing.
    const QList<SongLine> songs = m_songs->songs();
    // Yes saves without the incomplete lines; No returns to the first of them for editing and
    // saves nothing.
    const QString question = incompleteSongsQuestion(songs);
    if (!question.isEmpty() && !Messages::askYesNo(this, question)) {
        m_songs->completeLine(incompleteSongLines(songs).constFirst());
        return;
    }
    // A cover still coming from the look-up is part of what the user saves.
    if (!m_cover->waitForFetch())
        return;
    std::optional<QString> refusal;
    // A new entry takes the id the writer gives it; an existing one keeps its id. A refusal is a
    // reason that the writer returns, not a failure it throws.
    const bool saved = runReporting(kReportName, QStringLiteral("cmdSave_Click"), [&] {
        const TitleRecord record = entryFromFields();
        TitleWriter writer(cnCatalogue());
        if (KANVOROPROGRESS == EntryMode::New || KANVOROPROGRESS == EntryMode::NewFromRelease) {
            const TitleWriter::Saved result = writer.saveNew(record);
            refusal = result.refusal;
            m_savedAnimeId = result.animeId;
        } else {
            refusal = writer.saveExisting(strAnimeID_Load, record);
            m_savedAnimeId = strAnimeID_Load;
        }
    });
    // A thrown failure has already been reported, and the editor stays open.
    if (!saved)
        return;
    // A refused entry stays open with everything the user entered.
    if (refusal) {
        Messages::warning(this, *refusal);
        return;
    }
    // The title is saved whatever becomes of its picture; a picture that cannot be written is reported.
    const bool newTitle = KANVOROPROGRESS == EntryMode::New || KANVOROPROGRESS == EntryMode::NewFromRelease;
    // The cover is written only after the title, under the id the title was saved with. The window
    // closes even when writing the cover fails.
    runReporting(kReportName, QStringLiteral("cmdSave_Click"), [&] { m_cover->save(m_savedAnimeId, newTitle); });
    accept();
    // Runs after accept has hidden the editor, with the saved title's id.
    refreshMainList(m_savedAnimeId);
}

void frmKanvoroData::cmdOptionalFields_Click()
{
    frmOptionalFieldsEntry optionalFields(this);
    // The optional fields window opens only when its own load succeeds.
    if (optionalFields.Form_Load())
        optionalFields.exec();
}


void frmKanvoroData::keyPressEvent(QKeyEvent *event)
{
    // Escape in an open cell ends that cell's edit there and never reaches the window. Here it closes the window
    // as Cancel does; what the user typed is thrown away only after a question whose No (Enter) keeps it.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // The question defaults to No, so Enter keeps the changes. Other keys, and Escape with a
        // modifier, go to QDialog.
        event->accept();
        if (fieldState() == m_loadedState
            || Messages::askYesNo(this,
                                  QStringLiteral("You have changed this title. Do you want to close it without "
                                                 "saving the changes?"),
                                  QMessageBox::Question, QMessageBox::No))
            reject();
        return;
    }
    QDialog::keyPressEvent(event);
}

void frmKanvoroData::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // Each grid lays itself out again from its own geometry, converted to twips and passed as
    // height, left, top, width.
    for (Pavlane *grid : {elvwMusic, elvwWebSite, elvwOtherNames}) {
        const QRect bounds = grid->geometry();
        grid->relayout(pixelsToTwips(bounds.height()), pixelsToTwips(bounds.x()), pixelsToTwips(bounds.y()),
                       pixelsToTwips(bounds.width()));
    }
}

bool frmKanvoroData::eventFilter(QObject *watched, QEvent *event)
{
    // The genre text follows the check list; typing into it only beeps.
    if (watched == txtGenre && event->type() == QEvent::KeyPress) {
        const QString typed = static_cast<QKeyEvent *>(event)->text();
        // Only printable keys beep and are swallowed; Tab, arrows and other keys without text
        // still reach the read-only field.
        if (!typed.isEmpty() && typed.at(0).isPrint()) {
            QApplication::beep();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
