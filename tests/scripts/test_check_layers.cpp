// The layering check (scripts/check_layers.sh) on scratch trees: a small tree that keeps the
// rules, the same tree with one misplaced include (a widget in logic, an include up the layers
// or up a program's folders, the tests included from outside them), and a copy of the real tree
// with one.

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Every layer with the includes it may have, widgets where they belong, and an include that
// is only mentioned in a comment.
const QList<std::pair<QString, QByteArray>> kLayeredTree = {
    {"platform/file_ops.h", "#pragma once\n#include <QString>\n"},
    {"platform/ui/message_box_prompter.cpp",
     "#include <QMessageBox>\n#include \"platform/prompter.h\"\n"},
    {"kestrava/profile_file.h", "#include \"platform/file_ops.h\"\n"},
    {"monitor/query/protocol.h", "#pragma once\n#include <QByteArray>\n"},
    {"monitor/settings/server_list.h", "#pragma once\n#include \"monitor/query/protocol.h\"\n"},
    {"monitor/fuzz/fuzz_query_cycle.cpp",
     "#include \"fakes/manual_timer.h\"\n#include \"monitor/query/protocol.h\"\n"},
    {"fakes/manual_timer.h", "#pragma once\n#include \"platform/file_ops.h\"\n"},
    {"launcher/front/launch_composer.cpp", "#include \"launcher/config/templates.h\"\n"},
    {"monitor/forms/main.cpp",
     "#include <QWidget>\n#include <QtWidgets/QTreeWidget>\n#include \"monitor/query/protocol.h\"\n"
     "#include \"kestrava/profile_file.h\"\n"},
    {"monitor/vantor.cpp", "#include <QApplication>\n#include \"monitor/forms/main.h\"\n"},
    {"monitor/cli/query_options.cpp", "#include \"monitor/settings/server_list.h\"\n"},
    {"launcher/config/templates.cpp",
     "// #include <QWidget> does not belong here\n#include <QFile>\n"},
    {"launcher/forms/main_look.cpp",
     "#include <QPainter>\n#include \"launcher/config/templates.h\"\n"},
};

// Creates the parent folders, then writes the whole file. It returns true only if every byte was
// written.
bool WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return QDir().mkpath(QFileInfo(path).path()) && file.open(QIODevice::WriteOnly) &&
           file.write(bytes) == bytes.size();
}

bool AppendLine(const QString& path, const QByteArray& line) {
    QFile file(path);
    return QDir().mkpath(QFileInfo(path).path()) && file.open(QIODevice::Append) &&
           file.write(line + '\n') == line.size() + 1;
}

// exitCode stays -1 if the script did not finish within 60 s or did not exit normally, so it then
// matches neither 0 nor 1.
struct CheckResult {
    int exitCode = -1;
    QString errors;
};

// Runs the script through bash with the tree's root. Any folders listed in KV_QT_UI_HEADER_DIRS
// follow, separated by colons, with empty entries dropped. Standard error is read whatever the
// outcome.
CheckResult RunCheck(const QString& root) {
    QStringList arguments{qEnvironmentVariable("KV_SOURCE_DIR") + "/scripts/check_layers.sh", root};
    arguments += qEnvironmentVariable("KV_QT_UI_HEADER_DIRS").split(':', Qt::SkipEmptyParts);
    QProcess process;
    process.start("bash", arguments);
    CheckResult result;
    if (process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit) {
        result.exitCode = process.exitCode();
    }
    result.errors = QString::fromLocal8Bit(process.readAllStandardError());
    return result;
}

}  // namespace

class TestCheckLayers : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void misplacedIncludeFails_data();
    void misplacedIncludeFails();
    void misplacedIncludeInCopyOfTheTreeFails();
};

// Fails the whole run at once if KV_SOURCE_DIR does not lead to the script.
void TestCheckLayers::initTestCase() {
    QVERIFY2(QFileInfo::exists(qEnvironmentVariable("KV_SOURCE_DIR") + "/scripts/check_layers.sh"),
             "KV_SOURCE_DIR names no source tree");
}

