// The player identity dialogs: nicknames, the game password, the team colour and the user
// file, and the character replacement of typed names and passwords.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>

#include "monitor/forms/nick.h"
#include "monitor/forms/pass.h"
#include "monitor/forms/team.h"
#include "monitor/forms/user.h"
#include "monitor/join/nicknames.h"
#include "platform/ini_file.h"
#include "tests/monitor/test_join_fixture.h"

using kestrava::UserFile;
using monitor::TfrmNick;
using monitor::TfrmPass;
using monitor::TfrmTeam;
using monitor::TfrmUser;
using testsupport::MonitorOnFolder;

namespace {

// Looks a child widget up by object name. If it is missing, qFatal stops the run, so a renamed
// widget fails loudly instead of crashing on a null pointer.
template <typename T>
T* Find(QWidget& dialog, const char* name) {
    T* widget = dialog.findChild<T*>(name);
    if (widget == nullptr) {
        qFatal("no %s", name);
    }
    return widget;
}

// ClickButton finds the named QPushButton and clicks it with the left mouse button.
void ClickButton(QWidget& dialog, const char* name) {
    QTest::mouseClick(Find<QPushButton>(dialog, name), Qt::LeftButton);
}

// Overwrites the whole ini file with a single nickname section in CRLF lines. Name i goes under
// the key for position i + 1, so positions start at 1.
void WriteNicks(MonitorOnFolder& monitor, const QList<QByteArray>& names) {
    QByteArray ini = "[Halcyra.Nicks]\r\n";
    for (int i = 0; i < names.size(); ++i) {
        ini += monitor::kNickPlaces.Key(i + 1) + '=' + names[i] + "\r\n";
    }
    monitor.folder.Write("Vantor.ini", ini);
}

// Nick01 ... Nick10 as stored, empty values included.
QList<QByteArray> StoredNicks(const MonitorOnFolder& monitor) {
    // Reads every one of the ten positions, so unused places come back as empty byte arrays rather
    // than being skipped.
    const platform::IniFile file(monitor.folder.Path("Vantor.ini"));
    QList<QByteArray> names;
    for (int position = 1; position <= 10; ++position) {
        names.append(file.ReadString("Halcyra.Nicks", monitor::kNickPlaces.Key(position)));
    }
    return names;
}

// Pads an expected list with empty entries up to ten, so it can be compared with StoredNicks.
QList<QByteArray> Padded(QList<QByteArray> values) {
    while (values.size() < 10) {
        values.append(QByteArray());
    }
    return values;
}

void SelectRow(QListWidget* list, int row) {
    // Clearing the selection first leaves the requested row as the only one selected.
    list->clearSelection();
    list->item(row)->setSelected(true);
}

// Runs work on the modal dialog that the next action opens, once it is up.
void WhenModalOpens(std::function<void(QWidget&)> work) {
    // The action under test opens a modal dialog that blocks until it closes. This timer therefore
    // fires from inside the modal's event loop, checking every 10 ms for about five seconds (500
    // attempts).
    auto* poll = new QTimer;
    // The counter is held in a shared_ptr, so the lambda captured by value keeps one count across
    // all its timeouts.
    auto attempts = std::make_shared<int>(0);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, attempts, work] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            // The timer is stopped and queued for deletion before the work runs, so a work that
            // closes the dialog cannot trigger the poll again.
            poll->deleteLater();
            poll->stop();
            work(*modal);
        } else if (++*attempts > 500) {
            poll->deleteLater();
            poll->stop();
            QFAIL("no modal dialog opened");
        }
    });
    poll->start(10);
}

}  // namespace

class TestIdentity : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void replaceCharacters_data();
    void replaceCharacters();
    void selectingNicknameReordersAndCaptionFollows();
    void addingNicknamesUpToTen();
    void removingOnlyNicknameKeepsLabel();
    void passwordDialog_data();
    void passwordDialog();
    void teamDialogSelectsAndDrawsColours();
    void userFileDialog_data();
    void userFileDialog();
};

void TestIdentity::replaceCharacters_data() {
    QTest::addColumn<QByteArray>("typed");
    QTest::addColumn<QByteArray>("stored");

    // A space followed by an ordinary character becomes an underscore. A space followed by another
    // space, by nothing, or by an 8-bit character stays. Each backslash becomes a slash, so "a \b"
    // turns into "a_/b".
    QTest::newRow("one space joins words") << QByteArray("two words") << QByteArray("two_words");
    QTest::newRow("two spaces keep the first")
        << QByteArray("two  words") << QByteArray("two _words");
    QTest::newRow("trailing space stays") << QByteArray("trail ") << QByteArray("trail ");
    QTest::newRow("backslashes become slashes") << QByteArray("a\\b\\c") << QByteArray("a/b/c");
    QTest::newRow("space before a backslash") << QByteArray("a \\b") << QByteArray("a_/b");
    QTest::newRow("space before an 8-bit character stays")
        << QByteArray("caf \xe9") << QByteArray("caf \xe9");
}

