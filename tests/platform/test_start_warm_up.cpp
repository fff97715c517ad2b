// The start's second thread: pictures painted there while the window is built reach the window
// whole, the thread takes no work once the window has shown, and every way out ends it.
#include <QFontDatabase>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <QThread>
#include <future>

#include "platform/ui/start_warm_up.h"

class TestStartWarmUp : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void picturesArePaintedOffTheMainThreadUntilTheWindowShows();
    void withoutAStartPicturesArePaintedAtOnce();
    void anEarlyEndLeavesNothingRunning();
};

namespace {

struct Painted {
    QImage picture;
    Qt::HANDLE thread = nullptr;
};

// A picture with text on it (the fonts are used off the main thread too), and the thread that
// painted it.
std::function<QImage()> Painter(QColor colour, std::shared_ptr<Painted> record) {
    return [colour, record] {
        QImage picture(40, 20, QImage::Format_RGB32);
        picture.fill(colour);
        QPainter painter(&picture);
        painter.setPen(Qt::white);
        painter.drawText(picture.rect(), Qt::AlignCenter, QStringLiteral("Kv"));
        painter.end();
        record->thread = QThread::currentThreadId();
        record->picture = picture;
        return picture;
    };
}

}  // namespace

void TestStartWarmUp::picturesArePaintedOffTheMainThreadUntilTheWindowShows() {
    const Qt::HANDLE mainThread = QThread::currentThreadId();
    platform::StartWarmUp start{QString()};
    start.ApplicationMade();
    std::vector<std::shared_ptr<Painted>> records;
    std::vector<std::shared_future<QImage>> pictures;
    for (const QColor colour : {Qt::red, Qt::green, Qt::blue}) {
        records.push_back(std::make_shared<Painted>());
        pictures.push_back(platform::PaintAtStart(Painter(colour, records.back())));
    }
    // The window shows before the thread is done: what it queued is still painted.
    platform::StartShown();
    for (size_t i = 0; i < pictures.size(); ++i) {
        const QImage picture = pictures[i].get();
        QCOMPARE(picture, records[i]->picture);
        QVERIFY(records[i]->thread != mainThread);
    }
    QCOMPARE(pictures[1].get().pixel(0, 0), QColor(Qt::green).rgb());
    // After the window shows, a picture is painted on the caller's thread.
    auto late = std::make_shared<Painted>();
    const std::shared_future<QImage> latePicture = platform::PaintAtStart(Painter(Qt::red, late));
    QCOMPARE(latePicture.wait_for(std::chrono::seconds(0)), std::future_status::ready);
    QCOMPARE(late->thread, mainThread);
    start.Wait();
    QVERIFY(!QFontDatabase::families().isEmpty());
}

void TestStartWarmUp::withoutAStartPicturesArePaintedAtOnce() {
    auto record = std::make_shared<Painted>();
    const std::shared_future<QImage> picture = platform::PaintAtStart(Painter(Qt::blue, record));
    QCOMPARE(picture.wait_for(std::chrono::seconds(0)), std::future_status::ready);
    QCOMPARE(record->thread, QThread::currentThreadId());
    QCOMPARE(picture.get().pixel(0, 0), QColor(Qt::blue).rgb());
}

void TestStartWarmUp::anEarlyEndLeavesNothingRunning() {
    // The program ends before its application object is made (or right after it): Wait()
    // returns, and later pictures are painted at once.
    {
        platform::StartWarmUp start{QString()};
        start.Wait();
    }
    {
        platform::StartWarmUp start{QString()};
        start.ApplicationMade();
    }  // the destructor waits
    auto record = std::make_shared<Painted>();
    const std::shared_future<QImage> picture = platform::PaintAtStart(Painter(Qt::red, record));
    QCOMPARE(picture.wait_for(std::chrono::seconds(0)), std::future_status::ready);
    QCOMPARE(record->thread, QThread::currentThreadId());
}

QTEST_MAIN(TestStartWarmUp)
#include "test_start_warm_up.moc"
