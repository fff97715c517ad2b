// The game's favourites: the entries of its browser section as the browser reads them, the
// encodings the game writes its ini files in, the files read for a game folder, and the
// favourites source with its host-name look-ups. The game's files are only ever read.

#include <sys/stat.h>
#include <QSignalSpy>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QtTest>

#include "monitor/find/game_favourites.h"
#include "monitor/find/server_finder.h"
#include "monitor/find/server_source.h"
#include "monitor/query/parallel_query.h"
#include "platform/file_ops.h"
#include "tests/support/file_bytes.h"
#include "tools/simulator/game_server_simulator.h"

using monitor::Favourite;
using namespace Qt::Literals::StringLiterals;

namespace {

// "description|host|gamePort" per favourite, for compact expectations.
QStringList Shown(const QList<Favourite>& favourites) {
    // The host is a byte array and goes through Latin-1. For example, "Friday
    // Night|ut.example.net|7789".
    QStringList shown;
    for (const Favourite& favourite : favourites) {
        shown << favourite.description + '|' + QString::fromLatin1(favourite.host) + '|' +
                     QString::number(favourite.gamePort);
    }
    return shown;
}

// Writes the mark FF FE, then each UTF-16 code unit low byte first, so 'A' (0x0041) becomes 41 00.
// Iterating a QString yields code units, so characters outside the BMP come out as their two
// surrogates.
QByteArray Utf16LeWithMark(const QString& text) {
    QByteArray bytes("\xFF\xFE", 2);
    for (const QChar c : text) {
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    return bytes;
}

// The favourites section sits between two other sections. Each entry is
// "description\host\port\flag" with backslashes. The stored port is the query port, and the
// expectations read each one as the game port one below it: 7778 gives 7777, 7790 gives 7789.
const QByteArray kTwoFavourites =
    "[Engine.Engine]\r\nGameRenderDevice=SoftDrv.SoftwareRenderDevice\r\n\r\n"
    "[UBrowser.UBrowserFavoritesFact]\r\nFavoriteCount=2\r\n"
    "Favorites[0]=Kestrava City Arena\\127.0.0.1\\7778\\False\r\n"
    "Favorites[1]=Friday Night\\ut.example.net\\7790\\True\r\n\r\n"
    "[UBrowser.UBrowserLocalFact]\r\nBeaconProduct=ut\r\n";

}  // namespace

class TestGameFavourites : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void entriesAsTheBrowserReadsThem_data() {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<int>("malformed");

