#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The sectioned settings file, read once when it is named and kept in memory. Values are taken whole,
// commas included. Every write is in the file, atomically, when the call returns (the program ends soon
// after its last writes); writeValues puts many values there with one write of the file.
// The user may edit the file by hand while the program runs: a write reads the file again first and puts
// back only the values the program changed since it read them, so every other line edited meanwhile stays.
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
    // The value the file holds now, read again from the disk, for settings the user may change while the
    // program runs; the value held in memory when the file cannot be read. Memory is left as it was.
    QString readCurrentValue(const QString &section, const QString &key) const;
    // A value equal to the one held in memory is left alone in the file, whatever the file holds now.
    // Throws Failure when the file cannot be read again or written, or a value holds a line break (it would
    // end its line and start a line of its own); nothing is then changed.
    void writeValue(const QString &section, const QString &key, const QString &value);
    void writeValues(const QList<Entry> &entries);

private:
    // The lines of a settings file and whether it was read as single bytes.
    struct Content
    {
        QStringList lines;
        bool latin1 = false;
    };
    // What the file holds now; a missing file reads as empty, an unreadable one as nothing.
    static std::optional<Content> readContent(const QString &path);
    static void put(QStringList &lines, const Entry &entry);
    static QString valueIn(const QStringList &lines, const QString &section, const QString &key);
    void save(const Content &content) const;

    QString m_path;
    QStringList m_lines;
    bool m_latin1 = false;
};
