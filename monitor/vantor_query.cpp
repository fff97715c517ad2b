// vantor-query: the monitor's query cycle without windows. Refreshes servers as the monitor's
// refresh button does (many at once, or one after another with --sequential) and prints, in the
// order given, what the monitor's row and player list would show.

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>
#include <cstdio>
#include <optional>
#include <utility>
#include <vector>

#include "monitor/query/master_client.h"
#include "monitor/query/parallel_query.h"
#include "monitor/query/query_cycle.h"
#include "monitor/query/server_info.h"
#include "monitor/query/server_text.h"
#include "monitor/settings/master_setting.h"
#include "monitor/settings/monitor_settings.h"
#include "monitor/settings/server_list.h"
#include "platform/clock.h"
#include "platform/conversions.h"
#include "platform/program_folder.h"
#include "platform/udp_endpoint.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kExitAllAnswered = 0;
constexpr int kExitSomeSilent = 1;
constexpr int kExitUsage = 2;
constexpr int kMaxTargets = 1000;
constexpr int kMaxTimeoutMs = 600000;
constexpr int kMaxParallel = 1000;
using monitor::kGiveUpTimeouts;
// The query runs on this entry of a private table, so any number of servers can be queried.
constexpr int kWorkIndex = 0;

struct Outcome {
    monitor::ServerEntry entry;  // as the monitor's row and player list would show it
    bool isAnswered = false;     // the status reply arrived
    bool arePlayersComplete = false;
    QList<monitor::InfoRow> info;
};

void PrintError(const QString& text) {
    std::fprintf(stderr, "vantor-query: %s\n", text.toLocal8Bit().constData());
}

// A server's text, read by the monitor's one rule; JSON holds it with every character.
QString AsText(const QByteArray& text) {
    return monitor::DecodeServerText(text);
}

// Control characters would reach the terminal as commands, so the text listing writes them as
// \xNN.
QString Printable(const QByteArray& text) {
    QString shown;
    shown.reserve(text.size());
    for (const QChar c : AsText(text)) {
        const char16_t code = c.unicode();
        if (code < 32 || (code >= 127 && code < 160)) {
            shown += u"\\x"_s + QString::number(code, 16).rightJustified(2, u'0');
        } else {
            shown += c;
        }
    }
    return shown;
}

// Runs the query cycle for one server at a time and waits, bounded, for its end.
class HeadlessMonitor final : public monitor::QueryOwner {
public:
    explicit HeadlessMonitor(int timeoutOverrideMs)
        : m_endpoint(platform::MakeUdpEndpoint()),
          m_timer(platform::MakeQtTimer()),
          m_cycle(m_table, *m_endpoint, *m_timer, m_clock, *this),
          m_timeoutMs(timeoutOverrideMs > 0 ? timeoutOverrideMs : monitor::kQueryTimeoutMs) {
        m_timer->SetHandler([this] { m_cycle.TimerFired(); });
        m_cycle.SetTimeoutOverrideMs(timeoutOverrideMs);
        // A reply of several datagrams is read whole, whatever order its parts arrive in.
        m_cycle.SetWaitsForWholePlayerList(true);
        m_giveUp.setSingleShot(true);
        QObject::connect(&m_giveUp, &QTimer::timeout, [this] {
            m_isGivenUp = true;
            Finish();
        });
    }

    Outcome Query(const monitor::ServerEntry& server, bool wantsInfo) {
        Outcome outcome;
        m_table.entries[kWorkIndex] = server;
        m_table.count = 1;

        m_phase = Phase::Refresh;
        m_hasStatus = false;
        m_hasPlayers = false;
        Run([this] { return m_cycle.StartFullRefresh(kWorkIndex); });
        outcome.entry = m_table.entries[kWorkIndex];
        outcome.isAnswered = m_hasStatus;
        outcome.arePlayersComplete = m_hasPlayers && !m_isGivenUp;
        if (!outcome.arePlayersComplete) {
            outcome.entry.slots = monitor::PlayerSlots{};
        }

        if (wantsInfo) {
            m_phase = Phase::Information;
            Run([this] { return m_cycle.StartInformation(kWorkIndex); });
            m_cycle.ClearInfoCapture();
            outcome.info = monitor::ServerInfoRows(m_cycle.CapturedReply(), outcome.entry.address,
                                                   outcome.entry.ping);
        }
        return outcome;
    }

