#pragma once

#include "cfloors.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <string>
#include <vector>

// The plain loops the sheet readers are set beside, each keeping what a reader must hand on: the cells' text.

// A CSV file's fields as one pass over its bytes splits them (quotes honoured and taken off, doubled quotes made
// single, CR of a line end dropped), kept as any reader keeps them: the text in one buffer (the file's own,
// read whole and split in place), the end of each field and the first field of each row in plain arrays.
struct KeptFields
{
    KeptFields() = default;
    ~KeptFields();
    KeptFields(const KeptFields &) = delete;
    KeptFields &operator=(const KeptFields &) = delete;

    size_t bytes = 0;
    char *text = nullptr;
    uint32_t *fieldEnd = nullptr;
    uint32_t *rowStart = nullptr;
    size_t fields = 0;
    size_t rows = 0;
};
void keepCsvFields(const QString &path, KeptFields &kept);

// A part of a zip file unpacked whole; empty when it cannot be read.
QByteArray unzippedPart(const QString &path, const char *part);

// The cells of an OpenDocument spreadsheet's rows, by one scan of its unpacked content.xml: each cell's text is
// its paragraph's, as the file shows it; each row's cells handed to `row`. Rows read.
qint64 readOdsRows(const QString &path, const RawRow &row);
