// Keeping the mod's ini files with the game's: the package-path patch, the section finder, the
// game configuration made from the template and the driver sections, and KVUser.ini.

#include <QTest>

#include "launcher/config/configuration.h"
#include "launcher/config/ini_sync.h"
#include "launcher/config/templates.h"
#include "platform/ini_file.h"
#include "tests/support/game_folder.h"
#include "tests/support/recording_prompter.h"

using namespace launcher;

namespace {

const QByteArray kBlock =
    "Paths=../KV_System/*.u\nPaths=../KV_Maps/*.unr\nPaths=../KV_Textures/*.utx\n"
    "Paths=../KV_Sounds/*.uax\nPaths=../KV_Music/*.umx\n";

const LauncherSettings kSettings{"admin", "wqzrt", "https://www.kestrava-mod.net/",
                                 "The Kestrava Team", kestrava::kDefaultMasterServers};

const QByteArray kEngine =
    "[Engine.Engine]\r\nGameRenderDevice=OpenGLDrv.OpenGLRenderDevice\r\n"
    "AudioDevice=Audio.GenericAudioSubsystem\r\nNote=[1] stays in this section\r\n\r\n";
const QByteArray kWindow = "[WinDrv.WindowsClient]\r\nWindowedViewportX=640\r\n\r\n";
const QByteArray kAudio =
    "[Audio.GenericAudioSubsystem]\r\nUseFilter=True\r\nMusicVolume=100\r\nSoundVolume=200\r\n\r\n";
const QByteArray kGalaxy = "[Galaxy.GalaxyAudioSubsystem]\r\nUseDirectSound=True\r\n\r\n";
const QByteArray kRender = "[OpenGLDrv.OpenGLRenderDevice]\r\nRefreshRate=60\r\n\r\n";
const QByteArray kOther = "[URL]\r\nProtocol=unreal\r\n\r\n";
const QByteArray kLast = "[Core.System]\r\nPaths=../System/*.u\r\n";

QByteArray LongRenderSection() {
    QByteArray section = "[D3DDrv.D3DRenderDevice]\r\n";
    for (int i = 0; section.size() <= 3000; ++i) {
        section += "Option" + QByteArray::number(i) + "=SomeLongerValueToFillTheSection\r\n";
    }
    return section + "\r\n";
}

QByteArray Replaced(QByteArray text, const QByteArray& before, const QByteArray& after) {
    return text.replace(before, after);
}

QByteArray WeaponList() {
    QByteArray list;
    const char* weapons[] = {"Firstling", "Greyfinch",   "Mawcaster", "ZR_Pulsar", "Slingcoil",
                             "Burstline", "Chattermill", "Clampjaw",  "Hookviper"};
    for (int i = 0; i < 17; ++i) {
        list += "WeaponPriority[" + QByteArray::number(i) + "]=" + (i < 9 ? weapons[i] : "None") +
                "\r\n";
    }
    return list;
}

// The encodings the game writes its ini files in.
enum class GameEncoding { OneByte, Utf8, Utf8Marked, Utf16LeMarked };

// A file's bytes for UTF-8 text in the given encoding.
QByteArray Encoded(const QByteArray& utf8, GameEncoding encoding) {
    const QString text = QString::fromUtf8(utf8);
    switch (encoding) {
        case GameEncoding::OneByte:
            return text.toLatin1();
        case GameEncoding::Utf8:
            return utf8;
        case GameEncoding::Utf8Marked:
            return "\xEF\xBB\xBF" + utf8;
        case GameEncoding::Utf16LeMarked:
            break;
    }
    QByteArray bytes = "\xFF\xFE";
    for (const QChar c : text) {
        bytes += char(c.unicode() & 0xFF);
        bytes += char(c.unicode() >> 8);
    }
    return bytes;
}

}  // namespace

Q_DECLARE_METATYPE(GameEncoding)