    // QueryOwner
    void ShowEntryRow(int) override {
        if (m_phase == Phase::Refresh) {
            m_hasStatus = true;
        }
    }
    void ShowPlayers(int) override { m_hasPlayers = true; }
    void ScanNext() override {}
    void SetStatusText(const QString&) override {}
    // The query ended, completed or not: the next phase or server may come.
    void QueryEnded(int, monitor::QueryEnd) override { Finish(); }
    void ShowConversionError(const QString& message) override {
        PrintError(message);
        Finish();
    }

private:
    enum class Phase { Idle, Refresh, Information };

    template <typename Start>
    void Run(Start start) {
        m_isDone = false;
        m_isGivenUp = false;
        m_giveUp.start(kGiveUpTimeouts * m_timeoutMs);
        if (!start()) {
            Finish();
        }
        if (!m_isDone) {
            m_loop.exec();
        }
        m_giveUp.stop();
        m_cycle.Abandon();
        m_timer->SetEnabled(false);
        m_phase = Phase::Idle;
    }

    void Finish() {
        m_isDone = true;
        m_loop.quit();
    }

    monitor::ServerTable m_table;
    std::unique_ptr<platform::UdpEndpoint> m_endpoint;
    std::unique_ptr<platform::Timer> m_timer;
    platform::SystemClock m_clock;
    monitor::QueryCycle m_cycle;
    int m_timeoutMs;
    QTimer m_giveUp;
    QEventLoop m_loop;
    Phase m_phase = Phase::Idle;
    bool m_isDone = false;
    bool m_isGivenUp = false;
    bool m_hasStatus = false;
    bool m_hasPlayers = false;
};

QJsonObject ToJson(const Outcome& outcome, bool wantsInfo) {
    const monitor::ServerEntry& entry = outcome.entry;
    QJsonObject object{
        {u"address"_s, AsText(entry.address)},   {u"port"_s, AsText(entry.port)},
        {u"name"_s, AsText(entry.name)},         {u"ping"_s, AsText(entry.ping)},
        {u"players"_s, AsText(entry.players)},   {u"map"_s, AsText(entry.map)},
        {u"gametype"_s, AsText(entry.gameType)}, {u"password"_s, AsText(entry.password)},
        {u"answered"_s, outcome.isAnswered},     {u"playersComplete"_s, outcome.arePlayersComplete},
    };
    QJsonArray players;
    for (const monitor::PlayerRecord& slot : entry.slots) {
        if (slot.IsEmpty()) {
            break;
        }
        players.append(QJsonObject{{u"name"_s, AsText(slot.name)},
                                   {u"frags"_s, AsText(slot.frags)},
                                   {u"ping"_s, AsText(slot.ping)},
                                   {u"team"_s, AsText(slot.team)},
                                   {u"mesh"_s, AsText(slot.mesh)}});
    }
    object.insert(u"playerList"_s, players);
    if (wantsInfo) {
        QJsonObject info;
        for (const monitor::InfoRow& row : outcome.info) {
            info.insert(row.label, AsText(row.value));
        }
        object.insert(u"info"_s, info);
    }
    return object;
}

