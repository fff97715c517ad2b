#pragma once
// The game's parameter text and the confirmation box text of a join, built from the chosen
// server and the player's identity; no widgets, no files.

#include <QByteArray>
#include <QString>

#include "monitor/query/records.h"
#include "monitor/settings/identity.h"

namespace monitor {

struct JoinCommand {
    QString parameters;        // the text before the mod's " ini=Halcyra.ini" word
    QString confirmationText;  // the lines of the " Joining Server as:" box, password masked
    bool modServer = false;    // the game type starts with "ZR" (any case)

    // The parameter text handed to the game: with " ini=Halcyra.ini" for a mod server.
    QString FullParameters() const;
};

// The game type of a mod server begins with "ZR", in any letter case.
bool IsModGameType(const QByteArray& gameType);

// target is "address:port". The user file word is taken from identity as it is: the caller
// settles the user file choice first.
JoinCommand ComposeJoin(const QByteArray& target, const QByteArray& gameType,
                        const PlayerIdentity& identity, bool spectate);

}  // namespace monitor
