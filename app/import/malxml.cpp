/*
 * Turns a list file into checked entries. readMalFile reads the file under a size cap and unpacks
 * it when it is gzip-compressed. parseMalDocument walks the XML as a stream, gathering each
 * <anime> entry's fields, and checkEntry converts those fields into a MalEntry or a reason to
 * leave the entry out. A file that breaks the expected shape is refused whole with Failure, while
 * a bad entry only adds a line to the document's skipped list. The two address helpers map between
 * a title number and its page address.
 */
#include "malxml.h"

#include "failure.h"
#include "malstatus.h"
#include "sheetreader.h"
#include "xmltext.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <algorithm>
#include <array>
#include <limits>
#include <zlib.h>

namespace {

// Whole mebibytes, rounded down: 1,500,000 bytes reads as "1 MB".
QString megabytes(qint64 bytes)
{
    return QString::number(bytes / (1024 * 1024)) + QStringLiteral(" MB");
}

// Every refusal of a file's shape goes through here with kBadFileFormat, apart from the
// FileNotFound and FileIo errors of reading.
[[noreturn]] void refuse(const QString &text)
{
    throw Failure(kBadFileFormat, text);
}

// Decided by the first two bytes alone; content shorter than two bytes is never taken as gzip.
bool isGzip(const QByteArray &content)
{
    return content.size() >= 2 && static_cast<unsigned char>(content[0]) == 0x1f
        && static_cast<unsigned char>(content[1]) == 0x8b;
}

// A whole number of digits only, at most `most`; nullopt-like -1 when it is not one.
qint64 wholeNumber(const QString &text, qint64 most)
{
    // At most 12 digits keep toLongLong inside qint64, so it cannot overflow. Signs, blanks and
    // decimal points fail the digit test, while leading zeros pass: "007" gives 7.
    if (text.isEmpty() || text.size() > 12)
        return -1;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return -1;
    }
    const qint64 value = text.toLongLong();
    return value <= most ? value : -1;
}

// The site's name of a status, written as a name (case, blanks and hyphens ignored) or as the site's number
// (5 is unused, read as none); "" for none. known is false for anything else.
QString siteStatus(const QString &status, bool &known)
{
    // An empty status is known and means none. Any other text is first offered to malStatusOf as a
    // name, and only then read as a number.
    known = true;
    if (status.isEmpty())
        return {};
    if (const QString name = malStatusOf(status); !name.isEmpty())
        return name;
    // Numbers run from 1 to 6: "2" picks entry 1 of malStatusNames(), "6" picks entry 4, and "5"
    // gives none. "0" is unknown, and so is "7", which is past the cap of 6 and comes back as -1.
    const qint64 number = wholeNumber(status, 6);
    known = number >= 1;
    if (!known || number == 5)
        return {};
    return malStatusNames().at(number == 6 ? 4 : int(number) - 1);
}

// The entry's child elements the import reads, by name: the first of each name counts, the others are read past.
// Every entry has a dozen: they are found among the few names by comparison, never hashed.
enum Field { SeriesTitle, SeriesAnimeDbId, SeriesType, SeriesEpisodes, MyWatchedEpisodes, MyScore, MyStatus,
             MyComments, MyTags, FieldCount };
constexpr std::array<QLatin1StringView, FieldCount> kFieldNames{
    QLatin1StringView("series_title"),        QLatin1StringView("series_animedb_id"), QLatin1StringView("series_type"),
    QLatin1StringView("series_episodes"),     QLatin1StringView("my_watched_episodes"), QLatin1StringView("my_score"),
    QLatin1StringView("my_status"),           QLatin1StringView("my_comments"),       QLatin1StringView("my_tags")};

// texts holds the first text met for each field and seen marks which fields were met, so a
// repeated element cannot replace it. clear() resets both before the next entry.
struct Fields
{
    std::array<QString, FieldCount> texts;
    std::array<bool, FieldCount> seen{};
    const QString &value(Field field) const { return texts[field]; }
    void clear()
    {
        for (QString &text : texts)
            text.clear();
        seen.fill(false);
    }
};

// The field an element name is, or FieldCount for one the import does not read.
Field fieldOf(QStringView name)
{
    // A linear scan over the field names; an element name that is not among them ends as
    // FieldCount, which the caller ignores.
    for (int field = 0; field < FieldCount; ++field) {
        if (name == kFieldNames[size_t(field)])
            return Field(field);
    }
    return FieldCount;
}