void TestIdentity::replaceCharacters() {
    QFETCH(QByteArray, typed);
    QFETCH(QByteArray, stored);
    QCOMPARE(monitor::ReplaceCharacters(typed), stored);
}

void TestIdentity::selectingNicknameReordersAndCaptionFollows() {
    MonitorOnFolder monitor({});
    WriteNicks(monitor, {"A", "B", "C", "D"});
    QString label;
    // The modal work has to be set up before the click, because the click does not return until
    // the dialog has closed.
    WhenModalOpens([&label](QWidget& dialog) {
        SelectRow(Find<QListWidget>(dialog, "ListBox1"), 2);
        ClickButton(dialog, "btnSelect");
        label = Find<QLabel>(dialog, "lblNick")->text();
        ClickButton(dialog, "btnClose");
    });

    QTest::mouseClick(monitor.main->ToolButton("btnNick"), Qt::LeftButton);

    // Choosing C (row 2) moves it to the front and moves the former first name, A, to the back:
    // A,B,C,D becomes C,B,D,A.
    QCOMPARE(StoredNicks(monitor), Padded({"C", "B", "D", "A"}));
    QCOMPARE(label, "C");
    QCOMPARE(monitor.main->Session().Identity().nickname, "C");
    QVERIFY(monitor.main->windowTitle().startsWith("Vantor - C"));
}

void TestIdentity::addingNicknamesUpToTen() {
    MonitorOnFolder monitor({});
    const QList<QByteArray> nine{"n1", "n2", "n3", "n4", "n5", "n6", "n7", "n8", "n9"};
    WriteNicks(monitor, nine);
    TfrmNick nick(monitor.main->Session(), monitor.main.get());
    nick.show();
    auto* input = Find<QLineEdit>(nick, "Edit1");

    // With an empty field, Add stores nothing, so the ten-name list below holds exactly nine names
    // plus the new one.
    ClickButton(nick, "btnAdd");  // empty field: nothing
    input->setText("two words");
    ClickButton(nick, "btnAdd");
    QList<QByteArray> ten = nine;
    ten.append("two_words");
    QCOMPARE(StoredNicks(monitor), ten);

    // An eleventh name is refused with a message. The field is still cleared, and the list and the
    // stored names stay at ten.
    input->setText("eleventh");
    ClickButton(nick, "btnAdd");
    QCOMPARE(monitor.prompter.Texts(), QStringList{"Sorry! - Max Nicks = 10"});
    QCOMPARE(StoredNicks(monitor), ten);
    QCOMPARE(input->text(), "");
    QCOMPARE(Find<QListWidget>(nick, "ListBox1")->count(), 10);
}

void TestIdentity::removingOnlyNicknameKeepsLabel() {
    MonitorOnFolder monitor({});
    WriteNicks(monitor, {"Solo"});
    TfrmNick nick(monitor.main->Session(), monitor.main.get());
    nick.show();
    SelectRow(Find<QListWidget>(nick, "ListBox1"), 0);

    ClickButton(nick, "btnRemove");
    // Reloading the session after the last name is removed gives an empty nickname, while the
    // dialog's label still shows the old name.
    monitor.main->Session().LoadNickname();

    QCOMPARE(StoredNicks(monitor), Padded({}));
    QCOMPARE(Find<QLabel>(nick, "lblNick")->text(), "Solo");
    QCOMPARE(monitor.main->Session().Identity().nickname, "");
}

void TestIdentity::passwordDialog_data() {
    QTest::addColumn<QByteArray>("current");
    QTest::addColumn<QString>("typed");  // replaces the field's text when not null
    QTest::addColumn<QStringList>("buttons");
    QTest::addColumn<QByteArray>("password");
    QTest::addColumn<bool>("stillOpen");

    // "Discard" then "Close" clears the password. "Close" alone stores the typed text unchanged.
    // "Use" stores it with characters replaced. "Use" on an empty field leaves the dialog open.
    // Escape keeps the old password.
    QTest::newRow("discard then close clears")
        << QByteArray("secret") << QString() << QStringList{"btnDiscard", "btnClose"}
        << QByteArray() << false;
    QTest::newRow("use joins words")
        << QByteArray() << "two words" << QStringList{"btnUse"} << QByteArray("two_words") << false;
    QTest::newRow("close keeps the typed text")
        << QByteArray() << "two words" << QStringList{"btnClose"} << QByteArray("two words")
        << false;
    QTest::newRow("use on an empty field does nothing")
        << QByteArray() << QString() << QStringList{"btnUse"} << QByteArray() << true;
    QTest::newRow("escape changes nothing")
        << QByteArray("secret") << "other" << QStringList{"Esc"} << QByteArray("secret") << false;
}

