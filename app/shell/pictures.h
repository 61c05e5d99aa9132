#pragma once

#include <QPixmap>

// The start-up picture from the program folder, or the built-in copy when the file is missing there.
QPixmap splashPicture();
// The fixed title picture and the program icon, stored with the program.
QPixmap titlePicture();
QPixmap programIcon();
