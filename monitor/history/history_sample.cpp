#include "monitor/history/history_sample.h"

#include "monitor/history/history_round.h"
#include "monitor/query/server_sort.h"

namespace monitor {

namespace {

// Humans and bots of an answered server. The records do not tell bots apart yet, so every
// player counts as a human; this is the one place that changes when they do.
void CountHumansAndBots(const ServerEntry& entry, int players, HistorySample& sample) {
    Q_UNUSED(entry);
    sample.humans = players;
    sample.bots = 0;
}

}  // namespace

HistoryObservation ObservationOf(const ServerEntry& entry, bool isAnswered, bool arePlayersKnown) {
    HistoryObservation observation;
    observation.server = {entry.address, entry.port, isAnswered ? entry.name : QByteArray()};
    HistorySample& sample = observation.sample;
    sample.isAnswered = isAnswered;
    bool isPingNumber = false;
    const int ping = entry.ping.trimmed().toInt(&isPingNumber);
    sample.pingMs = isPingNumber && ping >= 0 && ping < 9999 ? ping : -1;
    if (!isAnswered) {
        return observation;
    }
    sample.players = std::max(0, PlayerCount(entry).value_or(0));
    sample.maximum = std::max(0, MaxPlayerCount(entry).value_or(0));
    sample.map = entry.map;
    CountHumansAndBots(entry, sample.players, sample);
    if (arePlayersKnown) {
        for (const PlayerRecord& player : entry.slots) {
            if (!player.name.isEmpty()) {
                observation.playerNames.append(player.name);
            }
        }
    }
    return observation;
}

QList<HistoryObservation> ObservationsOf(const std::vector<ServerResult>& round) {
    QList<HistoryObservation> observations;
    observations.reserve(qsizetype(round.size()));
    for (const ServerResult& result : round) {
        observations.append(
            ObservationOf(result.entry, result.isAnswered, result.arePlayersComplete));
    }
    return observations;
}

}  // namespace monitor
