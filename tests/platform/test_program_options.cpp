// The shared command line, checked by running this test program again as a child that only
// parses its arguments and prints the outcome.

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <cstdio>
#include <cstring>

#include "platform/program_options.h"

namespace {

// main compares argv[1] with this switch to decide whether to run the tests or act as the child.
constexpr char kChildSwitch[] = "--parse-options-child";

// The child parses the arguments that follow the switch and prints "folder=" plus the chosen
// folder only on success. Its exit status is the code the parser wrote, or -1 if the parser left
// it unset.
int RunChild(int argc, char** argv) {
    // argv[1] is the switch; the child sees the remaining arguments as a program would.
    std::vector<char*> args{argv[0]};
    for (int i = 2; i < argc; ++i) {
        args.push_back(argv[i]);
    }
    int childArgc = int(args.size());
    // QCoreApplication keeps a reference to childArgc and to the argument array, so both live in
    // this frame until the function returns.
    QCoreApplication app(childArgc, args.data());
    // The "version" row expects exactly this name and version, printed as "Halcyra 5.2".
    QCoreApplication::setApplicationName("Halcyra");
    QCoreApplication::setApplicationVersion("5.2");
    int exitCode = -1;
    const auto options = platform::ParseProgramOptions(app, "The launcher.", &exitCode);
    if (options) {
        // Only a parse that succeeds prints anything, so every error row expects empty standard
        // output.
        std::printf("folder=%s\n", qPrintable(options->systemFolder));
    }
    return exitCode;
}

}  // namespace

class TestProgramOptions : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void parses_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("out");  // expected stdout; "*text" means "contains text"
        QTest::addColumn<bool>("hasError");
        // Each expected folder ends in one '/'. With no option, the folder is the folder of this
        // test program.
        const QString appDir = QCoreApplication::applicationDirPath();
        QTest::newRow("no options: the program's folder")
            << QStringList{} << 0 << "folder=" + appDir + "/\n"
            << false;
        QTest::newRow("system folder given")
            << QStringList{"--system-folder", m_dir.path()} << 0 << "folder=" + m_dir.path() + "/\n"
            << false;
        // The given value already ends in '/', yet the expected output still has a single slash.
        QTest::newRow("system folder with '='")
            << QStringList{"--system-folder=" + m_dir.path() + "/"} << 0
            << "folder=" + m_dir.path() + "/\n"
            << false;
        // The folder "none" is never created, so naming it is refused with exit code 2 like the
        // other usage errors.
        QTest::newRow("missing system folder is a usage error")
            << QStringList{"--system-folder", m_dir.path() + "/none"} << 2 << "" << true;
        QTest::newRow("system folder without value")
            << QStringList{"--system-folder"} << 2 << "" << true;
        QTest::newRow("unknown option") << QStringList{"--bogus"} << 2 << "" << true;
        QTest::newRow("stray argument") << QStringList{"extra"} << 2 << "" << true;
        // These two rows put ESC, BEL, newline and DEL into arguments that the error message must
        // repeat.
        QTest::newRow("stray argument with control characters, quoted")
            << QStringList{"ex\x1b[2J\x07\ntra\x7f"} << 2 << "" << true;
        QTest::newRow("unknown option with control characters, quoted")
            << QStringList{"--bo\x1b]0;title\x07gus"} << 2 << "" << true;
        QTest::newRow("version") << QStringList{"--version"} << 0 << "Halcyra 5.2\n" << false;
        QTest::newRow("help") << QStringList{"--help"} << 0 << "*--system-folder <DIR>" << false;
    }

    void parses() {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, out);
        QFETCH(bool, hasError);
        QProcess child;
        // The switch goes first so that the child takes the RunChild path. The row's arguments
        // follow it unchanged.
        child.start(QCoreApplication::applicationFilePath(), QStringList{kChildSwitch} + arguments);
        QVERIFY(child.waitForFinished(30000));
        const QString stdOut = QString::fromLocal8Bit(child.readAllStandardOutput());
        const QString stdErr = QString::fromLocal8Bit(child.readAllStandardError());
        QCOMPARE(child.exitCode(), exitCode);
        // Help text is long, so a leading '*' asks only that the output contain the rest of the
        // string.
        if (out.startsWith('*')) {
            QVERIFY2(stdOut.contains(out.mid(1)), qPrintable(stdOut));
        } else {
            QCOMPARE(stdOut, out);
        }
        if (hasError) {
            QVERIFY(stdErr.endsWith('\n'));
            QCOMPARE(stdErr.count('\n'), 1);  // one line telling why
            // Outside text is quoted: no control character reaches the terminal.
            for (const QChar c : stdErr.chopped(1)) {
                // Every character before the final newline must be printable: nothing below 0x20
                // and no DEL.
                QVERIFY2(c.unicode() >= 0x20 && c.unicode() != 0x7F, qPrintable(stdErr));
            }
            // When an argument held ESC, the message must show it spelled out as the four
            // characters \x1b.
            if (arguments.join(QString()).contains(QChar(0x1B))) {
                QVERIFY2(stdErr.contains("\\x1b"), qPrintable(stdErr));
            }
        }
    }

private:
    // This folder exists for the system-folder rows; its subfolder "none" is never made.
    QTemporaryDir m_dir;
};

int main(int argc, char** argv) {
    // Only the child path is taken when the switch comes first; otherwise the program runs the
    // test slots.
    if (argc >= 2 && std::strcmp(argv[1], kChildSwitch) == 0) {
        return RunChild(argc, argv);
    }
    QCoreApplication app(argc, argv);
    TestProgramOptions test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_program_options.moc"
