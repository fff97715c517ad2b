// vantor-query's option reader on its own: every option lands in its field and nowhere else,
// and every usage error is told with its message, without running a query.

#include <QTest>
#include <functional>

#include "monitor/cli/query_options.h"

using namespace Qt::Literals::StringLiterals;
using monitor::cli::OptionsReading;
using monitor::cli::QueryOptions;
using Action = OptionsReading::Action;
using Change = std::function<void(QueryOptions&)>;
// Registers the std::function type with Qt's metatype system, so a Change can sit in a QTest data
// column and be read back with QFETCH.
Q_DECLARE_METATYPE(Change)

namespace {

// Puts a set string in quotes and shows an unset one as a dash, so an unset field and a field set
// to an empty string describe differently.
QString Shown(const std::optional<QString>& text) {
    return text ? u'"' + *text + u'"' : u"-"_s;
}

// Shows an unset number as a dash, so a field set to 0 (as --retry=0 sets retries) is told apart
// from one left unset.
QString Shown(const std::optional<int>& number) {
    return number ? QString::number(*number) : u"-"_s;
}

// Every field, so that a comparison names the one that differs.
QStringList Describe(const QueryOptions& o) {
    // Each sort order is the integer of its key plus a sign: "-" when descending and "+" when
    // ascending, so a flipped direction changes the line.
    QStringList orders;
    for (const monitor::SortOrder& order : o.sortOrders) {
        orders << QString::number(int(order.key)) + (order.isDescending ? u"-"_s : u"+"_s);
    }
    QStringList masters;
    for (const monitor::MasterAddress& master : o.masters) {
        masters << master.Text();
    }
    QStringList beaconPorts;
    for (const quint16 port : o.lanBeaconPorts) {
        beaconPorts << QString::number(port);
    }
    QStringList named;
    for (const monitor::ServerAddress& server : o.namedServers) {
        named << u"%1:%2%3"_s.arg(server.host).arg(server.port).arg(server.isDotted ? u"d" : u"");
    }
    // One line per field, so when QCOMPARE fails on two of these lists it points at the first line
    // that differs and names the field in its text.
    return {
        u"version %1"_s.arg(o.wantsVersion),
        u"json %1"_s.arg(o.isJson),
        u"raw "_s + Shown(o.rawDelimiter),
        u"players %1"_s.arg(o.wantsPlayers),
        u"info %1"_s.arg(o.wantsInfo),
        u"sort "_s + Shown(o.sortKeys) + u' ' + orders.join(u','),
        u"gametype "_s + Shown(o.gameTypePrefix),
        u"up %1 not-empty %2 not-full %3"_s.arg(o.isAnsweredOnly)
            .arg(o.isNotEmptyOnly)
            .arg(o.isNotFullOnly),
        u"timeout "_s + Shown(o.timeoutMs),
        u"retry "_s + Shown(o.retries),
        u"parallel "_s + Shown(o.parallel),
        u"sequential %1"_s.arg(o.isSequential),
        u"watch "_s + Shown(o.watchSeconds) + u" rounds "_s + Shown(o.watchRounds),
        u"alert-humans "_s + Shown(o.alertHumans) + u" friends "_s + o.friends.join(u','),
        u"system-folder "_s + Shown(o.systemFolder),
        u"file "_s + Shown(o.serverFile),
        u"master %1 favourites %2 lan %3"_s.arg(o.isFromMasters)
            .arg(o.isFromFavourites)
            .arg(o.isFromLan),
        u"lan-target "_s + o.lanTargets.join(u','),
        u"lan-port "_s + o.lanPorts.join(u','),
        u"lan ports "_s + beaconPorts.join(u','),
        u"arguments "_s + o.arguments.join(u','),
        u"masters "_s + masters.join(u','),
        u"named "_s + named.join(u','),
    };
}

// Puts a program name at the front, where argv would have it, so each test row lists only what
// follows the program name.
OptionsReading Read(QStringList arguments) {
    arguments.prepend(u"vantor-query"_s);
    return monitor::cli::ReadQueryOptions(arguments);
}

}  // namespace

