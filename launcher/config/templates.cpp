#include "launcher/config/templates.h"

#include <QByteArrayView>
#include <QList>
#include <array>
#include <initializer_list>

namespace launcher {

namespace {

// Collects lines and ends each with CR LF, the game's line end.
class Lines {
public:
    void Add(QByteArrayView line) {
        m_text.append(line);
        m_text.append("\r\n");
    }
    template <typename A, typename B>
    void Add(const QStringBuilder<A, B>& line) {
        Add(QByteArrayView(QByteArray(line)));
    }
    void Add(std::initializer_list<QByteArrayView> lines) {
        for (QByteArrayView line : lines) {
            Add(line);
        }
    }
    // key[first]=value .. key[first+count-1]=value: the rest of an array, all one value.
    void AddArray(QByteArrayView key, int first, int count, QByteArrayView value = {}) {
        for (int i = first; i < first + count; ++i) {
            Add(Entry(key, i) + value.toByteArray());
        }
    }
    template <size_t N>
    void AddArray(QByteArrayView key, const std::array<QByteArrayView, N>& values) {
        for (size_t i = 0; i < N; ++i) {
            Add(Entry(key, int(i)) + values[i].toByteArray());
        }
    }
    QByteArray Text() const { return m_text; }

private:
    static QByteArray Entry(QByteArrayView key, int index) {
        return key.toByteArray() + '[' + QByteArray::number(index) + "]=";
    }
    QByteArray m_text;
};

constexpr QByteArrayView kLanSubsetFactory =
    "ListFactories[0]=UBrowser.UBrowserSubsetFact,SupersetTag=UBrowserAll,MinPlayers=1,"
    "bCompatibleServersOnly=True";

constexpr QByteArrayView kMasterServer1 = "master1.kestrava-mod.net";
constexpr QByteArrayView kMasterServer2 = "master2.kestrava-mod.net";

// The editor's colour keys, C_WorldBox first and C_ZoneWire last.
constexpr std::array<QByteArrayView, 28> kEditorColours = {
    "C_WorldBox=(R=0,G=0,B=107,A=0)",
    "C_GroundPlane=(R=0,G=0,B=63,A=0)",
    "C_GroundHighlight=(R=0,G=0,B=127,A=0)",
    "C_BrushWire=(R=255,G=63,B=63,A=0)",
    "C_Pivot=(R=0,G=255,B=0,A=0)",
    "C_Select=(R=0,G=0,B=127,A=0)",
    "C_Current=(R=0,G=0,B=0,A=0)",
    "C_AddWire=(R=127,G=127,B=255,A=0)",
    "C_SubtractWire=(R=255,G=192,B=63,A=0)",
    "C_GreyWire=(R=163,G=163,B=163,A=0)",
    "C_BrushVertex=(R=0,G=0,B=0,A=0)",
    "C_BrushSnap=(R=0,G=0,B=0,A=0)",
    "C_Invalid=(R=163,G=163,B=163,A=0)",
    "C_ActorWire=(R=127,G=63,B=0,A=0)",
    "C_ActorHiWire=(R=255,G=127,B=0,A=0)",
    "C_Black=(R=0,G=0,B=0,A=0)",
    "C_White=(R=255,G=255,B=255,A=0)",
    "C_Mask=(R=0,G=0,B=0,A=0)",
    "C_SemiSolidWire=(R=127,G=255,B=0,A=0)",
    "C_NonSolidWire=(R=63,G=192,B=32,A=0)",
    "C_WireBackground=(R=0,G=0,B=0,A=0)",
    "C_WireGridAxis=(R=119,G=119,B=119,A=0)",
    "C_ActorArrow=(R=163,G=0,B=0,A=0)",
    "C_ScaleBox=(R=151,G=67,B=11,A=0)",
    "C_ScaleBoxHi=(R=223,G=149,B=157,A=0)",
    "C_Mover=(R=255,G=0,B=255,A=0)",
    "C_OrthoBackground=(R=163,G=163,B=163,A=0)",
    "C_ZoneWire=(R=0,G=0,B=0,A=0)"};

constexpr std::array<QByteArrayView, 16> kEditPackages = {
    "Core",    "Engine",        "Editor",      "UWindow",  "Fire",  "IpDrv",
    "UWeb",    "UBrowser",      "UnrealShare", "UnrealI",  "UMenu", "IpServer",
    "Botpack", "UTServerAdmin", "UTMenu",      "UTBrowser"};

constexpr std::array<QByteArrayView, 9> kServerListNames = {
    "UBrowserLAN", "UBrowserDeathmatch", "UBrowserTeamGames", "UBrowserCTF", "UBrowserDOM",
    "UBrowserAS",  "UBrowserBAT",        "UBrowserDuel",      "UBrowserAll"};

constexpr std::array<QByteArrayView, 6> kIrcChannels = {"#kestrava",         "#kestrava-help",
                                                        "#kestrava-servers", "#kestrava-clans",
                                                        "#kestrava-maps",    "#kestrava-dev"};

// The four map rotations; each keeps its game type's default map at its fixed place.
constexpr std::array<QByteArrayView, 7> kDeathmatchMaps = {
    "ZRDM-Ashgrove.unr", "ZRDM-Vellmark.unr", "ZRDM-CrellSpire.unr", "ZRDM-Sunken.unr",
    "ZRDM-Kiln.unr",     "ZRDM-Halden.unr",   "ZRDM-Orrery.unr"};
constexpr std::array<QByteArrayView, 7> kAlienAttackMaps = {
    "ZRAA-Morrowgate.unr", "ZRAA-Duskfall.unr",  "ZRAA-Brinehold.unr", "ZRAA-Spindle.unr",
    "ZRAA-Carrowmere.unr", "ZRAA-Thornwick.unr", "ZRAA-Lastlight.unr"};
constexpr std::array<QByteArrayView, 4> kCaptureTheFlagMaps = {
    "ZRCTF-Vashmoor.unr", "ZRCTF-Twinreach.unr", "ZRCTF-Coldharbour.unr", "ZRCTF-Ridgeway.unr"};
constexpr std::array<QByteArrayView, 7> kTeamGameMaps = {
    "ZRT-Grimhollow.unr", "ZRT-Saltmarch.unr", "ZRT-Tessarine.unr", "ZRT-Emberfall.unr",
    "ZRT-Wickerly.unr",   "ZRT-Deepwell.unr",  "ZRT-Kestrel.unr"};
constexpr int kMapListSize = 32;

template <size_t N>
void AddMapList(Lines& lines, const std::array<QByteArrayView, N>& maps, QByteArrayView mapNum) {
    lines.AddArray("Maps", maps);
    lines.AddArray("Maps", int(N), kMapListSize - int(N));
    lines.Add("MapNum=" + mapNum.toByteArray());
}

// The bot roster: 32 bots, each one of the mod's characters.
constexpr int kBotCount = 32;
struct BotLook {
    QByteArrayView voice, face, botClass, skin;
};
constexpr std::array<BotLook, 8> kBotLooks = {{
    {"Halcyra.VoxMale1", "KVM1Skins.Orvane", "Halcyra.KVM1", "KVM1Skins.Qarn"},
    {"Halcyra.VoxFem1", "KVF1Skins.Ilsune", "Halcyra.KVF1", "KVF1Skins.Wenra"},
    {"Halcyra.VoxTrooper1", "KVT1Skins.Torvo", "Halcyra.KVT1", "KVT1Skins.Skev"},
    {"Halcyra.VoxMale1", "KVM1Skins.Tessik", "Halcyra.KVM1", "KVM1Skins.Hesk"},
    {"Halcyra.VoxFem1", "KVF1Skins.Sava", "Halcyra.KVF1", "KVF1Skins.Lusk"},
    {"Halcyra.VoxAlien1", "KrossetSkins.a", "Halcyra.Krosset", "KrossetSkins.imra"},
    {"Halcyra.VoxTrooper1", "KVT1Skins.Gandrel", "Halcyra.KVT1", "KVT1Skins.Brum"},
    {"Halcyra.VoxAlien1", "VarnokSkins.f", "Halcyra.Reptile", "VarnokSkins.Ulbe"},
}};
constexpr std::array<QByteArrayView, kBotCount> kBotNames = {
    "Arlen",  "Brisca", "Corvid", "Dessa",  "Emrys",  "Faolan", "Gwyra",   "Harrow",
    "Ismay",  "Jorund", "Kael",   "Liesel", "Mordan", "Nessa",  "Orrin",   "Petra",
    "Quill",  "Rhosyn", "Sorrel", "Tamsin", "Ulric",  "Veyra",  "Wystan",  "Xara",
    "Yorick", "Zelda",  "Ansel",  "Brenna", "Cador",  "Dilys",  "Evander", "Fenna"};
constexpr std::array<QByteArrayView, 5> kBotWeapons = {"Halcyra.Firstling", "Halcyra.Greyfinch",
                                                       "Halcyra.Mawcaster", "Halcyra.ZR_Pulsar",
                                                       "Halcyra.Slingcoil"};
constexpr std::array<QByteArrayView, 4> kBotSkills = {"0.000000", "1.000000", "2.000000",
                                                      "3.000000"};
constexpr std::array<QByteArrayView, 5> kBotBehaviour = {"0.000000", "0.200000", "0.400000",
                                                         "0.600000", "0.800000"};

template <typename ValueOf>
void AddBotArray(Lines& lines, QByteArrayView key, ValueOf valueOf) {
    for (int i = 0; i < kBotCount; ++i) {
        lines.Add(key.toByteArray() + '[' + QByteArray::number(i) + "]=" + valueOf(i));
    }
}

void AddBotRoster(Lines& lines) {
    auto look = [](int i) { return kBotLooks[size_t(i) % kBotLooks.size()]; };
    auto cycle = [](const auto& values, int i, int step) {
        return values[size_t(i) * size_t(step) % values.size()].toByteArray();
    };
    AddBotArray(lines, "VoiceType", [&](int i) { return look(i).voice.toByteArray(); });
    AddBotArray(lines, "BotFaces", [&](int i) { return look(i).face.toByteArray(); });
    lines.Add({"bAdjustSkill=False", "bRandomOrder=False", "Difficulty=4"});
    AddBotArray(lines, "BotNames", [&](int i) { return kBotNames[size_t(i)].toByteArray(); });
    AddBotArray(lines, "BotTeams", [](int i) { return QByteArray::number(i % 2); });
    AddBotArray(lines, "BotSkills", [&](int i) { return cycle(kBotSkills, i, 1); });
    AddBotArray(lines, "BotAccuracy", [&](int i) { return cycle(kBotBehaviour, i, 2); });
    AddBotArray(lines, "CombatStyle", [&](int i) { return cycle(kBotBehaviour, i, 3); });
    AddBotArray(lines, "Alertness", [&](int i) { return cycle(kBotBehaviour, i, 1); });
    AddBotArray(lines, "Camping", [&](int i) { return cycle(kBotBehaviour, i + 2, 1); });
    AddBotArray(lines, "StrafingAbility", [&](int i) { return cycle(kBotBehaviour, i + 1, 2); });
    AddBotArray(lines, "FavoriteWeapon", [&](int i) { return cycle(kBotWeapons, i, 1); });
    AddBotArray(lines, "BotClasses", [&](int i) { return look(i).botClass.toByteArray(); });
    AddBotArray(lines, "BotSkins", [&](int i) { return look(i).skin.toByteArray(); });
    AddBotArray(lines, "BotJumpy", [](int i) { return QByteArray::number(i % 3 == 0 ? 1 : 0); });
}

// The player pawn's first weapons; the rest of the 50 are "None".
constexpr std::array<QByteArrayView, 9> kTemplateWeapons = {
    "Firstling", "Mawcaster",   "Greyfinch", "ZR_Pulsar", "Slingcoil",
    "Burstline", "Chattermill", "Clampjaw",  "Hookviper"};

void AddIpPolicies(Lines& lines) {
    lines.Add("IPPolicies[0]=ACCEPT,*");
    lines.AddArray("IPPolicies", 1, 49);
}

}  // namespace

QByteArray ProfileTemplate() {
    Lines lines;
    lines.Add({"[Halcyra.KestravaBeta52]", "Firstrun=Beta52", "NumSkin=0", "SkinType=None",
               "Class=Halcyra.KVM1", "team=255", "skin=KVM1Skins.Hesk", "Face=KVM1Skins.Tessik",
               "Voice=Halcyra.VoxMale1"});
    return lines.Text();
}

QByteArray GameConfigTemplate(const LauncherSettings& settings) {
    Lines l;
    l.Add({"[URL]", "Protocol=unreal", "ProtocolDescription=Unreal Protocol", "Name=Player",
           "Map=Index.unr", "LocalMap=ZRI-KestravaCityIntro.unr", "Host=", "Portal=", "MapExt=unr",
           "SaveExt=usa", "Port=7777", "Class=Halcyra.KVM1", ""});
    l.Add({"[FirstRun]", "FirstRun=436", ""});
    l.Add({"[PackageRemap]", "UnrealShare=UnrealI", ""});
    l.Add({"[Core.System]",
           "PurgeCacheDays=30",
           "SavePath=../Save",
           "CachePath=../Cache",
           "CacheExt=.uxx",
           "Paths=../KV_System/*.u",
           "Paths=../KV_Maps/*.unr",
           "Paths=../KV_Textures/*.utx",
           "Paths=../KV_Sounds/*.uax",
           "Paths=../KV_Music/*.umx",
           "Paths=../System/*.u",
           "Paths=../Maps/*.unr",
           "Paths=../Textures/*.utx",
           "Paths=../Sounds/*.uax",
           "Paths=../Music/*.umx",
           "Suppress=DevLoad",
           "Suppress=DevSave",
           "Suppress=DevNetTraffic",
           "Suppress=DevGarbage",
           "Suppress=DevKill",
           "Suppress=DevReplace",
           "Suppress=DevSound",
           "Suppress=DevCompile",
           "Suppress=DevBind",
           "Suppress=DevBsp",
           ""});
    l.Add({"[Engine.GameEngine]", "CacheSizeMegs=16", "UseSound=True",
           "ServerActors=IpDrv.UdpBeacon", "ServerActors=IpServer.UdpServerQuery"});
    for (QByteArrayView host : {kMasterServer1, kMasterServer2}) {
        l.Add("ServerActors=IpServer.UdpServerUplink MasterServerAddress=" + host.toByteArray() +
              " MasterServerPort=27900");
    }
    l.Add({"ServerActors=UWeb.WebServer", "ServerPackages=Botpack", "ServerPackages=HalcyraMedia",
           "ServerPackages=Halcyra", "ServerPackages=KVF1Skins", "ServerPackages=KVM1Skins",
           "ServerPackages=KVT1Skins", "ServerPackages=KrossetSkins", "ServerPackages=VarnokSkins",
           "ServerPackages=wyvlenSkins", ""});
    l.Add({"[Engine.Player]", "ConfiguredInternetSpeed=5000", "ConfiguredLanSpeed=20000", ""});
    l.Add({"[IpDrv.TcpNetDriver]", "AllowDownloads=False", "ConnectionTimeout=15.0",
           "InitialConnectTimeout=150.0", "AckTimeout=1.0", "KeepAliveTime=0.2",
           "MaxClientRate=20000", "SimLatency=0", "RelevantTimeout=5.0", "SpawnPrioritySeconds=1.0",
           "ServerTravelPause=4.0", "NetServerMaxTickRate=20", "LanServerMaxTickRate=35",
           "DownloadManagers=IpDrv.HTTPDownload", "DownloadManagers=Engine.ChannelDownload", ""});
    l.Add({"[Engine.DemoRecDriver]", "DemoSpectatorClass=Botpack.CHSpectator",
           "MaxClientRate=25000", "ConnectionTimeout=15.0", "InitialConnectTimeout=500.0",
           "AckTimeout=1.0", "KeepAliveTime=1.0", "SimLatency=0", "RelevantTimeout=5.0",
           "SpawnPrioritySeconds=1.0", "ServerTravelPause=4.0", "NetServerMaxTickRate=60",
           "LanServerMaxTickRate=60", ""});
    l.Add({"[Engine.GameReplicationInfo]", "ServerName=Kestrava Server", "ShortName=KV Server",
           "AdminName=", "AdminEmail=", "Region=0",
           "MOTDLine1=", "MOTDLine2=", "MOTDLine3=", "MOTDLine4=", ""});
    l.Add({"[IpDrv.TcpipConnection]", "SimPacketLoss=0", "SimLatency=0", ""});
    l.Add({"[IpServer.UdpServerQuery]", "GameName=ut", ""});
    l.Add({"[IpDrv.UdpBeacon]", "DoBeacon=True", "BeaconTime=0.50", "BeaconTimeout=5.0",
           "BeaconProduct=ut", ""});
    l.Add({"[Editor.EditorEngine]", "UseSound=True", "CacheSizeMegs=6", "GridEnabled=True",
           "SnapVertices=True", "SnapDistance=10.000000",
           "GridSize=(X=16.000000,Y=16.000000,Z=16.000000)", "RotGridEnabled=True",
           "RotGridSize=(Pitch=1024,Yaw=1024,Roll=1024)", "GameCommandLine=-log",
           "FovAngleDegrees=90.000000", "GodMode=True", "AutoSave=False", "AutoSaveTimeMinutes=5",
           "AutoSaveIndex=6"});
    for (QByteArrayView colour : kEditorColours) {
        l.Add(colour);
    }
    for (QByteArrayView package : kEditPackages) {
        l.Add("EditPackages=" + package.toByteArray());
    }
    l.Add("");
    l.Add({"[UMenu.UnrealConsole]", "RootWindow=UMenu.UMenuRootWindow", "UWindowKey=IK_Esc",
           "ShowDesktop=True", ""});
    l.Add({"[UMenu.UMenuMenuBar]", "ShowHelp=True", "GameUMenuDefault=Halcyra.ZR_UTGameMenu",
           "MultiplayerUMenuDefault=Halcyra.ZR_UTMultiplayerMenu",
           "OptionsUMenuDefault=Halcyra.ZR_UMenuOptionsMenu",
           "ModMenuClass=Halcyra.ZR_UMenuModMenu", ""});
    l.Add({"[Botpack.ChallengeBotInfo]", "Difficulty=4", ""});
    l.Add({"[Botpack.DeathMatchPlus]", "bNoviceMode=True", "bHardCoreMode=True",
           "bUseTranslocator=False", "bCoopWeaponMode=False", "MinPlayers=2", "AirControl=0.350000",
           "bChangeLevels=True", "bMegaSpeed=False", "bAltScoring=False", "bTournament=False",
           "NetWait=10", "RestartWait=20", "InitialBots=4", ""});
    l.Add({"[Botpack.CTFGame]", "bUseTranslocator=True", "bCoopWeaponMode=True", "GoalTeamScore=3",
           ""});
    l.Add({"[Botpack.Domination]", "bDumbDown=True", "bUseTranslocator=True",
           "bCoopWeaponMode=True", "GoalTeamScore=100", ""});
    l.Add({"[Botpack.Assault]", "bUseTranslocator=False", "bCoopWeaponMode=True", ""});
    l.Add({"[Botpack.TeamGamePlus]", "bBalanceTeams=True", "GoalTeamScore=30",
           "bPlayersBalanceTeams=True", ""});
    l.Add({"[Engine.GameInfo]", "bLowGore=False", "bVeryLowGore=False", "bMuteSpectators=False",
           "bNoCheating=True", "bAllowFOV=False", "bExternalBatcher=False", "AutoAim=0.930000",
           "GameSpeed=1.000000", "MaxSpectators=2",
           "AdminPassword=", "GamePassword=", "MaxPlayers=16"});
    AddIpPolicies(l);
    l.Add({"ServerLogName=server.log", "bLocalLog=True", "bWorldLog=True", "bBatchLocal=False",
           "DemoBuild=0", "DemoHasTuts=0", "bNoMonsters=False", "bHumansOnly=False",
           "bCoopWeaponMode=False", "bClassicDeathMessages=False", ""});
    l.Add({"[UnrealShare.UnrealGameOptionsMenu]", "bCanModifyGore=True", ""});
    l.Add({"[UBrowser.UBrowserMainClientWindow]", "LANTabName=UBrowserLAN"});
    l.AddArray("ServerListNames", kServerListNames);
    l.AddArray("ServerListNames", int(kServerListNames.size()), 50 - int(kServerListNames.size()),
               "None");
    l.Add({"bKeepMasterServer=False", ""});
    l.Add({"[UBrowserLAN]", "ListFactories[0]=UBrowser.UBrowserLocalFact,BeaconProduct=ut",
           "URLAppend=?LAN", "AutoRefreshTime=10", "bNoAutoSort=True", kLanSubsetFactory, ""});
    for (const char* gameType :
         {"Deathmatch:DeathMatchPlus", "TeamGames:TeamGamePlus", "CTF:CTFGame", "DOM:Domination",
          "AS:Assault", "LMS:LastManStanding", "BAT:ZRBATGame", "Duel:ZRDLGame"}) {
        const QList<QByteArray> parts = QByteArray(gameType).split(':');
        l.Add("[UBrowser" + parts[0] + ']');
        l.Add("ListFactories[0]=UBrowser.UBrowserSubsetFact,SupersetTag=UBrowserAll,GameType=" +
              parts[1] + ",bCompatibleServersOnly=True");
        l.Add("");
    }
    l.Add("[UBrowserAll]");
    int factory = 0;
    for (QByteArrayView host : {kMasterServer1, kMasterServer2}) {
        l.Add("ListFactories[" + QByteArray::number(factory++) +
              "]=UBrowser.UBrowserGSpyFact,MasterServerAddress=" + host.toByteArray() +
              ",MasterServerTCPPort=28900,Region=0,GameName=ut");
    }
    l.Add({"bHidden=True", "bFallbackFactories=True", ""});
    l.Add({"[UWeb.WebServer]", "Applications[0]=Halcyra.ZR_UTServerAdmin",
           "ApplicationPaths[0]=/ServerAdmin", "Applications[1]=UTServerAdmin.UTImageServer",
           "ApplicationPaths[1]=/images", "DefaultApplication=0", "bEnabled=True"});
    l.AddArray("Applications", 2, 8);
    l.AddArray("ApplicationPaths", 2, 8);
    l.Add({"ListenPort=8888", "MaxConnections=30", "ServerName=", ""});
    l.Add({"[UBrowser.UBrowserHTTPClient]", "ProxyServerAddress=", "ProxyServerPort=", ""});
    l.Add("[UTServerAdmin.UTServerAdmin]");
    l.Add("AdminUsername=" + settings.webAdminUser.toLatin1());
    l.Add("AdminPassword=" + settings.webAdminPassword.toLatin1());
    l.Add("");
    l.Add({"[IpDrv.HTTPDownLoad]", "RedirectToURL=", "ProxyServerHost=", "ProxyServerPort=3128",
           "UseCompression=True", ""});
    l.Add(
        {"[WindowPositions]", "GameLog=(X=44,Y=44,XL=512,YL=256)",
         "ConfigPageRenderer=(X=5,Y=96,XL=516,YL=280)", "ConfigPageDetail=(X=5,Y=96,XL=516,YL=280)",
         "ConfigPageFirstTime=(X=5,Y=96,XL=516,YL=280)", "WizardDialog=(X=135,Y=82,XL=530,YL=436)",
         "ConfigPageSafeMode=(X=5,Y=96,XL=516,YL=280)", ""});
    l.Add({"[Engine.StatLog]", "LocalBatcherURL=../KV_Stats/kvStats.exe",
           "LocalBatcherParams=", "LocalStatsURL=../KV_Stats/localstats.html",
           "WorldBatcherURL=../KV_Stats/kvWorldStats.exe", "WorldBatcherParams=-b",
           "WorldStatsURL=http://stats.kestrava-mod.net/", "LocalLogDir=../Logs",
           "WorldLogDir=../KV_Stats/logs", "bWorldBatcherError=False", ""});
    l.Add({"[Halcyra.ZR_UTMenuBotmatchCW]", "Map=ZRDM-Crellspire.unr", "GameType=Halcyra.ZRDMGame",
           "MutatorList=", "bKeepMutators=True", ""});
    l.Add({"[IpServer.UdpServerUplink]", "DoUplink=True", "UpdateMinutes=1",
           "MasterServerAddress=", "MasterServerPort=27900", "Region=0", ""});
    l.Add({"[Halcyra.ZR_UTServerSetupPage]", "bLanPlay=False", ""});
    l.Add({"[Halcyra.ZR_UTStartGameCW]", "Map=ZRDM-Crellspire.unr", "GameType=Halcyra.ZRDMGame",
           "MutatorList=", "bKeepMutators=True", ""});
    l.Add({"[UMenu.UMenuRootWindow]", "GUIScale=1.000000",
           "LookAndFeelClass=Halcyra.ZR_CustomLookAndFeel", ""});
    l.Add({"[UTMenu.UTConsole]", "SpeechKey=86"});
    l.AddArray("SavedPasswords", 0, 10);
    l.Add({"RootWindow=UMenu.UMenuRootWindow", "MouseScale=1.050000", "ShowDesktop=False",
           "bShowConsole=False", "UWindowKey=IK_None", ""});
    l.Add({"[UWindow.WindowConsole]", "ConsoleKey=192", ""});
    l.Add({"[Halcyra.ZR_UMenuNetworkClientWindow]", "bShownWindow=True", ""});
    l.Add({"[Halcyra.ZR_UBrowserIRCSetupClient]", "IRCServerHistory[0]=irc.kestrava-mod.net"});
    l.AddArray("IRCServerHistory", 1, 9);
    l.AddArray("IRCChannelHistory", kIrcChannels);
    l.AddArray("IRCChannelHistory", int(kIrcChannels.size()), 10 - int(kIrcChannels.size()));
    l.Add({"bHasReadWarning=False", ""});
    l.Add({"[Halcyra.ZR_LadderTransition]", "CityIntroHUDClass=", "bNoMonsters=False",
           "bHumansOnly=False", "bCoopWeaponMode=False", "bClassicDeathMessages=False", ""});
    l.Add({"[Halcyra.ZRDMGame]", "bDisableVote=False", "bAddNameBeta52=True", "FragLimit=30",
           "TimeLimit=15", "bMultiWeaponStay=True", "bForceRespawn=False", "bUseTranslocator=False",
           "MaxCommanders=0", "bNoMonsters=True", "bHumansOnly=False", "bCoopWeaponMode=True",
           "bClassicDeathMessages=False", ""});
    l.Add("[Halcyra.ZR_DMMapList]");
    AddMapList(l, kDeathmatchMaps, "2");
    l.Add("");
    l.Add({"[Halcyra.ZRBATGame]", "bDisableVote=False", "bAddNameBeta52=True",
           "bNoTeamChanges=True", "FriendlyFireScale=0.000000", "MaxTeams=2",
           "GoalTeamScore=100.000000", "MaxTeamSize=8", "FragLimit=0", "TimeLimit=0",
           "bMultiWeaponStay=True", "bForceRespawn=False", "bUseTranslocator=False",
           "MaxCommanders=2", "bNoMonsters=True", "bHumansOnly=False", "bCoopWeaponMode=True",
           "bClassicDeathMessages=False", ""});
    l.Add("[Halcyra.ZR_BATMapList]");
    AddMapList(l, kAlienAttackMaps, "0");
    l.Add("");
    l.Add({"[Halcyra.ZRCTFGame]", "bDisableVote=False", "bAddNameBeta52=True",
           "bNoTeamChanges=False", "FriendlyFireScale=0.000000", "MaxTeams=2",
           "GoalTeamScore=5.000000", "MaxTeamSize=16", "FragLimit=0", "TimeLimit=20",
           "bMultiWeaponStay=True", "bForceRespawn=False", "bUseTranslocator=False",
           "MaxCommanders=2", "bNoMonsters=True", "bHumansOnly=False", "bCoopWeaponMode=True",
           "bClassicDeathMessages=False", ""});
    l.Add("[Halcyra.ZR_CTFMapList]");
    AddMapList(l, kCaptureTheFlagMaps, "0");
    l.Add("");
    l.Add({"[Halcyra.ZRTeamGame]",
           "bDisableVote=False",
           "bAddNameBeta52=True",
           "bBalanceTeams=True",
           "GoalTeamScore=100.000000",
           "bPlayersBalanceTeams=True",
           "bNoTeamChanges=False",
           "FriendlyFireScale=0.000000",
           "MaxTeams=2",
           "MaxTeamSize=16",
           "FragLimit=0",
           "TimeLimit=0",
           "bMultiWeaponStay=True",
           "bForceRespawn=False",
           "bUseTranslocator=False",
           "MaxCommanders=0",
           "bNoMonsters=False",
           "bHumansOnly=False",
           "bCoopWeaponMode=True",
           "bClassicDeathMessages=False",
           ""});
    l.Add("[Halcyra.ZR_TDMMapList]");
    AddMapList(l, kTeamGameMaps, "2");
    l.Add("");
    l.Add({"[Halcyra.ZRDOMGame]", "bDisableVote=False", "bAddNameBeta52=True", ""});
    l.Add({"[Halcyra.ZRASGame]", "bDisableVote=True", "bAddNameBeta52=True", ""});
    l.Add({"[Halcyra.ZRDLGame]", "bAddNameBeta52=True", "bWStay=False", "bPower=False",
           "ServerIP=", "Player1=", "Player2=", "Winner1=", "Winner2=", "Winner3=", "Champion=",
           "DisPlayer1=", "DisPlayer2="});
    l.AddArray("Spectator", 0, 14);
    l.Add({"FragLimit=20", "TimeLimit=10", "bMultiWeaponStay=False", "bForceRespawn=False",
           "bUseTranslocator=False", "MaxCommanders=0", "bNoMonsters=True", "bHumansOnly=False",
           "bCoopWeaponMode=False", "bClassicDeathMessages=False", ""});
    l.Add({"[MultiMesh.multimeshmenu]", "bForceDefaultMesh=False", ""});
    return l.Text();
}

QByteArray UserConfigTemplate() {
    Lines l;
    l.Add({"[DefaultPlayer]", "Name=Player", "Class=Halcyra.KVM1", "team=255",
           "skin=KVM1Skins.Hesk", "Face=KVM1Skins.Tessik", "Voice=Halcyra.VoxMale1",
           "OverrideClass=", ""});
    l.Add({"[Halcyra.ZR_Player]", "SuitClass=None", "AnnouncerVolume=9", "CamDist=70.0",
           "CamHite=-0.3", "CamPitch=3000", ""});
    l.Add({"[Halcyra.ZR_VoteMap]", "bNoGameEndVote=True", ""});
    l.Add({"[Halcyra.ZR_MechPlayer]", "bMuzzFlash=True", ""});
    l.Add({"[Halcyra.ZR_VehicleWeapon]", "bMuzzFlash=True", "bMuzzNoSee=False", ""});
    l.Add({"[Halcyra.ZR_PlayerHUD]", "bHideAllWeapons=False", "bHideStatus=False", "bHideHUD=False",
           "bHideFaces=False", "bUseTeamColor=True", "FavoriteHUDColor=(R=8,G=8,B=8,A=12)",
           "bFacesHide=False", ""});
    l.Add({"[Botpack.ChallengeHUD]", "CrosshairCount=9"});
    for (int i = 0; i < 9; ++i) {
        l.Add("CrossHairs[" + QByteArray::number(i) + "]=Botpack.CHair" +
              QByteArray::number(i + 1));
    }
    l.AddArray("CrossHairs", 9, 11);
    l.Add({"bHideAllWeapons=False", "bHideStatus=False", "bHideAmmo=False", "bHideTeamInfo=False",
           "bHideFrags=False", "bHideHUD=False", "bHideNoviceMessages=False", "bHideFaces=True",
           "bUseTeamColor=True", "Opacity=12", "HUDScale=1.000000", "StatusScale=1.000000",
           "WeaponScale=0.800000", "FavoriteHUDColor=(R=0,G=0,B=16,A=0)",
           "CrosshairColor=(R=8,G=8,B=8,A=12)", "FontInfoClass=Botpack.FontInfo", ""});
    l.Add("[Halcyra.ZR_ChallengeBotInfo]");
    AddBotRoster(l);
    l.Add("");
    l.Add({"[Botpack.TournamentPlayer]", "bInstantRocket=False", "bAutoTaunt=False",
           "bNoAutoTaunts=False", "bNoVoiceTaunts=False", "bNoMatureLanguage=False",
           "bNoVoiceMessages=False", "AnnouncerVolume=4", ""});
    l.Add({"[Engine.PlayerPawn]", "Password=", "DodgeClickTime=0.250000", "Bob=0.016000",
           "DesiredFOV=90.000000", "DefaultFOV=90.000000", "MyAutoAim=1.000000",
           "Handedness=-1.000000", "bLookUpStairs=False", "bSnapToLevel=False",
           "bAlwaysMouseLook=True", "bKeyboardLook=True", "bInvertMouse=False",
           "bMaxMouseSmoothing=True", "bNoFlash=True", "bNoVoices=False", "bMessageBeep=True",
           "bNeverAutoSwitch=False", "MouseSensitivity=3.000000"});
    l.AddArray("WeaponPriority", kTemplateWeapons);
    l.AddArray("WeaponPriority", int(kTemplateWeapons.size()), 50 - int(kTemplateWeapons.size()),
               "None");
    l.Add({"MouseSmoothThreshold=0.070000", "MaxTimeMargin=3.000000",
           "ngWorldSecret=", "ngSecretSet=False", ""});
    l.Add({"[Engine.Pawn]", "bNeverSwitchOnPickup=False", ""});
    l.Add({"[Halcyra.ZR_LadderTransition]", "CityIntroHUDClass=", "bNoMonsters=False",
           "bHumansOnly=False", "bCoopWeaponMode=False", "bClassicDeathMessages=False", ""});
    l.Add({"[Engine.GameInfo]", "bMuteSpectators=False", "bLowGore=False", "bVeryLowGore=False",
           "bNoCheating=True", "bAllowFOV=False", "bExternalBatcher=False", "AutoAim=0.930000",
           "GameSpeed=1.000000", "MaxSpectators=12",
           "AdminPassword=", "GamePassword=", "MaxPlayers=2"});
    AddIpPolicies(l);
    l.Add({"ServerLogName=server.log", "bLocalLog=False", "bWorldLog=True", "bBatchLocal=False",
           "DemoBuild=0", "DemoHasTuts=0", ""});
    l.Add({"[Engine.HUD]", "HudMode=0", "Crosshair=0"});
    return l.Text();
}

}  // namespace launcher
