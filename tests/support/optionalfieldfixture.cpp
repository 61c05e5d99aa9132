#include "optionalfieldfixture.h"

#include "sql.h"

void defineOptionalField(const QSqlDatabase &db, int number, const QString &label, int type, const QStringList &values)
{
    runSql(db, QStringLiteral("UPDATE OPTIONAL SET DESCRIPTION = ?, TYPE = ? WHERE OPTIONAL = ?"),
           {label, type, number - 1});
    for (int i = 0; i < values.size(); ++i)
        runSql(db, QStringLiteral("INSERT INTO OPTIONALVALUE(OPTIONAL, LINENUM, DESCRIPTION) VALUES(?, ?, ?)"),
               {number - 1, i + 1, values.at(i)});
}
