// The floor for Halcyra's start-up on a real display: the least a Qt program of its shape does
// (a fixed 300 x 434 window showing one picture drawn in code, with one line of text on it:
// Halcyra's window shows captions, so the fonts are part of its floor).
#include <QApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QPixmap picture(300, 434);
    {
        QPainter painter(&picture);
        QLinearGradient gradient(0, 0, 0, 434);
        gradient.setColorAt(0, QColor(20, 20, 40));
        gradient.setColorAt(1, QColor(90, 30, 20));
        painter.fillRect(picture.rect(), gradient);
        painter.setPen(Qt::white);
        painter.drawText(QRect(0, 20, 300, 20), Qt::AlignCenter, QStringLiteral("Floor"));
    }
    QLabel window;
    window.setWindowTitle(QStringLiteral("Floor"));
    window.setPixmap(picture);
    window.setFixedSize(300, 434);
    window.show();
    return QApplication::exec();
}
