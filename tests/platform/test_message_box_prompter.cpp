// The real Prompter: what its boxes show and which answers OK, Escape and closing give.

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <functional>

#include "platform/ui/message_box_prompter.h"

using platform::PromptIcon;

namespace {

// Runs action on the modal box once it is up (bounded), recording what it showed.
struct BoxSeen {
    QString caption;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    Qt::TextFormat format = Qt::AutoText;
    int buttons = 0;
    QWidget* owner = nullptr;
};

void WhenBoxShows(BoxSeen* seen, std::function<void(QMessageBox*)> action) {
    auto* poll = new QTimer;
    poll->setInterval(10);
    auto tries = std::make_shared<int>(0);
    QObject::connect(poll, &QTimer::timeout, [=] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) {
            if (++*tries > 500) {
                poll->deleteLater();  // give up; the test then blocks no longer than ctest allows
            }
            return;
        }
        seen->caption = box->windowTitle();
        seen->text = box->text();
        seen->icon = box->icon();
        seen->format = box->textFormat();
        seen->buttons = int(box->buttons().size());
        seen->owner = box->parentWidget();
        poll->stop();
        poll->deleteLater();
        action(box);
    });
    poll->start();
}

}  // namespace

class TestMessageBoxPrompter : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void messageShowsPlainTextWithOneButton() {
        platform::MessageBoxPrompter prompter;
        BoxSeen seen;
        WhenBoxShows(&seen, [](QMessageBox* box) { box->button(QMessageBox::Ok)->click(); });
        prompter.Message("Vantor", "<b>Incorrect Entry!</b>", PromptIcon::Warning);
        QCOMPARE(seen.caption, QString("Vantor"));
        QCOMPARE(seen.text, QString("<b>Incorrect Entry!</b>"));
        QCOMPARE(seen.format, Qt::PlainText);
        QCOMPARE(seen.icon, QMessageBox::Warning);
        QCOMPARE(seen.buttons, 1);
    }

    // A box stands over the main window unless it is asked to stand on its own.
    void messageOwner() {
        QWidget window;
        platform::MessageBoxPrompter prompter(&window);
        BoxSeen seen;
        WhenBoxShows(&seen, [](QMessageBox* box) { box->button(QMessageBox::Ok)->click(); });
        prompter.Message("Error", "over the window", PromptIcon::None);
        QCOMPARE(seen.owner, &window);
        WhenBoxShows(&seen, [](QMessageBox* box) { box->button(QMessageBox::Ok)->click(); });
        prompter.Message("Error", "on its own", PromptIcon::None, platform::PromptOwner::None);
        QCOMPARE(seen.owner, nullptr);
    }

    void confirmAnswers_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("answer");
        QTest::newRow("OK") << "ok" << true;
        QTest::newRow("Cancel") << "cancel" << false;
        QTest::newRow("Escape counts as Cancel") << "escape" << false;
        QTest::newRow("closing counts as Cancel") << "close" << false;
    }

    void confirmAnswers() {
        QFETCH(QString, how);
        QFETCH(bool, answer);
        platform::MessageBoxPrompter prompter;
        BoxSeen seen;
        WhenBoxShows(&seen, [how](QMessageBox* box) {
            if (how == "ok") {
                box->button(QMessageBox::Ok)->click();
            } else if (how == "cancel") {
                box->button(QMessageBox::Cancel)->click();
            } else if (how == "escape") {
                QTest::keyClick(box, Qt::Key_Escape);
            } else {
                box->close();
            }
        });
        QCOMPARE(prompter.Confirm("Join", "Join this server?", PromptIcon::Information), answer);
        QCOMPARE(seen.text, QString("Join this server?"));
        QCOMPARE(seen.icon, QMessageBox::Information);
        QCOMPARE(seen.buttons, 2);
    }
};

QTEST_MAIN(TestMessageBoxPrompter)
#include "test_message_box_prompter.moc"
