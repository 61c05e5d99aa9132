#pragma once

#include <QPixmap>

class QLabel;
class QWidget;

// The start-up picture from the program folder, or the built-in copy when the file is missing there.
QPixmap splashPicture();
// The fixed title picture and the program icon, stored with the program.
QPixmap titlePicture();
QPixmap programIcon();

// The look the start-up and About windows share: a white window with the start-up picture across its top
// (imgPic) and the title picture (Image1) below it at titleLeft twips. Returns the title picture.
QLabel *addPictureHeader(QWidget *window, int titleLeft);
