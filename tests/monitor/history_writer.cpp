// A second writer for the history tests: writes ROUNDS rounds of SERVERS samples into the
// database at PATH as fast as it can, then exits 0, or 1 with the reason when a round failed.
// Usage: history_writer PATH ROUNDS SERVERS TAG

#include <QCoreApplication>
#include <QTextStream>

#include "monitor/history/history_store.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 5) {
        return 2;
    }
    platform::WallClock clock;
    monitor::HistoryStore store(clock);
    QTextStream err(stderr);
    if (platform::Result opened = store.Open(args[1]); !opened) {
        err << opened.Message() << '\n';
        return 1;
    }
    const int rounds = args[2].toInt();
    const int servers = args[3].toInt();
    for (int round = 0; round < rounds; ++round) {
        QList<monitor::HistoryObservation> observations;
        for (int server = 0; server < servers; ++server) {
            monitor::HistoryObservation observation;
            observation.server = {"127.0.0.1", QByteArray::number(7000 + server), args[4].toUtf8()};
            observation.sample.isAnswered = true;
            observation.sample.players = round % 16;
            observations.append(observation);
        }
        if (platform::Result added = store.AddRound(observations); !added) {
            err << added.Message() << '\n';
            return 1;
        }
    }
    // A round still waiting for the other writer is written before the end.
    while (store.PendingRounds() > 0) {
        if (platform::Result added = store.AddRound({}); !added) {
            err << added.Message() << '\n';
            return 1;
        }
    }
    return 0;
}
