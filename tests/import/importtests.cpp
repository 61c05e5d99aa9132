/*
 * Helpers shared by the import tests. They write a sheet's rows to an .xlsx workbook with
 * libxlsxwriter or to comma-separated text, turn lists of texts into sheet rows, locate the
 * committed fixture files, and read query results back as one pipe-joined line per row for
 * comparison.
 */
#include "importtests.h"

#include "sql.h"

#include <QFile>
#include <xlsxwriter.h>

bool writeXlsx(const QString &path, const SheetRows &rows, int activeSheet)
{
    lxw_workbook *workbook = workbook_new(QFile::encodeName(path).constData());
    if (!workbook)
        return false;
    lxw_worksheet *sheet = workbook_add_worksheet(workbook, "Titles");
    // With activeSheet 1, the rows go to a second sheet, Active, which becomes the sheet the
    // workbook opens on; Titles then holds only "other" in its first cell.
    if (activeSheet == 1) {
        lxw_worksheet *first = sheet;
        sheet = workbook_add_worksheet(workbook, "Active");
        worksheet_write_string(first, 0, 0, "other", nullptr);
        worksheet_activate(sheet);
    }
    lxw_format *dateFormat = workbook_add_format(workbook);
    format_set_num_format(dateFormat, "dd/mm/yyyy");
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < rows.at(r).size(); ++c) {
            const QVariant &cell = rows.at(r).at(c);
            const auto row = lxw_row_t(r);
            const auto column = lxw_col_t(c);
            if (cell.typeId() == QMetaType::QString) {
                const QByteArray text = cell.toString().toUtf8();
                // A text starting with '=' is written as a formula whose stored result is 99, the
                // value a reader sees without recalculating.
                if (text.startsWith('='))
                    worksheet_write_formula_num(sheet, row, column, text.constData(), nullptr, 99);
                else
                    worksheet_write_string(sheet, row, column, text.constData(), nullptr);
            } else if (cell.typeId() == QMetaType::QDate) {
                const QDate date = cell.toDate();
                lxw_datetime when{date.year(), date.month(), date.day(), 0, 0, 0};
                worksheet_write_datetime(sheet, row, column, &when, dateFormat);
            } else if (cell.isValid()) {
                worksheet_write_number(sheet, row, column, cell.toDouble(), nullptr);
            }
        }
    }
    // The file is written when the workbook is closed, so the close's result is the one that says
    // whether writing worked.
    return workbook_close(workbook) == LXW_NO_ERROR;
}

bool writeCsv(const QString &path, const QList<QStringList> &rows)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    for (const QStringList &row : rows) {
        QStringList fields;
        for (QString field : row)
            fields << u'"' + field.replace(u'"', QStringLiteral("\"\"")) + u'"';
        file.write(fields.join(u',').toUtf8() + "\r\n");
    }
    return file.error() == QFileDevice::NoError;
}

SheetRows textRows(const QList<QStringList> &rows)
{
    SheetRows result;
    for (const QStringList &row : rows) {
        QVariantList cells;
        for (const QString &text : row)
            cells << (text.isEmpty() ? QVariant() : QVariant(text));
        result << cells;
    }
    return result;
}

QString fixturePath(const QString &name)
{
    return QStringLiteral(KANVORO_TEST_DATA "/") + name;
}

QStringList rows(const QSqlDatabase &db, const QStringList &columns, const QString &rest, const QVariantList &values)
{
    // The values are passed to runSql along with the statement. Each row's columns become their
    // text forms joined by '|', so a NULL becomes an empty field.
    auto query = runSql(db, QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) + u' ' + rest, values);
    QStringList result;
    while (query.next()) {
        QStringList cells;
        for (int i = 0; i < columns.size(); ++i)
            cells << query.value(i).toString();
        result << cells.join(u'|');
    }
    return result;
}
