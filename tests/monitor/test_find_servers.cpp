// Finding servers: the found list's filters and sort order, adding found servers to Vantor.ini,
// the master setting read from the launcher's file, and the Find Servers window against
// simulated masters and game servers on 127.0.0.1.

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <memory>

#include "monitor/find/found_servers.h"
#include "monitor/find/master_setting.h"
#include "monitor/find/server_source.h"
#include "monitor/forms/find.h"
#include "monitor/join/add_found.h"
#include "monitor/query/parallel_query.h"
#include "tests/support/monitor_fixture.h"
#include "tools/simulator/beacon_simulator.h"
#include "tools/simulator/game_server_simulator.h"
#include "tools/simulator/master_simulator.h"

using monitor::FoundColumn;
using monitor::FoundServers;
using namespace Qt::Literals::StringLiterals;

namespace {

// The fields are raw bytes, as a game server's reply gives them; players carries its leading
// space, as in " 3/16".
struct Answer {
    QByteArray name;
    QByteArray ping;
    QByteArray players;
    QByteArray map;
    QByteArray gameType;
};

// Rows 0..n-1 at 10.0.0.(i+1):7777, answered as given (an empty name: no answer).
FoundServers Rows(const QList<Answer>& answers) {
    // The list is built in two steps: Reset fixes the rows and their order from the listed
    // addresses, and SetResult then fills each row by that same index.
    FoundServers servers;
    QList<monitor::ListedServer> listed;
    for (int i = 0; i < answers.size(); ++i) {
        listed.append({"10.0.0." + QByteArray::number(i + 1), 7777});
    }
    servers.Reset(listed);
    for (int i = 0; i < answers.size(); ++i) {
        monitor::ServerEntry entry;
        entry.name = answers[i].name;
        entry.ping = answers[i].ping;
        entry.players = answers[i].players;
        entry.map = answers[i].map;
        entry.gameType = answers[i].gameType;
        // The last argument marks whether the server answered; an empty name counts as no answer,
        // so that row keeps only its address.
        servers.SetResult(i, entry, !answers[i].name.isEmpty());
    }
    return servers;
}

// Four answered servers and one that never answered. Two game types are the mod's (ZRDMGame,
// ZRCTFGame) and one is stock (DeathMatchPlus). One server has 0 players and one is full at 8/8,
// and the pings 9, 40, 55 and 100 sort differently as numbers than as text.
const QList<Answer> kMix = {
    {"Kestrava Arena", "40", " 3/16", "ZRDM-Obsidian", "ZRDMGame"},
    {"Stock Deathmatch", "9", " 5/16", "DM-Deck16][", "DeathMatchPlus"},
    {"Empty Flags", "100", " 0/12", "ZRCTF-Emberfall", "ZRCTFGame"},
    {"Full House", "55", " 8/8", "ZRDM-CrellSpire", "ZRDMGame"},
    {"", "9999", "", "", ""},  // never answered
};

// Only the name, address and port are set, because those are all that AddFoundServers needs to
// build a stored line.
monitor::ServerEntry Found(const QByteArray& name, const QByteArray& address,
                           const QByteArray& port) {
    monitor::ServerEntry entry;
    entry.name = name;
    entry.address = address;
    entry.port = port;
    return entry;
}

// "Favorites[i]=..." lines of the game browser's section.
QByteArray FavouritesSection(const QList<QByteArray>& entries) {
    // The count line must match the number of Favorites[i] lines, which are numbered from 0 and
    // end in CRLF like the game's own files.
    QByteArray text =
        "[UBrowser.UBrowserFavoritesFact]\r\nFavoriteCount=" + QByteArray::number(entries.size()) +
        "\r\n";
    for (int i = 0; i < entries.size(); ++i) {
        text += "Favorites[" + QByteArray::number(i) + "]=" + entries[i] + "\r\n";
    }
    return text;
}

// A server whose game type counts as the mod's, so the window's mod-only filter, on by default,
// does not hide it.
gamesim::SimServer ModServer(const QByteArray& name) {
    gamesim::SimServer server;
    server.hostName = name;
    server.gameType = "ZRDMGame";
    return server;
}

QStringList Names(const FoundServers& servers) {
    QStringList names;
    // VisibleRows gives row indices in the filtered and sorted order, so these are the names as
    // the window would list them.
    for (const int index : servers.VisibleRows()) {
        names << servers.Row(index).ShownText(FoundColumn::Name);
    }
    return names;
}

}  // namespace