QString ToText(const Outcome& outcome, bool wantsInfo) {
    const monitor::ServerEntry& entry = outcome.entry;
    QString text;
    text += u"Server "_s + Printable(entry.address) + u':' + Printable(entry.port) + u'\n';
    text += u"  Name:      "_s + Printable(entry.name) + u'\n';
    text += u"  Ping:      "_s + Printable(entry.ping) + u'\n';
    text += u"  Players:   "_s + Printable(entry.players) + u'\n';
    text += u"  Map:       "_s + Printable(entry.map) + u'\n';
    text += u"  Game type: "_s + Printable(entry.gameType) + u'\n';
    text += u"  Address:   "_s + Printable(entry.address) + u'\n';
    text += u"  Port:      "_s + Printable(entry.port) + u'\n';
    text += u"  Password:  "_s + Printable(entry.password) + u'\n';
    text += u"  Answered:  "_s + (outcome.isAnswered ? u"yes"_s : u"no"_s) + u'\n';
    if (outcome.isAnswered && !outcome.arePlayersComplete) {
        text += u"  Player list incomplete: the players reply never arrived whole\n"_s;
    }
    text += u"  Player list (name, frags, ping, team, mesh):\n"_s;
    for (const monitor::PlayerRecord& slot : entry.slots) {
        if (slot.IsEmpty()) {
            break;
        }
        text += u"    "_s + Printable(slot.name) + u'\t' + Printable(slot.frags) + u'\t' +
                Printable(slot.ping) + u'\t' + Printable(slot.team) + u'\t' + Printable(slot.mesh) +
                u'\n';
    }
    if (wantsInfo) {
        text += u"  Server information:\n"_s;
        for (const monitor::InfoRow& row : outcome.info) {
            text += u"    "_s + row.label + u": "_s + Printable(row.value) + u'\n';
        }
    }
    return text;
}

void WriteOut(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
}

// Prints each server's listing in the order of the input as soon as every server before it is
// printed; only listings that arrive ahead of their turn are held.
class OrderedPrinter {
public:
    // A game type prefix leaves out every server whose game type does not start with it.
    OrderedPrinter(qsizetype count, bool wantsJson, bool wantsInfo, QByteArray gameTypePrefix = {})
        : m_held(size_t(count)),
          m_wantsJson(wantsJson),
          m_wantsInfo(wantsInfo),
          m_gameTypePrefix(std::move(gameTypePrefix)) {
        if (m_wantsJson) {
            WriteOut(u"["_s);
        }
    }

    void Put(qsizetype position, const Outcome& outcome) {
        m_isEveryServerAnswering = m_isEveryServerAnswering && outcome.isAnswered;
        const bool isShown = outcome.entry.gameType.startsWith(m_gameTypePrefix);
        m_held[size_t(position)] = isShown ? Listing(outcome) : QString();
        while (m_next < m_held.size() && m_held[m_next]) {
            QString text = *std::exchange(m_held[m_next], std::nullopt);
            ++m_next;
            if (text.isEmpty()) {
                continue;
            }
            if (m_wantsJson) {
                text.prepend(m_printed == 0 ? u"\n"_s : u",\n"_s);
            }
            WriteOut(text);
            ++m_printed;
        }
    }

    void End() {
        if (m_wantsJson) {
            WriteOut(u"\n]\n"_s);
        }
    }

    bool IsEveryServerAnswering() const { return m_isEveryServerAnswering; }

private:
    QString Listing(const Outcome& outcome) const {
        if (!m_wantsJson) {
            return ToText(outcome, m_wantsInfo);
        }
        // The object indented as an element of the array, without its last line end.
        const QString object =
            QString::fromUtf8(QJsonDocument(ToJson(outcome, m_wantsInfo)).toJson()).trimmed();
        QString indented;
        for (const QString& line : object.split(u'\n')) {
            indented += (indented.isEmpty() ? u"    "_s : u"\n    "_s) + line;
        }
        return indented;
    }

    std::vector<std::optional<QString>> m_held;
    size_t m_next = 0;
    size_t m_printed = 0;
    bool m_wantsJson;
    bool m_wantsInfo;
    QByteArray m_gameTypePrefix;
    bool m_isEveryServerAnswering = true;
};

Outcome FromResult(const monitor::ServerResult& result, bool wantsInfo) {
    Outcome outcome;
    outcome.entry = result.entry;
    outcome.isAnswered = result.isAnswered;
    outcome.arePlayersComplete = result.arePlayersComplete;
    if (!outcome.arePlayersComplete) {
        outcome.entry.slots = monitor::PlayerSlots{};
    }
    if (wantsInfo) {
        outcome.info = monitor::ServerInfoRows(result.capturedReply, outcome.entry.address,
                                               outcome.entry.ping);
    }
    return outcome;
}

