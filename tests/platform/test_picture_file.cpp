// Pictures read from files: PNG through the PNG library, with its colours and alpha as the
// toolkit's own reader gives them, and nothing from a damaged or oversized file.
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include "platform/file_ops.h"
#include "platform/ui/picture_file.h"

class TestPictureFile : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void pngReadAsTheToolkitReadsIt();
    void badFilesGiveNoPicture_data();
    void badFilesGiveNoPicture();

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

QTEST_MAIN(TestPictureFile)
#include "test_picture_file.moc"
