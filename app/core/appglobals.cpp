/*
 * Holds the program-wide state and the helpers around the settings file. These convert setting
 * text to bounded integers, pick a writable program folder, and map a catalogue path to and from
 * [DB] FILENAME. They also put the delivered settings file in place and move the [HTML] style
 * values. Reading and writing those values both go through one key-to-global table, so they cover
 * the same ten entries in the same order.
 */
#include "appglobals.h"

#include "failure.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <cmath>
#include <limits>

QString AppPath;
QString AppVersion;
QString IniPath;
QString DBPath;
IniFile Settings;

int ShowIndex = 0;
QString SortOrder;
int SortIndex = 0;
// Element 0 is unused; columns are numbered 1 to 10.
std::array<int, 11> ColumnWidths{};
QString InfoServer;
QString InfoPort;
QString TorrentFeed;
QString BorderColour;
QString TitleTextColour;
QString TitleBGColour;
QString TitleTextFont;
QString TitleTextFontSize;
QString ContentTextColour;
QString ContentBGColour1;
QString ContentBGColour2;
QString ContentTextFont;
QString ContentTextFontSize;
SavedGeometry MainWindowGeometry;

namespace {

const QString kHtml = QStringLiteral("HTML");

struct HtmlKey
{
    // A null-terminated UTF-16 key name, read with QString::fromUtf16.
    const char16_t *key;
    // Points at the global that receives and supplies this key's value.
    QString *value;
};

const std::array<HtmlKey, 10> &htmlKeys()
{
    // Built once on first call. It holds the addresses of the globals, so readers and writers
    // change those globals directly.
    static const std::array<HtmlKey, 10> keys{{
        {u"BORDERCOLOUR", &BorderColour},
        {u"TITLETEXTCOLOUR", &TitleTextColour},
        {u"TITLEBGCOLOUR", &TitleBGColour},
        {u"TITLETEXTFONT", &TitleTextFont},
        {u"TITLETEXTFONTSIZE", &TitleTextFontSize},
        {u"CONTENTTEXTCOLOUR", &ContentTextColour},
        {u"CONTENTBGCOLOUR1", &ContentBGColour1},
        {u"CONTENTBGCOLOUR2", &ContentBGColour2},
        {u"CONTENTTEXTFONT", &ContentTextFont},
        {u"CONTENTTEXTFONTSIZE", &ContentTextFontSize},
    }};
    return keys;
}

bool isWritableFolder(const QString &dir)
{
    // The probe file is created in dir and removed when QTemporaryFile is destroyed, so the test
    // leaves nothing behind.
    QTemporaryFile probe(QDir(dir).filePath(QStringLiteral(".kanvoro-probe-XXXXXX")));
    return probe.open();
}

int settingToInt(const QString &text, const QString &what, long long lowest, long long highest)
{
    const QString trimmed = text.trimmed();
    bool ok = false;
    // The C locale reads "1.5" the same whatever the user's locale is; fractions are accepted and
    // then rounded.
    const double value = QLocale::c().toDouble(trimmed, &ok);
    if (!ok)
        throw Failure(FailureNumber::TypeMismatch,
                      QStringLiteral("Type mismatch: the setting %1 is \"%2\", not a whole number.")
                          .arg(what, trimmed));
    const double rounded = std::nearbyint(value); // a half goes to the even number
    // "nan" and "inf" read as numbers; neither has a place in the range (and converting it is undefined).
    if (!std::isfinite(rounded) || rounded < double(lowest) || rounded > double(highest))
        throw Failure(FailureNumber::Overflow,
                      QStringLiteral("Overflow: the setting %1 is %2, outside %3 ... %4.")
                          .arg(what, trimmed, QString::number(lowest), QString::number(highest)));
    // For example, "2.5" gives 2 and "3.5" gives 4. "32767.6" rounds to 32768 and fails the 16-bit
    // range.
    return int(rounded);
}

}

int settingToInt16(const QString &text, const QString &what)
{
    return settingToInt(text, what, std::numeric_limits<qint16>::min(), std::numeric_limits<qint16>::max());
}

int settingToInt32(const QString &text, const QString &what)
{
    return settingToInt(text, what, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max());
}

QString resolveAppPath(const QString &programDir)
{
    QString dir = programDir;
    // An unwritable program folder falls back to the per-user data location, which is created if
    // needed.
    if (!isWritableFolder(dir)) {
        dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        QDir().mkpath(dir);
    }
    dir = QDir::cleanPath(dir);
    // The trailing slash lets callers append a file name directly, as in AppPath +
    // "kanvorolist.ini".
    if (!dir.endsWith(u'/'))
        dir += u'/';
    return dir;
}

QString catalogueSettingText(const QString &cataloguePath, const QString &appPath)
{
    const QString catalogue = QDir::cleanPath(QFileInfo(cataloguePath).absoluteFilePath());
    const QString relative = QDir(appPath).relativeFilePath(catalogue);
    // With appPath "/opt/kv/", "/opt/kv/data/k.db" gives "data/k.db". "/home/u/k.db" gives
    // "../../home/u/k.db", which starts with "../", so the absolute path is kept. A path
    // relativeFilePath leaves absolute, such as one on another drive, is kept as well.
    const bool inside = !QDir::isAbsolutePath(relative) && relative != QStringLiteral("..")
        && !relative.startsWith(QStringLiteral("../"));
    return inside ? relative : catalogue;
}

QString catalogueFromSetting(const QString &text, const QString &appPath)
{
    // An empty setting stays empty rather than turning into the program folder.
    if (text.isEmpty())
        return {};
    // An absolute setting passes through absoluteFilePath unchanged; a relative one is joined to
    // appPath.
    return QDir::cleanPath(QDir(appPath).absoluteFilePath(text));
}

void ensureSettingsFile(const QString &appPath)
{
    const QString target = appPath + QStringLiteral("kanvorolist.ini");
    // An existing settings file is never overwritten.
    if (QFileInfo::exists(target))
        return;
    QFile delivered(QStringLiteral(":/kanvorolist.ini"));
    // Permissions are set because the copy takes its permissions from the embedded resource; the
    // owner gets write access so the file can be saved.
    if (delivered.copy(target))
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
}

bool isSafeStyleValue(QStringView value)
{
    for (const QChar c : value) {
        if (c == u'<' || c == u'>' || c == u'{' || c == u'}')
            return false;
    }
    return true;
}

void readHtmlSettings()
{
    for (const HtmlKey &entry : htmlKeys()) {
        const QString value = Settings.readValue(kHtml, QString::fromUtf16(entry.key)).trimmed();
        // A value that could close the style sheet is not taken: the property stays empty, as a missing one.
        *entry.value = isSafeStyleValue(value) ? value : QString();
    }
}

QList<IniFile::Entry> htmlSettingEntries()
{
    QList<IniFile::Entry> entries;
    for (const HtmlKey &entry : htmlKeys())
        entries.append({kHtml, QString::fromUtf16(entry.key), *entry.value});
    return entries;
}

void writeHtmlSettings()
{
    Settings.writeValues(htmlSettingEntries());
}