        // Both entries are kept, and the host name ut.example.net is not resolved while parsing.
        QTest::newRow("query port becomes the game port, host names kept")
            << kTwoFavourites
            << QStringList{"Kestrava City Arena|127.0.0.1|7777", "Friday Night|ut.example.net|7789"}
            << 0;
        // FavoriteCount and Favorites lines outside the browser's section are ignored.
        QTest::newRow("missing section")
            << QByteArray(
                   "[Engine.Engine]\nFavoriteCount=2\nFavorites[0]=A\\1.2.3.4\\7778\\False\n")
            << QStringList() << 0;
        // With a count of 40, only indices 0 and 3 exist. The missing indices are skipped and not
        // counted as malformed, and B's empty flag field is still accepted.
        QTest::newRow("count larger than the entries written")
            << QByteArray(
                   "[UBrowser.UBrowserFavoritesFact]\nFavoriteCount=40\n"
                   "Favorites[0]=A\\1.2.3.4\\7778\\False\nFavorites[3]=B\\1.2.3.5\\7778\\\n")
            << QStringList{"A|1.2.3.4|7777", "B|1.2.3.5|7777"} << 0;
        // The count limits the indices read, so Favorites[1] is ignored when FavoriteCount is 1.
        QTest::newRow("entries past the count are not the browser's")
            << QByteArray(
                   "[UBrowser.UBrowserFavoritesFact]\nFavoriteCount=1\n"
                   "Favorites[0]=A\\1.2.3.4\\7778\\False\nFavorites[1]=B\\1.2.3.5\\7778\\\n")
            << QStringList{"A|1.2.3.4|7777"} << 0;
        // Without FavoriteCount no index is read, even when an entry is present.
        QTest::newRow("no count, no favourites")
            << QByteArray("[UBrowser.UBrowserFavoritesFact]\nFavorites[0]=A\\1.2.3.4\\7778\\\n")
            << QStringList() << 0;
        // With a count of 500, 101 entries are written, and only indices 0 to 99 are taken. Entry
        // i stores port 8001+i and is expected with game port 8000+i.
        QByteArray hundredAndOne = "[UBrowser.UBrowserFavoritesFact]\nFavoriteCount=500\n";
        QStringList firstHundred;
        for (int i = 0; i <= 100; ++i) {
            hundredAndOne += "Favorites[" + QByteArray::number(i) + "]=S\\10.0.0.1\\" +
                             QByteArray::number(8001 + i) + "\\False\n";
            if (i < 100) {
                firstHundred << "S|10.0.0.1|" + QString::number(8000 + i);
            }
        }
        QTest::newRow("at most 100 entries") << hundredAndOne << firstHundred << 0;
        // Seven of the nine are refused and counted: no port, a word as the port, 65536, port 1
        // (game port 0), an empty address, a host with a space and '!', and text with no
        // separators. The survivors show the accepted query ports run from 2 to 65535.
        QTest::newRow("malformed entries skipped and counted")
            << QByteArray(
                   "[UBrowser.UBrowserFavoritesFact]\nFavoriteCount=9\n"
                   "Favorites[0]=No port\\1.2.3.4\n"
                   "Favorites[1]=Port word\\1.2.3.4\\seven\\False\n"
                   "Favorites[2]=Port too big\\1.2.3.4\\65536\\False\n"
                   "Favorites[3]=Port one\\1.2.3.4\\1\\False\n"
                   "Favorites[4]=No address\\\\7778\\False\n"
                   "Favorites[5]=Bad name\\ut server!\\7778\\False\n"
                   "Favorites[6]=Good\\ut-1.example.net\\65535\\False\n"
                   "Favorites[7]=Just text\n"
                   "Favorites[8]=Lowest\\1.2.3.4\\2\\False\n")
            << QStringList{"Good|ut-1.example.net|65534", "Lowest|1.2.3.4|1"} << 7;
        // NUL bytes count for nothing: "Favorite\0Count" is read as FavoriteCount, "777\08" as
        // 7778 and "Caf\0e" as "Cafe".
        QTest::newRow("a NUL is no text: in a value or a key it hides nothing")
            << "[UBrowser.UBrowserFavoritesFact]\nFavorite\0Count=2\n"
               "Favorites[0]=Caf\0e\\1.2.3.4\\777\0"
               "8\\False\n"
               "Favo\0rites[1]=B\\1.2.3.5\\7778\\False\n"_ba
            << QStringList{"Cafe|1.2.3.4|7777", "B|1.2.3.5|7777"} << 0;
        // Only a four-part dotted address with each part 0 to 255 is taken. "0", the short
        // "127.1", the leading-zero "0177.0.0.1", the single number and a 256 are each counted
        // malformed, which makes five.
        QTest::newRow("digits and dots are a dotted address or nothing")
            << QByteArray(
                   "[UBrowser.UBrowserFavoritesFact]\nFavoriteCount=6\n"
                   "Favorites[0]=Zero\\0\\7778\\False\n"
                   "Favorites[1]=Short\\127.1\\7778\\False\n"
                   "Favorites[2]=Octal\\0177.0.0.1\\7778\\False\n"
                   "Favorites[3]=One number\\2130706433\\7778\\False\n"
                   "Favorites[4]=Too high\\1.2.3.256\\7778\\False\n"
                   "Favorites[5]=Dotted\\127.0.0.1\\7778\\False\n")
            << QStringList{"Dotted|127.0.0.1|7777"} << 5;
        // Section and key names match in any case, and blanks around '=' and around each field are
        // trimmed. When Favorites[0] is written twice, the first line wins.
        QTest::newRow("names in any case, the first line of a key counts, blanks trimmed")
            << QByteArray(
                   "[ubrowser.ubrowserfavoritesfact]\nfavoritecount = 1\n"
                   "favorites[0]= First \\ 1.2.3.4 \\ 7778 \\False\n"
                   "Favorites[0]=Second\\5.6.7.8\\7778\\False\n")
            << QStringList{"First|1.2.3.4|7777"} << 0;
    }

    void entriesAsTheBrowserReadsThem() {
        QFETCH(QByteArray, ini);
        QFETCH(QStringList, expected);
        QFETCH(int, malformed);
        const monitor::ParsedFavourites parsed = monitor::ParseFavourites(ini);
        QCOMPARE(Shown(parsed.favourites), expected);
        QCOMPARE(parsed.malformedCount, malformed);
    }

    // One text in the three encodings this reader takes. The description holds Latin and CJK
    // characters, so a wrong decoding would show in the comparison.
    void everyEncodingTheGameWrites_data() {
        QTest::addColumn<QByteArray>("file");
        const QString text = QString::fromUtf8(
            "[UBrowser.UBrowserFavoritesFact]\r\nFavoriteCount=1\r\n"
            "Favorites[0]=Café Ølstue 東京\\10.1.2.3\\7778\\True\r\n");
        QTest::newRow("UTF-8") << text.toUtf8();
        QTest::newRow("UTF-8 with byte-order mark") << "\xEF\xBB\xBF" + text.toUtf8();
        QTest::newRow("UTF-16LE with byte-order mark") << Utf16LeWithMark(text);
    }

