// The configuration check before every program start, the first-run check and the profile
// creator, on a temporary game folder.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include "launcher/config/configuration.h"
#include "launcher/config/templates.h"
#include "launcher/front/skin_choice.h"
#include "platform/ini_file.h"
#include "tests/support/game_folder.h"
#include "tests/support/profile_variants.h"
#include "tests/support/recording_prompter.h"

using namespace launcher;
using namespace Qt::Literals::StringLiterals;

namespace {

// The second field ends up as AdminPassword in the written Halcyra.ini, which the owner-only test
// below checks.
const LauncherSettings kSettings{"admin", "wqzrt", "https://www.kestrava-mod.net/",
                                 "The Kestrava Team", kestrava::kDefaultMasterServers};
// A minimal game ini with CRLF lines, from which CreateGameConfiguration makes Halcyra.ini.
const QByteArray kGameIni =
    "[Engine.Engine]\r\nGameRenderDevice=SoftDrv.SoftwareRenderDevice\r\n\r\n"
    "[Audio.GenericAudioSubsystem]\r\nMusicVolume=100\r\n\r\n[Core.System]\r\n";

}  // namespace

// Every test builds a Configuration on a fresh GameFolder with a RecordingPrompter, then checks
// the files left on disk and the prompts in their order.
class TestConfiguration : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void checkConfiguration_data() {
        QTest::addColumn<QByteArray>("gameIni");       // null: missing
        QTest::addColumn<QByteArray>("gameConfig");    // null: missing
        QTest::addColumn<QByteArray>("serverConfig");  // null: missing
        QTest::addColumn<bool>("passes");
        QTest::addColumn<QStringList>("events");  // prompter and initialising form
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<bool>("gameConfigAfter");
        QTest::addColumn<bool>("serverConfigAfter");
        const QByteArray none;
        // The beep is recorded by the prompter and "init" by the callback, so their order in one
        // list shows the beep comes first.
        QTest::newRow("fresh folder: both written, one beep, one initialising form")
            << kGameIni << none << none << true << QStringList{"beep", "init"} << QStringList{}
            << true << true;
        // The check stops at the first failure: HalcyraCfg.ini is not written in that attempt.
        QTest::newRow("no game ini: its message, nothing written")
            << none << none << none << false << QStringList{"beep", "message"}
            << QStringList{"UnrealTournament.ini\n\nFile not Found!\n"} << false << false;
        // QByteArray("") is empty but not null, so a zero-length Halcyra.ini is written and counts
        // as present; only HalcyraCfg.ini is made. UnrealTournament.ini is not needed in this row.
        QTest::newRow("only the server's user config missing")
            << none << QByteArray("") << none << true << QStringList{"beep", "init"}
            << QStringList{} << true << true;
        // With both configurations present, the game ini is never looked at, no beep sounds and
        // the callback is not called.
        QTest::newRow("both present: silent")
            << none << QByteArray("[X]\r\n") << QByteArray("[Y]\r\n") << true << QStringList{}
            << QStringList{} << true << true;
    }

    void checkConfiguration() {
        QFETCH(QByteArray, gameIni);
        QFETCH(QByteArray, gameConfig);
        QFETCH(QByteArray, serverConfig);
        QFETCH(bool, passes);
        QFETCH(QStringList, events);
        QFETCH(QStringList, texts);
        QFETCH(bool, gameConfigAfter);
        QFETCH(bool, serverConfigAfter);
        testsupport::GameFolder folder;
        // The null check, not isEmpty, tells a missing file from a zero-length one.
        if (!gameIni.isNull()) {
            QVERIFY(folder.Write("UnrealTournament.ini", gameIni));
        }
        if (!gameConfig.isNull()) {
            QVERIFY(folder.Write("Halcyra.ini", gameConfig));
        }
        if (!serverConfig.isNull()) {
            QVERIFY(folder.Write("HalcyraCfg.ini", serverConfig));
        }
        testsupport::RecordingPrompter prompter;
        Configuration configuration(folder.System(), prompter, kSettings);
        // The callback appends to the prompter's own event list, so the initialising form is
        // placed in order among the prompts.
        QCOMPARE(configuration.CheckConfiguration([&] { prompter.events.append("init"); }), passes);
        QCOMPARE(prompter.events, events);
        QCOMPARE(prompter.Texts(), texts);
        // Every box the check shows carries the game's caption.
        for (const auto& box : prompter.shown) {
            QCOMPARE(box.caption, "Halcyra");
        }
        QCOMPARE(folder.Exists("Halcyra.ini"), gameConfigAfter);
        QCOMPARE(folder.Exists("HalcyraCfg.ini"), serverConfigAfter);
        // Existing files are never rewritten, a zero-length one included.
        if (!gameConfig.isNull()) {
            QCOMPARE(folder.Read("Halcyra.ini"), gameConfig);
        }
        if (!serverConfig.isNull()) {
            QCOMPARE(folder.Read("HalcyraCfg.ini"), serverConfig);
        } else if (serverConfigAfter) {
            // A server configuration made here must be exactly the user-configuration template.
            QCOMPARE(folder.Read("HalcyraCfg.ini"), UserConfigTemplate());
        }
    }

    // A game configuration that was made stays when the server's user configuration then
    // fails; the next check retries only the missing one.
    void serverConfigFailureKeepsTheGameConfig() {
        testsupport::GameFolder folder;
        QVERIFY(folder.Write("UnrealTournament.ini", kGameIni));
        // A directory in the file's place makes writing HalcyraCfg.ini fail after Halcyra.ini was
        // already made.
        QVERIFY(QDir().mkpath(folder.Path("HalcyraCfg.ini")));  // a folder in the file's place
        testsupport::RecordingPrompter prompter;
        Configuration configuration(folder.System(), prompter, kSettings);
        int shownInit = 0;
        QVERIFY(!configuration.CheckConfiguration([&] { ++shownInit; }));
        // The failure brings neither a beep nor the initialising form; the callback count stays at
        // zero.
        QCOMPARE(prompter.events, QStringList());  // only the caller's warning follows
        QCOMPARE(shownInit, 0);
        const QByteArray made = folder.Read("Halcyra.ini");
        // Only the start is compared, because the written file may hold more after the template.
        QVERIFY(made.startsWith(GameConfigTemplate(kSettings)));

        QVERIFY(QDir(folder.Path("HalcyraCfg.ini")).removeRecursively());
        // The second check makes only the missing file: Halcyra.ini stays byte for byte, and the
        // initialising form shows once.
        QVERIFY(configuration.CheckConfiguration([&] { ++shownInit; }));
        QCOMPARE(shownInit, 1);
        QCOMPARE(folder.Read("Halcyra.ini"), made);
        QCOMPARE(folder.Read("HalcyraCfg.ini"), UserConfigTemplate());
    }

    // Section and key names match without regard to case, but the Firstrun value must be exactly
    // "Beta52"; the rows below test that edge.
    void firstRunCheck_data() {
        QTest::addColumn<QByteArray>("profile");  // null: missing
        QTest::addColumn<bool>("valid");
        QTest::newRow("missing") << QByteArray() << false;
        QTest::newRow("template") << ProfileTemplate() << true;
        QTest::newRow("section and key in other case, LF lines")
            << QByteArray("[halcyra.kestravabeta52]\nFIRSTRUN=Beta52\n") << true;
        QTest::newRow("marker in lower case")
            << QByteArray("[Halcyra.KestravaBeta52]\r\nFirstrun=beta52\r\n") << false;
        QTest::newRow("marker with a trailing blank")
            << QByteArray("[Halcyra.KestravaBeta52]\r\nFirstrun=Beta52 \r\n") << false;
        QTest::newRow("another release")
            << QByteArray("[Halcyra.KestravaBeta51]\r\nFirstrun=Beta52\r\n") << false;
        QTest::newRow("no key") << QByteArray("[Halcyra.KestravaBeta52]\r\nNumSkin=3\r\n") << false;
        QTest::newRow("empty") << QByteArray("") << false;
        // The explicit length 6 keeps the embedded NUL bytes that would otherwise end the literal.
        QTest::newRow("binary") << QByteArray("\x00\xff\x01[\x00=", 6) << false;
    }

    // Valid profiles stay as they are. Any other read one goes, but first a copy of it is kept
    // byte for byte and the player is told, once, which file went, why and where the copy is;
    // the next check finds no profile and is silent.
    void firstRunCheck() {
        QFETCH(QByteArray, profile);
        QFETCH(bool, valid);
        testsupport::GameFolder folder;
        // An older backup is placed first, so the test shows it is replaced only when an invalid
        // profile is moved aside.
        QVERIFY(folder.Write("Halcyra.1st.bak", "an older copy"));
        if (!profile.isNull()) {
            QVERIFY(folder.Write("Halcyra.1st", profile));
        }
        testsupport::RecordingPrompter prompter;
        Configuration configuration(folder.System(), prompter, kSettings);
        QCOMPARE(configuration.FirstRunCheck(), valid);
        QCOMPARE(folder.Exists("Halcyra.1st"), valid);
        // A valid or missing profile leaves both files untouched and brings no prompt.
        if (valid || profile.isNull()) {
            if (valid) {
                QCOMPARE(folder.Read("Halcyra.1st"), profile);
            }
            QCOMPARE(folder.Read("Halcyra.1st.bak"), QByteArray("an older copy"));
            QCOMPARE(prompter.events, QStringList());
        } else {
            // An invalid profile overwrites the older backup with its exact bytes before it is
            // removed.
            QCOMPARE(folder.Read("Halcyra.1st.bak"), profile);
            QCOMPARE(prompter.events, QStringList{"message"});
            const QString text = prompter.shown[0].text;
            QCOMPARE(prompter.shown[0].caption, u"Halcyra"_s);
            QVERIFY2(text.startsWith(u"Your profile "_s + folder.Path("Halcyra.1st") +
                                     u" is not one of this release: "_s),
                     qPrintable(text));
            QVERIFY2(text.contains(u"Firstrun"_s), qPrintable(text));
            QVERIFY2(text.endsWith(u"The old one is kept as "_s + folder.Path("Halcyra.1st.bak") +
                                   u"."_s),
                     qPrintable(text));
        }
        // The second check gives the same result; after an invalid profile it finds none and adds
        // no second message.
        QCOMPARE(configuration.FirstRunCheck(), valid);
        QCOMPARE(prompter.shown.size(), valid || profile.isNull() ? 0 : 1);
    }

    // The profile is read as the game reads its ini files: whatever the line ends, byte-order
    // mark or stray NUL bytes, a profile holding the marker is kept, and its skin is read.
    void profileInAnyFormIsKept_data() {
        QTest::addColumn<QByteArray>("profile");
        // Each named variant from the support code becomes one row.
        for (const auto& [name, profile] : testsupport::MarkedProfileVariants()) {
            QTest::newRow(name) << profile;
        }
    }

    void profileInAnyFormIsKept() {
        QFETCH(QByteArray, profile);
        testsupport::GameFolder folder;
        QVERIFY(folder.Write("Halcyra.1st", profile));
        testsupport::RecordingPrompter prompter;
        Configuration configuration(folder.System(), prompter, kSettings);
        QVERIFY(configuration.FirstRunCheck());
        QCOMPARE(folder.Read("Halcyra.1st"), profile);
        QVERIFY(!folder.Exists("Halcyra.1st.bak"));
        QCOMPARE(prompter.events, QStringList());
        // SkinChoice reads the same file, so every variant must give skin number 3 as well as the
        // marker.
        SkinChoice skin(folder.System());
        QVERIFY(skin.LoadSkin());
        QCOMPARE(skin.Number(), 3);
    }

    // Without a whole copy on disk the profile is not given up: it stays, and the player is told
    // why.
    void profileThatCannotBeCopiedStays() {
        testsupport::GameFolder folder;
        // The Beta51 marker makes this profile invalid, so it would normally be copied and
        // removed.
        const QByteArray profile = "[Halcyra.KestravaBeta51]\r\nFirstrun=Beta51\r\n";
        QVERIFY(folder.Write("Halcyra.1st", profile));
        // A directory in the backup's place makes the copy fail.
        QVERIFY(QDir().mkpath(folder.Path("Halcyra.1st.bak")));  // a folder in the copy's place
        testsupport::RecordingPrompter prompter;
        Configuration configuration(folder.System(), prompter, kSettings);
        // The check fails, yet the profile is left byte for byte and a warning says the copy could
        // not be made.
        QVERIFY(!configuration.FirstRunCheck());
        QCOMPARE(folder.Read("Halcyra.1st"), profile);
        QCOMPARE(prompter.shown.size(), 1);
        QVERIFY2(prompter.shown[0].text.contains(u"could not be kept as "_s +
                                                 folder.Path("Halcyra.1st.bak")),
                 qPrintable(prompter.shown[0].text));
        QCOMPARE(prompter.shown[0].icon, platform::PromptIcon::Warning);
    }

    // A profile that cannot be read may still hold the player's choices: it is told with its
    // reason and left exactly as it is, however often the check runs.
    void unreadableProfileIsToldAndKept_data() {
        QTest::addColumn<QByteArray>("profile");
        QTest::addColumn<bool>("unreadableMode");
        QTest::addColumn<QString>("reason");
        const QByteArray marked = "[Halcyra.KestravaBeta52]\r\nFirstrun=Beta52\r\nNumSkin=7\r\n";
        QTest::newRow("no read permission") << marked << true << "Permission denied";
        // Trailing blanks push a marked profile past the reader's size limit; the reason text
        // contains "larger than".
        QTest::newRow("50 MB") << marked + QByteArray(50 * 1024 * 1024, ' ') << false
                               << "larger than";
    }

    void unreadableProfileIsToldAndKept() {
        QFETCH(QByteArray, profile);
        QFETCH(bool, unreadableMode);
        QFETCH(QString, reason);
        testsupport::GameFolder folder;
        QVERIFY(folder.Write("Halcyra.1st", profile));
        const QString path = folder.Path("Halcyra.1st");
        if (unreadableMode) {
            // Mode 000 denies reading; root can still open the file, so such a run is skipped.
            QVERIFY(QFile::setPermissions(path, {}));
            if (QFile(path).open(QIODevice::ReadOnly)) {
                QSKIP("running as root: a file of mode 000 stays readable");
            }
        }
        testsupport::RecordingPrompter prompter;
        Configuration configuration(folder.System(), prompter, kSettings);

        // Two checks and a CreateProfile together bring two messages; the first names the path and
        // the reason, and the file is never changed.
        QVERIFY(!configuration.FirstRunCheck());
        QVERIFY(!configuration.FirstRunCheck());
        QVERIFY(!configuration.CreateProfile());

        QCOMPARE(prompter.shown.size(), 2);
        QVERIFY2(prompter.shown[0].text.contains(path), qPrintable(prompter.shown[0].text));
        QVERIFY2(prompter.shown[0].text.contains(reason), qPrintable(prompter.shown[0].text));
        // Read and write rights come back so the contents can be compared and the temporary folder
        // removed.
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        QCOMPARE(folder.Read("Halcyra.1st"), profile);
    }

    // Halcyra.ini holds the web-admin login: made readable by the owner only, and a rewrite
    // keeps it so.
    void gameConfigurationIsOwnerOnly() {
        testsupport::GameFolder folder;
        QVERIFY(folder.Write("UnrealTournament.ini", kGameIni));
        testsupport::RecordingPrompter prompter;
        Configuration configuration(folder.System(), prompter, kSettings);
        QVERIFY(configuration.CreateGameConfiguration());
        const QString path = folder.Path("Halcyra.ini");
        // The user bits are expected beside the owner bits because the test's user owns the file.
        const QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner |
                                                   QFileDevice::WriteOwner | QFileDevice::ReadUser |
                                                   QFileDevice::WriteUser;
        QCOMPARE(QFile::permissions(path), ownerOnly);
        QVERIFY(folder.Read("Halcyra.ini").contains("AdminPassword=wqzrt"));

        // Rewriting one key through IniFile must leave the file's mode as it was.
        platform::IniFile ini(path);
        QVERIFY(ini.WriteString("UWeb.WebServer", "bEnabled", "True"));
        QCOMPARE(QFile::permissions(path), ownerOnly);
    }

    void createProfile() {
        testsupport::GameFolder folder;
        testsupport::RecordingPrompter prompter;
        Configuration configuration(folder.System(), prompter, kSettings);
        // With no profile, CreateProfile writes the template, which then passes the first-run
        // check.
        QVERIFY(configuration.CreateProfile());
        QCOMPARE(folder.Read("Halcyra.1st"), ProfileTemplate());
        QVERIFY(configuration.FirstRunCheck());

        const QByteArray chosen = "[Halcyra.KestravaBeta52]\r\nFirstrun=Beta52\r\nNumSkin=7\r\n";
        QVERIFY(folder.Write("Halcyra.1st", chosen));
        // An existing profile makes CreateProfile return false and keeps the player's file as it
        // is.
        QVERIFY(!configuration.CreateProfile());
        QCOMPARE(folder.Read("Halcyra.1st"), chosen);
        QCOMPARE(prompter.shown.size(), 0);  // a profile already there is nothing to tell
    }

    void createProfileInAFolderThatCannotBeWritten() {
        testsupport::GameFolder folder;
        testsupport::RecordingPrompter prompter;
        // A subfolder that does not exist cannot take the profile; the message joins that folder
        // and the file name directly, then adds the reason after ": ".
        Configuration configuration(folder.Path("missing/"), prompter, kSettings);
        QVERIFY(!configuration.CreateProfile());
        QCOMPARE(prompter.shown.size(), 1);
        QVERIFY2(prompter.shown[0].text.startsWith("Cannot write " + folder.Path("missing/") +
                                                   "Halcyra.1st: "),
                 qPrintable(prompter.shown[0].text));
        QVERIFY(!configuration.FirstRunCheck());
    }

    // The package-path patch and the making of KVUser.ini do not hold a start back, but a file
    // they could not read or write is told with the reason.
    void failedGameFileWritesAreTold_data() {
        QTest::addColumn<QString>("step");  // "patch" or "user"
        QTest::addColumn<QString>("reason");
        QTest::newRow("game ini too large to patch")
            << "patch"
            << "Cannot read <System>UnrealTournament.ini: it is larger than";
        QTest::newRow("KVUser.ini cannot be written") << "user"
                                                      << "Cannot write <System>KVUser.ini: ";
        QTest::newRow("User.ini too large to copy")
            << "user"
            << "Cannot read <System>User.ini: it is larger than";
    }

    void failedGameFileWritesAreTold() {
        QFETCH(QString, step);
        QFETCH(QString, reason);
        testsupport::GameFolder folder;
        // One byte over kMaxIniBytes is the smallest file the reader refuses.
        const QByteArray huge(platform::kMaxIniBytes + 1, ';');
        // Only the file the row's reason names is made too large; the other gets ordinary
        // contents.
        QVERIFY(folder.Write("UnrealTournament.ini",
                             reason.contains("UnrealTournament") ? huge : kGameIni));
        QVERIFY(folder.Write("User.ini",
                             reason.contains("<System>User.ini") ? huge : QByteArray("[X]\r\n")));
        if (reason.contains("KVUser")) {
            // A directory at KVUser.ini's path makes writing it fail.
            QVERIFY(QDir().mkpath(folder.Path("KVUser.ini")));
        }
        testsupport::RecordingPrompter prompter;
        Configuration configuration(folder.System(), prompter, kSettings);
        if (step == "patch") {
            // The patch still returns true after the failure, so the start goes on;
            // PrepareUserConfiguration returns an empty string when it fails.
            QVERIFY(configuration.PatchGamePaths());
        } else {
            QCOMPARE(configuration.PrepareUserConfiguration(), QString());
        }
        QCOMPARE(prompter.shown.size(), 1);
        QCOMPARE(prompter.shown[0].caption, QString("Halcyra"));
        // <System> in the expected text becomes the folder's System path, which includes its
        // trailing separator.
        reason.replace("<System>", folder.System());
        QVERIFY2(prompter.shown[0].text.startsWith(reason), qPrintable(prompter.shown[0].text));
    }
};

QTEST_GUILESS_MAIN(TestConfiguration)
#include "test_configuration.moc"
