#include "monitor/join/join_command.h"

#include "platform/game_parameters.h"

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
    return platform::GameParameters(parameters).Word(u"ini=Halcyra.ini").Text();
}

bool IsModGameType(const QByteArray& gameType) {
    return gameType.left(2).toUpper() == QByteArrayView("ZR");
}

JoinCommand ComposeJoin(const QByteArray& target, const QByteArray& gameType,
                        const PlayerIdentity& identity, bool spectate) {
    platform::GameParameters parameters(Text(target));
    QString nicknameShown = u"--"_s;
    QString meshText = u"Player"_s;
    QString passwordLabel;
    QString passwordShown = u" "_s;

    if (!identity.nickname.isEmpty()) {
        parameters.Option(u"name", Text(identity.nickname));
        nicknameShown = Text(identity.nickname);
    }
    parameters.Option(u"team",
                      identity.teamNumber.isEmpty() ? u"255"_s : Text(identity.teamNumber));
    if (!identity.skinOptions.isEmpty()) {
        parameters.Append(Text(identity.skinOptions));
    }
    if (spectate) {
        parameters.Option(u"OverrideClass", u"Botpack.CHSpectator");
        meshText = u"Spectator"_s;
    } else {
        parameters.Option(u"OverrideClass", u"");
    }
    if (identity.passwordInUse) {
        parameters.Option(u"Password", Text(identity.gamePassword));
        passwordLabel = u"Password:   "_s;
        passwordShown = QString(identity.gamePassword.size(), u'*');
    }
    if (identity.userFileChoice == 2) {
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
