/*
 * Builds the server information dialog: a fixed label column beside a value column, a progress
 * bar, the two slot-mark buttons and Close, with a history panel that can be added below.
 * InfoPrepare clears the values and starts the timer. Each tick of kInfoTickMs advances the bar
 * until kInfoProgressTicks have passed; the next tick reads the session's information reply once,
 * fills the values and hides the bar. The slot buttons take their state from the actions given to
 * SetSlotMarks, and done stops the timer so a closed window does not fill itself later.
 */
#include "monitor/forms/info.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "monitor/forms/history_chart_view.h"
#include "monitor/history/history_keeper.h"
#include "monitor/query/server_info.h"
#include "monitor/query/server_text.h"
#include "monitor/session/monitor_session.h"

namespace monitor {

namespace {

constexpr int kInfoWidthPx = 296;
constexpr int kInfoHeightPx = 364;
constexpr int kInfoHistoryHeightPx = 150;

// Makes one read-only column. The alignment is kept as the kvAlignment property so AddRow can give
// every later item the same alignment without being told it again.
QListWidget* MakeColumn(QWidget* parent, const char* name, int widthPx, Qt::Alignment alignment) {
    auto* list = new QListWidget(parent);
    list->setObjectName(name);
    list->setFixedWidth(widthPx);
    list->setEnabled(false);
    list->setFrameShape(QFrame::NoFrame);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setProperty("kvAlignment", static_cast<int>(alignment));
    list->setTextElideMode(Qt::ElideNone);
    list->setUniformItemSizes(true);
    list->setSpacing(0);
    // Twenty rows must fit the window: a compact font, as the labels' padding expects.
    QFont font = list->font();
    font.setPointSizeF(7.5);
    list->setFont(font);
    // Disabled lists would grey their text out; these only refuse input.
    QPalette palette = list->palette();
    palette.setColor(QPalette::Disabled, QPalette::Text,
                     palette.color(QPalette::Active, QPalette::Text));
    palette.setColor(QPalette::Disabled, QPalette::Base,
                     palette.color(QPalette::Active, QPalette::Base));
    list->setPalette(palette);
    return list;
}

// The item constructor with a list parent appends the item; it is aligned as the list's
// kvAlignment says and centred vertically.
void AddRow(QListWidget* list, const QString& text) {
    auto* item = new QListWidgetItem(text, list);
    item->setTextAlignment(static_cast<Qt::Alignment>(list->property("kvAlignment").toInt()) |
                           Qt::AlignVCenter);
}

}  // namespace

// A null timer is replaced by a Qt timer, so m_timer1 is never null after construction.
TfrmInfo::TfrmInfo(MonitorSession& session, QWidget* parent, std::unique_ptr<platform::Timer> timer)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      m_session(session),
      m_timer1(timer ? std::move(timer) : platform::MakeQtTimer()) {
    setObjectName("frmInfo");
    setWindowTitle(" Server Information ");
    setModal(true);
    setFixedSize(kInfoWidthPx, kInfoHeightPx);

    m_listBox1 = MakeColumn(this, "ListBox1", 90, Qt::AlignRight);
    m_listBox2 = MakeColumn(this, "ListBox2", 208, Qt::AlignLeft);
    // The labels do not depend on a reply, so they are taken once from rows built with empty
    // inputs; only the value column is refilled later.
    for (const InfoRow& row : ServerInfoRows({}, {}, {})) {
        AddRow(m_listBox1, row.label);
    }

    auto* lists = new QHBoxLayout;
    lists->setContentsMargins(0, 0, 0, 0);
    lists->setSpacing(0);
    lists->addWidget(m_listBox1);
    lists->addWidget(m_listBox2);

    auto* panel = new QWidget(this);
    panel->setObjectName("Panel1");
    panel->setFixedHeight(45);
    panel->setAutoFillBackground(true);
    m_btnClose = new QPushButton("&Close", panel);
    m_btnClose->setObjectName("btnClose");
    m_btnClose->setFixedSize(85, 24);
    connect(m_btnClose, &QPushButton::clicked, this, [this] { btnCloseClick(); });
    m_progressBar1 = new QProgressBar(panel);
    m_progressBar1->setObjectName("ProgressBar1");
    m_progressBar1->setFixedSize(289, 9);
    m_progressBar1->setTextVisible(false);
    m_btnSlot = new QPushButton("Tell me when a &slot frees", panel);
    m_btnSlot->setObjectName("btnSlot");
    m_btnSlot->setCheckable(true);
    m_btnSlot->setFixedHeight(24);
    m_btnJoinSlot = new QPushButton("&Join when a slot frees", panel);
    m_btnJoinSlot->setObjectName("btnJoinSlot");
    m_btnJoinSlot->setCheckable(true);
    m_btnJoinSlot->setFixedHeight(24);
    // A toggle may be unset, so each is checked before it is called; the buttons are then shown
    // from the mark read afresh, which also overrides the checked state the click itself gave the
    // button.
    connect(m_btnSlot, &QPushButton::clicked, this, [this] {
        if (m_slotMarks.toggleTell) {
            m_slotMarks.toggleTell();
        }
        ShowSlotMarks();
    });
    connect(m_btnJoinSlot, &QPushButton::clicked, this, [this] {
        if (m_slotMarks.toggleJoin) {
            m_slotMarks.toggleJoin();
        }
        ShowSlotMarks();
    });
    auto* panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(3, 3, 3, 3);
    panelLayout->setSpacing(4);
    panelLayout->addWidget(m_progressBar1, 0, Qt::AlignHCenter);
    auto* panelButtons = new QHBoxLayout;
    panelButtons->addWidget(m_btnSlot);
    panelButtons->addWidget(m_btnJoinSlot);
    panelButtons->addWidget(m_btnClose);
    panelLayout->addLayout(panelButtons);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(lists, 1);
    layout->addWidget(panel);
    m_layout = layout;

    // The timer stays off until InfoPrepare; the handler is set once for the window's whole life.
    m_timer1->SetEnabled(false);
    m_timer1->SetHandler([this] { Timer1Timer(); });
}

TfrmInfo::~TfrmInfo() {
    // Stops the timer so its handler, which holds this, gets no tick while the window is torn
    // down.
    m_timer1->SetEnabled(false);
}

// Resets everything a previous showing left: values cleared, bar at zero and visible, tick count
// zero, m_done false, then starts ticking. Calling it again restarts the wait.
void TfrmInfo::InfoPrepare(const QByteArray& address, const QByteArray& ping,
                           const MatchState& match) {
    m_address = address;
    m_ping = ping;
    m_match = match;
    m_done = false;
    m_listBox2->clear();
    m_progressBar1->setRange(0, kInfoProgressTicks);
    m_progressBar1->setValue(0);
    m_progressBar1->setVisible(true);
    m_tickCount = 0;
    m_timer1->SetInterval(kInfoTickMs);
    m_timer1->SetEnabled(true);
}

void TfrmInfo::ShowHistory(const HistoryKeeper* history, const QByteArray& address,
                           const QByteArray& port) {
    // Without an open history the panel, if it was made, is hidden and the window returns to its
    // 296 by 364 size.
    if (history == nullptr || !history->IsOpen()) {
        if (m_history) {
            m_history->hide();
            setFixedSize(kInfoWidthPx, kInfoHeightPx);
        }
        return;
    }
    // The panel is made once and appended below the button panel; later calls reuse it for another
    // server. While it is shown the window is 364 + 150 = 514 pixels high.
    if (!m_history) {
        m_history = new HistoryPanel(*history, this);
        m_layout->addWidget(m_history);
    }
    m_history->show();
    setFixedSize(kInfoWidthPx, kInfoHeightPx + kInfoHistoryHeightPx);
    m_history->ShowServer(address, port);
}

void TfrmInfo::SetSlotMarks(SlotMarkActions actions, bool isFull) {
    m_slotMarks = std::move(actions);
    m_isFull = isFull;
    ShowSlotMarks();
}

void TfrmInfo::ShowSlotMarks() {
    // Without a mark function the server counts as unmarked.
    const WatchSession::SlotMark mark =
        m_slotMarks.mark ? m_slotMarks.mark() : WatchSession::SlotMark::None;
    const bool isMarked = mark != WatchSession::SlotMark::None;
    m_btnSlot->setChecked(mark == WatchSession::SlotMark::Tells);
    m_btnJoinSlot->setChecked(mark == WatchSession::SlotMark::Joins);
    // Both buttons are usable for a full server, or while a mark exists so it can be taken back; a
    // server with free slots and no mark leaves both disabled.
    m_btnSlot->setEnabled(isMarked || m_isFull);
    m_btnJoinSlot->setEnabled(isMarked || m_isFull);
}

void TfrmInfo::Timer1Timer() {
    if (m_done) {
        return;
    }
    // Timing: ticks 0 to 8 each move the bar one step, up to 9; tick 9, the tenth, comes 10 × 200
    // = 2000 ms after InfoPrepare and fills the values. The std::min keeps the bar within its
    // maximum.
    const int tick = m_tickCount++;
    if (tick < kInfoProgressTicks) {
        m_progressBar1->setValue(std::min(m_progressBar1->value() + 1, m_progressBar1->maximum()));
        return;
    }
    // m_done is set and the timer stopped before the reply is read, so no later tick fills the
    // list a second time.
    m_done = true;
    m_timer1->SetEnabled(false);
    const QByteArray reply = m_session.InformationReply();
    for (const InfoRow& row : ServerInfoRows(reply, m_address, m_ping, m_match)) {
        AddRow(m_listBox2, ShownServerText(row.value));
    }
    // The row behind the window may be older than this reply.
    if (const std::optional<bool> isFull = IsFullInReply(reply)) {
        m_isFull = *isFull;
        ShowSlotMarks();
    }
    m_progressBar1->setVisible(false);
}

void TfrmInfo::btnCloseClick() {
    close();
}

void TfrmInfo::done(int result) {
    // A window closed early must not fill itself later: the next opening starts afresh.
    m_timer1->SetEnabled(false);
    QDialog::done(result);
}

}  // namespace monitor
