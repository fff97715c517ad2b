// The movie chooser: what it lists, when "Start Selected" shows, and what happens to a start.

#include <QDir>
#include <QListWidget>
#include <QtTest>

#include "launcher/forms/movie.h"
#include "platform/file_ops.h"
#include "tests/support/game_folder.h"
#include "tests/support/recording_prompter.h"

using launcher::TfrmMovie;

namespace {

QStringList ListedNames(const TfrmMovie& form) {
    const auto* list = form.findChild<QListWidget*>(QStringLiteral("FileListBox1"));
    QStringList names;
    for (int row = 0; row < list->count(); ++row) {
        names.append(list->item(row)->text());
    }
    return names;
}

}  // namespace

class TestMovie : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void listsMoviePrograms_data();
    void listsMoviePrograms();
    void startShowsOnlyAfterSelectionAtEveryShowing();
    void startHandsOverNameAndCloses();
    void vanishedMovieIsReportedAndChooserStays();

private:
    struct Fixture {
        testsupport::GameFolder game;
        testsupport::RecordingPrompter prompter;
        QStringList started;
        TfrmMovie form{game.System(), prompter,
                       [this](const QString& fileName) { started.append(fileName); }};
        QListWidget* List() { return form.findChild<QListWidget*>(QStringLiteral("FileListBox1")); }
        QWidget* Start() { return form.findChild<QWidget*>(QStringLiteral("Image4")); }
        QWidget* Exit() { return form.findChild<QWidget*>(QStringLiteral("Image3")); }
    };
};

void TestMovie::listsMoviePrograms_data() {
    QTest::addColumn<QStringList>("files");  // relative to System/
    QTest::addColumn<QStringList>("listed");

    QTest::newRow("only programs of the document folder, sorted")
        << QStringList{"Kestrava/Volcano.exe", "Kestrava/Team.html",   "Kestrava/Intro.EXE",
                       "Kestrava/readme.txt",  "UnrealTournament.exe", "Kestrava/Sub/Deep.exe"}
        << QStringList{"Intro.EXE", "Volcano.exe"};
    QTest::newRow("a folder named like a program is not listed")
        << QStringList{"Kestrava/Folder.exe/inside.txt", "Kestrava/Outro.exe"}
        << QStringList{"Outro.exe"};
    // Without the document folder the game's own programs are not offered as movies.
    QTest::newRow("no document folder")
        << QStringList{"UnrealTournament.exe", "UCC.exe"} << QStringList{};
}

void TestMovie::listsMoviePrograms() {
    QFETCH(QStringList, files);
    Fixture fixture;
    for (const QString& file : files) {
        QVERIFY(fixture.game.Write(file, "MZ"));
    }
    fixture.form.show();
    QTEST(ListedNames(fixture.form), "listed");
}

void TestMovie::startShowsOnlyAfterSelectionAtEveryShowing() {
    Fixture fixture;
    QVERIFY(fixture.game.Write("Kestrava/Intro.exe", "MZ"));
    QVERIFY(fixture.game.Write("Kestrava/Outro.exe", "MZ"));

    for (int showing = 0; showing < 2; ++showing) {
        fixture.form.show();
        QVERIFY(fixture.List()->selectedItems().isEmpty());
        QVERIFY(!fixture.Start()->isVisible());
        QVERIFY(!fixture.Start()->isEnabled());

        fixture.List()->setCurrentRow(1);
        QVERIFY(fixture.Start()->isVisible());
        QVERIFY(fixture.Start()->isEnabled());

        QTest::mouseClick(fixture.Exit(), Qt::LeftButton);
        QVERIFY(!fixture.form.isVisible());
    }
    QVERIFY(fixture.started.isEmpty());
}

void TestMovie::startHandsOverNameAndCloses() {
    Fixture fixture;
    QVERIFY(fixture.game.Write("Kestrava/Intro.exe", "MZ"));
    QVERIFY(fixture.game.Write("Kestrava/Volcano.exe", "MZ"));
    fixture.form.show();
    fixture.List()->setCurrentRow(1);
    QTest::mouseClick(fixture.Start(), Qt::LeftButton);

    // Only the name: the main window puts the folders in front when it starts it later.
    QCOMPARE(fixture.started, QStringList{"Volcano.exe"});
    QVERIFY(!fixture.form.isVisible());
    QCOMPARE(fixture.form.result(), int(QDialog::Accepted));
    QVERIFY(fixture.prompter.events.isEmpty());
}

void TestMovie::vanishedMovieIsReportedAndChooserStays() {
    Fixture fixture;
    QVERIFY(fixture.game.Write("Kestrava/Intro.exe", "MZ"));
    fixture.form.show();
    fixture.List()->setCurrentRow(0);
    QVERIFY(platform::DeleteFile(fixture.game.Path("Kestrava/Intro.exe")));
    QTest::mouseClick(fixture.Start(), Qt::LeftButton);

    QCOMPARE(fixture.prompter.events, (QStringList{"beep", "message"}));
    QCOMPARE(fixture.prompter.shown[0].caption, QStringLiteral("ERROR!!!"));
    QCOMPARE(fixture.prompter.shown[0].text, QStringLiteral("File not Found! "));
    QVERIFY(fixture.started.isEmpty());
    QVERIFY(fixture.form.isVisible());
}

QTEST_MAIN(TestMovie)
#include "test_movie.moc"
