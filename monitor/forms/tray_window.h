#pragma once
// Where the main window lives when it is not on screen. With a notification area the window
// has no taskbar button and an icon in the area; minimising it (its own button or the window
// manager's minimise) hides it there, and activating the icon (a click or a double click) or
// the icon menu's "Restore" brings it back. Without one it keeps its taskbar button and minimises
// as usual.

#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>

class QAction;
class QMainWindow;
class QMenu;
class QSystemTrayIcon;

namespace monitor {

class TrayWindow final : public QObject {
public:
    // notificationArea: whether the desktop has one. quit: the icon menu's "Close".
    TrayWindow(QMainWindow& window, std::function<bool()> notificationArea,
               std::function<void()> quit);

    bool HasNotificationArea() const { return m_notificationArea(); }
    // How often a desktop without a notification area is asked again whether one has started.
    static constexpr int kAreaPollMs = 3000;
    void MinimiseToTray();
    void RestoreFromTray();
    void HideIcon();  // the program ends
    // An item at the end of the icon menu.
    void AddMenuAction(const QString& text, const char* objectName, std::function<void()> run);

    // The icon, made at its first use.
    QSystemTrayIcon* Icon();
    // Once the window is on screen: the notification area is probed, the icon shown there and
    // the taskbar entry set, and the look for a later notification area begins.
    void Settle();
    // The icon's menu, made at its first use.
    QMenu* Menu();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAction* AddAction(const QString& text, const char* objectName);

    QMainWindow& m_window;
    std::function<bool()> m_notificationArea;
    QSystemTrayIcon* m_icon = nullptr;
    QMenu* m_menu = nullptr;
    QList<QAction*> m_actions;  // the menu's items, in order (its children once it is made)
    QTimer m_areaPoll;
    bool m_isSettled = false;  // looks for a notification area that starts after Vantor
};

}  // namespace monitor
