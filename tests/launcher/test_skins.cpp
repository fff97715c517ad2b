// The skin choice: options made from the table, the six profile keys, restoring the number at
// start, and the chooser window's accept and cancel.

#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QtTest>

#include "launcher/forms/skins.h"
#include "launcher/front/skin_choice.h"
#include "launcher/front/skin_table.h"
#include "platform/file_ops.h"
#include "platform/ini_file.h"
#include "tests/support/game_folder.h"
#include "tests/support/recording_prompter.h"

using launcher::SkinChoice;
using launcher::TfrmSkins;

namespace {

const QByteArray kTemplateProfile =
    "[Halcyra.KestravaBeta52]\r\nFirstrun=Beta52\r\nNumSkin=0\r\nSkinType=None\r\n"
    "Class=Halcyra.KVM1\r\nteam=255\r\nskin=KVM1Skins.Hesk\r\nFace=KVM1Skins.Tessik\r\n"
    "Voice=Halcyra.VoxMale1\r\n";

QByteArray ProfileKey(const testsupport::GameFolder& game, const char* key) {
    return platform::IniFile(game.Path("Halcyra.1st"))
        .ReadString("Halcyra.KestravaBeta52", key, "<missing>");
}

// Which of Image1..Image19 are visible, as their numbers.
QList<int> VisiblePictures(const TfrmSkins& form) {
    QList<int> visible;
    for (int k = 1; k < launcher::kSkinCount; ++k) {
        auto* picture = form.findChild<QLabel*>(QStringLiteral("Image%1").arg(k));
        if (picture != nullptr && picture->isVisible()) {
            visible.append(k);
        }
    }
    return visible;
}

}  // namespace

class TestSkins : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void selectStoresRowAndRestartRestoresIt_data();
    void selectStoresRowAndRestartRestoresIt();
    void selectRewritesTemplateInPlace();
    void failedWriteReportsButKeepsChoice();
    void loadSkinAtStart_data();
    void loadSkinAtStart();
    void chooserShowsPictureOfSelection();
    void chooserAcceptStoresAndCloses();
    void chooserCancelChangesNothing();
    void chooserStaysOpenWhenProfileCannotBeWritten();
};

void TestSkins::selectStoresRowAndRestartRestoresIt_data() {
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("options");
    QTest::addColumn<QByteArray>("skinType");
    QTest::addColumn<QByteArray>("className");
    QTest::addColumn<QByteArray>("skin");
    QTest::addColumn<QByteArray>("face");
    QTest::addColumn<QByteArray>("voice");

    QTest::newRow("none clears every skin key") << 0 << "" << QByteArray("None") << QByteArray()
                                                << QByteArray() << QByteArray() << QByteArray();
    QTest::newRow("officer sends all four options")
        << 1
        << "?Class=Halcyra.KVM1?Skin=KVM1Skins.Qarn?Face=KVM1Skins.Orvane?Voice=Halcyra.VoxMale1"
        << QByteArray("Male Officer (Orvane)") << QByteArray("Halcyra.KVM1")
        << QByteArray("KVM1Skins.Qarn") << QByteArray("KVM1Skins.Orvane")
        << QByteArray("Halcyra.VoxMale1");
    QTest::newRow("mech leaves out empty skin and face")
        << 10 << "?Class=Halcyra.Gunner?Voice=Halcyra.VoxMech1" << QByteArray("Gunner")
        << QByteArray("Halcyra.Gunner") << QByteArray() << QByteArray()
        << QByteArray("Halcyra.VoxMech1");
    QTest::newRow("display name stored, not list text")
        << 11 << "?Class=Halcyra.Dark?Voice=Halcyra.VoxMech1" << QByteArray("Umbrath")
        << QByteArray("Halcyra.Dark") << QByteArray() << QByteArray()
        << QByteArray("Halcyra.VoxMech1");
    QTest::newRow("class differs from list text")
        << 12 << "?Class=Halcyra.Sarnid?Voice=Halcyra.VoxMech1" << QByteArray("Ghost")
        << QByteArray("Halcyra.Sarnid") << QByteArray() << QByteArray()
        << QByteArray("Halcyra.VoxMech1");
    QTest::newRow("reptile officer")
        << 18
        << "?Class=Halcyra.Krosset?Skin=KrossetSkins.imra?Face=KrossetSkins.a"
           "?Voice=Halcyra.VoxAlien1"
        << QByteArray("Reptile Officer") << QByteArray("Halcyra.Krosset")
        << QByteArray("KrossetSkins.imra") << QByteArray("KrossetSkins.a")
        << QByteArray("Halcyra.VoxAlien1");
    QTest::newRow("last row") << 19
                              << "?Class=Halcyra.Reptile?Skin=VarnokSkins.Ulbe?Face=VarnokSkins.f"
                                 "?Voice=Halcyra.VoxAlien1"
                              << QByteArray("Reptile Soldier") << QByteArray("Halcyra.Reptile")
                              << QByteArray("VarnokSkins.Ulbe") << QByteArray("VarnokSkins.f")
                              << QByteArray("Halcyra.VoxAlien1");
}

