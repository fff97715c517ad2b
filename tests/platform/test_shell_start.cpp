// Program starts: command-line words, and which program each kind of file reaches, checked with
// stand-in programs that record their arguments.

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include "platform/file_ops.h"
#include "platform/shell_start.h"
#include "tests/support/recording_program.h"

using platform::ShellStart;
using platform::SplitCommandLine;
using testsupport::RecordedRuns;
using testsupport::WaitForRuns;
using testsupport::WriteRecordingProgram;

class TestShellStart : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        // PATH is saved once because init replaces it before every case; cleanupTestCase puts it
        // back.
        m_oldPath = qgetenv("PATH");
    }
    void cleanupTestCase() { qputenv("PATH", m_oldPath); }

    // Each case gets a PATH holding only the stand-ins it puts there.
    void init() {
        // The counter is incremented first, so the first case uses m_dir/1/ with m_dir/1/bin, the
        // second m_dir/2/, and so on.
        m_caseDir = m_dir.filePath(QString::number(++m_case) + "/");
        QVERIFY(QDir().mkpath(m_caseDir + "bin"));
        // encodeName converts the path into the local 8-bit encoding used for file names in the
        // environment.
        qputenv("PATH", QFile::encodeName(m_caseDir + "bin"));
    }

    // The rows follow the Windows rules. Blanks and tabs separate words. Quotes group words and
    // are removed, and "" inside quotes gives one quote. Backslashes stay literal unless a quote
    // follows: 2n backslashes then become n and the quote groups, while 2n+1 become n followed by
    // a literal quote.
    void splitsLikeAWindowsCommandLine_data() {
        QTest::addColumn<QString>("parameters");
        QTest::addColumn<QStringList>("words");
        // The leading blank produces no empty first word.
        QTest::newRow("dedicated server line")
            << " server ZRDM-CrellSpire?Game=Halcyra.ZRDMGame UserIni=HalcyraCfg.ini "
               "ini=Halcyra.ini Log=Halcyra.log"
            << QStringList{"server", "ZRDM-CrellSpire?Game=Halcyra.ZRDMGame",
                           "UserIni=HalcyraCfg.ini", "ini=Halcyra.ini", "Log=Halcyra.log"};
        QTest::newRow("empty") << "" << QStringList{};
        QTest::newRow("blanks only") << " \t  " << QStringList{};
        QTest::newRow("repeated blanks and tabs") << "a  \t b " << QStringList{"a", "b"};
        QTest::newRow("quotes group and are removed")
            << "10.0.0.1:7777?name=\"Zed Two\" \"ini=My Files\\Halcyra.ini\""
            << QStringList{"10.0.0.1:7777?name=Zed Two", "ini=My Files\\Halcyra.ini"};
        // A pair of quotes with nothing between them still gives a word, an empty one, rather than
        // nothing.
        QTest::newRow("quoted empty word") << "a \"\" b" << QStringList{"a", "", "b"};
        QTest::newRow("doubled quote inside quotes")
            << "\"say \"\"hi\"\" now\"" << QStringList{"say \"hi\" now"};
        QTest::newRow("unclosed quote runs to the end") << "a \"b c" << QStringList{"a", "b c"};
        // No quote follows these backslashes, so each one stays: the trailing one, and both at the
        // start of the share path.
        QTest::newRow("backslashes literal before other characters")
            << "C:\\Games\\UT\\ \\\\server\\share"
            << QStringList{"C:\\Games\\UT\\", "\\\\server\\share"};
        QTest::newRow("odd backslashes escape a quote") << "a\\\"b" << QStringList{"a\"b"};
        QTest::newRow("even backslashes keep half, the quote groups")
            << "\"a\\\\\" b" << QStringList{"a\\", "b"};
        // One pair gives one backslash, and the odd third escapes the quote, which yields x\"y as
        // a single word.
        QTest::newRow("three backslashes and a quote") << "x\\\\\\\"y" << QStringList{"x\\\"y"};
        QTest::newRow("URL characters untouched")
            << "DM-Deck16][?Game=Botpack.DeathMatch?Listen -ini=Halcyra.ini"
            << QStringList{"DM-Deck16][?Game=Botpack.DeathMatch?Listen", "-ini=Halcyra.ini"};
    }

    void splitsLikeAWindowsCommandLine() {
        QFETCH(QString, parameters);
        QFETCH(QStringList, words);
        QCOMPARE(SplitCommandLine(parameters), words);
    }

    // Only bin exists in the case folder, so the program is missing: the code is
    // kShellFileNotFound, the result converts to false and a message is given.
    void missingFileGivesTwo() {
        const auto result = ShellStart(m_caseDir + "UnrealTournament.exe", " ini=Halcyra.ini");
        QCOMPARE(result.Code(), platform::kShellFileNotFound);
        QVERIFY(!result);
        QVERIFY(!result.Message().isEmpty());
    }

    // The program path contains a space, and the quoted skin name must reach the program as part
    // of one word with its quotes removed.
    void executableGetsTheExactWords() {
        const QString program = m_caseDir + "Game Dir/UnrealTournament.exe";
        QVERIFY(QDir().mkpath(m_caseDir + "Game Dir"));
        WriteRecordingProgram(program);
        const QString parameters =
            "10.0.0.1:7777?name=Zed?team=1?Skin=\"Kv Skins.Red\" UserIni=KVUser.ini "
            "ini=Halcyra.ini";
        const auto result = ShellStart(program, parameters);
        QVERIFY2(result.IsOk(), qPrintable(result.Message()));
        QVERIFY(WaitForRuns(program, 1));
        QCOMPARE(RecordedRuns(program),
                 (QList<QStringList>{{"10.0.0.1:7777?name=Zed?team=1?Skin=Kv Skins.Red",
                                      "UserIni=KVUser.ini", "ini=Halcyra.ini"}}));
        // The parameter text never reaches a shell: $(...) and ; stay plain text.
        QVERIFY(ShellStart(program, "a;touch${IFS}pwned $(id)").IsOk());
        QVERIFY(WaitForRuns(program, 2));
        // Runs are recorded in order, so at(1) is this second start.
        QCOMPARE(RecordedRuns(program).at(1), (QStringList{"a;touch${IFS}pwned", "$(id)"}));
        // The relative name is checked in the current working folder.
        QVERIFY(!QFile::exists("pwned"));
    }

    // The two rows differ only in whether the owner exec bit is set on the Windows program.
    void windowsProgramRunsThroughWine_data() {
        QTest::addColumn<bool>("hasExecBit");
        QTest::newRow("plain file") << false;
        QTest::newRow("exec bit from a Windows drive") << true;
    }

    void windowsProgramRunsThroughWine() {
        QFETCH(bool, hasExecBit);
        const QString wine = m_caseDir + "bin/wine";
        WriteRecordingProgram(wine);
        const QString program = m_caseDir + "UCC.EXE";
        // The file starts with "MZ" and is named .EXE, and with or without the exec bit it must go
        // to wine rather than run directly.
        QVERIFY(platform::WriteWholeFile(program, "MZ\x90\x00"));
        if (hasExecBit) {
            QVERIFY(QFile::setPermissions(program,
                                          QFile::permissions(program) | QFileDevice::ExeOwner));
        }
        const auto result = ShellStart(program, " server DM-Deck16][ ini=Halcyra.ini");
        QVERIFY2(result.IsOk(), qPrintable(result.Message()));
        QVERIFY(WaitForRuns(wine, 1));
        // wine is found through the case's PATH and receives the program path first, then the
        // split words without the leading blank.
        QCOMPARE(RecordedRuns(wine),
                 (QList<QStringList>{{program, "server", "DM-Deck16][", "ini=Halcyra.ini"}}));
    }

    // No wine is on PATH in this case, so the result is kShellNoProgram with a message naming
    // wine.
    void windowsProgramWithoutWineIsExplained() {
        const QString program = m_caseDir + "UnrealTournament.exe";
        QVERIFY(platform::WriteWholeFile(program, "MZ"));
        const auto result = ShellStart(program, " ini=Halcyra.ini");
        QCOMPARE(result.Code(), platform::kShellNoProgram);
        QVERIFY2(result.Message().contains("wine"), qPrintable(result.Message()));
    }

    // File rows name a path inside the case folder; a trailing "+x" asks for the owner exec bit
    // and is not part of the name.
    void documentsAndAddressesGoToTheOpener_data() {
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("isFile");
        QTest::newRow("document") << "Kestrava/Read Me.txt" << true;
        QTest::newRow("document with exec bit") << "Kestrava/Manual.pdf+x" << true;
        QTest::newRow("movie") << "Kestrava/intro.avi" << true;
        QTest::newRow("web address") << "http://www.example.org/kestrava?a=1&b=2" << false;
        QTest::newRow("secure web address") << "HTTPS://example.org/" << false;
    }

    void documentsAndAddressesGoToTheOpener() {
        QFETCH(QString, target);
        QFETCH(bool, isFile);
        const QString opener = m_caseDir + "bin/xdg-open";
        WriteRecordingProgram(opener);
        if (isFile) {
            const bool hasExecBit = target.endsWith("+x");
            // Example: "Kestrava/Manual.pdf+x" sets hasExecBit, drops two characters, and becomes
            // m_caseDir + "Kestrava/Manual.pdf".
            target = m_caseDir + target.chopped(hasExecBit ? 2 : 0);
            QVERIFY(QDir().mkpath(m_caseDir + "Kestrava"));
            QVERIFY(platform::WriteWholeFile(target, "%PDF"));
            if (hasExecBit) {
                QVERIFY(QFile::setPermissions(target,
                                              QFile::permissions(target) | QFileDevice::ExeOwner));
            }
        }
        // The parameters are not passed on: the opener records the target alone.
        const auto result = ShellStart(target, "ignored words");
        QVERIFY2(result.IsOk(), qPrintable(result.Message()));
        QVERIFY(WaitForRuns(opener, 1));
        QCOMPARE(RecordedRuns(opener), (QList<QStringList>{{target}}));
    }

    // Without xdg-open on PATH, both a document and a web address give kShellNoProgram with a
    // message naming xdg-open.
    void withoutOpenerDocumentsAreExplained() {
        const QString document = m_caseDir + "manual.html";
        QVERIFY(platform::WriteWholeFile(document, "<html>"));
        for (const QString& target : {document, QString("https://example.org/")}) {
            const auto result = ShellStart(target);
            QCOMPARE(result.Code(), platform::kShellNoProgram);
            QVERIFY2(result.Message().contains("xdg-open"), qPrintable(result.Message()));
        }
    }

    void failedStartIsReportedWithReason() {
        const QString program = m_caseDir + "broken";
        // The file is executable but names an interpreter that does not exist. Starting it fails
        // with kShellFailed, which differs from the file-not-found and no-program codes.
        QVERIFY(platform::WriteWholeFile(program, "#!/no/such/interpreter\n"));
        // The permissions are replaced outright: only owner read and owner execute remain.
        QVERIFY(QFile::setPermissions(program, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        const auto result = ShellStart(program);
        QCOMPARE(result.Code(), platform::kShellFailed);
        QVERIFY(!result.Message().isEmpty());
    }

private:
    QTemporaryDir m_dir;
    QByteArray m_oldPath;
    QString m_caseDir;
    // The counter numbers the per-case folders that init creates.
    int m_case = 0;
};

QTEST_GUILESS_MAIN(TestShellStart)
#include "test_shell_start.moc"