void TestIdentity::passwordDialog() {
    QFETCH(QByteArray, current);
    QFETCH(QString, typed);
    QFETCH(QStringList, buttons);
    QFETCH(QByteArray, password);
    QFETCH(bool, stillOpen);

    MonitorOnFolder monitor({});
    monitor.main->Session().SetGamePassword(current);
    TfrmPass pass(monitor.main->Session(), monitor.main.get(), current);
    pass.show();
    auto* field = Find<QLineEdit>(pass, "Edit1");
    // The field echoes one asterisk per stored character, so "secret" shows six asterisks.
    QCOMPARE(field->displayText(), QString(current.size(), u'*'));
    if (!typed.isNull()) {
        field->setText(typed);
    }
    for (const QString& button : buttons) {
        if (button == "Esc") {
            QTest::keyClick(&pass, Qt::Key_Escape);
        } else {
            ClickButton(pass, button.toLatin1().constData());
        }
    }

    QCOMPARE(monitor.main->Session().Identity().gamePassword, password);
    // Whether a password is in use follows whether the stored password is non-empty.
    QCOMPARE(monitor.main->Session().Identity().passwordInUse, !password.isEmpty());
    QCOMPARE(pass.isVisible(), stillOpen);
    // The main window title may never show a non-empty password.
    QVERIFY(password.isEmpty() || !monitor.main->windowTitle().contains(password));
}

void TestIdentity::teamDialogSelectsAndDrawsColours() {
    MonitorOnFolder monitor({});
    TfrmTeam team(monitor.main->Session(), monitor.main.get());
    // The row to select is set before show, and row 3 is expected to be Green Team.
    team.SetRowToSelect(3);
    team.show();
    auto* list = Find<QListWidget>(team, "ListBox1");
    QCOMPARE(list->currentItem()->text(), "Green Team");

    SelectRow(list, 1);
    const QImage drawn = list->viewport()->grab().toImage();
    const QRect redRow = list->visualItemRect(list->item(1));
    const QRect noTeamRow = list->visualItemRect(list->item(0));
    // Two pixels in from a row's right edge is where the team's colour is sampled. Row 1 must be
    // pure red and the no-team row 0 must be grey 192.
    QCOMPARE(QColor(drawn.pixel(redRow.right() - 2, redRow.center().y())), QColor(255, 0, 0));
    QCOMPARE(QColor(drawn.pixel(noTeamRow.right() - 2, noTeamRow.center().y())),
             QColor(192, 192, 192));

    list->clearSelection();
    // With no row selected, Select neither stores a team nor closes the dialog.
    ClickButton(team, "btnSelect");  // no row: nothing
    QVERIFY(team.isVisible());
    SelectRow(list, 2);
    ClickButton(team, "btnSelect");
    // Row 2 stores the team number "1" together with the name Blue Team.
    QCOMPARE(monitor.main->Session().Identity().teamNumber, "1");
    QCOMPARE(monitor.main->Session().Identity().teamName, "Blue Team");
    QVERIFY(!team.isVisible());
}

void TestIdentity::userFileDialog_data() {
    QTest::addColumn<bool>("hasUserIni");
    QTest::addColumn<QByteArray>("button");
    QTest::addColumn<UserFile>("choice");
    QTest::addColumn<QByteArray>("name");

    // The mod choice needs an existing User.ini. Without one it falls back to the standard file
    // and does not create KVUser.ini.
    QTest::newRow("mod file made from User.ini")
        << true << QByteArray("btnKVUser") << UserFile::Mod << QByteArray("KVUser");
    QTest::newRow("mod file without User.ini falls back")
        << false << QByteArray("btnKVUser") << UserFile::Standard << QByteArray("User");
    QTest::newRow("standard file")
        << true << QByteArray("btnUT") << UserFile::Standard << QByteArray("User");
}

void TestIdentity::userFileDialog() {
    QFETCH(bool, hasUserIni);
    QFETCH(QByteArray, button);
    QFETCH(UserFile, choice);
    QFETCH(QByteArray, name);

    MonitorOnFolder monitor({});
    if (hasUserIni) {
        // A minimal section is enough, because only the file's presence decides the outcome.
        monitor.folder.Write("User.ini", "[Engine.Input]\r\n");
    }
    TfrmUser user(monitor.main->Session(), monitor.main.get());
    user.show();
    ClickButton(user, button.constData());

    QCOMPARE(monitor.main->Session().Identity().userFileChoice, choice);
    QCOMPARE(monitor.main->Session().Identity().userFileName, name);
    // KVUser.ini exists afterwards only when the mod file was actually chosen.
    QCOMPARE(monitor.folder.Exists("KVUser.ini"), choice == UserFile::Mod);
    QVERIFY(!user.isVisible());
}

QTEST_MAIN(TestIdentity)
#include "test_identity.moc"
