// The floor for Vantor's start-up on a real display: the least a Qt program of its shape does
// (a 631 x 427 main window holding a 20-row report table), so its figures show what the
// toolkit itself costs on this machine.
//
// Each --with option adds, before the window shows, one piece of work that Vantor used to do
// there and no longer does; the benchmark starts the floor with each in turn, so the piece's
// cost on this machine (the saving) is printed beside the figures:
//   --with-tray-probe     the notification area's probe and icon (over D-Bus where a session
//                         bus exists)
//   --with-image-reader   a PNG read through the toolkit's image reader, which first lists
//                         every image-format plugin
//   --with-sqlite         the SQLite library loaded with the program
//   --with-session-bus    the connection to the session bus
#include <dlfcn.h>

#include <QApplication>
#include <QBuffer>
#include <QDBusConnection>
#include <QImageReader>
#include <QMainWindow>
#include <QSystemTrayIcon>
#include <QTreeWidget>

namespace {

void ReadPngThroughReader() {
    // A 4 x 4 red picture.
    QByteArray png(
        "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x04\x00\x00"
        "\x00\x04\x08\x06\x00\x00\x00\xa9\xf1\x9e\x7e\x00\x00\x00\x12\x49\x44\x41\x54\x78\x9c\x63"
        "\xf8\xcf\xc0\xf0\x1f\x19\x33\x90\x2e\x00\x00\x3c\x40\x1f\xe1\xe0\x81\x77\xb4\x00\x00\x00"
        "\x00\x49\x45\x4e\x44\xae\x42\x60\x82",
        75);
    QBuffer in(&png);
    QImageReader reader(&in, "png");
    reader.setAutoDetectImageFormat(false);
    static_cast<void>(reader.read());
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Floor"));
    window.resize(631, 427);
    auto* table = new QTreeWidget(&window);
    table->setColumnCount(9);
    table->setHeaderLabels({QStringLiteral("Server Name"), QStringLiteral("Ping"),
                            QStringLiteral("Players"), QStringLiteral("Map Name"),
                            QStringLiteral("Game Type"), QStringLiteral("IP Address"),
                            QStringLiteral("Port"), QStringLiteral("Password"), QString()});
    table->setRootIsDecorated(false);
    for (int row = 0; row < 20; ++row) {
        auto* item = new QTreeWidgetItem(table);
        item->setText(0, QStringLiteral("Server %1").arg(row + 1));
        item->setText(1, QStringLiteral("----"));
        item->setText(5, QStringLiteral("10.0.0.%1").arg(row + 1));
        item->setText(6, QStringLiteral("7777"));
    }
    window.setCentralWidget(table);
    if (arguments.contains(QStringLiteral("--with-tray-probe"))) {
        auto* icon = new QSystemTrayIcon(&window);
        if (QSystemTrayIcon::isSystemTrayAvailable()) {
            icon->show();
        }
    }
    if (arguments.contains(QStringLiteral("--with-image-reader"))) {
        ReadPngThroughReader();
    }
    if (arguments.contains(QStringLiteral("--with-sqlite"))) {
        static_cast<void>(dlopen("libsqlite3.so.0", RTLD_NOW | RTLD_GLOBAL));
    }
    if (arguments.contains(QStringLiteral("--with-session-bus"))) {
        static_cast<void>(QDBusConnection::sessionBus().isConnected());
    }
    window.show();
    return QApplication::exec();
}
