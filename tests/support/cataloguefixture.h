#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QTemporaryDir>

// A fresh program folder in a temporary directory with the delivered settings file, a new catalogue
// built by CreateDB, and cnCatalogue with every shared recordset open. Closes the catalogue on destruction.
class CatalogueFixture
{
public:
    CatalogueFixture();
    ~CatalogueFixture();

    bool isValid() const { return m_valid; }
    QString path(const QString &name) const { return m_dir.filePath(name); }
    QSqlDatabase db() const;

    // Adds a title row directly; returns its ANIMEID.
    QString addTitle(const QString &id, const QString &title, int category = 0, int status = 0,
                     int favourite = 1, int rating = 5);

private:
    QTemporaryDir m_dir;
    bool m_valid = false;
};
