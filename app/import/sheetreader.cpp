#include "sheetreader.h"

#include "failure.h"
#include "sheetsource.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <orcus/format_detection.hpp>

namespace {

const QByteArray CompoundFileMagic("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
const QByteArray ZipMagic("PK\x03\x04", 4);
const QByteArray Utf8Bom("\xEF\xBB\xBF", 3);

[[noreturn]] void refuse(const QString &path)
{
    throw Failure(BadFileFormat,
                  QStringLiteral("The file '%1' is not a spreadsheet that can be imported: choose an Excel (.xls, "
                                 ".xlsx), OpenDocument (.ods) or comma-separated (.csv) file.")
                      .arg(QDir::toNativeSeparators(path)));
}

QByteArray readWhole(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isFile())
        throw Failure(FailureNumber::FileNotFound,
                      QStringLiteral("The file '%1' was not found.").arg(QDir::toNativeSeparators(path)));
    if (info.size() > SheetReader::MaxFileBytes)
        throw Failure(FailureNumber::FileIo, QStringLiteral("The file '%1' is larger than %2 MB, more than a sheet "
                                                            "of titles holds; it is not imported.")
                                                 .arg(QDir::toNativeSeparators(path))
                                                 .arg(SheetReader::MaxFileBytes / (1024 * 1024)));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Failure(FailureNumber::FileIo, QStringLiteral("The file '%1' could not be opened: %2")
                                                 .arg(QDir::toNativeSeparators(path), file.errorString()));
    QByteArray content = file.read(SheetReader::MaxFileBytes + 1);
    if (file.error() != QFileDevice::NoError)
        throw Failure(FailureNumber::FileIo, QStringLiteral("The file '%1' could not be read: %2")
                                                 .arg(QDir::toNativeSeparators(path), file.errorString()));
    return content;
}

orcus::format_t detectZipped(const QByteArray &content)
{
    try {
        return orcus::detect(reinterpret_cast<const unsigned char *>(content.constData()), size_t(content.size()));
    } catch (const std::exception &) {
        return orcus::format_t::unknown; // a damaged archive is refused below like any unknown file
    }
}

// The line of the first field that breaks the quoting rules of comma-separated text, or 0 when none does.
// The library stops quietly at such a field, so the file is refused before it is read in part.
int malformedCsvLine(const QByteArray &text)
{
    int line = 1;
    bool quoted = false;
    bool fieldStart = true;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text.at(i);
        if (quoted) {
            if (c == '"') {
                if (i + 1 < text.size() && text.at(i + 1) == '"') {
                    ++i;
                } else {
                    quoted = false;
                    const char next = i + 1 < text.size() ? text.at(i + 1) : '\n';
                    if (next != ',' && next != '\n')
                        return line;
                }
            } else if (c == '\n') {
                ++line;
            }
            continue;
        }
        if (c == '"' && fieldStart)
            quoted = true;
        else if (c == '"')
            return line;
        if (c == '\n')
            ++line;
        fieldStart = c == ',' || c == '\n';
    }
    return quoted ? line : 0;
}

// Comma-separated text in UTF-8 with plain line feeds, as the library reads it; text in an 8-bit code page is
// taken as Latin-1.
QByteArray csvText(const QString &path, QByteArray content)
{
    if (content.isEmpty() || content.contains('\0'))
        refuse(path);
    if (content.startsWith(Utf8Bom))
        content.remove(0, Utf8Bom.size());
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString decoded = utf8(content);
    content = utf8.hasError() ? QString::fromLatin1(content).toUtf8() : decoded.toUtf8();
    content.replace("\r\n", "\n").replace('\r', '\n');
    if (const int line = malformedCsvLine(content))
        throw Failure(BadFileFormat, QStringLiteral("The file '%1' is not well-formed comma-separated text: the "
                                                    "quotes of line %2 do not match.")
                                         .arg(QDir::toNativeSeparators(path))
                                         .arg(line));
    return content;
}

}

SheetReader::SheetReader(const QString &path)
{
    QByteArray content = readWhole(path);
    if (content.startsWith(CompoundFileMagic)) {
        content.clear();
        m_format = Format::Xls;
        m_source = openXlsSheet(path);
    } else if (content.startsWith(ZipMagic)) {
        switch (detectZipped(content)) {
        case orcus::format_t::xlsx:
            m_format = Format::Xlsx;
            m_source = openOrcusSheet(path, content, OrcusFormat::Xlsx);
            break;
        case orcus::format_t::ods:
            m_format = Format::Ods;
            m_source = openOrcusSheet(path, content, OrcusFormat::Ods);
            break;
        default:
            refuse(path);
        }
    } else {
        m_format = Format::Csv;
        m_source = openOrcusSheet(path, csvText(path, std::move(content)), OrcusFormat::Csv);
    }
}

SheetReader::~SheetReader() = default;

int SheetReader::rowCount() const
{
    return m_source->rowCount();
}

int SheetReader::columnCount() const
{
    return m_source->columnCount();
}

QString SheetReader::text(int row, int column) const
{
    if (row < 1 || column < 1 || row > m_source->rowCount() || column > m_source->columnCount())
        return QString();
    return m_source->text(row - 1, column - 1);
}