void TestCheckLayers::misplacedIncludeFails_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("include");
    // Each row names the file to append to, the include line, and a part of the message expected
    // on standard error.
    QTest::addColumn<QString>("error");  // empty: the check passes
    // An empty file means nothing is appended, so the layered tree as written must pass with exit
    // code 0.
    QTest::newRow("layered tree passes") << "" << QByteArray() << "";
    QTest::newRow("widget header in logic")
        << "monitor/query/protocol.h" << QByteArray("#include <QMessageBox>")
        << "monitor/query/protocol.h:3: widget or GUI header <QMessageBox> in logic";
    QTest::newRow("widget header through its module folder")
        << "launcher/config/templates.cpp" << QByteArray("#include <QtWidgets/QWidget>")
        << "launcher/config/templates.cpp:3: widget or GUI header <QtWidgets/QWidget>";
    // Spaces around "#" and "include" are still recognized. The file is new, so its line number is
    // 1.
    QTest::newRow("widget module in a new logic folder")
        << "monitor/session/monitor_session.h" << QByteArray("  #  include <QtWidgets>")
        << "monitor/session/monitor_session.h:1: widget or GUI header <QtWidgets>";
    QTest::newRow("GUI header in the shared library")
        << "kestrava/profile_file.h" << QByteArray("#include <QPixmap>")
        << "kestrava/profile_file.h:2: widget or GUI header <QPixmap>";
    // The quoted form "QDialog" is reported in angle brackets.
    QTest::newRow("widget header in the platform")
        << "platform/file_ops.h" << QByteArray("#include \"QDialog\"")
        << "platform/file_ops.h:3: widget or GUI header <QDialog>";
    QTest::newRow("window header in logic")
        << "launcher/front/launch_composer.cpp" << QByteArray("#include \"launcher/forms/main.h\"")
        << "launcher/front/launch_composer.cpp:2: window header \"launcher/forms/main.h\"";
    QTest::newRow("upward include inside the monitor")
        << "monitor/query/protocol.h" << QByteArray("#include \"monitor/settings/server_list.h\"")
        << "monitor/query/protocol.h:3: monitor/query/ includes \"monitor/settings/server_list.h\" "
           "of the higher monitor/settings/";
    QTest::newRow("upward include inside the launcher")
        << "launcher/front/launch_composer.cpp"
        << QByteArray("#include \"launcher/session/launcher_session.h\"")
        << "launcher/front/launch_composer.cpp:2: launcher/front/ includes "
           "\"launcher/session/launcher_session.h\" of the higher launcher/session/";
    QTest::newRow("widget header in the command line")
        << "monitor/cli/query_options.cpp" << QByteArray("#include <QWidget>")
        << "monitor/cli/query_options.cpp:2: widget or GUI header <QWidget> in logic";
    QTest::newRow("a window includes the command line beside it")
        << "monitor/forms/main.cpp" << QByteArray("#include \"monitor/cli/query_options.h\"")
        << "monitor/forms/main.cpp:5: monitor/forms/ includes \"monitor/cli/query_options.h\" of "
           "monitor/cli/ beside it";
    // Even an allowed include fails here, because the folder itself has no place in the order.
    QTest::newRow("a folder without its place in the order")
        << "monitor/extra/thing.cpp" << QByteArray("#include \"monitor/query/protocol.h\"")
        << "monitor/extra/thing.cpp:1: monitor/extra/ has no place in the program's folder order";
    QTest::newRow("fuzz target includes the tests")
        << "monitor/fuzz/fuzz_query_cycle.cpp"
        << QByteArray("#include \"tests/support/recording_query_owner.h\"")
        << "monitor/fuzz/fuzz_query_cycle.cpp:3: includes "
           "\"tests/support/recording_query_owner.h\" "
           "of the tests";
    QTest::newRow("a tool includes the tests")
        << "tools/simulator/scenario.cpp" << QByteArray("#include \"tests/support/game_folder.h\"")
        << "tools/simulator/scenario.cpp:1: includes \"tests/support/game_folder.h\" of the tests";
    QTest::newRow("a program includes a fake")
        << "launcher/config/templates.cpp" << QByteArray("#include \"fakes/manual_timer.h\"")
        << "launcher/config/templates.cpp:3: includes the fake \"fakes/manual_timer.h\"";
    QTest::newRow("monitor includes the launcher")
        << "monitor/forms/main.cpp" << QByteArray("#include \"launcher/config/profile.h\"")
        << "monitor/forms/main.cpp:5: monitor-forms includes the launcher's";
    QTest::newRow("a window includes the watch")
        << "monitor/forms/main.cpp" << QByteArray("#include \"monitor/watch/watch.h\"")
        << "monitor/forms/main.cpp:5: a window includes the watch's";
    QTest::newRow("a window includes the storage of Vantor.ini")
        << "monitor/forms/main.cpp" << QByteArray("#include \"monitor/settings/server_list.h\"")
        << "monitor/forms/main.cpp:5: a window includes Vantor.ini's storage";
    QTest::newRow("launcher includes the monitor")
        << "launcher/config/templates.cpp" << QByteArray("#include \"monitor/query/protocol.h\"")
        << "launcher/config/templates.cpp:3: launcher-logic includes the monitor's";
    QTest::newRow("platform includes the shared library")
        << "platform/file_ops.h" << QByteArray("#include \"kestrava/profile_file.h\"")
        << "platform/file_ops.h:3: platform includes a higher layer's";
    QTest::newRow("shared library includes a program")
        << "kestrava/profile_file.h" << QByteArray("#include \"monitor/query/protocol.h\"")
        << "kestrava/profile_file.h:2: kestrava includes a program's";
    QTest::newRow("shared library includes the simulator")
        << "kestrava/profile_file.h"
        << QByteArray("#include \"tools/simulator/game_server_simulator.h\"")
        << "kestrava/profile_file.h:2: kestrava includes a program's";
}

