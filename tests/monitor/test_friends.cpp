// The friends list and the watch interval in Vantor.ini: which names are taken, the section
// written whole beside the sections of the rest of the monitor, and a failed write changing
// nothing.

#include <QTest>

#include "monitor/watch/friend_list.h"
#include "monitor/watch/watch_settings.h"
#include "tests/support/game_folder.h"

using namespace monitor;
using namespace Qt::Literals::StringLiterals;
using testsupport::GameFolder;

namespace {

// Sections that belong to the rest of the monitor, with CRLF line ends and a comment line. The
// tests check that the saved file still starts with exactly these bytes, so a friends or watch
// section has to be added after them, and the comment line has to survive the rewrite.
const QByteArray kOtherSections =
    "[Halcyra.Servers]\r\nServer01=127.0.0.1:7777 Arena\r\n; kept as written\r\n"
    "[Halcyra.User]\r\nUser=KVUser\r\n";

// Passed to SaveFriends in place of the real file writer. It reports failure without touching the
// file, so the test can check two things: that the writer's message reaches the caller, and that
// the file keeps its old bytes.
platform::Result FailingWriter(const QString&, QByteArrayView) {
    return platform::Result::Failure(u"disk full"_s);
}

}  // namespace

using AddResult = FriendList::AddResult;
// AddResult is used as a QTest column type in addRefuses_data, and QFETCH needs it registered as a
// metatype for that.
Q_DECLARE_METATYPE(AddResult)

