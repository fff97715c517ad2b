#include "launcher/front/launch_composer.h"

#include "kestrava/game_parameters.h"

using namespace Qt::Literals::StringLiterals;

namespace launcher {

namespace {

constexpr std::array<GameTypeInfo, kGameTypeCount> kGameTypes{{
    {u"?Game=Halcyra.ZRBATGame", u"ZRAA-Morrowgate.unr", u"ZRAA*.unr", 500},
    {u"?Game=Halcyra.ZRDMGame", u"ZRDM-CrellSpire.unr", u"ZRDM*.unr", 300},
    {u"?Game=Halcyra.ZRASGame", u"ZRAS-Blightwell.unr", u"ZRAS*.unr", 300},
    {u"?Game=Halcyra.ZRDOMGame", u"ZRDOM-Quorvane.unr", u"ZRDOM*.unr", 300},
    {u"?Game=Halcyra.ZRCTFGame", u"ZRCTF-Vashmoor.unr", u"ZRCTF*.unr", 300},
    {u"?Game=Halcyra.ZRTeamGame", u"ZRT-Tessarine.unr", u"ZRT*.unr", 500},
    {u"?Game=Halcyra.ZRDLGame", u"ZRDL-Duskhallow.unr", u"ZRDL*.unr", 300},
}};

}  // namespace

PlayMode NextPlayMode(PlayMode mode) {
    return static_cast<PlayMode>((static_cast<int>(mode) + 1) % 3);
}

const GameTypeInfo& InfoOf(GameType type) {
    return kGameTypes[static_cast<std::size_t>(type)];
}

LaunchCommand ComposeLaunch(PlayMode mode, QStringView mapName, QStringView gameOption,
                            QStringView skinOptions, QStringView userIniOption) {
    if (mode == PlayMode::Dedicated) {
        // The server always runs with its own user configuration and no skin.
        kestrava::GameParameters text;
        text.Append(u" server ").Append(mapName).Append(gameOption);
        text.Word(u"UserIni=HalcyraCfg.ini").Word(u"ini=Halcyra.ini").Word(u"Log=Halcyra.log");
        return {QString::fromUtf16(kServerProgram), text.Text()};
    }
    kestrava::GameParameters text(mapName);
    text.Append(gameOption).Append(skinOptions);
    if (mode == PlayMode::Listen) {
        text.Flag(u"Listen");
    }
    text.Append(userIniOption).Word(u"ini=Halcyra.ini").Word(u"Log=Halcyra.log");
    return {QString::fromUtf16(kGameMarker), text.Text()};
}

LaunchCommand ComposeIntroduction(QStringView introMap, QStringView userIniOption) {
    kestrava::GameParameters text(introMap);
    text.Option(u"Game", u"Halcyra.ZR_LadderTransition").Append(userIniOption);
    text.Word(u"-ini=Halcyra.ini").Word(u"Log=Halcyra.log");
    return {QString::fromUtf16(kGameMarker), text.Text()};
}

}  // namespace launcher
