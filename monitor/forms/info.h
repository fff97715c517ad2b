#pragma once
// The server information window: twenty labels beside the values of one fresh status reply,
// filled once about two seconds after the window opens.

#include <QByteArray>
#include <QDialog>
#include <functional>
#include <memory>

#include "platform/clock.h"

class QListWidget;
class QProgressBar;
class QPushButton;

namespace monitor {

class MonitorSession;

inline constexpr int kInfoTickMs = 200;
// Ticks that only advance the bar; the one after them fills the values.
inline constexpr int kInfoProgressTicks = 9;

class TfrmInfo : public QDialog {
    Q_OBJECT

public:
    // timer: null for a Qt timer.
    explicit TfrmInfo(MonitorSession& session, QWidget* parent,
                      std::unique_ptr<platform::Timer> timer = nullptr);
    ~TfrmInfo() override;

    void InfoPrepare(const QByteArray& address, const QByteArray& ping);
    // "Tell me when a slot frees": offered for a full server (or one already marked), checked
    // while marked; a click runs toggle. isFull is the list's last word; once the fresh reply
    // is in, its own counts decide.
    void SetSlotMark(std::function<void()> toggle, bool isMarked, bool isFull);
    QPushButton* btnSlot() const { return m_btnSlot; }
    void btnCloseClick();

    QListWidget* ListBox1() const { return m_listBox1; }
    QListWidget* ListBox2() const { return m_listBox2; }
    QProgressBar* ProgressBar1() const { return m_progressBar1; }
    QPushButton* btnClose() const { return m_btnClose; }
    platform::Timer& Timer1() { return *m_timer1; }
    bool IsDone() const { return m_done; }

    void done(int result) override;

private:
    void Timer1Timer();

    MonitorSession& m_session;
    std::unique_ptr<platform::Timer> m_timer1;
    QListWidget* m_listBox1 = nullptr;
    QListWidget* m_listBox2 = nullptr;
    QProgressBar* m_progressBar1 = nullptr;
    QPushButton* m_btnClose = nullptr;
    QPushButton* m_btnSlot = nullptr;
    std::function<void()> m_toggleSlotMark;
    bool m_isMarked = false;
    QByteArray m_address;
    QByteArray m_ping;
    int m_tickCount = 0;
    bool m_done = false;
};

}  // namespace monitor
