/*
 * Keeps the entry editor's cover picture: it shows the stored one, takes a new one from a chosen
 * file or from CoverFetch, and holds it as pending JPEG bytes with a kind of change until save
 * runs. Only m_change and m_jpeg decide what save writes; m_revision only feeds state(), which the
 * editor compares to see whether the picture changed. Choosing a file or removing the picture
 * cancels a fetch on its way, so a late download cannot overwrite the user's choice.
 */
#include "coverpanel.h"

#include "catalogue.h"
#include "coverfetch.h"
#include "covers.h"
#include "errorreport.h"
#include "messages.h"
#include "twips.h"

#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QProgressDialog>
#include <QPushButton>

// All positions are in twips; the two buttons sit 60 twips under the picture and share its width
// with a 90-twip gap. With width 2940, buttonWidth is (2940 - 90) / 2 = 1425 and the second button
// starts at left + 1515.
CoverPanel::CoverPanel(QWidget *window, int left, int top, int width, int pictureHeight)
    : QObject(window), m_window(window), m_fetch(new CoverFetch(this))
{
    picCover = placeControl<QLabel>(window, QStringLiteral("picCover"), left, top, width, pictureHeight);
    picCover->setAlignment(Qt::AlignCenter);
    picCover->setFrameShape(QFrame::StyledPanel);
    picCover->setAccessibleName(QStringLiteral("Cover picture"));
    picCover->setText(QStringLiteral("(no cover)"));
    const int buttonTop = top + pictureHeight + 60;
    const int buttonWidth = (width - 90) / 2;
    cmdSetCover = placeControl<QPushButton>(window, QStringLiteral("cmdSetCover"), left, buttonTop, buttonWidth, 330,
                                            QStringLiteral("Set &Image..."));
    cmdRemoveCover = placeControl<QPushButton>(window, QStringLiteral("cmdRemoveCover"), left + buttonWidth + 90,
                                               buttonTop, buttonWidth, 330, QStringLiteral("Remo&ve Image"));
    // Neither button becomes the dialog's default when it takes focus, so Enter in the editor does
    // not press them.
    for (QPushButton *button : {cmdSetCover, cmdRemoveCover})
        button->setAutoDefault(false);
    // Remove stays off until a picture is shown.
    cmdRemoveCover->setEnabled(false);
    connect(cmdSetCover, &QPushButton::clicked, this, &CoverPanel::cmdSetCover_Click);
    connect(cmdRemoveCover, &QPushButton::clicked, this, &CoverPanel::cmdRemoveCover_Click);
    // A fetched picture goes through take, the same path as a picture from a file, so it becomes
    // the pending change.
    connect(m_fetch, &CoverFetch::fetched, this, &CoverPanel::take);
    connect(m_fetch, &CoverFetch::failed, this, [this](const QString &message) { Messages::warning(m_window, message); });
}

void CoverPanel::showStored(const QString &animeId)
{
    // The stored picture is loaded at the label's content size. When nothing loads, the label is
    // left as it was, and m_change stays None, so save leaves the stored file alone.
    const QImage image = Covers::load(cnCatalogue().databaseName(), animeId, picCover->contentsRect().size());
    m_shown = !image.isNull();
    if (m_shown)
        picCover->setPixmap(QPixmap::fromImage(image));
    cmdRemoveCover->setEnabled(m_shown);
}

void CoverPanel::fetch(const QString &address)
{
    m_fetch->fetch(address);
}

