#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <utility>

// Small files built to hurt a reader, made by the tests rather than kept: the containers of the workbook
// formats (a zip archive, a compound document) and the records of legacy Excel, written plainly so each test
// says in a few lines what its file holds.

// A zip archive of the named parts, each deflated.
QByteArray zipArchive(const QList<std::pair<QString, QByteArray>> &parts);

// A compound document holding the one stream "Workbook"; with loopingDirectory its directory's chain of sectors
// comes back to itself.
QByteArray compoundFile(const QByteArray &workbookStream, bool loopingDirectory = false);

// One legacy Excel record: its type, its length and its data.
QByteArray biffRecord(quint16 type, const QByteArray &data);
// The first record of an Excel 97 workbook's globals (kind 0x0005) or of a sheet (0x0010).
QByteArray biffBof(quint16 kind);
QByteArray biffEof();
// A sheet entry of the globals naming the sheet that starts at position in the stream.
QByteArray biffBoundSheet(quint32 position, const QByteArray &latin1Name);
// A number cell.
QByteArray biffNumber(quint16 row, quint16 column, double value);
