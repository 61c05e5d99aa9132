/*
 * Reads an XLSX, ODS or CSV file held in memory into an orcus spreadsheet document and serves the
 * cells of one sheet as text. The filter builds the document through DateKeepingFactory, which
 * hands it a DateKeepingSheet around each sheet it appends; the wrapper passes every call on and
 * also keeps the text of each calendar date in a hash owned by OrcusSheet, keyed by sheet, row and
 * column. After reading, the constructor picks the active sheet (or the first), sizes it from the
 * model's used range and, for XLSX only, collects number format codes and the origin date. text()
 * looks in the date hash first, then reads the model, and turns XLSX numbers shown through a date
 * format into date text.
 */
#include "celltext.h"
#include "failure.h"
#include "sheetsource.h"

#include <QDir>
#include <QHash>

#include <ixion/address.hpp>
#include <ixion/cell_access.hpp>
#include <ixion/model_context.hpp>
#include <orcus/orcus_csv.hpp>
#include <orcus/orcus_ods.hpp>
#include <orcus/orcus_xlsx.hpp>
#include <orcus/spreadsheet/document.hpp>
#include <orcus/spreadsheet/factory.hpp>
#include <orcus/spreadsheet/sheet.hpp>
#include <orcus/spreadsheet/styles.hpp>
#include <orcus/spreadsheet/view.hpp>

#include <cmath>
#include <map>
#include <vector>

namespace ss = orcus::spreadsheet;

namespace {

// The largest sheet either Excel format holds; the model refuses cells beyond it.
constexpr ss::row_t MaxRows = 1048576;
constexpr ss::col_t MaxColumns = 16384;

// Packs a cell's place into one hash key: column in bits 0 to 13, row from bit 16, sheet from bit
// 48. Within the sheet limits above the parts never overlap, so the XOR acts as an OR; sheet 1,
// row 2, column 3 gives 0x0001000000020003.
quint64 cellKey(ss::sheet_t sheet, ss::row_t row, ss::col_t column)
{
    return (quint64(quint32(sheet)) << 48) ^ (quint64(quint32(row)) << 16) ^ quint64(quint32(column));
}

// An OpenDocument date reaches the sheet as a calendar date, and the model keeps only its serial number;
// the text is kept here on its way through, so the cell shows as a date.
class DateKeepingSheet final : public ss::iface::import_sheet
{
public:
    // Holds the real sheet without owning it and a reference to the hash owned by OrcusSheet;
    // index is the sheet number written into each key.
    DateKeepingSheet(ss::iface::import_sheet *inner, ss::sheet_t index, QHash<quint64, QString> &dates)
        : m_inner(inner), m_index(index), m_dates(dates)
    {
    }

    // Every getter and setter here hands the call to the wrapped sheet unchanged; only
    // set_date_time adds anything.
    ss::iface::import_sheet_view *get_sheet_view() override { return m_inner->get_sheet_view(); }
    ss::iface::import_sheet_properties *get_sheet_properties() override { return m_inner->get_sheet_properties(); }
    ss::iface::import_data_table *get_data_table() override { return m_inner->get_data_table(); }
    ss::iface::import_auto_filter *get_auto_filter() override { return m_inner->get_auto_filter(); }
    ss::iface::import_table *get_table() override { return m_inner->get_table(); }
    ss::iface::import_conditional_format *get_conditional_format() override
    {
        return m_inner->get_conditional_format();
    }
    ss::iface::import_named_expression *get_named_expression() override { return m_inner->get_named_expression(); }
    ss::iface::import_array_formula *get_array_formula() override { return m_inner->get_array_formula(); }
    ss::iface::import_formula *get_formula() override { return m_inner->get_formula(); }

