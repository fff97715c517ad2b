#pragma once

#include "monitor/query/records.h"
// The server information window: twenty labels beside the values of one fresh status reply,
// filled once about two seconds after the window opens.

#include <QByteArray>
#include <QDialog>
#include <functional>
#include <memory>

#include "monitor/session/watch_session.h"
#include "platform/clock.h"

class QListWidget;
class QVBoxLayout;
class QProgressBar;
class QPushButton;

namespace monitor {

class HistoryKeeper;
class HistoryPanel;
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

    void InfoPrepare(const QByteArray& address, const QByteArray& ping,
                     const MatchState& match = {});
    // The history part below the facts (chart, last answered, usually busy), made at the first
    // call with a history; null: none is kept and the window keeps its size.
    void ShowHistory(const HistoryKeeper* history, const QByteArray& address,
                     const QByteArray& port);
    HistoryPanel* History() const { return m_history; }
    // "Tell me when a slot frees" and "Join when a slot frees": offered for a full server (or
    // one already marked), the one of the server's mark checked; a click runs its toggle and the
    // buttons show the mark anew. isFull is the list's last word; once the fresh reply is in,
    // its own counts decide.
    struct SlotMarkActions {
        std::function<void()> toggleTell;
        std::function<void()> toggleJoin;
        std::function<WatchSession::SlotMark()> mark;
    };
    void SetSlotMarks(SlotMarkActions actions, bool isFull);
    QPushButton* btnSlot() const { return m_btnSlot; }
    QPushButton* btnJoinSlot() const { return m_btnJoinSlot; }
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
    void ShowSlotMarks();

    QPushButton* m_btnJoinSlot = nullptr;
    SlotMarkActions m_slotMarks;
    bool m_isFull = false;
    HistoryPanel* m_history = nullptr;
    QVBoxLayout* m_layout = nullptr;
    QByteArray m_address;
    QByteArray m_ping;
    MatchState m_match;
    int m_tickCount = 0;
    bool m_done = false;
};

}  // namespace monitor
