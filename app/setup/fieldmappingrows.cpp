/*
 * Reads the FIELDMAPPING rows and pairs each catalogue field name with the display name of its
 * service field, then writes edited pairs back as service field codes. Both directions go through
 * the CatalogueFields and ServiceFields tables, and LoadOptionalNames is run again after writing.
 */
#include "fieldmappingrows.h"

#include "catalogue.h"
#include "fieldtables.h"
#include "sql.h"

QList<MappingLine> readFieldMapping()
{
    LoadOptionalNames();
    QList<MappingLine> lines;
    auto rows = runSql(cnCatalogue(), QStringLiteral("SELECT FIELD, NAME, MAPTO FROM FIELDMAPPING ORDER BY FIELD"));
    while (rows.next()) {
        const QString name = rows.value(1).toString().trimmed();
        const QString code = rows.value(2).toString().trimmed();
        // A row whose name matches no catalogue field with a display name gets no line.
        for (const FieldEntry &field : CatalogueFields) {
            if (field.name != name || field.display.isEmpty())
                continue;
            QString mapTo;
            // There is no break, so the last service field with this code wins.
            for (const FieldEntry &service : ServiceFields) {
                if (service.name == code)
                    mapTo = service.display;
            }
            lines.append({rows.value(0).toInt(), field.display, mapTo, name});
        }
    }
    return lines;
}

void writeFieldMapping(const QList<MappingLine> &lines)
{
    const QSqlDatabase db = cnCatalogue();
    ScopedTransaction transaction(db);
    for (const MappingLine &line : lines) {
        for (const FieldEntry &service : ServiceFields) {
            // Empty display names are skipped, so a blank mapTo never matches and its row keeps
            // its stored code.
            if (!service.display.isEmpty() && service.display == line.mapTo.trimmed())
                runSql(db, QStringLiteral("UPDATE FIELDMAPPING SET MAPTO = ? WHERE NAME = ?"),
                       {service.name, line.name});
        }
    }
    transaction.commit();
    // The open rsFieldMapping is requeried so it reads the codes just committed.
    if (rsFieldMapping.isOpen())
        rsFieldMapping.requery();
    LoadOptionalNames();
}