void TestSkins::selectStoresRowAndRestartRestoresIt() {
    QFETCH(int, number);
    QFETCH(QString, options);
    testsupport::GameFolder game;
    QVERIFY(game.Write("Halcyra.1st", kTemplateProfile));

    SkinChoice choice(game.System());
    // Start from another row so that row 0 has something to clear.
    QVERIFY(choice.SelectSkin(number == 7 ? 8 : 7));
    const platform::Result selected = choice.SelectSkin(number);
    QVERIFY2(selected.IsOk(), qPrintable(selected.Message()));
    QCOMPARE(choice.Number(), number);
    QCOMPARE(choice.Options(), options);

    QCOMPARE(ProfileKey(game, "NumSkin"), QByteArray::number(number));
    QTEST(ProfileKey(game, "SkinType"), "skinType");
    QTEST(ProfileKey(game, "Class"), "className");
    QTEST(ProfileKey(game, "Skin"), "skin");
    QTEST(ProfileKey(game, "Face"), "face");
    QTEST(ProfileKey(game, "Voice"), "voice");
    QCOMPARE(ProfileKey(game, "Firstrun"), QByteArray("Beta52"));
    QCOMPARE(ProfileKey(game, "team"), QByteArray("255"));

    SkinChoice restarted(game.System());
    QVERIFY(restarted.LoadSkin());
    QCOMPARE(restarted.Number(), number);
    QCOMPARE(restarted.Options(), options);
}

void TestSkins::selectRewritesTemplateInPlace() {
    testsupport::GameFolder game;
    QVERIFY(game.Write("Halcyra.1st", kTemplateProfile));
    SkinChoice choice(game.System());
    QVERIFY(choice.SelectSkin(12));
    // One line per key: "Skin" lands on the template's "skin" line.
    QCOMPARE(game.Read("Halcyra.1st"),
             QByteArray("[Halcyra.KestravaBeta52]\r\nFirstrun=Beta52\r\nNumSkin=12\r\n"
                        "SkinType=Ghost\r\nClass=Halcyra.Sarnid\r\nteam=255\r\nskin=\r\n"
                        "Face=\r\nVoice=Halcyra.VoxMech1\r\n"));
}

void TestSkins::failedWriteReportsButKeepsChoice() {
    testsupport::GameFolder game;
    // A folder where the profile should be: no write can replace it.
    QVERIFY(QDir(game.System()).mkdir(QStringLiteral("Halcyra.1st")));
    SkinChoice choice(game.System());
    // The fixed first line, then the reason the write gave.
    const platform::Result selected = choice.SelectSkin(18);
    QVERIFY(!selected);
    const QStringList lines = selected.Message().split('\n');
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines[0], QStringLiteral("Unable to write to ") + game.Path("Halcyra.1st"));
    QVERIFY2(lines[1].contains(game.Path("Halcyra.1st") + ": it is not a file"),
             qPrintable(lines[1]));
    QCOMPARE(choice.Number(), 18);
    QCOMPARE(choice.Options(), launcher::SkinOptionsFor(18));
}

void TestSkins::loadSkinAtStart_data() {
    QTest::addColumn<QByteArray>("profile");  // empty: no profile file
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("after");
    QTest::addColumn<QString>("message");

    const auto withNumSkin = [](const QByteArray& value) -> QByteArray {
        return QByteArray("[Halcyra.KestravaBeta52]\r\nFirstrun=Beta52\r\nNumSkin=") + value +
               "\r\n";
    };
    QTest::newRow("stored row taken") << withNumSkin("19") << 0 << 19 << QString();
    QTest::newRow("stored zero taken") << withNumSkin("0") << 5 << 0 << QString();
    QTest::newRow("number past the table ignored") << withNumSkin("20") << 0 << 0 << QString();
    QTest::newRow("negative number ignored") << withNumSkin("-1") << 0 << 0 << QString();
    QTest::newRow("empty value ignored") << withNumSkin("") << 3 << 3 << QString();
    QTest::newRow("missing key ignored")
        << QByteArray("[Halcyra.KestravaBeta52]\r\nFirstrun=Beta52\r\n") << 3 << 3 << QString();
    QTest::newRow("no profile file") << QByteArray() << 4 << 4 << QString();
    QTest::newRow("not a number reported, row kept")
        << withNumSkin("7x") << 6 << 6 << QStringLiteral("'7x' is not a valid integer value");
}

void TestSkins::loadSkinAtStart() {
    QFETCH(QByteArray, profile);
    QFETCH(int, before);
    QFETCH(int, after);
    QFETCH(QString, message);
    testsupport::GameFolder game;
    SkinChoice choice(game.System());
    if (before != 0) {
        QVERIFY(choice.SelectSkin(before));  // writes the profile; replaced below
    }
    QVERIFY(platform::DeleteFile(game.Path("Halcyra.1st")));
    if (!profile.isEmpty()) {
        QVERIFY(game.Write("Halcyra.1st", profile));
    }
    const QByteArray stored = game.Read("Halcyra.1st");

    const platform::Result reported = choice.LoadSkin();
    QCOMPARE(reported.Message(), message.isEmpty() ? message
                                                   : message + "\n(the value of NumSkin in " +
                                                         game.Path("Halcyra.1st") + ")");
    QCOMPARE(choice.Number(), after);
    QCOMPARE(choice.Options(), launcher::SkinOptionsFor(after));
    QCOMPARE(game.Read("Halcyra.1st"), stored);  // a load never writes
}