// Reads arguments through the same entry point as the command line and checks the resulting
// options, errors, action and help text; QTest runs each private slot as a test.
class TestQueryOptions : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // QTest runs each test slot once per row that its _data slot adds, and the slot reads that
    // row's columns by name with QFETCH.
    void eachOptionSetsItsField_data();
    void eachOptionSetsItsField();
    void usageErrors_data();
    void usageErrors();
    void helpAndVersion();
    void everyOptionIsInTheHelp();
};

// Each row pairs the arguments with a Change that turns default QueryOptions into the expected
// ones, so any field the Change leaves alone must keep its default.
void TestQueryOptions::eachOptionSetsItsField_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<Change>("change");  // from the options of no argument at all
    const QString server = u"127.0.0.1:7777"_s;
    // A dotted server argument is kept verbatim in arguments and is also split into namedServers
    // with isDotted set; most rows end with one, and each of those rows applies this lambda.
    const auto named = [](QueryOptions& o) {
        o.arguments = {u"127.0.0.1:7777"_s};
        o.namedServers = {{u"127.0.0.1"_s, 7777, true}};
    };
    // With no arguments at all the reading still ends in Run, and the empty Change leaves every
    // field at its default.
    QTest::newRow("nothing: the stored list") << QStringList{} << Change([](QueryOptions&) {});
    QTest::newRow("servers as arguments")
        << QStringList{server, u"unreal://game.example:7778"_s} << Change([](QueryOptions& o) {
               o.arguments = {u"127.0.0.1:7777"_s, u"unreal://game.example:7778"_s};
               // The URL form loses its scheme and keeps host and port, and a host given by name
               // is not dotted.
               o.namedServers = {{u"127.0.0.1"_s, 7777, true}, {u"game.example"_s, 7778, false}};
           });
    QTest::newRow("--json") << QStringList{u"--json"_s, server} << Change([named](QueryOptions& o) {
        named(o);
        o.isJson = true;
    });
    // --raw takes the next argument as its delimiter, so ";" is read as the value and not as a
    // server.
    QTest::newRow("--raw and --players") << QStringList{u"--raw"_s, u";"_s, u"--players"_s, server}
                                         << Change([named](QueryOptions& o) {
                                                named(o);
                                                o.rawDelimiter = u";"_s;
                                                o.wantsPlayers = true;
                                            });
    QTest::newRow("--info") << QStringList{u"--info"_s, server} << Change([named](QueryOptions& o) {
        named(o);
        o.wantsInfo = true;
    });
    QTest::newRow("--prometheus") << QStringList{u"--prometheus"_s, server}
                                  << Change([named](QueryOptions& o) {
                                         named(o);
                                         o.isPrometheus = true;
                                     });
    // These are the highest values accepted; the usage rows show that one more is rejected.
    QTest::newRow("--timeout, --retry, --parallel at their highest")
        << QStringList{u"--timeout"_s,  u"600000"_s, u"--retry"_s, u"10"_s,
                       u"--parallel"_s, u"1000"_s,   server}
        << Change([named](QueryOptions& o) {
               named(o);
               o.timeoutMs = 600000;
               o.retries = 10;
               o.parallel = 1000;
           });
    // The "=" form works as well as a separate value, and these are the lowest values accepted.
    QTest::newRow("--timeout, --retry, --parallel at their lowest")
        << QStringList{u"--timeout=1"_s, u"--retry=0"_s, u"--parallel=1"_s, server}
        << Change([named](QueryOptions& o) {
               named(o);
               o.timeoutMs = 1;
               o.retries = 0;
               o.parallel = 1;
           });
    QTest::newRow("--sequential") << QStringList{u"--sequential"_s, server}
                                  << Change([named](QueryOptions& o) {
                                         named(o);
                                         o.isSequential = true;
                                     });
    // --system-folder needs no server, so arguments and namedServers stay empty.
    QTest::newRow("--system-folder alone")
        << QStringList{u"--system-folder"_s, u"/games/kv"_s}
        << Change([](QueryOptions& o) { o.systemFolder = u"/games/kv"_s; });
    // "-" is taken as the value of --file and not as an option, and it is stored as given.
    QTest::newRow("--file and a server")
        << QStringList{u"--file"_s, u"-"_s, server} << Change([named](QueryOptions& o) {
               named(o);
               o.serverFile = u"-"_s;
           });
    // --master on its own leaves masters empty.
    QTest::newRow("--master with the stored masters")
        << QStringList{u"--master"_s} << Change([](QueryOptions& o) { o.isFromMasters = true; });
    QTest::newRow("--master with masters as arguments")
        << QStringList{u"--master"_s, u"master.example:28900"_s, u"10.0.0.1"_s}
        << Change([](QueryOptions& o) {
               o.isFromMasters = true;
               o.arguments = {u"master.example:28900"_s, u"10.0.0.1"_s};
               // A master given without a port gets 28900, the same port as the one given
               // explicitly beside it.
               o.masters = {{u"master.example"_s, 28900}, {u"10.0.0.1"_s, 28900}};
           });
    // A repeated --gametype overwrites the earlier one, so ZRDM is lost and ZRCTF remains.
    QTest::newRow("filters, the last --gametype wins")
        << QStringList{u"--gametype"_s, u"ZRDM"_s,        u"--gametype"_s, u"ZRCTF"_s,
                       u"--up"_s,       u"--not-empty"_s, u"--not-full"_s, server}
        << Change([named](QueryOptions& o) {
               named(o);
               o.gameTypePrefix = u"ZRCTF"_s;
               o.isAnsweredOnly = o.isNotEmptyOnly = o.isNotFullOnly = true;
           });
    // sortKeys keeps the raw text while sortOrders holds it parsed: "-players" becomes Players
    // descending and "name" becomes Name ascending.
    QTest::newRow("--sort")
        << QStringList{u"--sort"_s, u"-players,name"_s, server} << Change([named](QueryOptions& o) {
               named(o);
               o.sortKeys = u"-players,name"_s;
               o.sortOrders = {{monitor::SortKey::Players, true}, {monitor::SortKey::Name, false}};
           });
    // --json and --timeout may go with --watch; the usage rows show which listing options may not.
    QTest::newRow("--watch and --rounds at their limits")
        << QStringList{u"--watch"_s, u"86400"_s,     u"--rounds"_s, u"1000000"_s,
                       u"--json"_s,  u"--timeout"_s, u"900"_s,      server}
        << Change([named](QueryOptions& o) {
               named(o);
               o.watchSeconds = 86400;
               o.watchRounds = 1000000;
               o.isJson = true;
               o.timeoutMs = 900;
           });
    // Both forms of --friend add to one list in the order given, and the patterns are kept
    // verbatim.
    QTest::newRow("--watch with alerts, --friend repeated")
        << QStringList{u"--watch=60"_s, u"--alert-humans=6"_s, u"--friend"_s,
                       u"[ZR]*"_s,      u"--friend=Z?d"_s,     server}
        << Change([named](QueryOptions& o) {
               named(o);
               o.watchSeconds = 60;
               o.alertHumans = 6;
               o.friends = {u"[ZR]*"_s, u"Z?d"_s};
           });
    QTest::newRow("--favourites") << QStringList{u"--favourites"_s, u"--system-folder=/kv"_s}
                                  << Change([](QueryOptions& o) {
                                         o.isFromFavourites = true;
                                         o.systemFolder = u"/kv"_s;
                                     });
    QTest::newRow("--lan with repeated targets")
        << QStringList{u"--lan"_s, u"--lan-target"_s, u"127.0.0.1"_s, u"--lan-target"_s,
                       u"127.0.0.2"_s}
        << Change([](QueryOptions& o) {
               o.isFromLan = true;
               o.lanTargets = {u"127.0.0.1"_s, u"127.0.0.2"_s};
           });
    // lanPorts keeps every text given, duplicates included, while lanBeaconPorts keeps each number
    // once in first-seen order: 9777, 1, 9777 gives 9777, 1.
    QTest::newRow("--lan with beacon ports, each once")
        << QStringList{u"--lan"_s, u"--lan-port"_s, u"9777"_s, u"--lan-port=1"_s,
                       u"--lan-port=9777"_s}
        << Change([](QueryOptions& o) {
               o.isFromLan = true;
               o.lanPorts = {u"9777"_s, u"1"_s, u"9777"_s};
               o.lanBeaconPorts = {9777, 1};
           });
}