// ADDRESS:PORT as the server list stores a server: the address up to the first ':'.
std::optional<monitor::ServerEntry> ParseTarget(const QString& target, QString* reason) {
    const qsizetype colon = target.indexOf(u':');
    if (colon <= 0 || colon == target.size() - 1) {
        *reason = u"'%1' is not ADDRESS:PORT"_s.arg(target);
        return std::nullopt;
    }
    monitor::ServerEntry entry;
    entry.address = target.first(colon).toLatin1().left(monitor::kEntryAddressWidth);
    entry.port = target.sliced(colon + 1).toLatin1().left(monitor::kEntryPortWidth);
    if (!platform::StrToInt(QByteArrayView(entry.port))) {
        *reason = platform::NotAnIntegerMessage(target.sliced(colon + 1));
        return std::nullopt;
    }
    return entry;
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(u"vantor-query"_s);

    QCommandLineParser parser;
    parser.setApplicationDescription(
        u"Queries game servers as the Vantor monitor does and prints its row and player list."_s);
    parser.addHelpOption();
    const QCommandLineOption jsonOption(u"json"_s, u"Print one JSON array."_s);
    const QCommandLineOption infoOption(u"info"_s, u"Also run the server information query."_s);
    const QCommandLineOption timeoutOption(
        u"timeout"_s, u"Wait this long for each reply (default 5000 ms)."_s, u"MS"_s);
    const QCommandLineOption folderOption(
        u"system-folder"_s, u"Folder holding Vantor.ini (default: the program's folder)."_s,
        u"DIR"_s);
    const QCommandLineOption parallelOption(
        u"parallel"_s, u"Query at most N servers at once (default 64)."_s, u"N"_s);
    const QCommandLineOption sequentialOption(
        u"sequential"_s, u"Query one server after another, as the monitor's scan does."_s);
    const QCommandLineOption masterOption(
        u"master"_s,
        u"Query the servers the master servers list; the arguments are then masters as "
        u"HOST:PORT (default: MasterServers of HalcyraLauncher.ini, else the community's)."_s);
    const QCommandLineOption gameTypeOption(
        u"gametype"_s, u"List only servers whose game type starts with PREFIX."_s, u"PREFIX"_s);
    parser.addOptions({jsonOption, infoOption, timeoutOption, folderOption, parallelOption,
                       sequentialOption, masterOption, gameTypeOption});
    parser.addPositionalArgument(u"ADDRESS:PORT"_s,
                                 u"Servers to query; without any, the list of Vantor.ini."_s,
                                 u"[ADDRESS:PORT ...]"_s);
    if (!parser.parse(QCoreApplication::arguments())) {
        PrintError(parser.errorText());
        return kExitUsage;
    }
    if (parser.isSet(u"help"_s)) {
        WriteOut(parser.helpText());
        return kExitAllAnswered;
    }

    int timeoutOverrideMs = 0;
    if (parser.isSet(timeoutOption)) {
        const std::optional<int> value = platform::StrToInt(parser.value(timeoutOption));
        if (!value || *value < 1 || *value > kMaxTimeoutMs) {
            PrintError(u"--timeout wants milliseconds from 1 to 600000"_s);
            return kExitUsage;
        }
        timeoutOverrideMs = *value;
    }

    int parallel = monitor::kDefaultParallelQueries;
    if (parser.isSet(parallelOption)) {
        const std::optional<int> value = platform::StrToInt(parser.value(parallelOption));
        if (!value || *value < 1 || *value > kMaxParallel) {
            PrintError(u"--parallel wants a number of servers from 1 to 1000"_s);
            return kExitUsage;
        }
        parallel = *value;
    }
    if (parser.isSet(parallelOption) && parser.isSet(sequentialOption)) {
        PrintError(u"--parallel and --sequential exclude each other"_s);
        return kExitUsage;
    }

    QList<monitor::ServerEntry> servers;
    const QStringList targets = parser.positionalArguments();
    if (parser.isSet(masterOption)) {
        QList<monitor::MasterAddress> masters;
        if (targets.isEmpty()) {
            masters =
                monitor::LoadMasterSetting(platform::ProgramFolder(parser.value(folderOption)))
                    .masters;
        }
        for (const QString& target : targets) {
            const std::optional<monitor::MasterAddress> master =
                monitor::ParseMasterAddress(target);
            if (!master) {
                PrintError(u"'%1' is not a master server HOST:PORT"_s.arg(target));
                return kExitUsage;
            }
            masters.append(*master);
        }
        const monitor::MasterSearchResult found = monitor::SearchMasters(masters);
        for (const monitor::MasterOutcome& outcome : found.outcomes) {
            PrintError(outcome.Line());
        }
        for (const monitor::ListedServer& listed : found.servers) {
            monitor::ServerEntry entry;
            entry.address = listed.address;
            entry.port = QByteArray::number(listed.gamePort);
            servers.append(entry);
        }
    } else if (targets.size() > kMaxTargets) {
        PrintError(u"at most 1000 servers at a time"_s);
        return kExitUsage;
    }
    for (const QString& target : parser.isSet(masterOption) ? QStringList() : targets) {
        QString reason;
        std::optional<monitor::ServerEntry> entry = ParseTarget(target, &reason);
        if (!entry) {
            PrintError(reason);
            return kExitUsage;
        }
        servers.append(*entry);
    }
    QString storedListFolder;  // where the servers were read from, when from Vantor.ini
    if (targets.isEmpty() && !parser.isSet(masterOption)) {
        const QString folder = platform::ProgramFolder(parser.value(folderOption));
        storedListFolder = folder;
        monitor::ServerTable table;
        if (!monitor::LoadServerList(folder, table)) {
            PrintError(u"no Vantor.ini in "_s + folder);
            return kExitUsage;
        }
        for (int i = 0; i < table.count; ++i) {
            servers.append(table.entries[size_t(i)]);
        }
    }

    const bool wantsJson = parser.isSet(jsonOption);
    const bool wantsInfo = parser.isSet(infoOption);
    OrderedPrinter printer(servers.size(), wantsJson, wantsInfo,
                           parser.value(gameTypeOption).toLatin1());
    // The monitor queries only servers it considers valid; the others stay as listed.
    QList<qsizetype> queried;
    for (qsizetype i = 0; i < servers.size(); ++i) {
        const monitor::ServerEntry& server = servers[i];
        const monitor::Validity validity = monitor::ServerIsValid(server);
        if (validity == monitor::Validity::Valid) {
            queried.append(i);
            continue;
        }
        if (validity == monitor::Validity::PortNotNumber) {
            PrintError(storedListFolder.isEmpty()
                           ? platform::NotAnIntegerMessage(AsText(server.port))
                           : monitor::StoredPortMessage(storedListFolder, int(i), server.port));
        } else {
            PrintError(u"skipped %1:%2: not a dotted address with a port from 1000 to 9999"_s.arg(
                Printable(server.address), Printable(server.port)));
        }
        Outcome outcome;
        outcome.entry = server;
        if (wantsInfo) {
            outcome.info = monitor::ServerInfoRows({}, server.address, server.ping);
        }
        printer.Put(i, outcome);
    }

    if (parser.isSet(sequentialOption)) {
        HeadlessMonitor monitor(timeoutOverrideMs);
        for (const qsizetype position : queried) {
            printer.Put(position, monitor.Query(servers[position], wantsInfo));
        }
    } else if (!queried.isEmpty()) {
        monitor::ParallelQuery query(monitor::RealQueryServices(), parallel);
        query.SetTimeoutMs(timeoutOverrideMs);
        query.SetWantsInformation(wantsInfo);
        query.SetWaitsForWholePlayerList(true);
        query.SetResultHandler([&](const monitor::ServerResult& result) {
            printer.Put(queried[result.index], FromResult(result, wantsInfo));
        });
        QEventLoop loop;
        query.SetFinishedHandler([&loop] { loop.quit(); });
        for (const qsizetype position : queried) {
            query.Add(servers[position]);
        }
        loop.exec();
    }
    printer.End();
    return printer.IsEveryServerAnswering() ? kExitAllAnswered : kExitSomeSilent;
}
