// The swap of the game's picture for the mod's around a game start, and its restore.

#include <QDir>
#include <QFileInfo>
#include <QTest>

#include "kestrava/logo_swap.h"
#include "tests/support/game_folder.h"

using testsupport::GameFolder;

namespace {

// The two pictures have different bytes, so every comparison shows which file ended up where.
const QByteArray kGamePicture = "game picture";
const QByteArray kModPicture = "mod picture";

}  // namespace

// SwapLogo and RestoreLogo run on a temporary game folder whose Help and KV_Help folders sit
// beside System, so every path below starts with "..".
class TestLogoSwap : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void pictureSwap_data();
    void pictureSwap();
    void backupHoldsTheGamePicture_data();
    void backupHoldsTheGamePicture();
};

void TestLogoSwap::pictureSwap_data() {
    QTest::addColumn<QByteArray>("picture");  // empty: no such file
    QTest::addColumn<QByteArray>("modPicture");
    QTest::addColumn<QByteArray>("backup");
    QTest::addColumn<QString>("folderInTheWay");  // a file that cannot be written
    QTest::addColumn<bool>("swapped");
    QTest::addColumn<QByteArray>("pictureWhileSwapped");
    QTest::addColumn<QByteArray>("pictureAfterRestore");
    QTest::addColumn<bool>("backupKept");

    // Logo.bmp is copied to Logo.bup, and Togo.bmp from KV_Help takes its place. The restore puts
    // the game picture back and deletes the backup.
    QTest::newRow("swap and restore") << kGamePicture << kModPicture << QByteArray() << QString()
                                      << true << kModPicture << kGamePicture << false;
    // A backup already waiting means an earlier swap was never restored, so SwapLogo returns false
    // and leaves Logo.bmp alone. The restore still brings back the backed-up game picture.
    QTest::newRow("waiting backup blocks a second swap and is restored")
        << kModPicture << kModPicture << kGamePicture << QString() << false << kModPicture
        << kGamePicture << false;
    // With nothing to back up, the mod's picture is put in place and no restore can undo it.
    QTest::newRow("no game picture: the mod's stays")
        << QByteArray() << kModPicture << QByteArray() << QString() << true << kModPicture
        << kModPicture << false;
    QTest::newRow("no mod picture: the game's stays")
        << kGamePicture << QByteArray() << QByteArray() << QString() << true << kGamePicture
        << kGamePicture << false;
    // A folder at Logo.bup's path makes the backup fail, so Logo.bmp is never replaced. That
    // folder is what counts as "kept" afterwards.
    QTest::newRow("a backup that cannot be made keeps the game picture")
        << kGamePicture << kModPicture << QByteArray() << "../Help/Logo.bup" << false
        << kGamePicture << kGamePicture << true;
    // Here the folder sits at Logo.bmp itself, so every read of it gives empty bytes. The backup
    // holding the game picture must survive the failed restore.
    QTest::newRow("a picture that cannot be put back keeps its backup")
        << QByteArray() << kModPicture << kGamePicture << "../Help/Logo.bmp" << false
        << QByteArray() << QByteArray() << true;
}

void TestLogoSwap::pictureSwap() {
    QFETCH(QByteArray, picture);
    QFETCH(QByteArray, modPicture);
    QFETCH(QByteArray, backup);
    QFETCH(QString, folderInTheWay);
    QFETCH(bool, swapped);
    QFETCH(QByteArray, pictureWhileSwapped);
    QFETCH(QByteArray, pictureAfterRestore);
    QFETCH(bool, backupKept);

    GameFolder folder;
    // Help is made in every row, so a picture can be written into it or a folder can block one of
    // its files.
    QDir().mkpath(folder.Path("../Help"));
    if (!picture.isEmpty()) {
        folder.Write("..\\Help\\Logo.bmp", picture);
    }
    if (!modPicture.isEmpty()) {
        folder.Write("..\\KV_Help\\Togo.bmp", modPicture);
    }
    if (!backup.isEmpty()) {
        folder.Write("..\\Help\\Logo.bup", backup);
    }
    if (!folderInTheWay.isEmpty()) {
        // A directory at a file's path makes any write or rename onto that path fail.
        QDir().mkpath(folder.Path(folderInTheWay));
    }

    // RestoreLogo runs whatever SwapLogo returned, so the restore is also tested after a refused
    // or failed swap.
    QCOMPARE(kestrava::SwapLogo(folder.System()), swapped);
    QCOMPARE(folder.Read("..\\Help\\Logo.bmp"), pictureWhileSwapped);
    kestrava::RestoreLogo(folder.System());
    QCOMPARE(folder.Read("..\\Help\\Logo.bmp"), pictureAfterRestore);
    // QFileInfo::exists is also true for a directory, which is how the blocking rows report their
    // backup as kept.
    QCOMPARE(QFileInfo::exists(folder.Path("../Help/Logo.bup")), backupKept);
    // Backup contents are only compared when the backup was written as a file at the start.
    if (!backup.isEmpty() && backupKept) {
        QCOMPARE(folder.Read("..\\Help\\Logo.bup"), backup);
    }
}