// A busy box (range 0 to 0) shows at once over the editor and closes only through the connections
// below, never by itself.
bool CoverPanel::waitForFetch()
{
    if (!m_fetch->isRunning())
        return true;
    QProgressDialog box(QStringLiteral("Fetching the cover picture. The title is saved once it has arrived."),
                        QStringLiteral("&Cancel"), 0, 0, m_window);
    box.setObjectName(QStringLiteral("frmCoverWait"));
    box.setWindowTitle(QStringLiteral("Kanvoro Data"));
    box.setWindowModality(Qt::WindowModal);
    box.setAutoClose(false);
    box.setAutoReset(false);
    box.setMinimumDuration(0);
    // The panel takes the picture (or tells the failure) first: its connections were made before these.
    connect(m_fetch, &CoverFetch::fetched, &box, &QDialog::accept);
    connect(m_fetch, &CoverFetch::failed, &box, &QDialog::accept);
    // Cancel only rejects the box; the fetch is not cancelled, so the picture can still arrive and
    // become the pending change.
    connect(&box, &QProgressDialog::canceled, &box, &QDialog::reject);
    return box.exec() == QDialog::Accepted;
}

// Only the revision counts, so setting any picture or removing one changes the state even when the
// bytes are the same as before.
QString CoverPanel::state() const
{
    return QString::number(m_revision);
}

// Replaced writes the pending bytes; Removed deletes the stored file, and so does a new title with
// no picture chosen (None with newTitle true). The change is reset afterwards, so a second save
// does not repeat the write.
void CoverPanel::save(const QString &animeId, bool newTitle)
{
    const QString catalogue = cnCatalogue().databaseName();
    if (m_change == Change::Replaced)
        Covers::store(catalogue, animeId, m_jpeg);
    else if (m_change == Change::Removed || newTitle)
        Covers::remove(catalogue, animeId);
    m_change = Change::None;
}

// An empty name means the file dialog was cancelled. The conversion runs first inside
// runReporting, so when it throws, the fetch keeps running and the pending change and shown
// picture stay as they were.
void CoverPanel::cmdSetCover_Click()
{
    const QString file = Messages::openFileName(m_window, QStringLiteral("Cover Picture"), QString(),
                                                QStringLiteral("Pictures (*.jpg *.jpeg *.png *.gif *.bmp *.webp *.xpm "
                                                               "*.ppm *.pgm *.pbm *.svg *.ico);;All Files (*)"));
    if (file.isEmpty())
        return;
    runReporting(QStringLiteral("frmKanvoroData"), QStringLiteral("cmdSetCover_Click"), [&] {
        const QByteArray jpeg = Covers::storedJpegOfFile(file);
        // The file chosen is the picture: one still coming from the web would replace it when it arrived.
        m_fetch->cancel();
        take(jpeg);
    });
}

// Bumps the revision like take, so state() reports the removal; focus moves to Set because Remove
// is being disabled.
void CoverPanel::cmdRemoveCover_Click()
{
    m_fetch->cancel();
    m_change = Change::Removed;
    m_jpeg.clear();
    m_shown = false;
    ++m_revision;
    picCover->setPixmap(QPixmap());
    picCover->setText(QStringLiteral("(no cover)"));
    cmdRemoveCover->setEnabled(false);
    cmdSetCover->setFocus();
}

// Marks the bytes as the pending picture, whatever showJpeg then makes of them.
void CoverPanel::take(const QByteArray &jpeg)
{
    m_change = Change::Replaced;
    m_jpeg = jpeg;
    ++m_revision;
    showJpeg(jpeg);
}

// The picture is only shrunk, never enlarged, keeping its proportions: 600x800 pixels into a
// 200x300 box scales by 1/3 to about 200x267, while a 150x100 picture shows at its own size. Bytes
// that decode to nothing leave no picture shown and Remove disabled, though m_change stays
// Replaced.
void CoverPanel::showJpeg(const QByteArray &jpeg)
{
    QImage image = QImage::fromData(jpeg, "JPEG");
    const QSize box = picCover->contentsRect().size();
    if (!image.isNull() && (image.width() > box.width() || image.height() > box.height()))
        image = image.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    m_shown = !image.isNull();
    picCover->setPixmap(QPixmap::fromImage(image));
    cmdRemoveCover->setEnabled(m_shown);
}