    void set_auto(ss::row_t row, ss::col_t col, std::string_view s) override { m_inner->set_auto(row, col, s); }
    void set_string(ss::row_t row, ss::col_t col, ss::string_id_t sindex) override
    {
        m_inner->set_string(row, col, sindex);
    }
    void set_value(ss::row_t row, ss::col_t col, double value) override { m_inner->set_value(row, col, value); }
    void set_bool(ss::row_t row, ss::col_t col, bool value) override { m_inner->set_bool(row, col, value); }
    void set_date_time(ss::row_t row, ss::col_t col, int year, int month, int day, int hour, int minute,
                       double second) override
    {
        // Passed on first, so the model still holds the date as its serial number.
        m_inner->set_date_time(row, col, year, month, day, hour, minute, second);
        QString text = dateCellText(year, month, day);
        // A time is added only when some part of it is nonzero; seconds are rounded to the nearest
        // whole one, so 12.4 shows as 12.
        if (hour != 0 || minute != 0 || second != 0)
            text += u' ' + timeCellText(hour, minute, int(std::lround(second)));
        // A later date for the same cell replaces the earlier text.
        m_dates.insert(cellKey(m_index, row, col), text);
    }
    void set_format(ss::row_t row, ss::col_t col, size_t xf_index) override { m_inner->set_format(row, col, xf_index); }
    void set_format(ss::row_t row_start, ss::col_t col_start, ss::row_t row_end, ss::col_t col_end,
                    size_t xf_index) override
    {
        m_inner->set_format(row_start, col_start, row_end, col_end, xf_index);
    }
    void fill_down_cells(ss::row_t src_row, ss::col_t src_col, ss::row_t range_size) override
    {
        m_inner->fill_down_cells(src_row, src_col, range_size);
    }
    ss::range_size_t get_sheet_size() const override { return m_inner->get_sheet_size(); }

private:
    ss::iface::import_sheet *m_inner;
    ss::sheet_t m_index;
    QHash<quint64, QString> &m_dates;
};

class DateKeepingFactory final : public ss::import_factory
{
public:
    DateKeepingFactory(ss::document &doc, ss::view &view, QHash<quint64, QString> &dates)
        : ss::import_factory(doc, view), m_dates(dates)
    {
    }

    ss::iface::import_sheet *append_sheet(ss::sheet_t sheet_index, std::string_view name) override
    {
        // Each appended sheet is wrapped, so dates the filter writes through it are recorded.
        return wrap(ss::import_factory::append_sheet(sheet_index, name), sheet_index);
    }
    ss::iface::import_sheet *get_sheet(std::string_view name) override
    {
        // Lookups return the wrapper made at append time, so a filter that finds a sheet again
        // still writes through it.
        return wrapped(ss::import_factory::get_sheet(name));
    }
    ss::iface::import_sheet *get_sheet(ss::sheet_t sheet_index) override
    {
        return wrapped(ss::import_factory::get_sheet(sheet_index));
    }

private:
    ss::iface::import_sheet *wrap(ss::iface::import_sheet *inner, ss::sheet_t index)
    {
        if (!inner)
            return nullptr;
        // operator[] makes an empty slot on first sight, so each inner sheet gets exactly one
        // wrapper however often it is wrapped.
        auto &slot = m_sheets[inner];
        if (!slot)
            slot = std::make_unique<DateKeepingSheet>(inner, index, m_dates);
        return slot.get();
    }
    ss::iface::import_sheet *wrapped(ss::iface::import_sheet *inner)
    {
        if (!inner)
            return nullptr;
        const auto found = m_sheets.find(inner);
        // A sheet never appended through this factory comes back unwrapped, and its dates are not
        // recorded.
        return found == m_sheets.end() ? inner : found->second.get();
    }

    QHash<quint64, QString> &m_dates;
    // Owns the wrappers, keyed by the inner sheet's address; they live as long as the factory.
    std::map<ss::iface::import_sheet *, std::unique_ptr<DateKeepingSheet>> m_sheets;
};

class OrcusSheet final : public SheetSource
{
public:
    // The initialisers follow the declaration order of the fields: the hash, document and view
    // exist before the factory that holds references to them.
    OrcusSheet(const QString &path, const QByteArray &content, OrcusFormat format)
        : m_doc(ss::range_size_t{MaxRows, MaxColumns}), m_view(m_doc), m_factory(m_doc, m_view, m_dates),
          m_format(format)
    {
        std::unique_ptr<orcus::iface::import_filter> filter;
        switch (format) {
        case OrcusFormat::Xlsx: filter = std::make_unique<orcus::orcus_xlsx>(&m_factory); break;
        case OrcusFormat::Ods: filter = std::make_unique<orcus::orcus_ods>(&m_factory); break;
        case OrcusFormat::Csv: filter = std::make_unique<orcus::orcus_csv>(&m_factory); break;
        }
        try {
            // Any std::exception thrown while parsing becomes a Failure naming the file and the
            // parser's message.
            filter->read_stream(std::string_view(content.constData(), size_t(content.size())));
        } catch (const std::exception &e) {
            throw Failure(BadFileFormat, QStringLiteral("The file '%1' is damaged or not a spreadsheet: %2")
                                             .arg(QDir::toNativeSeparators(path), QString::fromUtf8(e.what())));
        }
        // A file that parsed but made no sheet is refused too.
        if (m_doc.get_sheet_count() == 0)
            throw Failure(BadFileFormat,
                          QStringLiteral("The file '%1' holds no sheet.").arg(QDir::toNativeSeparators(path)));
        const ss::sheet_t active = m_view.get_active_sheet();
        // An active sheet out of range, or a negative one, falls back to the first sheet.
        m_sheet = active >= 0 && size_t(active) < m_doc.get_sheet_count() ? active : 0;
        const ixion::abs_range_t used = m_doc.get_model_context().get_data_range(m_sheet);
        // An empty sheet has no valid range and stays at 0 rows by 0 columns; otherwise the counts
        // are one past the last used row and column.
        if (used.valid()) {
            m_rows = used.last.row + 1;
            m_columns = used.last.column + 1;
        }
        if (format == OrcusFormat::Xlsx)
            readNumberFormats();
    }