// Builds the entry from its fields, or gives the reason it is left out.
QString checkEntry(const Fields &fields, MalEntry &entry)
{
    // The title is checked first. The numbers follow in order, and only the first bad one is
    // reported: a bad series_episodes stops the checks before my_watched_episodes and my_score.
    entry.title = fields.value(SeriesTitle).trimmed();
    if (entry.title.isEmpty())
        return QStringLiteral("it has no series_title.");
    if (entry.title.size() > 255)
        return QStringLiteral("its series_title is longer than 255 characters.");
    // Empty text means 0 (unknown or not scored). Otherwise the trimmed text must be digits within
    // most: my_score "11" fails against 10, and the message names the field and its range.
    const auto number = [&](Field field, qint64 most, qint64 &out) -> QString {
        const QString name = kFieldNames[size_t(field)];
        const QString text = fields.value(field).trimmed();
        if (text.isEmpty()) {
            out = 0;
            return {};
        }
        out = wholeNumber(text, most);
        if (out < 0)
            return name + QStringLiteral(" '") + text + QStringLiteral("' is not a whole number from 0 to ")
                + QString::number(most) + u'.';
        return {};
    };
    // Counts are capped at qint32's largest value, so the int casts below keep their value.
    constexpr qint64 most = std::numeric_limits<qint32>::max();
    qint64 value = 0;
    // The id cap of qint64's largest value divided by 10 is far above what wholeNumber's 12 digits
    // allow, so in effect any id of up to 12 digits passes.
    QString reason = number(SeriesAnimeDbId, std::numeric_limits<qint64>::max() / 10, entry.animeDbId);
    if (reason.isEmpty() && (reason = number(SeriesEpisodes, most, value)).isEmpty())
        entry.episodes = int(value);
    if (reason.isEmpty() && (reason = number(MyWatchedEpisodes, most, value)).isEmpty())
        entry.watched = int(value);
    if (reason.isEmpty() && (reason = number(MyScore, 10, value)).isEmpty())
        entry.score = int(value);
    if (!reason.isEmpty())
        return reason;
    const QString status = fields.value(MyStatus).trimmed();
    bool known = false;
    entry.status = siteStatus(status, known);
    // Set before the known check; when the status is unknown the entry is left out anyway.
    entry.completed = entry.status == QLatin1String("Completed");
    if (!known)
        return QStringLiteral("my_status '") + status
            + QStringLiteral("' is none of Watching, Completed, On-Hold, Dropped, Plan to Watch or 1 to 6.");
    entry.type = fields.value(SeriesType).trimmed();
    entry.comments = fields.value(MyComments).trimmed();
    // Tags are separated by commas: "a, ,b " yields a and b, and blank pieces are dropped.
    const QStringList tags = fields.value(MyTags).split(u',');
    for (const QString &tag : tags) {
        if (!tag.trimmed().isEmpty())
            entry.tags << tag.trimmed();
    }
    return {};
}

}

QString MalEntry::name() const
{
    QString text = QStringLiteral("Entry ") + QString::number(number);
    if (!title.isEmpty())
        text += QStringLiteral(" \"") + title + u'"';
    return text + QStringLiteral(" (line ") + QString::number(line) + u')';
}

