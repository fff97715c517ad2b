#pragma once
// Vantor's main window on a temporary game folder with a recording prompter, and small helpers
// to read and click its lists. Header-only: only the monitor's tests include it.

#include <QApplication>
#include <QHeaderView>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <functional>
#include <memory>

#include "monitor/forms/dialogs.h"
#include "monitor/forms/main.h"
#include "monitor/settings/monitor_settings.h"
#include "tests/support/game_folder.h"
#include "tests/support/recording_prompter.h"

namespace testsupport {

// "[Halcyra.Servers]" with the given server lines at positions 1, 2, ...
inline QByteArray ServerSection(const QList<QByteArray>& lines) {
    QByteArray text = "[Halcyra.Servers]\r\n";
    for (int i = 0; i < lines.size(); ++i) {
        text += monitor::kServerPlaces.Key(i + 1) + "=" + lines[i] + "\r\n";
    }
    return text;
}

class MonitorFixture {
public:
    GameFolder folder;
    RecordingPrompter prompter;
    std::function<bool()> notificationArea;  // null: the platform's answer
    QString historyPath;                     // empty: no history kept

    // Creates the main window on folder.System() (FormCreate runs) and shows it, unless told not
    // to (the window then does what it does before it first shows).
    monitor::TfrmMain& Start(bool shows = true) {
        monitor::MonitorServices services;
        services.monitorFolder = folder.System();
        services.prompter = &prompter;
        services.notificationArea = notificationArea;
        services.historyPath = historyPath;
        m_window = std::make_unique<monitor::TfrmMain>(std::move(services));
        if (shows) {
            m_window->show();
        }
        return *m_window;
    }
    monitor::TfrmMain& Window() { return *m_window; }
    void Stop() { m_window.reset(); }

private:
    std::unique_ptr<monitor::TfrmMain> m_window;
};

// All column texts of a row.
inline QStringList RowTexts(const QTreeWidget* list, int row) {
    QStringList texts;
    const QTreeWidgetItem* item = list->topLevelItem(row);
    for (int column = 0; item != nullptr && column < list->columnCount(); ++column) {
        texts << item->text(column);
    }
    return texts;
}

inline QStringList ColumnTexts(const QTreeWidget* list, int column) {
    QStringList texts;
    for (int row = 0; row < list->topLevelItemCount(); ++row) {
        texts << list->topLevelItem(row)->text(column);
    }
    return texts;
}

inline QPoint RowPoint(const QTreeWidget* list, int row) {
    return list->visualItemRect(list->topLevelItem(row)).center();
}

inline void ClickRow(QTreeWidget* list, int row, Qt::MouseButton button = Qt::LeftButton) {
    QTest::mouseClick(list->viewport(), button, {}, RowPoint(list, row));
}

// Runs `act` once a modal window is up (bounded); a modal flow that never shows one, or never
// ends by itself, is closed after limitMs so the test fails instead of hanging.
inline void WhenModal(std::function<void(QWidget*)> act, int limitMs = 15000) {
    auto* poll = new QTimer;
    auto waitedMs = std::make_shared<int>(0);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, act, waitedMs, limitMs] {
        *waitedMs += 20;
        QWidget* modal = QApplication::activeModalWidget();
        if (modal != nullptr && modal->isVisible()) {
            poll->stop();
            poll->deleteLater();
            act(modal);
        } else if (*waitedMs > limitMs) {
            poll->stop();
            poll->deleteLater();
        }
    });
    poll->start(20);
}

// Closes whatever modal window is still up after limitMs, for as long as the guard lives: a
// flow that should end by itself then fails instead of hanging.
class ModalGuard {
public:
    explicit ModalGuard(int limitMs) {
        m_timer.setSingleShot(true);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                m_fired = true;
                modal->close();
            }
        });
        m_timer.start(limitMs);
    }
    bool Fired() const { return m_fired; }

private:
    QTimer m_timer;
    bool m_fired = false;
};

}  // namespace testsupport