void TestSkins::chooserShowsPictureOfSelection() {
    testsupport::GameFolder game;
    SkinChoice choice(game.System());
    testsupport::RecordingPrompter prompter;
    TfrmSkins form(choice, prompter);
    auto* list = form.findChild<QListWidget*>(QStringLiteral("ListBox1"));
    QVERIFY(list != nullptr);
    QCOMPARE(list->count(), launcher::kSkinCount);
    QCOMPARE(list->item(11)->text(), QStringLiteral("Dark"));

    form.SetSkinNumber(11);
    form.show();
    QCOMPARE(list->currentRow(), 11);
    QCOMPARE(VisiblePictures(form), QList<int>{11});

    list->setCurrentRow(4);
    QCOMPARE(form.ChooserRow(), 4);
    QCOMPARE(VisiblePictures(form), QList<int>{4});

    list->setCurrentRow(0);
    QCOMPARE(form.ChooserRow(), 0);
    QCOMPARE(VisiblePictures(form), QList<int>{});

    // No selection at all keeps the row and shows nothing.
    list->setCurrentRow(19);
    list->clearSelection();
    QCOMPARE(form.ChooserRow(), 19);
    QCOMPARE(VisiblePictures(form), QList<int>{});
}

void TestSkins::chooserAcceptStoresAndCloses() {
    testsupport::GameFolder game;
    QVERIFY(game.Write("Halcyra.1st", kTemplateProfile));
    SkinChoice choice(game.System());
    testsupport::RecordingPrompter prompter;
    TfrmSkins form(choice, prompter);
    form.SetSkinNumber(choice.Number());
    form.show();
    form.findChild<QListWidget*>(QStringLiteral("ListBox1"))->setCurrentRow(19);
    QTest::mouseClick(form.findChild<QWidget*>(QStringLiteral("Image23")), Qt::LeftButton);

    QVERIFY(!form.isVisible());
    QCOMPARE(form.result(), int(QDialog::Accepted));
    QCOMPARE(choice.Number(), 19);
    QCOMPARE(ProfileKey(game, "NumSkin"), QByteArray("19"));
    QCOMPARE(ProfileKey(game, "SkinType"), QByteArray("Reptile Soldier"));
    QVERIFY(prompter.shown.isEmpty());
}

void TestSkins::chooserCancelChangesNothing() {
    testsupport::GameFolder game;
    QVERIFY(game.Write("Halcyra.1st", kTemplateProfile));
    SkinChoice choice(game.System());
    QVERIFY(choice.SelectSkin(3));
    const QByteArray stored = game.Read("Halcyra.1st");
    const QString options = choice.Options();
    testsupport::RecordingPrompter prompter;
    TfrmSkins form(choice, prompter);
    auto* list = form.findChild<QListWidget*>(QStringLiteral("ListBox1"));

    form.SetSkinNumber(choice.Number());
    form.show();
    list->setCurrentRow(15);
    QTest::mouseClick(form.findChild<QWidget*>(QStringLiteral("Image22")), Qt::LeftButton);

    QVERIFY(!form.isVisible());
    QCOMPARE(form.result(), int(QDialog::Rejected));
    QCOMPARE(choice.Number(), 3);
    QCOMPARE(choice.Options(), options);
    QCOMPARE(game.Read("Halcyra.1st"), stored);

    // The next opening preselects the row still in effect.
    form.SetSkinNumber(choice.Number());
    form.show();
    QCOMPARE(list->currentRow(), 3);
    QCOMPARE(VisiblePictures(form), QList<int>{3});
}

void TestSkins::chooserStaysOpenWhenProfileCannotBeWritten() {
    testsupport::GameFolder game;
    QVERIFY(QDir(game.System()).mkdir(QStringLiteral("Halcyra.1st")));
    SkinChoice choice(game.System());
    testsupport::RecordingPrompter prompter;
    TfrmSkins form(choice, prompter);
    form.SetSkinNumber(0);
    form.show();
    form.findChild<QListWidget*>(QStringLiteral("ListBox1"))->setCurrentRow(7);
    QTest::mouseClick(form.findChild<QWidget*>(QStringLiteral("Image23")), Qt::LeftButton);

    QVERIFY(form.isVisible());
    QCOMPARE(prompter.shown.size(), 1);
    QCOMPARE(prompter.shown[0].text.section('\n', 0, 0),
             QStringLiteral("Unable to write to ") + game.Path("Halcyra.1st"));
    QCOMPARE(prompter.shown[0].icon, platform::PromptIcon::Error);
    QCOMPARE(prompter.shown[0].caption, QStringLiteral("Halcyra"));
    QCOMPARE(choice.Number(), 7);  // in effect all the same
}

QTEST_MAIN(TestSkins)
#include "test_skins.moc"
