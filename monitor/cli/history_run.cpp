/*
 * Runs vantor-query's history modes against the history store at its default path. It either
 * forgets the whole history, lists recent joins, or lists each server's samples and hourly
 * summaries, and every listing is an indented JSON array on standard output. An opening notice is
 * printed even when opening succeeds. A failed open exits with 1 only when the store did not open
 * at all.
 */
#include "monitor/cli/history_run.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "monitor/cli/console.h"
#include "monitor/cli/listing.h"

using namespace Qt::Literals::StringLiterals;

namespace monitor::cli {

namespace {

// The time is written in UTC, so 0 gives "1970-01-01T00:00:00Z".
QString IsoTime(qint64 timeS) {
    return QDateTime::fromSecsSinceEpoch(timeS, Qt::UTC).toString(Qt::ISODate);
}

QJsonObject ServerJson(const HistoryServer& server) {
    return {{u"address"_s, AsText(server.address)},
            {u"port"_s, AsText(server.port)},
            {u"name"_s, AsText(server.name)}};
}

// A negative value means there is no value, and it becomes JSON null. For example, -1 gives null
// and 2.5 stays 2.5.
QJsonValue OrNull(double value) {
    return value < 0 ? QJsonValue() : QJsonValue(value);
}

}  // namespace

QByteArray HistoryJson(const HistoryStore& store, const QList<HistoryServer>& servers, qint64 nowS,
                       qint64 sinceS) {
    QJsonArray all;
    // With no servers named, every server in the store is listed.
    for (const HistoryServer& wanted : servers.isEmpty() ? store.Servers() : servers) {
        const std::optional<HistoryServer> found = store.FindServer(wanted.address, wanted.port);
        // A named server that the store does not know is still listed with its given address and
        // port and an empty name. Its lastAnswered is null and its samples and hours are empty.
        const HistoryServer server = found.value_or(wanted);
        QJsonObject object = ServerJson(server);
        const std::optional<qint64> last = found ? store.LastAnswered(server) : std::nullopt;
        object.insert(u"lastAnswered"_s, last ? QJsonValue(IsoTime(*last)) : QJsonValue());
        QJsonArray samples;
        if (found) {
            // The window starts sinceS before now. With now at 100000 and since at 3600, samples
            // from 96400 on are listed.
            for (const HistorySample& sample : store.Samples(server, nowS - sinceS)) {
                QJsonObject item{{u"time"_s, IsoTime(sample.timeS)},
                                 {u"answered"_s, sample.isAnswered}};
                // Counts and the map appear only for answered samples. Ping appears on every
                // sample and is null when negative.
                if (sample.isAnswered) {
                    item.insert(u"players"_s, sample.players);
                    item.insert(u"humans"_s, sample.humans);
                    item.insert(u"bots"_s, sample.bots);
                    item.insert(u"maximum"_s, sample.maximum);
                    item.insert(u"map"_s, AsText(sample.map));
                }
                item.insert(u"ping"_s,
                            sample.pingMs < 0 ? QJsonValue() : QJsonValue(sample.pingMs));
                samples.append(item);
            }
        }
        object.insert(u"samples"_s, samples);
        QJsonArray hours;
        if (found) {
            for (const HistoryHour& hour : store.HoursWithRecent(server, nowS - sinceS)) {
                hours.append(QJsonObject{
                    {u"hour"_s, IsoTime(hour.hourS)},
                    {u"samples"_s, hour.samples},
                    {u"up"_s, hour.UpShare()},
                    {u"humansMin"_s, OrNull(hour.humansMin)},
                    {u"humansMean"_s, OrNull(hour.humansMean)},
                    {u"humansMax"_s, OrNull(hour.humansMax)},
                    {u"playersMean"_s, OrNull(hour.playersMean)},
                });
            }
        }
        object.insert(u"hours"_s, hours);
        all.append(object);
    }
    return QJsonDocument(all).toJson(QJsonDocument::Indented);
}

QByteArray RecentJson(const HistoryStore& store) {
    QJsonArray all;
    for (const RecentJoin& join : store.RecentJoins()) {
        QJsonObject object = ServerJson(join.server);
        object.insert(u"lastJoined"_s, IsoTime(join.lastJoinS));
        object.insert(u"joins"_s, join.joins);
        all.append(object);
    }
    return QJsonDocument(all).toJson(QJsonDocument::Indented);
}

int RunHistory(const QueryOptions& options) {
    platform::WallClock clock;
    HistoryStore store(clock);
    QString notice;
    const platform::Result opened = store.Open(DefaultHistoryPath(), &notice);
    if (!notice.isEmpty()) {
        PrintError(notice);
    }
    // The store can still be open when Open reports failure, and the run carries on in that case.
    if (!opened && !store.IsOpen()) {
        PrintError(opened.Message());
        return 1;
    }
    // Forgetting takes precedence over the recent and history listings, and it writes nothing to
    // standard output.
    if (options.isForgetHistory) {
        if (platform::Result forgotten = store.Forget(); !forgotten) {
            PrintError(forgotten.Message());
            return 1;
        }
        return 0;
    }
    if (options.isRecent) {
        WriteOut(RecentJson(store));
        return 0;
    }
    QList<HistoryServer> servers;
    for (const ServerAddress& address : options.namedServers) {
        // The host is converted to Latin-1 bytes and the port to decimal text, so port 7778
        // becomes "7778", and the name is left empty.
        servers.append({address.host.toLatin1(), QByteArray::number(address.port), {}});
    }
    // Integer division turns milliseconds into whole seconds, dropping any remainder.
    WriteOut(HistoryJson(store, servers, clock.NowMs() / 1000, options.sinceS));
    return 0;
}

}  // namespace monitor::cli