// Each test either drives the found-list model directly or opens the Find window against
// simulators on 127.0.0.1.
class TestFindServers : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void filters_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("modOnly");
        QTest::addColumn<bool>("hideEmpty");
        QTest::addColumn<bool>("hideFull");
        QTest::addColumn<QStringList>("shown");
        // The expected names come out in ascending name order when no sort is set; mod only drops
        // the DeathMatchPlus server and the unanswered one.
        QTest::newRow("mod only hides stock and unanswered servers")
            << QString() << true << false << false
            << QStringList{"Empty Flags", "Full House", "Kestrava Arena"};
        // With every filter off, the unanswered row (empty name) still comes after all answered
        // rows, whatever the order.
        QTest::newRow("all off shows every server, unanswered last")
            << QString() << false << false << false
            << QStringList{"Empty Flags", "Full House", "Kestrava Arena", "Stock Deathmatch", ""};
        // Hide empty drops Empty Flags, which answered " 0/12".
        QTest::newRow("hide empty")
            << QString() << true << true << false << QStringList{"Full House", "Kestrava Arena"};
        // Hide full drops Full House, which answered " 8/8", players equal to the maximum.
        QTest::newRow("hide full")
            << QString() << true << false << true << QStringList{"Empty Flags", "Kestrava Arena"};
        // Lower-case "arena" matches "Kestrava Arena", so the text filter ignores case.
        QTest::newRow("text in the name, any case")
            << u"arena"_s << false << false << false << QStringList{"Kestrava Arena"};
        // "deck16" appears only in the map "DM-Deck16][", so the text filter also searches the map
        // column.
        QTest::newRow("text in the map")
            << u"deck16"_s << false << false << false << QStringList{"Stock Deathmatch"};
        // The filters combine with AND: the only map match is the stock server, which mod only
        // removes, leaving nothing.
        QTest::newRow("text and mod only together")
            << u"deck16"_s << true << false << false << QStringList{};
    }
    void filters() {
        QFETCH(QString, text);
        QFETCH(bool, modOnly);
        QFETCH(bool, hideEmpty);
        QFETCH(bool, hideFull);
        QFETCH(QStringList, shown);
        FoundServers servers = Rows(kMix);
        // The last two filter fields are left empty and false here; the other tests set them only
        // in the window.
        servers.SetFilter({text, modOnly, hideEmpty, hideFull, {}, false});
        QCOMPARE(Names(servers), shown);
        // Progress counts answers over all rows, not over the visible ones, so it stays "4 of 5"
        // under every filter.
        QCOMPARE(servers.ProgressText(), u"4 of 5 servers answered"_s);
    }

    void sortOrders_data() {
        QTest::addColumn<int>("column");
        QTest::addColumn<bool>("isAscending");
        QTest::addColumn<QStringList>("order");
        // Numeric ping order is 9, 40, 55, 100; as text "100" would sort before "40".
        QTest::newRow("ping as a number")
            << int(FoundColumn::Ping) << true
            << QStringList{"Stock Deathmatch", "Kestrava Arena", "Full House", "Empty Flags", ""};
        // Descending reverses only the answered rows; the unanswered one is kept last in either
        // direction.
        QTest::newRow("ping descending, unanswered still last")
            << int(FoundColumn::Ping) << false
            << QStringList{"Empty Flags", "Full House", "Kestrava Arena", "Stock Deathmatch", ""};
        // Players sort by the count before the slash: 0, 3, 5, 8.
        QTest::newRow("players by count")
            << int(FoundColumn::Players) << true
            << QStringList{"Empty Flags", "Kestrava Arena", "Stock Deathmatch", "Full House", ""};
        // The maps sort as plain text: "DM-Deck16][" < "ZRCTF-Emberfall" < "ZRDM-CrellSpire" <
        // "ZRDM-Obsidian".
        QTest::newRow("map as text")
            << int(FoundColumn::Map) << true
            << QStringList{"Stock Deathmatch", "Empty Flags", "Full House", "Kestrava Arena", ""};
        QTest::newRow("name descending")
            << int(FoundColumn::Name) << false
            << QStringList{"Stock Deathmatch", "Kestrava Arena", "Full House", "Empty Flags", ""};
    }
    void sortOrders() {
        QFETCH(int, column);
        QFETCH(bool, isAscending);
        QFETCH(QStringList, order);
        FoundServers servers = Rows(kMix);
        servers.SetFilter({QString(), false, false, false, {}, false});
        servers.SetSort(FoundColumn(column),
                        isAscending ? Qt::AscendingOrder : Qt::DescendingOrder);
        QCOMPARE(Names(servers), order);
    }

    // Names of UTF-8 and Windows-1252 servers sort and match as the window shows them.
    void accentedTextsSortAndFilterAsShown() {
        // The first two names hold the same kind of accented letter, one as UTF-8 bytes and one as
        // a single Windows-1252 byte; the last row has it only in its map.
        FoundServers servers = Rows({{"Caf\xc3\xa9 Nord", "40", " 1/8", "DM-A", "ZRDMGame"},
                                     {"Caf\xe8 Sud", "40", " 1/8", "DM-B", "ZRDMGame"},
                                     {"Cafard", "40", " 1/8", "DM-C", "ZRDMGame"},
                                     {"Bar", "40", " 1/8", "DM-Caf\xc3\xa9", "ZRDMGame"}});
        servers.SetSort(FoundColumn::Name, Qt::AscendingOrder);
        // Rows sort by the decoded text: "Cafard" comes before both accented names, and U+00E8
        // comes before U+00E9.
        QCOMPARE(Names(servers),
                 (QStringList{u"Bar"_s, u"Cafard"_s, u"Caf\u00e8 Sud"_s, u"Caf\u00e9 Nord"_s}));
        // The upper-case filter text matches "Café Nord" by name and "Bar" by its map, while "Cafè
        // Sud", with the other accent, does not match; mod only keeps all four, since each is
        // ZRDMGame.
        servers.SetFilter({u"CAF\u00c9"_s, true, false, false, {}, false});
        QCOMPARE(Names(servers), (QStringList{u"Bar"_s, u"Caf\u00e9 Nord"_s}));
    }

    void addressesSortAsNumbers() {
        FoundServers servers;
        servers.Reset({{"10.0.0.20", 7777}, {"9.0.0.1", 7777}, {"10.0.0.3", 7777}});
        for (int i = 0; i < 3; ++i) {
            monitor::ServerEntry entry;
            entry.name = "x";
            // Each row needs a name to count as answered, so that none is moved to the end.
            servers.SetResult(i, entry, true);
        }
        servers.SetFilter({QString(), false, false, false, {}, false});
        servers.SetSort(FoundColumn::Address, Qt::AscendingOrder);
        QCOMPARE(servers.VisibleRows(), QList<int>({1, 2, 0}));
        // The master's address and port stay whatever the reply said.
        QCOMPARE(servers.Row(0).entry.address, QByteArray("10.0.0.20"));
    }

    // Found servers go into Vantor.ini in the stored line format after the servers already
    // there; one already listed and one the list cannot hold are left out.
    void addStoresTheLines() {
        testsupport::GameFolder folder;
        QVERIFY(
            folder.Write("Vantor.ini", testsupport::ServerSection({"10.0.0.1:7777 Old One", ""})));
        platform::IniFile file(folder.Path("Vantor.ini"));
        // The four cases are a new server, one with no name, one whose address and port are
        // already stored under another name, and one that the test's own comment says the list
        // cannot hold.
        const monitor::AddFoundResult result = monitor::AddFoundServers(
            file, {Found("Kestrava Arena", "10.0.0.2", "7777"), Found("", "10.0.0.3", "8888"),
                   Found("Old", "10.0.0.1", "7777"), Found("High", "10.0.0.4", "27015")});
        QCOMPARE(result.result, monitor::WriteListResult::Written);
        // Two added: Kestrava Arena and the unnamed one, which is stored as "Unknown".
        QCOMPARE(result.added.size(), 2);
        // A server counts as already listed by address and port alone: "Old" matches the stored
        // "Old One".
        QCOMPARE(result.alreadyListed, 1);
        QCOMPARE(result.notStorable, 1);
        QCOMPARE(
            folder.Read("Vantor.ini"),
            testsupport::ServerSection({"10.0.0.1:7777 Old One", "10.0.0.2:7777 Kestrava Arena",
                                        "10.0.0.3:8888 Unknown"}));
    }

    void addPastTwentyWritesNothing() {
        testsupport::GameFolder folder;
        QList<QByteArray> lines;
        // 19 stored lines plus 2 found servers would make 21.
        for (int i = 1; i <= 19; ++i) {
            lines << "10.0.1." + QByteArray::number(i) + ":7777 S" + QByteArray::number(i);
        }
        QVERIFY(folder.Write("Vantor.ini", testsupport::ServerSection(lines)));
        const QByteArray before = folder.Read("Vantor.ini");
        platform::IniFile file(folder.Path("Vantor.ini"));
        const monitor::AddFoundResult result = monitor::AddFoundServers(
            file, {Found("A", "10.0.2.1", "7777"), Found("B", "10.0.2.2", "7777")});
        // The add is all or nothing: once the total passes twenty, none are added and the file
        // keeps its exact bytes.
        QCOMPARE(result.result, monitor::WriteListResult::TooMany);
        QVERIFY(result.added.isEmpty());
        QCOMPARE(folder.Read("Vantor.ini"), before);
    }

    void masterSettingFromLauncherFile_data() {
        QTest::addColumn<QByteArray>("file");  // empty: no file
        QTest::addColumn<QStringList>("masters");
        QTest::addColumn<QStringList>("rejected");
        // These are the defaults used when no file exists or no item in it can be used.
        const QStringList defaults{u"master.333networks.com:28900"_s, u"master.errorist.eu:28900"_s,
                                   u"master.oldunreal.com:28900"_s,
                                   u"master.newbiesplayground.net:28900"_s};
        QTest::newRow("no file: the community's masters")
            << QByteArray() << defaults << QStringList();
        // A master given without a port gets 28900, so "b.example" becomes "b.example:28900".
        QTest::newRow("the player's masters")
            << QByteArray("[Launcher]\r\nMasterServers=a.example:1234, b.example\r\n")
            << QStringList{u"a.example:1234"_s, u"b.example:28900"_s} << QStringList();
        // When every item is rejected, the defaults are used and the rejected items are reported
        // word for word, in the order they appear.
        QTest::newRow("nothing usable: defaults, the bad items named")
            << QByteArray("[Launcher]\r\nMasterServers=bad_host!,:0\r\n") << defaults
            << QStringList{u"bad_host!"_s, u":0"_s};
    }
    void masterSettingFromLauncherFile() {
        QFETCH(QByteArray, file);
        QFETCH(QStringList, masters);
        QFETCH(QStringList, rejected);
        testsupport::GameFolder folder;
        if (!file.isEmpty()) {
            QVERIFY(folder.Write("HalcyraLauncher.ini", file));
        }
        const monitor::MasterSetting setting = monitor::LoadMasterSetting(folder.System());
        QStringList texts;
        for (const monitor::MasterAddress& master : setting.masters) {
            texts << master.Text();
        }
        QCOMPARE(texts, masters);
        QCOMPARE(setting.rejected, rejected);
        // Loading only reads the file: when the test wrote none, none may exist afterwards.
        QVERIFY(!folder.Exists("HalcyraLauncher.ini") || !file.isEmpty());  // never written
    }

    // The window against two simulated masters listing three simulated servers (two of the mod,
    // one stock, one listed by both masters): the list arrives and is queried, the filters
    // apply, and Add stores the selected server and shows it in the main list.
    void windowFindsFiltersAndAdds() {
        gamesim::SimServer arena;
        arena.hostName = "Kestrava Arena";
        arena.gameType = "ZRDMGame";
        arena.players = {{"Rook", "3", 40, "0", "Male Commando"}};
        // The copies share arena's map and fields; each then replaces only what makes it differ.
        gamesim::SimServer flags = arena;
        flags.hostName = "Ember Flags";
        flags.gameType = "ZRCTFGame";
        flags.map = "ZRCTF-Emberfall";
        // The byte after "Zo" is a single Windows-1252 byte, not UTF-8, so the player filter below
        // also tests decoding.
        flags.players = {{"Zo\xEB", "5", 40, "0", "Female Commando"},  // Windows-1252
                         {"Rookie", "2", 40, "1", "Male Commando"}};
        gamesim::SimServer stock = arena;
        stock.hostName = "Stock Deathmatch";
        stock.gameType = "DeathMatchPlus";
        gamesim::GameServerSimulator servers;
        QVERIFY(servers.StartOnFreePorts({arena, flags, stock}));
        QList<QByteArray> listed;
        for (int i = 0; i < servers.ServerCount(); ++i) {
            listed << "127.0.0.1:" + QByteArray::number(servers.QueryPort(i));
        }
        gamesim::MasterSimulator first;
        // The first master lists servers 0 and 1 and the second lists 1 and 2, so server 1 is
        // listed twice but queried once, which makes "3 of 3".
        first.SetListedServers(listed.mid(0, 2));
        gamesim::MasterSimulator second;
        second.SetListedServers(listed.mid(1));
        QVERIFY(first.Start(0) && second.Start(0));

        testsupport::MonitorFixture fixture;
        QVERIFY(fixture.folder.Write("Vantor.ini", testsupport::ServerSection({})));
        QVERIFY(fixture.folder.Write(
            "HalcyraLauncher.ini",
            "[Launcher]\r\nMasterServers=127.0.0.1:" + QByteArray::number(first.Port()) +
                ",127.0.0.1:" + QByteArray::number(second.Port()) + "\r\n"));
        monitor::TfrmMain& main = fixture.Start();
        const int rowsBefore = main.RowCount();

        monitor::TfrmFind find(main.Session(), &main);
        find.show();
        auto* progress = find.findChild<QLabel*>("lblProgress");
        // The master replies and the queries are asynchronous, so the label is polled for up to 20
        // s.
        QTRY_COMPARE_WITH_TIMEOUT(progress->text(), u"3 of 3 servers answered"_s, 20000);
        // All answers in is not the same as the finder being idle; waiting for idle keeps the
        // later clicks from racing the search.
        QTRY_VERIFY(!find.Finder().IsBusy());
        // Mod only is on when the window opens, so the stock server is hidden and the two mod
        // servers are listed by name.
        QCOMPARE(testsupport::ColumnTexts(find.List(), 0),
                 QStringList({"Ember Flags", "Kestrava Arena"}));
        // Each master listed two servers.
        QVERIFY(find.findChild<QLabel*>("lblMasters")->text().contains(u": 2 servers"_s));

        // The first click turns mod only off and shows the stock server too; the second turns it
        // back on.
        find.findChild<QCheckBox*>("chkModOnly")->click();
        QCOMPARE(find.List()->topLevelItemCount(), 3);
        find.findChild<QCheckBox*>("chkModOnly")->click();
        QCOMPARE(find.List()->topLevelItemCount(), 2);

        // The player filter: servers with a player whose name holds the text, decoded and in
        // any case, and the matching names in the last column.
        constexpr int kMatchingColumn = monitor::kFoundColumnCount;
        // Upper-case text matches the name sent as Windows-1252 bytes once it is decoded, and the
        // column shows the decoded name.
        find.PlayerFilter()->setText(u"ZOË"_s);
        QCOMPARE(testsupport::ColumnTexts(find.List(), 0), QStringList({"Ember Flags"}));
        QCOMPARE(testsupport::ColumnTexts(find.List(), kMatchingColumn), QStringList({"Zoë"}));
        // "rook" matches "Rookie" on Ember Flags and "Rook" on Kestrava Arena; the stock server
        // also has a Rook but stays hidden by mod only.
        find.PlayerFilter()->setText(u"rook"_s);
        QCOMPARE(testsupport::ColumnTexts(find.List(), 0),
                 QStringList({"Ember Flags", "Kestrava Arena"}));
        QCOMPARE(testsupport::ColumnTexts(find.List(), kMatchingColumn),
                 QStringList({"Rookie", "Rook"}));
        find.PlayerFilter()->setText(u"nobody"_s);
        QCOMPARE(find.List()->topLevelItemCount(), 0);
        find.PlayerFilter()->clear();
        QCOMPARE(find.List()->topLevelItemCount(), 2);
        // Nothing changes the list until Add.
        QCOMPARE(main.RowCount(), rowsBefore);

        // Row 1 in name order is Kestrava Arena.
        find.List()->topLevelItem(1)->setSelected(true);
        find.findChild<QPushButton*>("btnAdd")->click();
        QCOMPARE(main.RowCount(), rowsBefore + 1);
        // The stored line uses the server's game port, not the query port the masters listed.
        const QByteArray stored =
            "127.0.0.1:" + QByteArray::number(servers.GamePort(0)) + " Kestrava Arena";
        QCOMPARE(fixture.folder.Read("Vantor.ini"), testsupport::ServerSection({stored}));
        // Adding a server shows no prompt to the user.
        QVERIFY(fixture.prompter.Texts().isEmpty());

        QTest::keyClick(&find, Qt::Key_Escape);
        QVERIFY(!find.isVisible());
    }

    // The humans among each server's players: their own column, sorted by number, and the filter
    // that hides the servers where only bots play.
    void windowTellsHumans() {
        // The first players of each server are humans and the rest bots; names are the server's
        // first letter plus an index, such as "B0".
        const auto server = [](const QByteArray& name, int humans, int bots) {
            gamesim::SimServer sim = ModServer(name);
            for (int i = 0; i < humans + bots; ++i) {
                gamesim::SimPlayer player{name.left(1) + QByteArray::number(i), "1", 40, "255",
                                          "Trooper"};
                player.isBot = i >= humans;
                sim.players << player;
            }
            return sim;
        };
        gamesim::GameServerSimulator servers;
        QVERIFY(servers.StartOnFreePorts(
            {server("Bot Pit", 2, 6), server("Lone Wolf", 1, 0), server("Bots Only", 0, 4)}));
        QList<QByteArray> listed;
        for (int i = 0; i < servers.ServerCount(); ++i) {
            listed << "127.0.0.1:" + QByteArray::number(servers.QueryPort(i));
        }
        gamesim::MasterSimulator master;
        master.SetListedServers(listed);
        QVERIFY(master.Start(0));
        testsupport::MonitorFixture fixture;
        QVERIFY(fixture.folder.Write("Vantor.ini", testsupport::ServerSection({})));
        QVERIFY(fixture.folder.Write(
            "HalcyraLauncher.ini",
            "[Launcher]\r\nMasterServers=127.0.0.1:" + QByteArray::number(master.Port()) + "\r\n"));
        monitor::TfrmMain& main = fixture.Start();
        monitor::TfrmFind find(main.Session(), &main);
        find.show();
        QTRY_COMPARE_WITH_TIMEOUT(find.findChild<QLabel*>("lblProgress")->text(),
                                  u"3 of 3 servers answered"_s, 20000);
        QTRY_VERIFY(!find.Finder().IsBusy());

        constexpr int kHumans = int(FoundColumn::Humans);
        QCOMPARE(find.List()->headerItem()->text(kHumans), u"Humans"_s);
        // The first click on the header sorts ascending by human count (0, 1, 2), and a second
        // click reverses it.
        Q_EMIT find.List()->header()->sectionClicked(kHumans);
        QCOMPARE(testsupport::ColumnTexts(find.List(), 0),
                 QStringList({"Bots Only", "Lone Wolf", "Bot Pit"}));
        QCOMPARE(testsupport::ColumnTexts(find.List(), kHumans), QStringList({"0", "1", "2"}));
        Q_EMIT find.List()->header()->sectionClicked(kHumans);
        QCOMPARE(testsupport::ColumnTexts(find.List(), 0),
                 QStringList({"Bot Pit", "Lone Wolf", "Bots Only"}));

        // Only Bots Only has no humans, so only it is hidden, and unticking brings all three back.
        find.findChild<QCheckBox*>("chkHideNoHumans")->click();
        QCOMPARE(testsupport::ColumnTexts(find.List(), 0), QStringList({"Bot Pit", "Lone Wolf"}));
        find.findChild<QCheckBox*>("chkHideNoHumans")->click();
        QCOMPARE(find.List()->topLevelItemCount(), 3);
    }

    // The game's favourites in both game ini files of the folder, merged: the answering server
    // by its own name, one that does not answer by the favourite's description, one whose name
    // does not resolve by the reason; Add stores the chosen server. The game's files stay.
    void windowFindsTheGameFavourites() {
        gamesim::GameServerSimulator servers;
        QVERIFY(servers.StartOnFreePorts({ModServer("Kestrava Arena")}));
        // Favourites separate fields with backslashes: description, host, port and a flag.
        const QByteArray arena = "127.0.0.1\\" + QByteArray::number(servers.QueryPort(0));
        testsupport::MonitorFixture fixture;
        QVERIFY(fixture.folder.Write("Vantor.ini", testsupport::ServerSection({})));
        const QByteArray gameIni =
            FavouritesSection({"My Arena\\" + arena + "\\True", "Dead One\\127.0.0.1\\10\\False"});
        const QByteArray modIni =
            FavouritesSection({"Again\\" + arena + "\\False",
                               "Nowhere\\nowhere.invalid\\7778\\False", "no server here"});
        QVERIFY(fixture.folder.Write("UnrealTournament.ini", gameIni));
        QVERIFY(fixture.folder.Write("Halcyra.ini", modIni));
        monitor::TfrmMain& main = fixture.Start();

        monitor::TfrmFind find(main.Session(), &main, monitor::MakeParallelProber(8, 1000));
        find.SetSource(monitor::SourceKind::Favourites);
        // In the model tests mod only also hides servers that never answered, so it is turned off
        // to keep the two rows that never answer.
        find.findChild<QCheckBox*>("chkModOnly")->setChecked(false);
        find.show();
        QTRY_VERIFY_WITH_TIMEOUT(!find.Finder().IsBusy(), 20000);
        // Three rows after merging, and only the simulated arena answers.
        QCOMPARE(find.findChild<QLabel*>("lblProgress")->text(), u"1 of 3 servers answered"_s);
        // "Players Found" shows at the opening size
        const QHeaderView* header = find.List()->header();
        // The last header section is the Players Found column; it must lie wholly inside the
        // viewport without scrolling.
        const int found = header->count() - 1;
        QVERIFY(header->sectionViewportPosition(found) >= 0);
        QVERIFY(header->sectionViewportPosition(found) + header->sectionSize(found) <=
                find.List()->viewport()->width());
        // opened again: the list is said to be the old one's
        find.hide();
        find.show();
        QVERIFY2(
            find.findChild<QLabel*>("lblProgress")->text().startsWith(u"These results are from "_s),
            qPrintable(find.findChild<QLabel*>("lblProgress")->text()));
        const QStringList names = testsupport::ColumnTexts(find.List(), 0);
        QCOMPARE(names.size(), 3);
        // The answering favourite shows its server's own name, not "My Arena"; the silent one
        // shows its description.
        QCOMPARE(names.mid(0, 2), QStringList({"Kestrava Arena", "Dead One"}));
        QVERIFY2(names[2].startsWith(u"nowhere.invalid not found: "_s), qPrintable(names[2]));
        const QString lines = find.findChild<QLabel*>("lblMasters")->text();
        QVERIFY2(lines.contains(u"3 favourites from "_s) &&
                     lines.contains(u"1 malformed favourite skipped"_s),
                 qPrintable(lines));

        find.List()->topLevelItem(0)->setSelected(true);
        find.findChild<QPushButton*>("btnAdd")->click();
        QCOMPARE(fixture.folder.Read("Vantor.ini"),
                 testsupport::ServerSection(
                     {"127.0.0.1:" + QByteArray::number(servers.GamePort(0)) + " Kestrava Arena"}));
        // Both game ini files are read and never rewritten.
        QCOMPARE(fixture.folder.Read("UnrealTournament.ini"), gameIni);
        QCOMPARE(fixture.folder.Read("Halcyra.ini"), modIni);
    }

    // The local network through a beacon on loopback (the window is given the targets; no test
    // broadcasts). Choosing the source in the window starts the search.
    void windowFindsTheLocalNetwork() {
        gamesim::GameServerSimulator servers;
        QVERIFY(servers.StartOnFreePorts({ModServer("LAN One"), ModServer("LAN Two")}));
        gamesim::BeaconSimulator beacon;
        beacon.AnnounceQueryPorts({servers.QueryPort(0), servers.QueryPort(1)});
        QVERIFY(beacon.Start(0));
        testsupport::MonitorFixture fixture;
        QVERIFY(fixture.folder.Write("HalcyraLauncher.ini",
                                     "[Launcher]\r\nMasterServers=127.0.0.1:1\r\n"));
        monitor::TfrmMain& main = fixture.Start();
        QList<monitor::SourceKind> made;
        // The factory passed here is called when the source is chosen, and it records each kind it
        // is asked for; its LAN source probes the beacon on loopback with a 300 ms window.
        monitor::TfrmFind find(main.Session(), &main, monitor::MakeParallelProber(8, 1000), {},
                               [&made, &beacon](monitor::SourceKind kind) {
                                   made.append(kind);
                                   monitor::LanSearchTargets targets;
                                   targets.addresses = {u"127.0.0.1"_s};
                                   targets.ports = {beacon.Port()};
                                   targets.windowMs = 300;
                                   return std::make_unique<monitor::LanSource>(targets);
                               });
        find.show();  // the masters first, as always
        QTRY_VERIFY_WITH_TIMEOUT(!find.Finder().IsBusy(), 20000);
        auto* source = find.findChild<QComboBox*>("cmbSource");
        QCOMPARE(source->currentText(), u"Master servers"_s);
        source->setCurrentIndex(source->findText(u"Local network"_s));
        // setCurrentIndex does not emit activated, which only user interaction sends, so the
        // signal is emitted by hand to start the search.
        Q_EMIT source->activated(source->currentIndex());
        QTRY_COMPARE_WITH_TIMEOUT(find.findChild<QLabel*>("lblProgress")->text(),
                                  u"2 of 2 servers answered"_s, 20000);
        // The factory was asked only for the local network source, and only once.
        QCOMPARE(made, QList<monitor::SourceKind>{monitor::SourceKind::LocalNetwork});
        QCOMPARE(testsupport::ColumnTexts(find.List(), 0), QStringList({"LAN One", "LAN Two"}));
        QVERIFY(find.findChild<QLabel*>("lblMasters")->text().startsWith(u"2 servers answered"_s));
        // One search sends the beacon exactly one query.
        QCOMPARE(beacon.QueryCount(), 1);
    }

    // The toolbar's last button opens the window; Esc closes it again. The source chosen at
    // one opening is the source of the next.
    void toolbarButtonOpensTheWindow() {
        testsupport::MonitorFixture fixture;
        QVERIFY(fixture.folder.Write("HalcyraLauncher.ini",
                                     "[Launcher]\r\nMasterServers=127.0.0.1:1\r\n"));
        monitor::TfrmMain& main = fixture.Start();
        QString opened;
        QString source;
        // WhenModal sets up the handler that runs once the window opens modally; it notes the
        // window's name and current source, then chooses another and closes with Esc.
        const auto openAndChoose = [&](int index) {
            testsupport::WhenModal([&opened, &source, index](QWidget* modal) {
                opened = modal->objectName();
                auto* box = modal->findChild<QComboBox*>("cmbSource");
                source = box->currentText();
                box->setCurrentIndex(index);
                QTest::keyClick(modal, Qt::Key_Escape);
            });
            // The guard is there so that a window that never closes fails the test after 15 s
            // instead of blocking it.
            testsupport::ModalGuard guard(15000);
            main.ToolButton("btnFind")->click();
            QVERIFY(!guard.Fired());
        };
        // Choosing index 1 at this opening makes the next opening start with "Game favourites", as
        // checked below.
        openAndChoose(1);
        QCOMPARE(opened, u"frmFind"_s);
        QCOMPARE(source, u"Master servers"_s);
        openAndChoose(0);
        QCOMPARE(source, u"Game favourites"_s);
    }
};

// QTEST_MAIN creates the application object and runs every private slot, together with its _data
// rows.
QTEST_MAIN(TestFindServers)
#include "test_find_servers.moc"