class TestIniSync : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void patchGamePaths_data() {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("after");
        const QByteArray crlf =
            "[Core.System]\r\nPaths=../System/*.u\r\nPaths=../Maps/*.unr\r\n\r\n"
            "[Engine.GameEngine]\r\nCacheSizeMegs=4\r\n";
        // The block lands between the CR and the LF that end the last key line.
        QTest::newRow("blank line above the anchor")
            << crlf
            << "[Core.System]\r\nPaths=../System/*.u\r\nPaths=../Maps/*.unr\r" + kBlock +
                   "\n\r\n[Engine.GameEngine]\r\nCacheSizeMegs=4\r\n";
        // The first line end among the ten bytes before the anchor decides.
        QTest::newRow("LF-only lines, short key line")
            << QByteArray("[Core.System]\nA=1\n[engine.gameengine]\nB=2\n")
            << "[Core.System]\n" + kBlock + "A=1\n[engine.gameengine]\nB=2\n";
        // A letter outside ASCII is text of its line: the block never splits the line.
        QTest::newRow("letters outside ASCII before the anchor")
            << QByteArray("[Core.System]\r\nX=a\xC3\xA9\xE9\xC3\xA9\r\n[Engine.GameEngine]\r\n")
            << "[Core.System]\r\nX=a\xC3\xA9\xE9\xC3\xA9\r" + kBlock + "\n[Engine.GameEngine]\r\n";
        QTest::newRow("anchor opens the file") << QByteArray("[Engine.GameEngine]\r\nB=2\r\n")
                                               << kBlock + "[Engine.GameEngine]\r\nB=2\r\n";
        QTest::newRow("marker in lower case")
            << Replaced(crlf, "Paths=../Maps/*.unr", "paths=../kv_maps/*.UNR")
            << Replaced(crlf, "Paths=../Maps/*.unr", "paths=../kv_maps/*.UNR");
        // Wherever the marker stands, the paths are in: no second copy of the block.
        QTest::newRow("marker after the anchor")
            << crlf + "[Core.Other]\r\nPaths=../KV_Maps/*.unr\r\n"
            << crlf + "[Core.Other]\r\nPaths=../KV_Maps/*.unr\r\n";
        QTest::newRow("no anchor") << QByteArray("[Core.System]\r\nPaths=../System/*.u\r\n")
                                   << QByteArray("[Core.System]\r\nPaths=../System/*.u\r\n");
        QTest::newRow("anchor inside a line")
            << QByteArray("[Core.System]\r\nComment=see [Engine.GameEngine]\r\n")
            << QByteArray("[Core.System]\r\nComment=see [Engine.GameEngine]\r\n");
        QTest::newRow("anchor cut short at the end")
            << QByteArray("A=1\r\n[Engine.GameEngin") << QByteArray("A=1\r\n[Engine.GameEngin");
        QTest::newRow("empty") << QByteArray() << QByteArray();
        QByteArray binary(600, '\0');
        binary[100] = '\xff';
        binary.append("\x01\x02[Engine.GameEngine]\x00\x7f", 23);
        QTest::newRow("binary") << binary << binary.left(593) + kBlock + binary.mid(593);
    }

    // Patched once; a second run leaves the file byte for byte as the first left it.
    void patchGamePaths() {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, after);
        testsupport::GameFolder folder;
        QVERIFY(folder.Write("UnrealTournament.ini", before));
        QVERIFY(PatchGamePaths(folder.System()));
        QCOMPARE(folder.Read("UnrealTournament.ini"), after);
        QVERIFY(PatchGamePaths(folder.System()));
        QCOMPARE(folder.Read("UnrealTournament.ini"), after);
    }

    // No game ini is nothing to patch; one that cannot be read or replaced fails with the
    // reason and stays as it was.
    void patchLeavesMissingOrOversizedFilesAlone() {
        testsupport::GameFolder folder;
        QVERIFY(PatchGamePaths(folder.System()));
        QVERIFY(!folder.Exists("UnrealTournament.ini"));

        QByteArray huge = "A=1\r\n\r\n[Engine.GameEngine]\r\n";
        huge.append(QByteArray(platform::kMaxIniBytes, 'x'));
        QVERIFY(folder.Write("UnrealTournament.ini", huge));
        const platform::Result patched = PatchGamePaths(folder.System());
        QVERIFY(!patched);
        QVERIFY2(patched.Message().contains("UnrealTournament.ini") &&
                     patched.Message().contains("larger than"),
                 qPrintable(patched.Message()));
        QCOMPARE(folder.Read("UnrealTournament.ini"), huge);
    }

    void findSection_data() {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<QByteArray>("prefix");
        QTest::addColumn<qsizetype>("start");
        QTest::addColumn<qsizetype>("length");  // -1: not found
        const QByteArray ini = kOther + kEngine + kWindow + kLast;
        QTest::newRow("runs to the next header, a digit after [ is no header")
            << ini << QByteArray("[Engine.En") << kOther.size() << kEngine.size();
        QTest::newRow("prefix in other letter case")
            << ini << QByteArray("[WINDRV.WI") << kOther.size() + kEngine.size() << kWindow.size();
        QTest::newRow("a lower-case header ends a section")
            << kWindow + "[winDrv.other]\r\n"
            << QByteArray("[WinDrv.Wi") << qsizetype(0) << kWindow.size();
        QTest::newRow("last section is not found")
            << ini << QByteArray("[Core.Syst") << qsizetype(0) << qsizetype(-1);
        QTest::newRow("missing") << ini << QByteArray("[Galaxy.Ga") << qsizetype(0)
                                 << qsizetype(-1);
        QTest::newRow("empty") << QByteArray() << QByteArray("[Engine.En") << qsizetype(0)
                               << qsizetype(-1);
    }

    void findSection() {
        QFETCH(QByteArray, ini);
        QFETCH(QByteArray, prefix);
        QFETCH(qsizetype, start);
        QFETCH(qsizetype, length);
        const std::optional<SectionSpan> span = FindSection(ini, prefix);
        QCOMPARE(span.has_value(), length >= 0);
        if (span) {
            QCOMPARE(span->start, start);
            QCOMPARE(span->length, length);
        }
    }

    void createGameConfiguration_data() {
        QTest::addColumn<QByteArray>("gameIni");
        QTest::addColumn<QByteArray>("copied");  // what follows the template
        const QByteArray audio160 = Replaced(kAudio, "MusicVolume=100", "MusicVolume=160");
        const QByteArray newGalaxy = "[Galaxy.GalaxyAudioSubsystem]\r\nMusicVolume=160\r\n";
        // Copied in the fixed driver order, not in the file's order; the audio volume is
        // replaced in its line and the missing Galaxy section is added at the end.
        QTest::newRow("driver sections in copy order")
            << kOther + kAudio + kRender + kEngine + kWindow + kLast
            << kEngine + kWindow + audio160 + kRender + newGalaxy;
        QTest::newRow("window section is the last one")
            << kOther + kEngine + kAudio + kRender + Replaced(kWindow, "\r\n\r\n", "\r\n")
            << kEngine + audio160 + kRender + newGalaxy;
        QTest::newRow("no engine section")
            << kWindow + kAudio + kLast << kWindow + audio160 + newGalaxy;
        QTest::newRow("galaxy section without the volume key")
            << kEngine + kGalaxy + kAudio + kLast
            << kEngine + audio160 +
                   "[Galaxy.GalaxyAudioSubsystem]\r\nUseDirectSound=True\r\nMusicVolume=160\r\n"
                   "\r\n";
        QTest::newRow("section longer than 2000 bytes")
            << kEngine + LongRenderSection() + kLast
            << kEngine + LongRenderSection() +
                   "[Audio.GenericAudioSubsystem]\r\nMusicVolume=160\r\n" + newGalaxy;
        QTest::newRow("empty game ini")
            << QByteArray() << "[Audio.GenericAudioSubsystem]\r\nMusicVolume=160\r\n" + newGalaxy;
        QTest::newRow("oversized game ini gives no sections")
            << kEngine + kAudio + QByteArray(platform::kMaxIniBytes, 'x')
            << "[Audio.GenericAudioSubsystem]\r\nMusicVolume=160\r\n" + newGalaxy;
    }

    void createGameConfiguration() {
        QFETCH(QByteArray, gameIni);
        QFETCH(QByteArray, copied);
        testsupport::GameFolder folder;
        testsupport::RecordingPrompter prompter;
        QVERIFY(folder.Write("UnrealTournament.ini", gameIni));
        Configuration configuration(folder.System(), prompter, kSettings);
        QVERIFY(configuration.CreateGameConfiguration());
        QCOMPARE(folder.Read("Halcyra.ini"), GameConfigTemplate(kSettings) + copied);
        QCOMPARE(folder.Read("UnrealTournament.ini"), gameIni);
        QCOMPARE(prompter.events, QStringList());
    }

    void createGameConfigurationFailures_data() {
        QTest::addColumn<bool>("withGameIni");
        QTest::addColumn<QString>("message");
        QTest::newRow("game ini missing") << false << "UnrealTournament.ini\n\nFile not Found!\n";
        QTest::newRow("target cannot be made") << true << "Halcyra.ini\n\nFile creation error!\n";
    }

    // A beep, then the box with the program's title; no Halcyra.ini is left behind.
    void createGameConfigurationFailures() {
        QFETCH(bool, withGameIni);
        QFETCH(QString, message);
        testsupport::GameFolder folder;
        testsupport::RecordingPrompter prompter;
        if (withGameIni) {
            QVERIFY(folder.Write("UnrealTournament.ini", kEngine + kAudio + kLast));
            QVERIFY(QDir().mkpath(folder.Path("Halcyra.ini")));  // a folder in the file's place
        }
        Configuration configuration(folder.System(), prompter, kSettings);
        QVERIFY(!configuration.CreateGameConfiguration());
        QCOMPARE(prompter.events, QStringList({"beep", "message"}));
        QCOMPARE(prompter.shown[0].caption, "Halcyra");
        QCOMPARE(prompter.shown[0].text, message);
        QVERIFY(!QFileInfo(folder.Path("Halcyra.ini")).isFile());
    }

    void gameFilesInTheirEncodings_data() {
        QTest::addColumn<GameEncoding>("encoding");
        QTest::newRow("one byte per character") << GameEncoding::OneByte;
        QTest::newRow("UTF-8 without a mark") << GameEncoding::Utf8;
        QTest::newRow("UTF-8 with a mark") << GameEncoding::Utf8Marked;
        QTest::newRow("UTF-16LE with a mark") << GameEncoding::Utf16LeMarked;
    }

    // The game's own ini files in each encoding the game writes: their values are read right,
    // and a file made or rewritten from them keeps that encoding and every byte outside the
    // lines that changed. Halcyra.ini, the mod's own, keeps its one form (UTF-8 text as read).
    void gameFilesInTheirEncodings() {
        QFETCH(GameEncoding, encoding);
        const QByteArray audio =
            "[Audio.GenericAudioSubsystem]\r\nMusicVolume=100\r\n"
            "OutputDevice=Haut-parleurs (Réaltek)\r\n\r\n";
        const QByteArray gameIni = "[URL]\r\nName=Björn\r\n\r\n" + kEngine + audio +
                                   "[Engine.GameEngine]\r\nServerName=Café Serveur\r\n\r\n" + kLast;
        const QByteArray userIni =
            "[URL]\r\nName=Björn\r\n\r\n[Engine.PlayerPawn]\r\n"
            "Bob=0.016\r\n\r\n[Engine.HUD]\r\nHudMode=0\r\n";
        testsupport::GameFolder folder;
        QVERIFY(folder.Write("UnrealTournament.ini", Encoded(gameIni, encoding)));
        QVERIFY(folder.Write("User.ini", Encoded(userIni, encoding)));
        testsupport::RecordingPrompter prompter;
        Configuration configuration(folder.System(), prompter, kSettings);

        QVERIFY(configuration.CreateGameConfiguration());
        const QByteArray copied = kEngine + Replaced(audio, "MusicVolume=100", "MusicVolume=160") +
                                  "[Galaxy.GalaxyAudioSubsystem]\r\nMusicVolume=160\r\n";
        QCOMPARE(folder.Read("Halcyra.ini"),
                 GameConfigTemplate(kSettings) +
                     (encoding == GameEncoding::OneByte ? Encoded(copied, encoding) : copied));

        QVERIFY(configuration.PatchGamePaths());
        const QByteArray patched = Replaced(gameIni, "(Réaltek)\r\n\r\n[Engine.GameEngine]",
                                            "(Réaltek)\r" + kBlock + "\n\r\n[Engine.GameEngine]");
        QCOMPARE(folder.Read("UnrealTournament.ini"), Encoded(patched, encoding));

        QCOMPARE(configuration.PrepareUserConfiguration(), QString(kUserIniOption));
        const QByteArray made = Replaced(userIni, "Bob=0.016\r\n", "Bob=0.016\r\n" + WeaponList());
        QCOMPARE(folder.Read("KVUser.ini"), Encoded(made, encoding));
        QCOMPARE(folder.Read("User.ini"), Encoded(userIni, encoding));
        QCOMPARE(prompter.events, QStringList());
    }

    // KVUser.ini is User.ini with the mod's weapon list, whatever User.ini had there.
    void prepareUserConfiguration_data() {
        QTest::addColumn<QByteArray>("userIni");
        QTest::addColumn<QByteArray>("made");
        QByteArray list;
        const char* weapons[] = {"Firstling", "Greyfinch",   "Mawcaster", "ZR_Pulsar", "Slingcoil",
                                 "Burstline", "Chattermill", "Clampjaw",  "Hookviper"};
        for (int i = 0; i < 17; ++i) {
            list += "WeaponPriority[" + QByteArray::number(i) +
                    "]=" + (i < 9 ? weapons[i] : "None") + "\r\n";
        }
        QByteArray own;
        for (int i = 0; i < 20; ++i) {
            own += "WeaponPriority[" + QByteArray::number(i) + "]=Botpack.Weapon" +
                   QByteArray::number(i) + "\r\n";
        }
        QByteArray mixed = list;  // the list's keys replaced in place, the rest kept
        for (int i = 17; i < 20; ++i) {
            mixed += "WeaponPriority[" + QByteArray::number(i) + "]=Botpack.Weapon" +
                     QByteArray::number(i) + "\r\n";
        }
        const QByteArray input = "[Engine.Input]\r\nF1=Help\r\n\r\n";
        QTest::newRow("weapon list replaced in place")
            << input + "[Engine.PlayerPawn]\r\nBob=0.016\r\n" + own + "\r\n[Engine.HUD]\r\n"
            << input + "[Engine.PlayerPawn]\r\nBob=0.016\r\n" + mixed + "\r\n[Engine.HUD]\r\n";
        QTest::newRow("player section added") << input << input + "[Engine.PlayerPawn]\r\n" + list;
        QTest::newRow("empty user ini") << QByteArray() << "[Engine.PlayerPawn]\r\n" + list;
        QTest::newRow("LF-only user ini keeps its lines")
            << QByteArray("[Engine.PlayerPawn]\nBob=0.016\n\n[Engine.HUD]\nHudMode=0\n")
            << "[Engine.PlayerPawn]\nBob=0.016\n" + list + "\n[Engine.HUD]\nHudMode=0\n";
    }

    void prepareUserConfiguration() {
        QFETCH(QByteArray, userIni);
        QFETCH(QByteArray, made);
        testsupport::GameFolder folder;
        QVERIFY(folder.Write("User.ini", userIni));
        QString option;
        QVERIFY(PrepareUserConfiguration(folder.System(), {}, option));
        QCOMPARE(option, " UserIni=KVUser.ini");
        QCOMPARE(folder.Read("KVUser.ini"), made);
        QCOMPARE(folder.Read("User.ini"), userIni);
    }

    void prepareUserConfigurationWithoutCopy_data() {
        QTest::addColumn<bool>("kvUserExists");
        QTest::addColumn<QByteArray>("userIni");  // null: none
        QTest::addColumn<bool>("blockTarget");
        QTest::addColumn<QString>("option");
        QTest::addColumn<bool>("kvUserAfter");
        QTest::addColumn<QString>("failure");  // the start of the reason; empty: no failure
        QTest::newRow("existing KVUser.ini is kept as it is")
            << true << QByteArray("[X]\r\nA=1\r\n") << false << " UserIni=KVUser.ini" << true << "";
        QTest::newRow("neither file") << false << QByteArray() << false << "" << false << "";
        // An unreadable User.ini must not turn into a KVUser.ini holding only the list.
        QTest::newRow("oversized User.ini")
            << false << QByteArray(platform::kMaxIniBytes + 1, 'x') << false << "" << false
            << "Cannot read <System>User.ini";
        QTest::newRow("KVUser.ini cannot be written")
            << false << QByteArray("[X]\r\nA=1\r\n") << true << "" << false
            << "Cannot write <System>KVUser.ini";
    }

    void prepareUserConfigurationWithoutCopy() {
        QFETCH(bool, kvUserExists);
        QFETCH(QByteArray, userIni);
        QFETCH(bool, blockTarget);
        QFETCH(QString, option);
        QFETCH(bool, kvUserAfter);
        QFETCH(QString, failure);
        testsupport::GameFolder folder;
        const QByteArray kvUser = "[Engine.PlayerPawn]\r\nWeaponPriority[0]=Mine\r\n";
        if (kvUserExists) {
            QVERIFY(folder.Write("KVUser.ini", kvUser));
        }
        if (!userIni.isNull()) {
            QVERIFY(folder.Write("User.ini", userIni));
        }
        if (blockTarget) {
            QVERIFY(QDir().mkpath(folder.Path("KVUser.ini")));
        }
        QString made = "<unset>";
        const platform::Result prepared = PrepareUserConfiguration(folder.System(), {}, made);
        QCOMPARE(made, option);
        QCOMPARE(prepared.IsOk(), failure.isEmpty());
        failure.replace("<System>", folder.System());
        QVERIFY2(failure.isEmpty() || prepared.Message().startsWith(failure),
                 qPrintable(prepared.Message()));
        QCOMPARE(QFileInfo(folder.Path("KVUser.ini")).isFile(), kvUserAfter);
        if (kvUserExists) {
            QCOMPARE(folder.Read("KVUser.ini"), kvUser);
        }
    }
};

QTEST_GUILESS_MAIN(TestIniSync)
#include "test_ini_sync.moc"