void TestCheckLayers::misplacedIncludeFails() {
    QFETCH(QString, file);
    QFETCH(QByteArray, include);
    QFETCH(QString, error);
    // Each row writes the whole tree into a fresh temporary directory, which is removed when root
    // goes out of scope.
    QTemporaryDir root;
    for (const auto& [path, text] : kLayeredTree) {
        QVERIFY(WriteFile(root.filePath(path), text));
    }
    if (!file.isEmpty()) {
        QVERIFY(AppendLine(root.filePath(file), include));
    }

    const CheckResult result = RunCheck(root.path());
    // The script exits with 1 on any violation and with 0 when none is found.
    QCOMPARE(result.exitCode, error.isEmpty() ? 0 : 1);
    if (!error.isEmpty()) {
        // The expected text need only be contained in the output, so the message may go on.
        QVERIFY2(result.errors.contains(error), qPrintable(result.errors));
        // That include alone, and the sum.
        QCOMPARE(result.errors.trimmed().split('\n').size(), 2);
    }
}

// Copies the .h and .cpp files under the real tree's top folders, keeping their relative paths so
// the script sees the same layers. The copy must pass unchanged before the one added include is
// checked.
void TestCheckLayers::misplacedIncludeInCopyOfTheTreeFails() {
    const QDir source(qEnvironmentVariable("KV_SOURCE_DIR"));
    QTemporaryDir copy;
    for (const QString top : {"platform", "kestrava", "monitor", "launcher", "fakes", "tools"}) {
        QDirIterator files(source.filePath(top), {"*.h", "*.cpp"}, QDir::Files,
                           QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            QFile original(path);
            QVERIFY(original.open(QIODevice::ReadOnly));
            QVERIFY(WriteFile(copy.filePath(source.relativeFilePath(path)), original.readAll()));
        }
    }
    QCOMPARE(RunCheck(copy.path()).exitCode, 0);

    // A widget header added to the platform layer must make the copy fail. Only the file prefix is
    // checked, because the line number depends on the real file's length.
    QVERIFY(AppendLine(copy.filePath("platform/ini_file.h"), "#include <QtWidgets/QWidget>"));
    const CheckResult result = RunCheck(copy.path());
    QCOMPARE(result.exitCode, 1);
    QVERIFY2(result.errors.contains("platform/ini_file.h:"), qPrintable(result.errors));
}

QTEST_GUILESS_MAIN(TestCheckLayers)
#include "test_check_layers.moc"
