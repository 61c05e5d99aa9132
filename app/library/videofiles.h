#pragma once

#include <QByteArrayView>

// Whether a file name is that of a finished video file: a video extension (mkv, mp4, avi, m4v, webm, ogm, wmv, mov,
// ts, rmvb, flv, any case) as the name's last part. A download still in progress ends in its downloader's own
// extension (".part", ".!qB", ".crdownload", ...) and is not one; nor is a hidden file.
bool isVideoFileName(QByteArrayView name);