class TestFriends : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each row adds one name to a list that already holds "Zed". The rows probe trimming, the
    // 40-character limit (40 passes, 41 is TooLong), control characters, and a duplicate check
    // that ignores case ("ZED" against "Zed").
    void addRefuses_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<AddResult>("result");
        QTest::newRow("blanks around are dropped") << u"  Kai  "_s << AddResult::Added;
        QTest::newRow("only blanks") << u"   "_s << AddResult::Empty;
        QTest::newRow("control character") << u"Ka\ni"_s << AddResult::Invalid;
        QTest::newRow("41 characters") << QString(41, u'x') << AddResult::TooLong;
        QTest::newRow("40 characters") << QString(40, u'x') << AddResult::Added;
        QTest::newRow("same name in other case") << u"ZED"_s << AddResult::Duplicate;
    }
    void addRefuses() {
        QFETCH(QString, name);
        QFETCH(AddResult, result);
        FriendList friends({u"Zed"_s});
        QCOMPARE(friends.Add(name), result);
        // An accepted add grows the list to 2. Any refusal must leave it at exactly 1, so a
        // refused name is never stored in part.
        QCOMPARE(friends.Names().size(), result == AddResult::Added ? 2 : 1);
        if (result == AddResult::Added) {
            // The stored name is the trimmed one, appended at the end: "  Kai  " is kept as "Kai".
            QCOMPARE(friends.Names().last(), name.trimmed());
        }
    }

    // After kFriendCapacity accepted adds, the next add reports Full instead of dropping an old
    // name. Removing "p7" succeeds although "P7" was stored, so Remove also ignores case, and the
    // freed slot takes the new name.
    void fiftyAtMost() {
        FriendList friends;
        for (int i = 0; i < kFriendCapacity; ++i) {
            QCOMPARE(friends.Add(u"P%1"_s.arg(i)), AddResult::Added);
        }
        QCOMPARE(friends.Add(u"One more"_s), AddResult::Full);
        QVERIFY(friends.Remove(u"p7"_s));
        QCOMPARE(friends.Add(u"One more"_s), AddResult::Added);
    }

    // The list is saved twice, with three names and then two, to show that the section is
    // rewritten whole. Zoë's slot does not linger, Amy moves up to Friend02, and every slot up to
    // Friend50 is written, empty ones included.
    void savedWholeBesideOtherSections() {
        GameFolder folder;
        QVERIFY(folder.Write(u"Vantor.ini"_s, kOtherSections));
        QVERIFY(SaveFriends(folder.System(), {u"Zed"_s, u"Zoë"_s, u"Amy"_s}).IsOk());
        QVERIFY(SaveFriends(folder.System(), {u"Zed"_s, u"Amy"_s}).IsOk());  // Zoë removed
        const QByteArray text = folder.Read(u"Vantor.ini"_s);
        // The other sections stay byte for byte at the start of the file, and the friends section
        // follows them.
        QVERIFY(text.startsWith(kOtherSections));
        QVERIFY(
            text.contains("\r\n[Vantor.Friends]\r\nFriend01=Zed\r\nFriend02=Amy\r\nFriend03=\r\n"));
        QVERIFY(text.endsWith("Friend50=\r\n"));
        QCOMPARE(LoadFriends(folder.System()), (QStringList{u"Zed"_s, u"Amy"_s}));

        QVERIFY(SaveFriends(folder.System(), {u"Zoë"_s}).IsOk());
        QCOMPARE(LoadFriends(folder.System()), QStringList{u"Zoë"_s});  // stored as UTF-8

        // The file is taken as it stands before a save through FailingWriter. The error must carry
        // the writer's text, and the file must be unchanged.
        const QByteArray before = folder.Read(u"Vantor.ini"_s);
        const platform::Result failed = SaveFriends(folder.System(), {u"Kai"_s}, FailingWriter);
        QVERIFY(!failed.IsOk());
        QVERIFY(failed.Message().contains(u"disk full"_s));
        QCOMPARE(folder.Read(u"Vantor.ini"_s), before);
    }

    // Loading goes past the gap at Friend02 and trims " Amy ". It drops "zed" as a second spelling
    // of Zed and ignores Friend51, which is past the capacity. A folder with no ini gives an empty
    // list, not an error.
    void loadSkipsGapsAndSecondSpellings() {
        GameFolder folder;
        QVERIFY(folder.Write(u"Vantor.ini"_s,
                             "[Vantor.Friends]\r\nFriend01=Zed\r\nFriend03= Amy \r\n"
                             "Friend04=zed\r\nFriend51=Late\r\n"));
        QCOMPARE(LoadFriends(folder.System()), (QStringList{u"Zed"_s, u"Amy"_s}));
        QVERIFY(LoadFriends(folder.Path(u"missing/"_s)).isEmpty());
    }

    // A hand-edited section that the next save would change is told in one line, with what
    // changes; a section as the list writes it is not.
    void handEditedSectionTold_data() {
        QTest::addColumn<QByteArray>("section");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("told");
        const QByteArray longName(45, 'x');
        // The empty slots and an empty Friend51 are not reported, because nothing in them would
        // change on the next save.
        QTest::newRow("as written")
            << QByteArray("Friend01=Zed\r\nFriend02=\r\nFriend50=Amy\r\nFriend51=\r\n")
            << QStringList{u"Zed"_s, u"Amy"_s} << QString();
        // A 45-character name is cut to 40. A name with ESC is left out rather than stripped.
        // "zed" repeats "ZED", which is kept. The key "friend51" is still seen as past Friend50,
        // so the key names are matched in any case.
        QTest::newRow("cut, controls, twice, past the capacity")
            << "Friend01=" + longName +
                   "\r\nFriend02=Ka\x1bi\r\nFriend03=ZED\r\nFriend04=zed\r\n"
                   "friend51=Late\r\n"
            << QStringList{QString(40, u'x'), u"ZED"_s}
            << u"Friends in Vantor.ini not taken as written: 1 cut to 40 characters, 1 with "
               u"control characters left out, 1 written twice left out, names past Friend50 left "
               u"out; the next save stores them as taken"_s;
    }
    void handEditedSectionTold() {
        QFETCH(QByteArray, section);
        QFETCH(QStringList, names);
        QFETCH(QString, told);
        GameFolder folder;
        QVERIFY(folder.Write(u"Vantor.ini"_s, "[Vantor.Friends]\r\n" + section));
        // The text starts as a non-empty marker, so the row "as written" proves LoadFriends clears
        // it to an empty string instead of leaving it alone.
        QString notTakenAsWritten = u"not set"_s;
        QCOMPARE(LoadFriends(folder.System(), &notTakenAsWritten), names);
        QCOMPARE(notTakenAsWritten, told);
    }

    // A missing or non-numeric value gives 60, a value below 30 becomes 30, and a value above 600
    // becomes 600. Digits past the 32-bit range still clamp by their sign, but digits followed by
    // a word are not a number and give 60.
    void interval_data() {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<int>("seconds");
        QTest::newRow("missing") << QByteArray() << 60;
        QTest::newRow("in range") << QByteArray("90") << 90;
        QTest::newRow("below") << QByteArray("5") << 30;
        QTest::newRow("above") << QByteArray("3600") << 600;
        QTest::newRow("above, past the 32-bit range") << QByteArray("99999999999999999999") << 600;
        QTest::newRow("below, past the 32-bit range") << QByteArray("-99999999999999999999") << 30;
        QTest::newRow("not a number") << QByteArray("soon") << 60;
        QTest::newRow("digits with a word") << QByteArray("99999999999999999999s") << 60;
    }
    void interval() {
        QFETCH(QByteArray, stored);
        QFETCH(int, seconds);
        GameFolder folder;
        // isNull picks the "missing" row, where no watch section is written at all.
        QVERIFY(folder.Write(
            u"Vantor.ini"_s,
            kOtherSections + (stored.isNull()
                                  ? QByteArray()
                                  : "[Vantor.Watch]\r\nIntervalSeconds=" + stored + "\r\n")));
        QCOMPARE(LoadWatchIntervalSeconds(folder.System()), seconds);
        // Saving 45 after any stored value reads back as 45 and leaves the other sections at the
        // start of the file.
        QVERIFY(SaveWatchIntervalSeconds(folder.System(), 45).IsOk());
        QCOMPARE(LoadWatchIntervalSeconds(folder.System()), 45);
        QVERIFY(folder.Read(u"Vantor.ini"_s).startsWith(kOtherSections));
    }
};

QTEST_GUILESS_MAIN(TestFriends)
#include "test_friends.moc"
