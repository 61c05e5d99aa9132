#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The sectioned settings file, read once when it is named and kept in memory. Values are taken whole,
// commas included. Every write is in the file, atomically, when the call returns (the program ends soon
// after its last writes); writeValues puts many values there with one write of the file.
// A file that is not valid UTF-8 is kept in the single-byte encoding it was read in, so bytes the program
// never touched are written back as they were.
class IniFile
{
public:
    struct Entry
    {
        QString section;
        QString key;
        QString value;
    };

    // Reads the file; a missing or unreadable file reads as empty.
    void setFile(const QString &path);
    const QString &file() const { return m_path; }

    // "" when the file, the section or the key is missing. Section and key names match without regard to case.
    QString readValue(const QString &section, const QString &key) const;
    // Throws Failure when the file cannot be written or a value holds a line break (it would end its line
    // and start a line of its own); nothing is then changed.
    void writeValue(const QString &section, const QString &key, const QString &value);
    void writeValues(const QList<Entry> &entries);

private:
    void put(const Entry &entry);
    void save() const;

    QString m_path;
    QStringList m_lines;
    bool m_latin1 = false;
};