QByteArray gunzipBounded(const QByteArray &packed, qint64 limit, const QString &fileName)
{
    // Zero-initialised, so zlib uses its default allocator and the input starts empty until set
    // below.
    z_stream stream{};
    // 16 + window bits: a gzip header and trailer, checked.
    if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK)
        throw Failure(FailureNumber::InternalError, QStringLiteral("The gzip reader could not start."));
    QByteArray out;
    // One 256 KiB buffer is reused for every inflate call; out grows only by what each call
    // produced.
    QByteArray chunk(256 * 1024, Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(packed.constData()));
    stream.avail_in = uInt(packed.size());
    int result = Z_OK;
    QString problem;
    while (problem.isEmpty()) {
        stream.next_out = reinterpret_cast<Bytef *>(chunk.data());
        stream.avail_out = uInt(chunk.size());
        result = inflate(&stream, Z_NO_FLUSH);
        const qsizetype produced = chunk.size() - qsizetype(stream.avail_out);
        // The check comes before appending, so out never exceeds limit: a chunk that would carry
        // it past the cap is refused, not stored.
        if (out.size() + produced > limit) {
            problem = QStringLiteral("unpacks to more than ") + megabytes(limit) + QStringLiteral(", more than any list");
            break;
        }
        out.append(chunk.constData(), produced);
        if (result == Z_STREAM_END) {
            // Several gzip members in a row are one file.
            if (stream.avail_in == 0)
                break;
            // inflateReset keeps the remaining input, so the next pass decodes the following
            // member into the same out.
            if (inflateReset(&stream) != Z_OK)
                problem = QStringLiteral("is a damaged gzip file");
            continue;
        }
        // Z_BUF_ERROR means inflate made no progress. With no input left, the stream ended before
        // its trailer. With input left, the loop tries again with the buffer emptied.
        if (result == Z_BUF_ERROR && stream.avail_in == 0)
            problem = QStringLiteral("is a gzip file cut short");
        else if (result != Z_OK && result != Z_BUF_ERROR)
            problem = QStringLiteral("is a damaged gzip file");
    }
    // The zlib state is released before any refusal throws.
    inflateEnd(&stream);
    if (!problem.isEmpty())
        refuse(QStringLiteral("The file '") + fileName + QStringLiteral("' ") + problem + QStringLiteral(". Nothing was imported."));
    return out;
}

QByteArray readMalFile(const QString &path)
{
    const QString fileName = QFileInfo(path).fileName();
    QFile file(path);
    // A file that cannot be opened is FileNotFound, kept apart from the format refusals below.
    if (!file.open(QIODevice::ReadOnly))
        throw Failure(FailureNumber::FileNotFound,
                      QStringLiteral("The file '%1' cannot be read: %2").arg(path, file.errorString()));
    // The size is checked before reading, so an oversized file is refused without being loaded.
    if (file.size() > kMalMaxBytes)
        refuse(QStringLiteral("The file '") + fileName + QStringLiteral("' holds ") + megabytes(file.size())
               + QStringLiteral("; a list of more than ") + megabytes(kMalMaxBytes)
               + QStringLiteral(" is refused. Nothing was imported."));
    // Read no further than the cap, whatever the file grows to meanwhile.
    QByteArray content = file.read(kMalMaxBytes + 1);
    // A read error after a successful open is reported as FileIo.
    if (file.error() != QFileDevice::NoError)
        throw Failure(FailureNumber::FileIo,
                      QStringLiteral("The file '%1' cannot be read: %2").arg(path, file.errorString()));
    // A byte past the cap means the file grew beyond it after the size check.
    if (content.size() > kMalMaxBytes)
        refuse(QStringLiteral("The file '") + fileName + QStringLiteral("' holds more than ") + megabytes(kMalMaxBytes)
               + QStringLiteral("; it is refused. Nothing was imported."));
    // The same cap bounds the unpacked text, so a small packed file cannot expand beyond it.
    return isGzip(content) ? gunzipBounded(content, kMalMaxBytes, fileName) : content;
}