// This table also checks Logo.bup between the swap and the restore.
void TestLogoSwap::backupHoldsTheGamePicture_data() {
    QTest::addColumn<QByteArray>("logo");    // "" = missing
    QTest::addColumn<QByteArray>("togo");    // "" = missing
    QTest::addColumn<QByteArray>("backup");  // "" = missing
    QTest::addColumn<QByteArray>("logoAfterSwap");
    QTest::addColumn<QByteArray>("backupAfterSwap");
    QTest::addColumn<QByteArray>("logoAfterRestore");

    QTest::newRow("swap and restore")
        << QByteArray("game") << QByteArray("mod") << QByteArray() << QByteArray("mod")
        << QByteArray("game") << QByteArray("game");
    // Logo.bmp already holds the mod's picture, so copying it over the waiting backup would lose
    // the game picture; the first backup must stay.
    QTest::newRow("second start keeps the first backup")
        << QByteArray("mod") << QByteArray("mod") << QByteArray("game") << QByteArray("mod")
        << QByteArray("game") << QByteArray("game");
    // A missing file reads as empty bytes, so the empty backupAfterSwap means no backup was made.
    QTest::newRow("no game logo: the mod picture stays")
        << QByteArray() << QByteArray("mod") << QByteArray() << QByteArray("mod") << QByteArray()
        << QByteArray("mod");
    // Even with no mod picture, the swap still copies the game logo to Logo.bup; the restore then
    // puts the same bytes back.
    QTest::newRow("no mod picture: the logo is left as it was")
        << QByteArray("game") << QByteArray() << QByteArray() << QByteArray("game")
        << QByteArray("game") << QByteArray("game");
}

void TestLogoSwap::backupHoldsTheGamePicture() {
    QFETCH(QByteArray, logo);
    QFETCH(QByteArray, togo);
    QFETCH(QByteArray, backup);
    QFETCH(QByteArray, logoAfterSwap);
    QFETCH(QByteArray, backupAfterSwap);
    QFETCH(QByteArray, logoAfterRestore);

    GameFolder game;
    QDir().mkpath(game.Root() + "Help");
    // An empty value means no file is written. A failing QVERIFY inside the lambda returns only
    // from the lambda, but the test is still marked failed.
    const auto put = [&](const char* name, const QByteArray& bytes) {
        if (!bytes.isEmpty()) {
            QVERIFY(game.Write(name, bytes));
        }
    };
    put("..\\Help\\Logo.bmp", logo);
    put("..\\KV_Help\\Togo.bmp", togo);
    put("..\\Help\\Logo.bup", backup);

    kestrava::SwapLogo(game.System());
    QCOMPARE(game.Read("../Help/Logo.bmp"), logoAfterSwap);
    QCOMPARE(game.Read("../Help/Logo.bup"), backupAfterSwap);

    kestrava::RestoreLogo(game.System());
    QCOMPARE(game.Read("../Help/Logo.bmp"), logoAfterRestore);
    // The restore removes Logo.bup in every row, even when it changed nothing.
    QVERIFY(!game.Exists("../Help/Logo.bup"));
}

QTEST_GUILESS_MAIN(TestLogoSwap)
#include "test_logo_swap.moc"
