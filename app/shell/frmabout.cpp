/*
 * Builds the About dialog in its constructor, with a fixed size and every position given in twips
 * and converted to pixels. It shows a picture header, the version and a contact label. The version
 * history sits in a read-only scrolling box reached through its label's mnemonic. OK is the
 * default button and accepts the dialog.
 */
#include "frmabout.h"

#include "appglobals.h"
#include "pictures.h"
#include "twips.h"
#include "versionhistory.h"
#include "waitcursor.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

frmAbout::frmAbout(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    // The wait cursor shows while the dialog is built and is restored when the constructor
    // returns.
    WaitCursor busy;
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("About"));
    setFixedSize(twipsToPixels(6975), twipsToPixels(6825));
    addPictureHeader(this, 4080)->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    auto *lblVersion = placeControl<QLabel>(this, QStringLiteral("lblVersion"), 4080, 3390, 2775, 495,
                                            QStringLiteral("Version ") + AppVersion);
    lblVersion->setAlignment(Qt::AlignRight | Qt::AlignTop);

    auto *lblProgrammer = new QLabel(QStringLiteral("Programmer: The Kanvoro List team\n"
                                                    "E-mail: team@kanvorolist.org\n"
                                                    "Web: https://kanvorolist.org/"),
                                     this);
    lblProgrammer->setObjectName(QStringLiteral("lblProgrammer"));
    // move sets only the position; adjustSize then sizes the label to its three lines.
    lblProgrammer->move(twipsToPixels(120), twipsToPixels(3000));
    lblProgrammer->adjustSize();

    auto *lblVersionHistory = new QLabel(QStringLiteral("&Version history"), this);
    lblVersionHistory->setObjectName(QStringLiteral("lblVersionHistory"));
    QFont underlined(QStringLiteral("Sans Serif"));
    underlined.setPointSizeF(8.25);
    underlined.setUnderline(true);
    lblVersionHistory->setFont(underlined);
    lblVersionHistory->move(twipsToPixels(120), twipsToPixels(3840));
    lblVersionHistory->adjustSize();

    auto *txtVersionHistory = placeControl<QPlainTextEdit>(this, QStringLiteral("txtVersionHistory"), 120, 4080, 6735,
                                                           2055, versionHistoryText());
    txtVersionHistory->setReadOnly(true);
    txtVersionHistory->setFrameShape(QFrame::NoFrame);
    txtVersionHistory->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtVersionHistory->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // The buddy makes the label's mnemonic move the focus to the version history box.
    lblVersionHistory->setBuddy(txtVersionHistory);

    // Created with no text and not sized, unlike the labels above.
    auto *lblFreeware = new QLabel(QString(), this);
    lblFreeware->setObjectName(QStringLiteral("lblFreeware"));
    lblFreeware->move(twipsToPixels(120), twipsToPixels(6480));

    auto *cmdOK = placeControl<QPushButton>(this, QStringLiteral("cmdOK"), 5760, 6360, 1095, 330, QStringLiteral("&OK"));
    // As the default button, OK is pressed by Enter.
    cmdOK->setDefault(true);
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
}
