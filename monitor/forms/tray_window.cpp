#include "monitor/forms/tray_window.h"

#include <QAction>
#include <QEvent>
#include <QMainWindow>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTimer>
#include <utility>

#include "platform/ui/taskbar.h"

namespace monitor {

TrayWindow::TrayWindow(QMainWindow& window, std::function<bool()> notificationArea,
                       std::function<void()> quit)
    : QObject(&window),
      m_window(window),
      m_notificationArea(notificationArea ? std::move(notificationArea) : [] {
          return QSystemTrayIcon::isSystemTrayAvailable();
      }) {
    // The menu itself is made with the icon (or when asked for): a window without a
    // notification area never needs it. Its items are kept until then.
    QAction* restore = AddAction("Restore", "Restore1");
    connect(restore, &QAction::triggered, this, [this] { RestoreFromTray(); });
    QAction* close = AddAction("Close", "Close1");
    connect(close, &QAction::triggered, this, [quit = std::move(quit)] { quit(); });
    AddAction("Cancel", "Cancel1");  // the menu just closes

    // The icon and the probe of the notification area (D-Bus round trips on most desktops) wait
    // until the window is on screen: Settle(), or the first use of the icon.
    m_areaPoll.setInterval(kAreaPollMs);
    connect(&m_areaPoll, &QTimer::timeout, this, [this] {
        if (!Icon()->isVisible() && HasNotificationArea()) {
            Icon()->show();
        }
    });
    window.installEventFilter(this);
}

QSystemTrayIcon* TrayWindow::Icon() {
    if (m_icon == nullptr) {
        m_icon = new QSystemTrayIcon(m_window.windowIcon(), &m_window);
        m_icon->setObjectName("TrayIcon1");
        m_icon->setToolTip("Vantor - DblClick to Restore");
        m_icon->setContextMenu(Menu());
        connect(
            m_icon, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                // Trays of the D-Bus kind (StatusNotifierItem) deliver an activation as
                // Trigger and never a double click.
                if (reason == QSystemTrayIcon::DoubleClick || reason == QSystemTrayIcon::Trigger) {
                    RestoreFromTray();
                }
            });
    }
    return m_icon;
}

void TrayWindow::Settle() {
    if (m_isSettled) {
        return;
    }
    m_isSettled = true;
    const bool hasArea = HasNotificationArea();
    if (hasArea) {
        Icon()->show();
    }
    if (m_window.isVisible()) {
        platform::SetTaskbarEntry(m_window, !hasArea);
    }
    // A notification area (a panel, an extension) may start after Vantor: its icon appears then,
    // without a press of the tray button.
    m_areaPoll.start();
}

bool TrayWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched != &m_window) {
        return false;
    }
    if (event->type() == QEvent::Show && m_isSettled) {
        // Before the window is mapped: window managers forget the state of a hidden window.
        // (At the first show Settle() sets it, once the window is on screen.)
        platform::SetTaskbarEntry(m_window, !HasNotificationArea());
    } else if (event->type() == QEvent::WindowStateChange && m_window.isMinimized() &&
               m_window.isVisible() && HasNotificationArea()) {
        // Minimised through the window manager: to the notification area, as the tray button
        // does. Hidden once the state change is over, not inside it.
        QTimer::singleShot(0, this, [this] {
            if (m_window.isMinimized() && m_window.isVisible()) {
                MinimiseToTray();
            }
        });
    }
    return false;
}

void TrayWindow::MinimiseToTray() {
    // Without a notification area a hidden window could not be brought back: keep the taskbar
    // entry and minimise normally.
    if (HasNotificationArea()) {
        Icon()->show();
        m_window.hide();
    } else {
        m_window.showMinimized();
    }
}

void TrayWindow::RestoreFromTray() {
    m_window.showNormal();
    m_window.raise();
    m_window.activateWindow();
}

void TrayWindow::HideIcon() {
    m_areaPoll.stop();
    if (m_icon != nullptr) {
        m_icon->hide();
    }
}

QAction* TrayWindow::AddAction(const QString& text, const char* objectName) {
    auto* action = new QAction(text, m_menu != nullptr ? static_cast<QObject*>(m_menu) : this);
    action->setObjectName(objectName);
    m_actions.append(action);
    if (m_menu != nullptr) {
        m_menu->addAction(action);
    }
    return action;
}

void TrayWindow::AddMenuAction(const QString& text, const char* objectName,
                               std::function<void()> run) {
    QAction* action = AddAction(text, objectName);
    connect(action, &QAction::triggered, this, [run = std::move(run)] { run(); });
}

QMenu* TrayWindow::Menu() {
    if (m_menu == nullptr) {
        m_menu = new QMenu(&m_window);
        m_menu->setObjectName("PopupMenu1");
        for (QAction* action : std::as_const(m_actions)) {
            action->setParent(m_menu);  // the menu's own items from now on
            m_menu->addAction(action);
        }
    }
    return m_menu;
}

}  // namespace monitor
