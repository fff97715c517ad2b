// libFuzzer target for the query cycle: an arbitrary sequence of starts, datagrams (from the
// server asked and from elsewhere), unreadable reads, timer firings and endpoint errors,
// through the scripted endpoint and a manual clock and timer. The cycle may answer anything
// with anything but must not crash, must stay within its table and must stop by itself.
//
// Input: a stream of operations, each one byte (op % 8) followed by its operands.
// Without libFuzzer the entry function replays the seed corpus in the tests (fuzz.* entries).

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "fakes/manual_clock.h"
#include "fakes/manual_timer.h"
#include "fakes/scripted_endpoint.h"
#include "monitor/query/query_cycle.h"
#include "platform/fuzz/fuzz_require.h"

namespace {

constexpr int kMaxOperations = 256;
constexpr qsizetype kMaxDatagram = 2000;

using fuzz::Require;

// The owner's side is not under test here: what the cycle asks of it is let go.
class SilentOwner final : public monitor::QueryOwner {
public:
    void ShowEntryRow(int) override {}
    void ShowPlayers(int) override {}
    void ScanNext() override {}
    void SetStatusText(const QString&) override {}
    void ShowConversionError(const QString&) override {}
};

class Input {
public:
    explicit Input(QByteArrayView data) : m_rest(data) {}
    bool AtEnd() const { return m_rest.isEmpty(); }
    quint8 Byte() {
        if (m_rest.isEmpty()) {
            return 0;
        }
        const auto value = static_cast<quint8>(m_rest[0]);
        m_rest = m_rest.sliced(1);
        return value;
    }
    QByteArray Bytes(qsizetype count) {
        const QByteArrayView taken = m_rest.first(std::min(count, m_rest.size()));
        m_rest = m_rest.sliced(taken.size());
        return taken.toByteArray();
    }

private:
    QByteArrayView m_rest;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    monitor::ServerTable table;
    for (int i = 0; i < 4; ++i) {
        table.entries[size_t(i)].address = "127.0.0.1";
        table.entries[size_t(i)].port = QByteArray::number(7777 + 10 * i);
        table.entries[size_t(i)].name = "Unknown";
    }
    table.entries[4].address = "127.0.0.1";
    table.entries[4].port = "77x7";  // a port that is not a number
    table.count = 5;
    testsupport::ScriptedEndpoint endpoint;
    testsupport::ManualTimer timer;
    testsupport::ManualClock clock;
    SilentOwner owner;
    monitor::QueryCycle cycle(table, endpoint, timer, clock, owner);
    timer.SetHandler([&cycle] { cycle.TimerFired(); });

    Input input(QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)));
    for (int step = 0; step < kMaxOperations && !input.AtEnd(); ++step) {
        const quint8 op = input.Byte();
        switch (op % 8) {
            case 0:
                cycle.StartFullRefresh(input.Byte() % 6);  // 5 lies outside the filled rows
                break;
            case 1:
                cycle.StartPing(input.Byte() % 6);
                break;
            case 2:
                cycle.StartInformation(input.Byte() % 6);
                break;
            case 3:
            case 4: {
                const int high = input.Byte();
                const qsizetype length = (high << 8 | input.Byte()) % (kMaxDatagram + 1);
                const QString source =
                    op % 8 == 3 ? endpoint.LastAddress() : QStringLiteral("127.0.0.2");
                endpoint.Deliver(input.Bytes(length), source);
                break;
            }
            case 5:
                clock.AdvanceMs(input.Byte() * 40);
                timer.Fire();
                break;
            case 6:
                endpoint.DeliverUnreadable();
                break;
            case 7:
                if (input.Byte() % 2 == 0) {
                    endpoint.FireError();
                } else {
                    cycle.Abandon();
                }
                break;
        }
        Require(table.count == 5);
        Require(cycle.State().currentIndex >= 0 && cycle.State().currentIndex < 20);
        Require(cycle.State().replyArea.size() <= kMaxDatagram);
    }
    // Left alone, every pending query ends through its time-outs.
    for (int firing = 0; firing < 16 && timer.IsEnabled(); ++firing) {
        clock.AdvanceMs(monitor::kQueryTimeoutMs);
        timer.Fire();
    }
    return 0;
}