    int rowCount() const override { return m_rows; }
    int columnCount() const override { return m_columns; }

    QString text(int row, int column) const override
    {
        // Date cells come from the hash, because the model keeps only their serial number.
        const auto date = m_dates.constFind(cellKey(m_sheet, row, column));
        if (date != m_dates.constEnd())
            return *date;
        try {
            // Failures inside the model are reported with the row and column counted from 1.
            const ixion::cell_access cell = m_doc.get_model_context().get_cell_access({m_sheet, row, column});
            switch (cell.get_type()) {
            case ixion::celltype_t::string: {
                const std::string_view text = cell.get_string_value();
                return QString::fromUtf8(text.data(), qsizetype(text.size()));
            }
            case ixion::celltype_t::numeric: return numberText(row, column, cell.get_numeric_value());
            case ixion::celltype_t::boolean: return cell.get_boolean_value() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
            default: return QString(); // empty, or a formula, whose result not every format keeps
            }
        } catch (const std::exception &e) {
            throw Failure(BadFileFormat, QStringLiteral("The cell in row %1, column %2 could not be read: %3")
                                             .arg(row + 1)
                                             .arg(column + 1)
                                             .arg(QString::fromUtf8(e.what())));
        }
    }

private:
    // Excel keeps a date as a number shown through a date format.
    void readNumberFormats()
    {
        // Maps each number format identifier to its code string; empty entries in the style table
        // are skipped.
        const ss::styles &styles = m_doc.get_styles();
        for (size_t i = 0; i < styles.get_number_format_count(); ++i) {
            if (const ss::number_format_t *format = styles.get_number_format(i))
                m_formatCodes.emplace(format->identifier,
                                      QString::fromUtf8(format->format_string.data(),
                                                        qsizetype(format->format_string.size())));
        }
        // The workbook's own origin date replaces the default of 30 December 1899 kept in
        // m_origin.
        const orcus::date_time_t origin = m_doc.get_origin_date();
        m_origin = {origin.year, origin.month, origin.day};
    }

    QString numberText(int row, int column, double value) const
    {
        // CSV and ODS numbers are always plain numbers; their dates were caught in set_date_time.
        if (m_format != OrcusFormat::Xlsx)
            return numberCellText(value);
        // The cell's format index leads to its cell format, and that to a number format
        // identifier; a missing sheet or format gives a plain number.
        const ss::sheet *sheet = m_doc.get_sheet(m_sheet);
        const ss::cell_format_t *format = sheet ? m_doc.get_styles().get_cell_format(sheet->get_cell_format(row, column))
                                                : nullptr;
        if (!format)
            return numberCellText(value);
        const auto code = m_formatCodes.find(format->number_format);
        // A stored code string is parsed for date and time parts; an identifier without one is
        // looked up as a built-in format.
        const DateParts parts = code != m_formatCodes.end() && !code->second.isEmpty()
            ? dateFormatParts(code->second)
            : builtInDateFormatParts(int(format->number_format));
        if (!parts.date && !parts.time)
            return numberCellText(value);
        // The serial number is counted from the workbook's origin and shown with the date part,
        // time part or both.
        return serialDateCellText(value, m_origin[0], m_origin[1], m_origin[2], parts.date, parts.time);
    }

    // Declared before the document and factory, so it is built before the factory that keeps a
    // reference to it.
    QHash<quint64, QString> m_dates;
    ss::document m_doc;
    ss::view m_view;
    DateKeepingFactory m_factory;
    OrcusFormat m_format;
    ss::sheet_t m_sheet = 0;
    int m_rows = 0;
    int m_columns = 0;
    std::map<size_t, QString> m_formatCodes;
    // The default origin, used until readNumberFormats reads the workbook's own.
    std::array<int, 3> m_origin{1899, 12, 30};
};

}

std::unique_ptr<SheetSource> openOrcusSheet(const QString &path, const QByteArray &content, OrcusFormat format)
{
    // Parsing happens in the constructor, so its Failure reaches the caller before any object is
    // returned.
    return std::make_unique<OrcusSheet>(path, content, format);
}