    void everyEncodingTheGameWrites() {
        QFETCH(QByteArray, file);
        QTemporaryDir dir;
        const QString path = dir.filePath("UnrealTournament.ini");
        QVERIFY(platform::WriteWholeFile(path, file));
        QByteArray text;
        // ReadGameIniAsUtf8 gives UTF-8 with any byte-order mark removed. The startsWith check
        // would fail if the mark were kept.
        QVERIFY(monitor::ReadGameIniAsUtf8(path, &text));
        QVERIFY(text.startsWith("[UBrowser"));
        const monitor::ParsedFavourites parsed = monitor::ParseFavourites(text);
        QCOMPARE(Shown(parsed.favourites),
                 QStringList{QString::fromUtf8("Café Ølstue 東京|10.1.2.3|7777")});
    }

    // The game ini in the preference folder is listed first, then the mod's ini in the System
    // folder, found even though its name is written in lower case.
    void filesOfTheGameBuildAndTheMod() {
        QTemporaryDir dir;
        const QString system = dir.filePath("System/");
        const QString preference = dir.filePath("prefs/System/");
        QVERIFY(QDir().mkpath(system) && QDir().mkpath(preference));
        // Copied from Windows: the mod's file in another letter case.
        QVERIFY(platform::WriteWholeFile(system + "halcyra.ini", kTwoFavourites));
        kestrava::GameBuild build;
        build.systemFolder = system;
        build.gameIni = preference + "UnrealTournament.ini";
        QCOMPARE(monitor::FavouriteFiles(build),
                 QStringList({preference + "UnrealTournament.ini", system + "halcyra.ini"}));
        build.gameIni = system + "halcyra.ini";  // the same file twice is read once
        // When gameIni is itself the mod's file, the path appears once, not twice.
        QCOMPARE(monitor::FavouriteFiles(build), QStringList{system + "halcyra.ini"});
    }

    // The game file, a missing file and a UTF-16LE mod file are read together. The mod's
    // "UT.Example.NET" with query port 7790 is the same server as Friday Night, so the host
    // matches in any case and that entry is dropped.
    void filesMergedEachServerOnceAndLeftUntouched() {
        QTemporaryDir dir;
        const QString game = dir.filePath("UnrealTournament.ini");
        const QString mod = dir.filePath("Halcyra.ini");
        const QByteArray modText = Utf16LeWithMark(
            "[UBrowser.UBrowserFavoritesFact]\r\nFavoriteCount=3\r\n"
            "Favorites[0]=Same again\\UT.Example.NET\\7790\\True\r\n"
            "Favorites[1]=Mod only\\10.9.8.7\\7778\\False\r\n"
            "Favorites[2]=Broken\\10.9.8.7\\port\\False\r\n");
        QVERIFY(platform::WriteWholeFile(game, kTwoFavourites));
        QVERIFY(platform::WriteWholeFile(mod, modText));
        const monitor::FavouritesReading reading =
            monitor::ReadFavourites({game, dir.filePath("Missing.ini"), mod});
        QCOMPARE(Shown(reading.favourites),
                 QStringList({"Kestrava City Arena|127.0.0.1|7777",
                              "Friday Night|ut.example.net|7789", "Mod only|10.9.8.7|7777"}));
        // The mod's entry with the word "port" is the only malformed one.
        QCOMPARE(reading.malformedCount, 1);
        // Missing.ini is neither listed as read nor reported as a problem.
        QCOMPARE(reading.readFiles, QStringList({game, mod}));
        QVERIFY(reading.problems.isEmpty());
        // Both files are compared byte for byte afterwards, so the reading never rewrote them, not
        // even to normalise the encoding.
        QCOMPARE(testsupport::FileBytes(game), kTwoFavourites);
        QCOMPARE(testsupport::FileBytes(mod), modText);
    }

