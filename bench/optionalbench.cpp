// Times the optional fields setup's save with nine of the ten fields left empty (each erases its values in every
// title), beside the sqlite3 tool running the same statements in one transaction (the floor). Each run starts
// from a fresh copy of the bench catalogue.
#include "benchsupport.h"
#include "catalogue.h"
#include "optionalfieldsetup.h"

#include <QFile>
#include <QTextStream>

namespace {

QString sqlText(const QString &text)
{
    return u'\'' + QString(text).replace(u'\'', QStringLiteral("''")) + u'\'';
}

void runOptionalBench(const BenchContext &context)
{
    const auto openCopy = [&](const QString &name) {
        CloseCatalogue();
        openCatalogue(context.copyCatalogue(name));
        openFirstRecordsets();
        openRemainingRecordsets();
    };
    openCopy(QStringLiteral("optional.db"));
    OptionalDefinitions fields = readOptionalFieldSetup();
    for (size_t n = 1; n < fields.size(); ++n)
        fields[n].label.clear();

    printFigure("optional_save", timeMedian(context.runs, [&] { openCopy(QStringLiteral("optional.db")); },
                                            [&] { writeOptionalFieldSetup(fields); }));
    CloseCatalogue();

    const QString script = context.folder + QStringLiteral("/optional.sql");
    {
        QFile file(script);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            qFatal("Cannot write %s", qUtf8Printable(script));
        QTextStream out(&file);
        out << "BEGIN;\nDELETE FROM OPTIONAL;\n";
        for (int code = 0; code < int(fields.size()); ++code) {
            const QString label = fields.at(size_t(code)).label.trimmed();
            out << "INSERT INTO OPTIONAL(OPTIONAL, DESCRIPTION, TYPE) VALUES(" << code << ", " << sqlText(label)
                << ", " << fields.at(size_t(code)).type << ");\n";
            if (label.isEmpty()) {
                const QString column = OptionalDefinition{code, {}, 0}.column();
                out << "UPDATE ANIME SET " << column << " = '' WHERE " << column << " IS NOT '';\n"
                    << "DELETE FROM OPTIONALVALUE WHERE OPTIONAL = " << code << ";\n";
            }
        }
        out << "COMMIT;\n";
    }
    const QString floorCopy = QStringLiteral("optional-floor.db");
    printFigure("optional_save_floor", sqliteScriptMedian(context.runs, context.folder + u'/' + floorCopy, script,
                                                          [&] { context.copyCatalogue(floorCopy); }));
}

const BenchGroupRegistration registration(30, "optional", runOptionalBench);

}