// The check against an empty error list comes first, so a row that fails to read reports its
// messages before any field comparison.
void TestQueryOptions::eachOptionSetsItsField() {
    QFETCH(QStringList, arguments);
    QFETCH(Change, change);
    const OptionsReading reading = Read(arguments);
    QCOMPARE(reading.errors, QStringList());
    QCOMPARE(reading.action, Action::Run);
    QueryOptions expected;
    change(expected);
    QCOMPARE(Describe(reading.options), Describe(expected));
}

// Each row gives the errors expected, in order; where several options are at fault, all of their
// messages are expected from one reading.
void TestQueryOptions::usageErrors_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("errors");
    const QString server = u"127.0.0.1:7777"_s;
    // The message drops the leading dashes: "--bogus" is reported as 'bogus'.
    QTest::newRow("unknown option")
        << QStringList{u"--bogus"_s} << QStringList{u"Unknown option 'bogus'."_s};
    QTest::newRow("value missing")
        << QStringList{u"--timeout"_s} << QStringList{u"Missing value after '--timeout'."_s};
    QTest::newRow("flag given a value")
        << QStringList{u"--json=yes"_s} << QStringList{u"Unexpected value after '--json'."_s};
    // Each number below and above its range, and not a number; all of them told at once.
    QTest::newRow("numbers below their ranges")
        << QStringList{u"--timeout=0"_s, u"--retry=-1"_s, u"--parallel=0"_s,
                       u"--watch=0"_s,   u"--rounds=0"_s, server}
        << QStringList{u"--timeout wants milliseconds from 1 to 600000"_s,
                       u"--retry wants a number from 0 to 10"_s,
                       u"--parallel wants a number of servers from 1 to 1000"_s,
                       u"--watch wants seconds from 1 to 86400"_s,
                       u"--rounds wants a number of rounds from 1 to 1000000"_s};
    QTest::newRow("numbers above their ranges")
        << QStringList{u"--timeout=600001"_s, u"--retry=11"_s,       u"--parallel=1001"_s,
                       u"--watch=86401"_s,    u"--rounds=1000001"_s, server}
        << QStringList{u"--timeout wants milliseconds from 1 to 600000"_s,
                       u"--retry wants a number from 0 to 10"_s,
                       u"--parallel wants a number of servers from 1 to 1000"_s,
                       u"--watch wants seconds from 1 to 86400"_s,
                       u"--rounds wants a number of rounds from 1 to 1000000"_s};
    // A value that is no number gets the same message as one out of range.
    QTest::newRow("not a number") << QStringList{u"--timeout"_s, u"soon"_s, server}
                                  << QStringList{
                                         u"--timeout wants milliseconds from 1 to 600000"_s};
    QTest::newRow("parallel and sequential")
        << QStringList{u"--parallel=4"_s, u"--sequential"_s, server}
        << QStringList{u"--parallel and --sequential exclude each other"_s};
    QTest::newRow("rounds without watch")
        << QStringList{u"--rounds=2"_s, server} << QStringList{u"--rounds goes with --watch"_s};
    QTest::newRow("alerts without watch") << QStringList{u"--alert-humans=4"_s, server}
                                          << QStringList{u"--alert-humans goes with --watch"_s};
    QTest::newRow("friend without watch")
        << QStringList{u"--friend=Zed"_s, server} << QStringList{u"--friend goes with --watch"_s};
    QTest::newRow("one human is no game")
        << QStringList{u"--watch=5"_s, u"--alert-humans=1"_s, server}
        << QStringList{u"--alert-humans wants a number of humans from 2 to 32"_s};
    QTest::newRow("blank friend") << QStringList{u"--watch=5"_s, u"--friend= "_s, server}
                                  << QStringList{u"--friend needs a name"_s};
    // Each listing option is put between --watch=5 and a server; a value that belongs to the
    // option (";" or "ping" or "ZR") comes along, and the message names only the option itself.
    for (const QStringList& listing : {QStringList{u"--raw"_s, u";"_s},
                                       {u"--players"_s},
                                       {u"--info"_s},
                                       {u"--prometheus"_s},
                                       {u"--sequential"_s},
                                       {u"--sort"_s, u"ping"_s},
                                       {u"--up"_s},
                                       {u"--not-empty"_s},
                                       {u"--not-full"_s},
                                       {u"--gametype"_s, u"ZR"_s}}) {
        // The row name is taken from the option, so each row gets a name of its own.
        QTest::addRow("watch with %s", qPrintable(listing.constFirst()))
            << QStringList{u"--watch=5"_s} + listing + QStringList{server}
            << QStringList{u"--watch prints changes and takes no "_s + listing.constFirst()};
    }
    QTest::newRow("json and raw") << QStringList{u"--json"_s, u"--raw=;"_s, server}
                                  << QStringList{u"--json and --raw exclude each other"_s};
    // Any one of --json, --raw and --info with --prometheus gives the same single message.
    for (const QStringList& listing :
         {QStringList{u"--json"_s}, {u"--raw"_s, u";"_s}, {u"--info"_s}}) {
        QTest::addRow("prometheus with %s", qPrintable(listing.constFirst()))
            << QStringList{u"--prometheus"_s} + listing + QStringList{server}
            << QStringList{u"--prometheus excludes --json, --raw and --info"_s};
    }
    const QString badDelimiter =
        u"--raw wants a delimiter without letters, digits, backslashes or line breaks"_s;
    // The rejected delimiters are empty, a letter, a digit, a backslash and a line feed; ";\r"
    // shows that a carriage return counts as a line break even after an accepted character.
    for (const QString& delimiter : {u""_s, u"a"_s, u"7"_s, u"\\"_s, u"\n"_s, u";\r"_s}) {
        // The row name is the delimiter in UTF-8 hex, so control characters print as text: "\n"
        // gives "0a".
        QTest::addRow("raw delimiter %s", qPrintable(delimiter.toUtf8().toHex()))
            << QStringList{u"--raw"_s, delimiter, server} << QStringList{badDelimiter};
    }
    QTest::newRow("players without raw")
        << QStringList{u"--players"_s, server}
        << QStringList{u"--players goes with --raw (the other listings always list players)"_s};
    // "ping" is accepted, so only the unknown key "colour" is named, followed by the list of valid
    // keys.
    QTest::newRow("unknown sort key")
        << QStringList{u"--sort=ping,colour"_s, server}
        << QStringList{
               u"--sort: 'colour' is no sort key (ping, name, players, humans, map, gametype)"_s};
    QTest::newRow("lan target without lan") << QStringList{u"--lan-target=127.0.0.1"_s}
                                            << QStringList{u"--lan-target goes with --lan"_s};
    // One message covers every source clash; the four rows below each hit it through a different
    // pair.
    const QString sources =
        u"--favourites and --lan exclude each other, --master, --file and "
        u"servers"_s;
    QTest::newRow("favourites and lan")
        << QStringList{u"--favourites"_s, u"--lan"_s} << QStringList{sources};
    QTest::newRow("lan and master")
        << QStringList{u"--lan"_s, u"--master"_s} << QStringList{sources};
    QTest::newRow("favourites and file")
        << QStringList{u"--favourites"_s, u"--file=-"_s} << QStringList{sources};
    QTest::newRow("lan and a server") << QStringList{u"--lan"_s, server} << QStringList{sources};
    QTest::newRow("lan port without lan")
        << QStringList{u"--lan-port=9777"_s} << QStringList{u"--lan-port goes with --lan"_s};
    // 0 and 65536 fall outside the range, "+9777" is rejected despite its sign, and "beacon" is no
    // number; all four get the same message.
    for (const QString& port : {u"0"_s, u"65536"_s, u"+9777"_s, u"beacon"_s}) {
        QTest::addRow("lan port %s", qPrintable(port))
            << QStringList{u"--lan"_s, u"--lan-port"_s, port}
            << QStringList{u"--lan-port wants a port from 1 to 65535"_s};
    }
    // A host name is refused for --lan-target; only a dotted address is taken.
    QTest::newRow("lan target by name")
        << QStringList{u"--lan"_s, u"--lan-target=router.lan"_s}
        << QStringList{u"--lan-target: 'router.lan' is not a dotted address"_s};
    QTest::newRow("master and file") << QStringList{u"--master"_s, u"--file=list"_s}
                                     << QStringList{u"--master and --file exclude each other"_s};
    // The port part of a master must be a number.
    QTest::newRow("master not HOST:PORT")
        << QStringList{u"--master"_s, u"master.example:port"_s}
        << QStringList{u"'master.example:port' is not a master server HOST:PORT"_s};
    // The expected text is built from ParseServerAddress's own reason, so the row follows that
    // parser's wording; the reader only adds the quoted argument in front.
    QTest::newRow("server without port")
        << QStringList{u"127.0.0.1"_s}
        << QStringList{u"'127.0.0.1': "_s + monitor::ParseServerAddress(u"127.0.0.1").reason};
}

