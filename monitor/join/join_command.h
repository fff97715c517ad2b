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

// A server a join may start the game for: a dotted address of four numbers 0 ... 255 and a port
// of 1 ... 65535, decimal digits only. Anything else in a stored line (a hand-edited
// "1.2.3.4 ini=Evil.ini") would become words of its own on the game's command line.
bool IsJoinTarget(QByteArrayView address, QByteArrayView port);

// The message for a stored server line that is no join target, showing the line whole (a line
// far longer than any the monitor writes is cut, and says so); key is its "ServerNN".
QString NotAJoinTargetMessage(QByteArrayView key, QByteArrayView storedLine);

// target is "address:port" (checked with IsJoinTarget). Nickname, password and skin options
// each stay within the one URL word (kestrava::OneWord). With namesUserFile the user file is named
// as identity holds it (" UserIni=" + its name + ".ini"): the caller settles the user file choice
// first, and a choice of the mod's file that fell back to the standard one names "User.ini".
JoinCommand ComposeJoin(const QByteArray& target, const QByteArray& gameType,
                        const PlayerIdentity& identity, bool spectate, bool namesUserFile);

}  // namespace monitor
