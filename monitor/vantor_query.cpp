// vantor-query: the monitor's query cycle without windows. Refreshes servers as the monitor's
// refresh button does (many at once, or one after another with --sequential) and prints, in the
// order given, what the monitor's row and player list would show. The options are read in
// cli/query_options, each mode and output lives in cli/.

#include <QCoreApplication>
#include <optional>

#include "monitor/cli/console.h"
#include "monitor/cli/listing_run.h"
#include "monitor/cli/query_options.h"
#include "monitor/cli/server_targets.h"
#include "monitor/cli/watch_run.h"

using namespace Qt::Literals::StringLiterals;
namespace cli = monitor::cli;

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(u"vantor-query"_s);
    QCoreApplication::setApplicationVersion(QStringLiteral(KV_VERSION));

    const cli::OptionsReading reading = cli::ReadQueryOptions(QCoreApplication::arguments());
    switch (reading.action) {
        case cli::OptionsReading::Action::Usage:
            for (const QString& error : reading.errors) {
                cli::PrintError(error);
            }
            return cli::kExitUsage;
        case cli::OptionsReading::Action::Help:
            cli::WriteOut(reading.helpText);
            return cli::kExitAllAnswered;
        case cli::OptionsReading::Action::Version:
            cli::WriteOut(u"vantor-query "_s + QCoreApplication::applicationVersion() + u'\n');
            return cli::kExitAllAnswered;
        case cli::OptionsReading::Action::Run:
            break;
    }
    const std::optional<cli::QueryTargets> targets = cli::GatherServers(reading.options);
    if (!targets) {
        return cli::kExitUsage;
    }
    return reading.options.watchSeconds ? cli::RunWatch(reading.options, *targets)
                                        : cli::RunListing(reading.options, *targets);
}
