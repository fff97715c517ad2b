// The floor for Halcyra's start-up on a real display: the least a Qt program of its shape does.
// Halcyra's 300 x 434 window is a main window whose menu bar (two menus and three plain items)
// stands over a 300 x 415 picture with captions, so the floor is that: a main window with such
// a menu bar over one picture drawn in code, with one line of text on it (the fonts are part of
// the floor).
//
// With --picture-only it is the bare 300 x 434 picture window, without a menu bar: a reference
// for what the menu bar itself costs.
#include <QApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QMainWindow>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>

namespace {

QPixmap Picture(int height) {
    QPixmap picture(300, height);
    QPainter painter(&picture);
    QLinearGradient gradient(0, 0, 0, height);
    gradient.setColorAt(0, QColor(20, 20, 40));
    gradient.setColorAt(1, QColor(90, 30, 20));
    painter.fillRect(picture.rect(), gradient);
    painter.setPen(Qt::white);
    painter.drawText(QRect(0, 20, 300, 20), Qt::AlignCenter, QStringLiteral("Floor"));
    return picture;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (QCoreApplication::arguments().contains(QStringLiteral("--picture-only"))) {
        QLabel window;
        window.setWindowTitle(QStringLiteral("Floor"));
        window.setPixmap(Picture(434));
        window.setFixedSize(300, 434);
        window.show();
        return QApplication::exec();
    }
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Floor"));
    QMenuBar* bar = window.menuBar();
    QMenu* first = bar->addMenu(QStringLiteral(" &First "));
    first->addAction(QStringLiteral("One"));
    first->addAction(QStringLiteral("Two"));
    QMenu* second = bar->addMenu(QStringLiteral(" &Second "));
    second->addAction(QStringLiteral("Three"));
    bar->addAction(QStringLiteral(" &Fourth "));
    bar->addAction(QStringLiteral(" F&ifth"));
    bar->addAction(QStringLiteral("Si&xth"));
    auto* picture = new QLabel(&window);
    picture->setPixmap(Picture(415));
    picture->setFixedSize(300, 415);
    window.setCentralWidget(picture);
    window.show();
    return QApplication::exec();
}
