#include "celltext.h"
#include "failure.h"
#include "sheetsource.h"

#include <QDir>
#include <QFile>

#include <freexl.h>

namespace {

QString fileName(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

[[noreturn]] void fail(const QString &path, int code)
{
    switch (code) {
    case FREEXL_FILE_NOT_FOUND:
        throw Failure(FailureNumber::FileNotFound, QStringLiteral("The file '%1' was not found.").arg(fileName(path)));
    case FREEXL_INSUFFICIENT_MEMORY:
        throw Failure(7, QStringLiteral("There is not enough memory to read the file '%1'.").arg(fileName(path)));
    case FREEXL_BIFF_WORKBOOK_NOT_FOUND:
        throw Failure(BadFileFormat, QStringLiteral("The file '%1' holds no Excel workbook: it is another kind of "
                                                    "document, or a workbook protected with a password.")
                                         .arg(fileName(path)));
    default:
        throw Failure(BadFileFormat, QStringLiteral("The Excel workbook '%1' is damaged and cannot be read "
                                                    "(error %2 of the reader).")
                                         .arg(fileName(path))
                                         .arg(code));
    }
}

class XlsSheet final : public SheetSource
{
public:
    explicit XlsSheet(const QString &path) : m_path(path)
    {
        const int opened = freexl_open(QFile::encodeName(path).constData(), &m_workbook.handle);
        if (opened != FREEXL_OK) {
            m_workbook.handle = nullptr; // a failed open frees what it built
            fail(path, opened);
        }
        unsigned int protection = 0;
        check(freexl_get_info(m_workbook.handle, FREEXL_BIFF_PASSWORD, &protection));
        if (protection == FREEXL_BIFF_OBFUSCATED)
            throw Failure(BadFileFormat, QStringLiteral("The workbook '%1' is protected with a password. Save it "
                                                        "without a password, then import it.")
                                             .arg(fileName(path)));
        unsigned int sheets = 0;
        check(freexl_get_info(m_workbook.handle, FREEXL_BIFF_SHEET_COUNT, &sheets));
        if (sheets == 0)
            throw Failure(BadFileFormat, QStringLiteral("The file '%1' holds no sheet.").arg(fileName(path)));
        check(freexl_select_active_worksheet(m_workbook.handle, 0));
        unsigned int rows = 0;
        unsigned short columns = 0;
        check(freexl_worksheet_dimensions(m_workbook.handle, &rows, &columns));
        // The format holds at most 65536 rows and 256 columns; anything claiming more is damaged.
        if (rows > 65536 || columns > 256)
            fail(path, FREEXL_CRAFTED_FILE);
        m_rows = int(rows);
        m_columns = int(columns);
    }

    int rowCount() const override { return m_rows; }
    int columnCount() const override { return m_columns; }

    QString text(int row, int column) const override
    {
        FreeXL_CellValue cell;
        check(freexl_get_cell_value(m_workbook.handle, unsigned(row), static_cast<unsigned short>(column), &cell));
        switch (cell.type) {
        case FREEXL_CELL_INT: return numberCellText(cell.value.int_value);
        case FREEXL_CELL_DOUBLE: return numberCellText(cell.value.double_value);
        case FREEXL_CELL_TEXT:
        case FREEXL_CELL_SST_TEXT:
        case FREEXL_CELL_DATE:     // the library gives dates as "YYYY-MM-DD"
        case FREEXL_CELL_DATETIME: // "YYYY-MM-DD HH:MM:SS"
        case FREEXL_CELL_TIME:     // "HH:MM:SS"
            return cell.value.text_value ? QString::fromUtf8(cell.value.text_value) : QString();
        default: return QString(); // empty, or a formula, whose result the library does not read
        }
    }

private:
    void check(int code) const
    {
        if (code != FREEXL_OK)
            fail(m_path, code);
    }

    // Closed however the constructor is left.
    struct Workbook
    {
        const void *handle = nullptr;
        Workbook() = default;
        Workbook(const Workbook &) = delete;
        Workbook &operator=(const Workbook &) = delete;
        ~Workbook()
        {
            if (handle)
                freexl_close(handle);
        }
    };

    QString m_path;
    Workbook m_workbook;
    int m_rows = 0;
    int m_columns = 0;
};

}

std::unique_ptr<SheetSource> openXlsSheet(const QString &path)
{
    return std::make_unique<XlsSheet>(path);
}
