/*
 * Builds a SQLite catalogue of a requested number of made-up titles for the bench, or keeps an
 * existing file that already holds that many. prepareBenchCatalogue first asks titleCount for the
 * file's ANIME row count; on any mismatch it deletes the file, creates an empty schema with
 * CreateDB, then opens its own connection and has fill insert every row inside one transaction.
 * titleCount and prepareBenchCatalogue use the same connection name, so each removes that
 * connection before returning and they must not run at once. Titles come from a fixed-seed
 * generator, so two builds with the same count give the same rows.
 */
#include "benchcatalogue.h"

#include "appglobals.h"
#include "createdb.h"
#include "failure.h"
#include "sql.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <array>
#include <map>
#include <random>

namespace {

// The one connection name both functions add and remove; only one connection may exist under it at
// a time.
const QString kConnection = QStringLiteral("benchbuild");

const std::array<const char16_t *, 48> kWords{
    u"Ghost",   u"Shell",    u"Cowboy",  u"Bebop",   u"Neon",    u"Genesis",  u"Evangelion", u"Spirited",
    u"Away",    u"Full",     u"Metal",   u"Alchemist", u"Attack", u"Titan",   u"Steins",     u"Gate",
    u"Death",   u"Note",     u"Code",    u"Geass",   u"Hunter",  u"Sword",    u"Art",         u"Online",
    u"Mobile",  u"Suit",     u"Gundam",  u"Wing",    u"Princess", u"Mononoke", u"Howl's",     u"Moving",
    u"Castle",  u"Sailor",   u"Moon",    u"Dragon",  u"Ball",    u"Legend",   u"Galactic",    u"Heroes",
    u"Samurai", u"Champloo", u"Trigun",  u"Akira",   u"Paprika", u"Perfect",  u"Blue",        u"Monster"};

// Draws a word count from 2 to 7, then that many words from kWords joined by single spaces: a
// count of 2 drawing "Cowboy" and "Bebop" gives "Cowboy Bebop". The result is never empty, which
// fill relies on when it takes the first character.
QString makeTitle(std::mt19937 &random)
{
    // Two to seven words: titles of about 10 to 60 characters, as real ones are.
    std::uniform_int_distribution<int> count(2, 7);
    std::uniform_int_distribution<size_t> word(0, kWords.size() - 1);
    QString title;
    for (int i = count(random); i > 0; --i) {
        if (!title.isEmpty())
            title += u' ';
        title += QString::fromUtf16(kWords[word(random)]);
    }
    return title;
}

// Returns -1 when the file is missing, cannot be opened or has no ANIME table, so such a file
// never matches a wanted count of zero or more.
int titleCount(const QString &path)
{
    if (!QFileInfo::exists(path))
        return -1;
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kConnection);
    db.setDatabaseName(path);
    int count = -1;
    if (db.open()) {
        QSqlQuery query(db);
        if (query.exec(QStringLiteral("SELECT count(*) FROM ANIME")) && query.next())
            count = query.value(0).toInt();
    }
    // The handle is dropped before removeDatabase, which otherwise finds the connection still in
    // use.
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(kConnection);
    return count;
}

void fill(const QSqlDatabase &db, int titles)
{
    // A fixed seed makes every build with the same count produce identical titles and values.
    std::mt19937 random(20061);
    std::uniform_int_distribution<int> percent(0, 99), status(0, 2), category(0, 3), rating(0, 5), episodes(1, 52);
    ScopedTransaction transaction(db);
    QSqlQuery anime(db), music(db), site(db);
    anime.prepare(QStringLiteral(
        "INSERT INTO ANIME(ANIMEID, ANIMETITLE, ANIMECATG, ANIMEGENRE, EPITOTAL, EPIDL, EPICOPIED, STATUS, "
        "COMMENT, FAVOURITE, RATING, OPTIONAL01, OPTIONAL02, OPTIONAL03, OPTIONAL04, OPTIONAL05, OPTIONAL06, "
        "OPTIONAL07, OPTIONAL08, OPTIONAL09, OPTIONAL10) "
        "VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '', '', '', '', '', '', '', '')"));
    music.prepare(QStringLiteral("INSERT INTO MUSIC(ANIMEID, LINENUM, MUSIC, SINGER, TYPE) VALUES(?, ?, ?, ?, ?)"));
    site.prepare(QStringLiteral("INSERT INTO WEBSITE(ANIMEID, LINENUM, WEBSITE) VALUES(?, '00001', ?)"));
    std::map<QChar, int> perPrefix;
    for (int i = 0; i < titles; ++i) {
        const QString title = makeTitle(random);
        const QChar prefix = title.front().toUpper();
        // The id is the title's upper-cased first letter and a per-letter counter padded to four
        // digits: the third title starting with "G" gets "G0003".
        const QString id = QString(prefix) + QString::number(++perPrefix[prefix]).rightJustified(4, u'0');
        const int total = episodes(random);
        // Bound in placeholder order; episodes downloaded and copied are a half and a third of the
        // total (52 gives 26 and 17), about one title in ten gets 0 in the favourite column, and
        // the last value cycles through 1980 to 2019 by row.
        const QVariantList values{id, title, category(random), QStringLiteral("0, 3, 12"), total, total / 2,
                                  total / 3, status(random), QStringLiteral("Seen it twice."),
                                  percent(random) < 10 ? 0 : 1, rating(random), QStringLiteral("Studio Kanvoro"),
                                  QString::number(1980 + i % 40)};
        for (int v = 0; v < values.size(); ++v)
            anime.bindValue(v, values.at(v));
        if (!anime.exec())
            throw Failure::fromSql(anime.lastError());
        // Two songs per title, numbered "00001" and "00002", with type 0 for the opening and 1 for
        // the ending.
        for (int song = 1; song <= 2; ++song) {
            const QVariantList songValues{id, QString::number(song).rightJustified(5, u'0'),
                                          QString(title + (song == 1 ? QStringLiteral(" Opening")
                                                                     : QStringLiteral(" Ending"))),
                                          QStringLiteral("The Seatbelts"), song - 1};
            for (int v = 0; v < songValues.size(); ++v)
                music.bindValue(v, songValues.at(v));
            if (!music.exec())
                throw Failure::fromSql(music.lastError());
        }
        site.bindValue(0, id);
        site.bindValue(1, QString(QStringLiteral("https://example.org/anime/") + id));
        if (!site.exec())
            throw Failure::fromSql(site.lastError());
    }
    // A throw from any insert above leaves this commit unreached.
    transaction.commit();
}

}

bool prepareBenchCatalogue(const QString &path, int titles)
{
    // An existing catalogue with exactly this many titles is reused as it stands.
    if (titleCount(path) == titles)
        return true;
    QFile::remove(path);
    DBPath = path;
    try {
        CreateDB(path, AppVersion, CreateMode::New);
    } catch (const Failure &failure) {
        qWarning("%s", failure.what());
        return false;
    }
    bool ok = true;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kConnection);
        db.setDatabaseName(path);
        try {
            if (!db.open())
                throw Failure::fromSql(db.lastError());
            fill(db, titles);
        } catch (const Failure &failure) {
            qCritical("Building the catalogue failed: %s", qUtf8Printable(failure.description()));
            ok = false;
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(kConnection);
    return ok;
}
