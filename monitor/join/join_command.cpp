#include "monitor/join/join_command.h"

#include <QList>
#include <algorithm>
#include <optional>

#include "kestrava/game_parameters.h"
#include "platform/port_number.h"

using namespace Qt::Literals::StringLiterals;

namespace monitor {

namespace {

QString Text(const QByteArray& bytes) {
    return QString::fromLatin1(bytes);
}

}  // namespace

QString JoinCommand::FullParameters() const {
    if (!modServer) {
        return parameters;
    }
    return kestrava::GameParameters(parameters).Word(u"ini=Halcyra.ini").Text();
}

namespace {}  // namespace

bool IsJoinTarget(QByteArrayView address, QByteArrayView port) {
    if (!platform::ParsePort(port)) {
        return false;
    }
    const QList<QByteArray> parts = address.toByteArray().split('.');
    return parts.size() == 4 && std::all_of(parts.begin(), parts.end(), [](const QByteArray& part) {
               const std::optional<int> value = platform::DecimalDigits(part, 3);
               return value && *value <= 255;
           });
}

QString NotAJoinTargetMessage(QByteArrayView key, QByteArrayView storedLine) {
    // Whole as stored, up to a length no line of ours comes near.
    constexpr qsizetype kShownBytes = 200;
    const QString shown =
        QString::fromLatin1(storedLine.first(std::min(storedLine.size(), kShownBytes))) +
        (storedLine.size() > kShownBytes ? u"..."_s : QString());
    return u"%1 in Vantor.ini holds \"%2\", which is not an address with a port "
           u"(like 10.0.0.1:7777).\nThe game was not started. Correct the line with Add "
           u"Server or remove it."_s.arg(QString::fromLatin1(key), shown);
}

bool IsModGameType(const QByteArray& gameType) {
    return gameType.left(2).toUpper() == QByteArrayView("ZR");
}

JoinCommand ComposeJoin(const QByteArray& target, const QByteArray& gameType,
                        const PlayerIdentity& identity, bool spectate, bool namesUserFile) {
    kestrava::GameParameters parameters(Text(target));
    QString nicknameShown = u"--"_s;
    QString meshText = u"Player"_s;
    QString passwordLabel;
    QString passwordShown = u" "_s;

    if (!identity.nickname.isEmpty()) {
        parameters.Option(u"name", kestrava::OneWord(Text(identity.nickname)));
        nicknameShown = Text(identity.nickname);
    }
    parameters.Option(u"team",
                      identity.teamNumber.isEmpty() ? u"255"_s : Text(identity.teamNumber));
    if (!identity.skinOptions.isEmpty()) {
        parameters.Append(kestrava::OneWord(Text(identity.skinOptions)));
    }
    if (spectate) {
        parameters.Option(u"OverrideClass", u"Botpack.CHSpectator");
        meshText = u"Spectator"_s;
    } else {
        parameters.Option(u"OverrideClass", u"");
    }
    if (identity.passwordInUse) {
        parameters.Option(u"Password", kestrava::OneWord(Text(identity.gamePassword)));
        passwordLabel = u"Password:   "_s;
        passwordShown = QString(identity.gamePassword.size(), u'*');
    }
    if (namesUserFile) {
        parameters.Word(QString(u"UserIni="_s + Text(identity.userFileName) + u".ini"_s));
    }

    JoinCommand command;
    command.parameters = parameters.Text();
    command.confirmationText = u"Nickname:  "_s + nicknameShown + u"\nMeshtype:   "_s + meshText +
                               u"\nSkintype:    "_s + Text(identity.skinType) +
                               u"\nTeam Col:   "_s + Text(identity.teamName) + u"\n"_s +
                               passwordLabel + passwordShown + u"\n"_s;
    command.modServer = IsModGameType(gameType);
    return command;
}

}  // namespace monitor