MalDocument parseMalDocument(const QByteArray &content, const QString &fileName,
                             const std::function<bool(int permille)> &progress)
{
    MalDocument document;
    QXmlStreamReader xml(content);
    // Places a message at the reader's current line and column, and names the entry when one is
    // open.
    const auto where = [&xml](const MalEntry *entry) {
        QString text = QStringLiteral("line ") + QString::number(xml.lineNumber()) + QStringLiteral(", column ")
            + QString::number(xml.columnNumber());
        if (entry)
            text += QStringLiteral(", in ") + entry->name();
        return text;
    };
    const auto notAList = [&](const QString &why, const MalEntry *entry) {
        refuse(QStringLiteral("The file '") + fileName + QStringLiteral("' is not a MyAnimeList list: ") + why
               + QStringLiteral(" (") + where(entry) + QStringLiteral("). Nothing was imported."));
    };

    bool rootSeen = false;
    int entries = 0;
    MalEntry current;
    Fields fields;
    int depth = 0; // 1 inside the root, 2 inside an entry or another child of it, 3 in an entry's field
    bool inEntry = false;
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::DTD:
            // A list never needs one; refusing it means no entity the file declares is ever expanded.
            notAList(QStringLiteral("it carries a document type declaration, which a list never has"), nullptr);
            break;
        case QXmlStreamReader::EntityReference:
            notAList(QStringLiteral("it refers to the entity '") + xml.name().toString()
                         + QStringLiteral("', which a list never does"),
                     inEntry ? &current : nullptr);
            break;
        case QXmlStreamReader::StartElement:
            ++depth;
            // The root must be <myanimelist>; otherwise the file is refused before any entry is
            // read.
            if (depth == 1) {
                if (xml.name() != QLatin1String("myanimelist"))
                    notAList(QStringLiteral("its root element is <") + xml.name().toString()
                                 + QStringLiteral(">, not <myanimelist>"),
                             nullptr);
                rootSeen = true;
            } else if (depth == 2 && xml.name() == QLatin1String("anime")) {
                inEntry = true;
                // current carries the number, line and title for messages while the entry is open;
                // the checked entry is built separately at its end.
                current = MalEntry();
                current.number = ++entries;
                current.line = xml.lineNumber();
                fields.clear();
            } else if (depth == 3 && inEntry) {
                const Field field = fieldOf(xml.name());
                // readXmlText consumes the field up to its end tag, so the loop never sees that
                // EndElement and depth is lowered here by hand. skipCurrentElement below is
                // handled the same way.
                const QString text =
                    readXmlText(xml, depth, true, [](QXmlStreamReader &, QString &) { return XmlInner::Skip; });
                --depth;
                // Only fields the import reads are kept, and only their first occurrence.
                if (field != FieldCount && !fields.seen[field]) {
                    fields.seen[field] = true;
                    fields.texts[field] = text;
                }
                // Copied as soon as it is read, so that messages raised later inside this entry
                // can name it.
                if (field == SeriesTitle)
                    current.title = text.trimmed();
            } else if (depth >= 2) {
                xml.skipCurrentElement();
                --depth;
            }
            break;
        case QXmlStreamReader::EndElement:
            // Only the end of an open entry is processed here; every end element lowers depth.
            if (depth == 2 && inEntry) {
                inEntry = false;
                MalEntry entry;
                entry.number = current.number;
                entry.line = current.line;
                // A left-out entry is listed by current.name(), which holds the title as read even
                // when checkEntry rejects it.
                const QString reason = checkEntry(fields, entry);
                if (reason.isEmpty())
                    document.entries.append(std::move(entry));
                else
                    document.skipped << current.name() + QStringLiteral(" was left out: ") + reason;
                // Told in steps of entries, so a list of a million entries costs no more than a few calls a second.
                if (progress && entries % 256 == 0
                    && !progress(int(std::min<qint64>(1000, xml.characterOffset() * 1000 / std::max<qsizetype>(content.size(), 1))))) {
                    // Progress is the character offset over the content size, capped at 1000, with
                    // max(…, 1) guarding empty content: offset 50,000 in 200,000 bytes gives 250.
                    // On cancel, the entries read so far are returned and the error and root
                    // checks below are passed over.
                    document.cancelled = true;
                    return document;
                }
            }
            --depth;
            break;
        default:
            break;
        }
    }
    // hasError also covers content cut off before its end, so a truncated list is refused rather
    // than imported in part.
    if (xml.hasError())
        refuse(QStringLiteral("The file '") + fileName + QStringLiteral("' is not a well-formed XML document: ")
               + xml.errorString() + QStringLiteral(" (") + where(inEntry ? &current : nullptr)
               + QStringLiteral("). Nothing was imported."));
    // Refuses content in which no start element ever reached the loop.
    if (!rootSeen)
        notAList(QStringLiteral("it holds no element"), nullptr);
    return document;
}

QString malAnimeAddress(qint64 animeDbId)
{
    // The number is written in decimal, so malAnimeIdOf reads it back: an address made from 20
    // yields 20.
    return QStringLiteral("https://myanimelist.net/anime/") + QString::number(animeDbId);
}

qint64 malAnimeIdOf(const QString &address)
{
    // The pattern accepts an optional http or https scheme, an optional www, blanks around the
    // address, any case, and anything after a slash, question mark or hash. It allows 1 to 15
    // digits, which keeps toLongLong in range.
    static const QRegularExpression page(QStringLiteral("^\\s*(?:https?://)?(?:www\\.)?myanimelist\\.net/anime/(\\d{1,15})(?:[/?#].*)?\\s*$"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = page.match(address);
    // Any other text, including a site page that is not a title page, gives 0.
    return match.hasMatch() ? match.captured(1).toLongLong() : 0;
}