    // Anything at a file's place that cannot be read is told with its reason, never passed
    // over as if missing, and never read as something else: a folder, a pipe (which would block
    // a reader), encodings the game does not read.
    void unreadableFilesTold() {
        QTemporaryDir dir;
        const QString folder = dir.filePath("UnrealTournament.ini");
        const QString pipe = dir.filePath("pipe.ini");
        const QString bigEndian = dir.filePath("be.ini");
        const QString noMark = dir.filePath("nomark.ini");
        QVERIFY(QDir().mkpath(folder));
        // POSIX mkfifo returns 0 on success. The pipe stands at a file's place with no writer
        // behind it.
        QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        const QString text = QString::fromLatin1(kTwoFavourites);
        // UTF-16BE with a mark and UTF-16LE without one are both refused, so only UTF-8 and marked
        // UTF-16LE are accepted as the game's encodings.
        const QByteArray bigEndianText =
            QStringEncoder(QStringConverter::Utf16BE, QStringConverter::Flag::WriteBom)
                .encode(text);
        const QByteArray noMarkText = QStringEncoder(QStringConverter::Utf16LE).encode(text);
        QVERIFY(platform::WriteWholeFile(bigEndian, bigEndianText));
        QVERIFY(platform::WriteWholeFile(noMark, noMarkText));
        const monitor::FavouritesReading reading =
            monitor::ReadFavourites({folder, pipe, bigEndian, noMark, dir.filePath("Missing.ini")});
        QVERIFY(reading.readFiles.isEmpty());
        QVERIFY(reading.favourites.isEmpty());
        // Four problems for five paths, because the missing file is not one. The problems follow
        // the order in which the paths were given.
        QCOMPARE(reading.problems.size(), 4);
        QVERIFY2(reading.problems[0].contains(folder) && reading.problems[0].contains("not a file"),
                 qPrintable(reading.problems[0]));
        QVERIFY2(reading.problems[1].contains(pipe), qPrintable(reading.problems[1]));
        QVERIFY2(
            reading.problems[2].contains(bigEndian) && reading.problems[2].contains("UTF-16BE"),
            qPrintable(reading.problems[2]));
        QVERIFY2(reading.problems[3].contains("UTF-16LE without a byte-order mark"),
                 qPrintable(reading.problems[3]));
    }

    // Names are looked up; one that does not resolve stays with the reason and is never
    // queried; a name and an address that meet at the same server count once. The rows go
    // through the same finder and prober as the masters' servers.
    void favouritesQueriedThroughTheFinder() {
        // The favourites below point at the simulator's query port. The row's port is then checked
        // against the simulator's game port, so the query-to-game conversion is exercised against
        // a live server.
        gamesim::GameServerSimulator simulator;
        gamesim::SimServer server;
        server.hostName = "Simulated Favourite";
        QVERIFY(simulator.StartOnFreePorts({server}));
        const QByteArray queryPort = QByteArray::number(simulator.QueryPort(0));
        QTemporaryDir dir;
        const QString game = dir.filePath("UnrealTournament.ini");
        const QByteArray ini =
            "[UBrowser.UBrowserFavoritesFact]\nFavoriteCount=4\n"
            "Favorites[0]=By name\\localhost\\" +
            queryPort +
            "\\False\n"
            "Favorites[1]=By address\\127.0.0.1\\" +
            queryPort +
            "\\False\n"
            "Favorites[2]=Gone\\no-such-host.invalid\\7778\\False\n"
            "Favorites[3]=Broken\\127.0.0.1\\\\False\n";
        QVERIFY(platform::WriteWholeFile(game, ini));

        auto source = std::make_unique<monitor::FavouritesSource>(QStringList{game}, 3000);
        // The raw pointer is taken before the source is moved into the finder, so the source's
        // Reading() can still be checked after the run.
        const monitor::FavouritesSource* favourites = source.get();
        monitor::ServerFinder finder(monitor::MakeParallelProber(8, 1000));
        QSignalSpy finished(&finder, &monitor::ServerFinder::Finished);
        finder.Start(std::move(source));
        // Waits up to ten seconds for the finder's Finished signal. Name look-ups and the query
        // both happen inside this wait.
        QVERIFY(finished.wait(10000));

        const monitor::FoundServers& rows = finder.Servers();
        QCOMPARE(rows.Count(), 2);
        QCOMPARE(rows.Row(0).entry.address, QByteArray("127.0.0.1"));
        QCOMPARE(rows.Row(0).entry.port, QByteArray::number(simulator.GamePort(0)));
        QCOMPARE(rows.Row(0).description, QString("By name"));
        QVERIFY(rows.Row(0).isAnswered);
        QCOMPARE(rows.Row(0).entry.name, QByteArray("Simulated Favourite"));
        QCOMPARE(rows.Row(1).entry.address, QByteArray("no-such-host.invalid"));
        QCOMPARE(rows.Row(1).description, QString("Gone"));
        QVERIFY2(rows.Row(1).problem.startsWith("no-such-host.invalid not found: "),
                 qPrintable(rows.Row(1).problem));
        QVERIFY(!rows.Row(1).isQueried);
        // Only the merged row was queried. The unresolved name is shown with its reason but never
        // sent a query.
        QCOMPARE(rows.QueriedCount(), 1);
        // The default filter (mod servers only) keeps the row that explains itself.
        QCOMPARE(rows.VisibleRows(), QList<int>({0, 1}));
        QCOMPARE(favourites->Reading().malformedCount, 1);
        QVERIFY(finder.SourceLines().contains("1 malformed favourite skipped"));
        // No master server took part, so the finder records no master outcomes.
        QVERIFY(finder.MasterOutcomes().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestGameFavourites)
#include "test_game_favourites.moc"