// Whenever any errors are reported, the action is Usage.
void TestQueryOptions::usageErrors() {
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, errors);
    const OptionsReading reading = Read(arguments);
    QCOMPARE(reading.errors, errors);
    QCOMPARE(reading.action, Action::Usage);
}

// --help and --version win over the other options and the errors among them.
void TestQueryOptions::helpAndVersion() {
    // Both readings hold an out-of-range --timeout and a --json/--raw clash, yet the action is
    // still Help or Version.
    const OptionsReading help = Read({u"--timeout=0"_s, u"--help"_s, u"--json"_s, u"--raw=;"_s});
    QCOMPARE(help.action, Action::Help);
    const OptionsReading version =
        Read({u"--timeout=0"_s, u"--version"_s, u"--json"_s, u"--raw=;"_s});
    QCOMPARE(version.action, Action::Version);
}

void TestQueryOptions::everyOptionIsInTheHelp() {
    // The help text comes with the reading that --help produces.
    const QString help = Read({u"--help"_s}).helpText;
    // The table row's name and valueName are UTF-16 strings; an option taking a value must show as
    // "--name <valueName>", and a flag with an empty valueName as "--name" alone.
    for (const monitor::cli::OptionRow& row : monitor::cli::QueryOptionTable()) {
        const QString name = QString::fromUtf16(row.name);
        const QString valueName = QString::fromUtf16(row.valueName);
        const QString shown =
            u"--"_s + name + (valueName.isEmpty() ? QString() : u" <"_s + valueName + u'>');
        // On failure the message is the text that is missing from the help.
        QVERIFY2(help.contains(shown), qPrintable(shown));
    }
}

// Builds a main with a QCoreApplication, as these tests use no widgets.
QTEST_GUILESS_MAIN(TestQueryOptions)
#include "test_query_options.moc"
