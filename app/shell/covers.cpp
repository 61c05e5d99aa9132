/*
 * Turns any picture the user gives into a stored JPEG and keeps one such file per title in the
 * folder beside the catalogue. storedJpeg and storedJpegOfFile pass the bytes through decoded,
 * which checks and reads them; they then scale the image, flatten it and encode it as JPEG. store
 * writes that result, and load reads it back through the same decoded, turning any damage into a
 * null image. folder, path and fileNameOf turn a catalogue path and a title key into the file's
 * place, so every function here names the same file for the same key.
 */
#include "covers.h"

#include "failure.h"
#include "filereplace.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>

namespace Covers {

namespace {

// A key from a catalogue edited elsewhere could hold a slash or dots: the file name keeps only what is safe in
// every file system, and writes anything else as its code, so two keys never share a file.
QString fileNameOf(const QString &animeId)
{
    // Each character other than an ASCII letter, a digit or '#' becomes '_' plus its four hex
    // digits, so "a/b" gives "a_002fb". The underscore is itself written as _005f, so an escape
    // cannot be mistaken for kept text.
    QString name;
    for (const QChar c : animeId.trimmed()) {
        if ((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'#')
            name += c;
        else
            name += QStringLiteral("_%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
    }
    return name + QStringLiteral(".jpg");
}

// Every refusal is marked as the user's input, so reportFailure shows it as a plain warning
// instead of an error report.
Failure refused(const QString &text)
{
    return Failure::usersInput(FailureNumber::InvalidArgument, text);
}

QImage decoded(QIODevice &device)
{
    // The format is judged from the bytes, and auto-transform applies the orientation the file
    // records, so a rotated photograph is stored upright.
    QImageReader reader(&device);
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(true);
    if (!reader.canRead())
        throw refused(QStringLiteral("This is not a picture the program can read."));
    // reader.size() comes from the header alone; when it is unknown, the side checks here are
    // skipped and only the check after the read applies.
    const QSize size = reader.size();
    if (size.isValid() && (size.width() > kMaxSide || size.height() > kMaxSide))
        throw refused(QStringLiteral("The picture is %1 \u00d7 %2 pixels; the largest taken is %3 \u00d7 %3.")
                          .arg(size.width())
                          .arg(size.height())
                          .arg(kMaxSide));
    // Scaled while it is read where the format can (JPEG), so a large photograph never lies whole in memory.
    if (size.isValid() && (size.width() > kStoredBox.width() || size.height() > kStoredBox.height()))
        reader.setScaledSize(size.scaled(kStoredBox, Qt::KeepAspectRatio));
    QImage image = reader.read();
    if (image.isNull())
        throw refused(QStringLiteral("The picture could not be read: %1.").arg(reader.errorString()));
    // Checked again on the decoded image, which catches a picture whose size was not known before
    // reading.
    if (image.width() > kMaxSide || image.height() > kMaxSide)
        throw refused(QStringLiteral("The picture is larger than %1 \u00d7 %1 pixels.").arg(kMaxSide));
    return image;
}

}

QString folder(const QString &cataloguePath)
{
    const QFileInfo catalogue(cataloguePath);
    return catalogue.dir().filePath(catalogue.completeBaseName() + QStringLiteral("-covers"));
}

QString path(const QString &cataloguePath, const QString &animeId)
{
    return QDir(folder(cataloguePath)).filePath(fileNameOf(animeId));
}

QByteArray storedJpeg(const QByteArray &bytes)
{
    // QBuffer needs an array it can point at, so the const input is copied first.
    QByteArray data = bytes;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImage image = decoded(buffer);
    // Scaled again because not every format honours setScaledSize. For example, a 4000 × 3000
    // picture ends at 460 × 345, its width being the limit in the box.
    if (image.width() > kStoredBox.width() || image.height() > kStoredBox.height())
        image = image.scaled(kStoredBox, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // A transparent picture gets a white ground: JPEG keeps no transparency.
    QImage flat(image.size(), QImage::Format_RGB888);
    flat.fill(Qt::white);
    {
        // The painter lives in its own block, so it has finished drawing on flat before the writer
        // encodes it.
        QPainter painter(&flat);
        painter.drawImage(0, 0, image);
    }
    QByteArray jpeg;
    QBuffer out(&jpeg);
    out.open(QIODevice::WriteOnly);
    QImageWriter writer(&out, "jpeg");
    writer.setQuality(88);
    if (!writer.write(flat))
        throw Failure(FailureNumber::InternalError,
                      QStringLiteral("The picture could not be written as JPEG: %1.").arg(writer.errorString()));
    return jpeg;
}

QByteArray storedJpegOfFile(const QString &file)
{
    QFile picture(file);
    if (!picture.open(QIODevice::ReadOnly))
        throw refused(QStringLiteral("%1 could not be opened: %2.").arg(QDir::toNativeSeparators(file),
                                                                       picture.errorString()));
    // Checked before reading, and read(kMaxFileBytes) still caps what is read if the file grows in
    // between. The message gives the limit in whole megabytes.
    if (picture.size() > kMaxFileBytes)
        throw refused(QStringLiteral("%1 is larger than %2 MB; it is not taken as a cover.")
                          .arg(QDir::toNativeSeparators(file))
                          .arg(kMaxFileBytes / (1024 * 1024)));
    return storedJpeg(picture.read(kMaxFileBytes));
}

void store(const QString &cataloguePath, const QString &animeId, const QByteArray &jpeg)
{
    const QString folderPath = folder(cataloguePath);
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(folderPath))
        throw Failure(FailureNumber::PathNotFound,
                      QStringLiteral("The folder %1 could not be made.").arg(QDir::toNativeSeparators(folderPath)));
    replaceFileContent(path(cataloguePath, animeId), [&](QFile &file) {
        // A short write throws with the file's own error text, so a partly written picture is
        // reported as a failure.
        if (file.write(jpeg) != jpeg.size())
            throw Failure(FailureNumber::FileIo, file.errorString());
    });
}

void remove(const QString &cataloguePath, const QString &animeId)
{
    QFile picture(path(cataloguePath, animeId));
    // A missing file counts as removed; only a file that exists and cannot be deleted fails.
    if (picture.exists() && !picture.remove())
        throw Failure(FailureNumber::FileIo, QStringLiteral("The cover %1 could not be deleted: %2.")
                                                 .arg(QDir::toNativeSeparators(picture.fileName()),
                                                      picture.errorString()));
}

QImage load(const QString &cataloguePath, const QString &animeId, const QSize &box)
{
    QFile picture(path(cataloguePath, animeId));
    // A missing, unreadable or oversized file gives a null image at once, before any decoding.
    if (!picture.open(QIODevice::ReadOnly) || picture.size() > kMaxFileBytes)
        return {};
    try {
        QImage image = decoded(picture);
        // The default box is invalid, so the picture keeps its stored size unless a real box is
        // passed.
        if (box.isValid() && (image.width() > box.width() || image.height() > box.height()))
            image = image.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        return image;
    } catch (const Failure &) {
        return {}; // a damaged file is shown as no cover
    }
}

}
