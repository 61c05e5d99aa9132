#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

// A title's cover picture: a JPEG file per title in a folder beside the catalogue ("<catalogue name>-covers/
// <key>.jpg"), so the catalogue's own file stays as it is and a catalogue copied without the folder loses only
// the pictures. Whatever a picture came from (a download, a file the user chose), only its pixels are kept:
// it is decoded, scaled down to kStoredBox and written again as a JPEG.
namespace Covers {

inline constexpr qint64 kMaxDownloadBytes = 5 * 1024 * 1024;
inline constexpr int kDownloadTimeoutMs = 20000;
inline constexpr qint64 kMaxFileBytes = 50 * 1024 * 1024; // a picture chosen from a file
inline constexpr int kMaxSide = 8000;                      // larger pictures are refused before they are decoded
inline constexpr QSize kStoredBox{460, 650};               // twice the size the lists show, at most

QString folder(const QString &cataloguePath);
QString path(const QString &cataloguePath, const QString &animeId);

// The stored form of a picture's bytes, on any thread. The kind is told by the content, never by a name or a
// header. Throws Failure (the user's input) naming what is wrong: no picture, a picture too large, damaged.
QByteArray storedJpeg(const QByteArray &bytes);
// The same for a file the user chose. Throws Failure.
QByteArray storedJpegOfFile(const QString &file);

// Writes a picture in its stored form through the durable file replacer, making the folder if needed. Throws Failure.
void store(const QString &cataloguePath, const QString &animeId, const QByteArray &jpeg);
// Deletes the title's picture; a picture that is not there is no failure. Throws Failure when it stays.
void remove(const QString &cataloguePath, const QString &animeId);
// The picture scaled to fit `box` (its own size when box is empty); a null image when there is none or the file
// cannot be read, which is shown as no cover, never as an error.
QImage load(const QString &cataloguePath, const QString &animeId, const QSize &box = {});

}
