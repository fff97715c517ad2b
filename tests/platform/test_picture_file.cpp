// Pictures read from files: PNG through the PNG library, with its colours and alpha as the
// toolkit's own reader gives them, and nothing from a damaged or oversized file; pictures read
// ahead on another thread at start, each taken once and never stale.
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <thread>

#include "platform/file_ops.h"
#include "platform/ui/picture_file.h"

class TestPictureFile : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void pngReadAsTheToolkitReadsIt();
    void badFilesGiveNoPicture_data();
    void badFilesGiveNoPicture();
    void picturesReadAheadAreTakenOnce();

private:
    QTemporaryDir m_dir;
};

namespace {

QImage Sample(int width, int height) {
    QImage picture(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            picture.setPixel(
                x, y,
                qRgba(x * 37 % 256, y * 53 % 256, (x + y) * 11 % 256, (x * 7 + y * 13) % 256));
        }
    }
    return picture;
}

}  // namespace

void TestPictureFile::pngReadAsTheToolkitReadsIt() {
    const QString path = m_dir.filePath(QStringLiteral("icon.PNG"));
    const QImage written = Sample(23, 17);
    QVERIFY(written.save(path, "PNG"));
    const QImage read = platform::ReadPictureFile(path);
    QCOMPARE(read.size(), written.size());
    QCOMPARE(read.convertToFormat(QImage::Format_ARGB32), written);
    // An opaque grey picture (another colour type in the file).
    QImage grey(8, 8, QImage::Format_Grayscale8);
    grey.fill(200);
    QVERIFY(grey.save(path, "PNG"));
    QCOMPARE(platform::ReadPictureFile(path).pixel(3, 3), qRgba(200, 200, 200, 255));
}

void TestPictureFile::badFilesGiveNoPicture_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QByteArray png;
    {
        const QString scratch = m_dir.filePath(QStringLiteral("scratch.png"));
        QVERIFY(Sample(9, 9).save(scratch, "PNG"));
        QFile file(scratch);
        QVERIFY(file.open(QIODevice::ReadOnly));
        png = file.readAll();
    }
    QByteArray wide;
    {
        const QString scratch = m_dir.filePath(QStringLiteral("wide.png"));
        QImage picture(5000, 1, QImage::Format_ARGB32);
        picture.fill(Qt::red);
        QVERIFY(picture.save(scratch, "PNG"));
        QFile file(scratch);
        QVERIFY(file.open(QIODevice::ReadOnly));
        wide = file.readAll();
    }
    QTest::newRow("cut short") << "short.png" << png.left(png.size() / 2);
    QTest::newRow("only the signature") << "sig.png" << png.left(8);
    QTest::newRow("not a picture") << "text.png" << QByteArray("[Engine]\r\n");
    QTest::newRow("empty") << "empty.png" << QByteArray();
    QTest::newRow("wider than any window art") << "wide2.png" << wide;
    QTest::newRow("a picture under another name") << "icon.gif" << png;
}

void TestPictureFile::badFilesGiveNoPicture() {
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    const QString path = m_dir.filePath(name);
    QVERIFY(platform::WriteWholeFile(path, bytes));
    QVERIFY(platform::ReadPictureFile(path).isNull());
}

void TestPictureFile::picturesReadAheadAreTakenOnce() {
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    std::vector<QImage> written;
    QStringList paths;
    for (int i = 0; i < 6; ++i) {
        written.push_back(Sample(5 + i, 4 + i));
        paths.push_back(folder.filePath(QStringLiteral("icon%1.png").arg(i)));
        QVERIFY(written.back().save(paths.back(), "PNG"));
    }
    QVERIFY(
        platform::WriteWholeFile(folder.filePath(QStringLiteral("notes.txt")), "not a picture"));
    const auto same = [](const QImage& read, const QImage& expected) {
        return read.convertToFormat(QImage::Format_ARGB32) == expected;
    };

    // The window reads its pictures while the thread is still reading them, in another order:
    // each comes once and whole, whoever read it.
    platform::BeginPictureReadAhead();
    std::thread ahead([&] { platform::ReadPicturesAhead(folder.path()); });
    for (int i = 5; i >= 0; --i) {
        QVERIFY2(same(platform::ReadPictureFile(paths[i]), written[i]), qPrintable(paths[i]));
    }
    ahead.join();
    // Taken once: a second read is a plain read of the file as it is now.
    const QImage changed = Sample(3, 3);
    QVERIFY(changed.save(paths[0], "PNG"));
    QVERIFY(same(platform::ReadPictureFile(paths[0]), changed));
    platform::EndPictureReadAhead();

    // A reader that comes before the thread reads the picture itself, without waiting, and the
    // thread leaves it; the pictures nobody took go at the end.
    platform::BeginPictureReadAhead();
    QVERIFY(same(platform::ReadPictureFile(paths[1]), written[1]));
    platform::ReadPicturesAhead(folder.path());
    QVERIFY(same(platform::ReadPictureFile(paths[1]), written[1]));
    platform::EndPictureReadAhead();
    QVERIFY(written[2].save(paths[3], "PNG"));
    QVERIFY(same(platform::ReadPictureFile(paths[3]), written[2]));
}

QTEST_MAIN(TestPictureFile)
#include "test_picture_file.moc"
