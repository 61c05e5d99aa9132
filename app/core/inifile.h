#pragma once

#include <QString>

// The sectioned settings file. Values are taken whole, commas included, and every write is in the file,
// atomically, when the call returns: the program ends soon after its last writes.
class IniFile
{
public:
    void setFile(const QString &path);
    const QString &file() const { return m_path; }

    // "" when the file, the section or the key is missing. Section and key names match without regard to case.
    QString readValue(const QString &section, const QString &key) const;
    // Throws Failure when the file cannot be written.
    void writeValue(const QString &section, const QString &key, const QString &value) const;

private:
    QString m_path;
};
