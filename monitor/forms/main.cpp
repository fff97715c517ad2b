/*
 * Builds the main window and wires it to a MonitorSession it owns. The constructor turns the given
 * services into session services, creates the history keeper when a path is given, then the
 * dialogs, the window, the tray and the desktop notices, and finally registers itself as the
 * session's observer and starts the session. The session reports back through the SessionObserver
 * overrides, which rebuild rows of the server list and refill the player list; the player's clicks
 * go to the session with SelectedIndex. The history is opened after a delay following the first
 * showing, and once it is open it supplies the server rows' last-answered tooltips.
 */
#include "monitor/forms/main.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <utility>

#include "monitor/forms/desktop_notices.h"
#include "monitor/forms/dialogs.h"
#include "monitor/forms/teal_list.h"
#include "monitor/forms/tray_window.h"
#include "monitor/history/history_chart.h"
#include "monitor/history/history_round.h"
#include "monitor/query/match_text.h"
#include "platform/ui/after_first_paint.h"
#include "platform/ui/picture_file.h"

// The icons live in this library; a static library's resources must be registered by hand.
static void InitMonitorResources() {
    // Q_INIT_RESOURCE is used outside any namespace, as the macro requires.
    Q_INIT_RESOURCE(monitor);
}

using namespace Qt::Literals::StringLiterals;

namespace monitor {

namespace {

// Index of the Players column in ListView1, whose tooltip carries the match counts.
constexpr int kPlayersColumn = 2;

// The row's texts; the Players column keeps " n/m" and tells humans, bots and spectators in its
// tooltip once the server told them.
void SetRowTexts(QTreeWidgetItem* item, const ServerRow& row, const MatchState& match) {
    // The eight texts fill the first eight columns; the ninth, unnamed column gets none.
    SetItemTexts(*item, {row.name, row.ping, row.players, row.map, row.gameType, row.address,
                         row.port, row.password});
    item->setToolTip(kPlayersColumn, PlayersTooltip(match));
}

QFrame* MakeSeparator(QWidget* parent) {
    auto* separator = new QFrame(parent);
    separator->setFrameShape(QFrame::VLine);
    separator->setFrameShadow(QFrame::Sunken);
    // A 2 by 22 sunken line, as tall as a tool button; the caller places it.
    separator->setFixedSize(2, 22);
    return separator;
}

}  // namespace

TfrmMain::TfrmMain(MonitorServices services, QWidget* parent) : QMainWindow(parent) {
    // A function-local static, so the resources are registered once per process however many
    // windows are made.
    static const bool resourcesReady = [] {
        InitMonitorResources();
        return true;
    }();
    Q_UNUSED(resourcesReady);
    // The session takes ownership of the endpoint, timers and watch queries; the prompter is
    // passed on as the same pointer.
    SessionServices sessionServices;
    sessionServices.monitorFolder = std::move(services.monitorFolder);
    sessionServices.prompter = services.prompter;
    sessionServices.endpoint = std::move(services.endpoint);
    sessionServices.sharedTimer = std::move(services.timer1);
    sessionServices.watchQuery = std::move(services.watchQuery);
    sessionServices.watchTimer = std::move(services.watchTimer);
    m_session = std::make_unique<MonitorSession>(std::move(sessionServices));
    m_historyPath = std::move(services.historyPath);
    // An empty path leaves m_history null, and every later use of the history checks for that.
    if (!m_historyPath.isEmpty()) {
        // The fallback clock is the member m_systemWallClock, declared before m_history, so the
        // keeper is destroyed first and never outlives its clock.
        m_history = std::make_unique<HistoryKeeper>(
            services.wallClock ? *services.wallClock : m_systemWallClock,
            services.historyTimer ? std::move(services.historyTimer) : platform::MakeQtTimer());
        // The keeper's status lines go to the session's status line, and its notices become
        // warning messages titled History.
        m_history->SetStatusHandler([this](const QString& text) { m_session->ShowStatus(text); });
        m_history->SetNoticeHandler([this](const QString& text) {
            m_session->Prompter().Message(u"History"_s, text, platform::PromptIcon::Warning);
        });
        m_session->SetHistory(m_history.get());
    }

    m_dialogs = std::make_unique<MonitorDialogs>(*m_session, *this);
    BuildWindow();
    m_tray = new TrayWindow(*this, std::move(services.notificationArea), [this] { Quit(); });
    // Made once the window is on screen: the session bus connection costs round trips.
    DesktopNotices::DesktopMaker makeDesktop =
        [given = std::make_shared<std::unique_ptr<platform::DesktopNotifications>>(std::move(
             services.desktopNotices))]() -> std::unique_ptr<platform::DesktopNotifications> {
        if (*given) {
            return std::move(*given);
        }
        return std::make_unique<platform::DesktopNotifications>(
            QDBusConnection::sessionBus(), QStringLiteral("Vantor"),
            QString::fromLatin1(DesktopNotices::kDesktopEntry));
    };
    // When a notice is chosen, the window comes back from the tray and that row is selected as a
    // click would select it.
    m_notices = new DesktopNotices(
        *m_session, *m_tray, *this, std::move(makeDesktop),
        [this](int index) {
            m_tray->RestoreFromTray();
            SelectServerRow(index);
        },
        this);
    m_dialogs->SetHistory(m_history.get());
    if (m_history) {
        // Each completed watch round is recorded into the history; with no history, no listener is
        // set.
        m_session->Watch().SetRoundListener([this](const std::vector<ServerResult>& round) {
            m_history->Record(ObservationsOf(round));
        });
    }
    m_tray->AddMenuAction("Friends...", "Friends1", [this] { m_dialogs->Friends(); });
    // The observer is set before Start, so whatever the start-up reports already reaches the
    // window.
    m_session->SetObserver(this);
    m_session->Start();
}

TfrmMain::~TfrmMain() {
    // Teardown order: the notices go first because they were built on the session, the tray and
    // this window. The session then drops the history and ends while the dialogs still exist, the
    // dialogs are released and the observer cleared, and the tray icon is hidden last.
    delete std::exchange(m_notices, nullptr);
    m_session->SetHistory(nullptr);
    m_session->End();
    m_dialogs.reset();
    m_session->SetObserver(nullptr);
    m_tray->HideIcon();
}

void TfrmMain::BuildWindow() {
    setObjectName("frmMain");
    setWindowTitle("Vantor");
    setWindowIcon(platform::IconFromPictureFiles({QStringLiteral(":/monitor/icons/vantor.png"),
                                                  QStringLiteral(":/monitor/icons/vantor64.png")}));
    resize(631, 427);
    setMinimumSize(535, 350);
    setMaximumSize(750, QWIDGETSIZE_MAX);
    // Centres the 631 by 427 window on the primary screen's available area; without a screen it
    // stays where Qt places it.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(0, 0), size());
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* toolbar = new QFrame(central);
    BuildToolbar(toolbar);
    layout->addWidget(toolbar);

    // Server list over the player list, the splitter between them.
    auto* splitter = new QSplitter(Qt::Vertical, central);
    splitter->setObjectName("Splitter1");
    splitter->setHandleWidth(2);
    splitter->setChildrenCollapsible(false);
    splitter->setOpaqueResize(true);

    auto* servers = MakeReportList(splitter, "ListView1",
                                   {"Server Name", "Ping", "Players", "Map Name", "Game Type",
                                    "IP Address", "Port", "Password", ""},
                                   {225, 40, 49, 110, 95, 100, 40, 60, 100});
    servers->viewport()->setCursor(Qt::PointingHandCursor);
    // The press handler is told whether a row was under the pointer; a click clears the status
    // line and a double click joins the selected server.
    servers->onMouseDown = [this](Qt::MouseButton button, bool onRow) {
        ListView1MouseDown(button, onRow);
    };
    servers->onClick = [this] { m_session->ClearStatus(); };
    servers->onDoubleClick = [this] { btnJoinClick(); };
    servers->setMinimumHeight(40);
    m_listView1 = servers;
    // The filter lets eventFilter answer tooltip events on this viewport.
    servers->viewport()->installEventFilter(this);

    auto* players =
        MakeReportList(splitter, "ListView2", {"Players", "Frags", "Ping", "Team", "Skin  Mesh"},
                       {180, 45, 40, 50, 180});
    players->setMinimumHeight(50);
    m_listView2 = players;

    splitter->addWidget(m_listView1);
    splitter->addWidget(m_listView2);
    // The player list takes any extra height. Its first size is 427 − 33 − 154 = 240: the window's
    // first height less the toolbar and the server list.
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({154, 427 - 33 - 154});
    layout->addWidget(splitter, 1);
    setCentralWidget(central);

    m_statusLabel = new QLabel("Not Selected", this);
    m_statusLabel->setObjectName("StatusBar1");
    statusBar()->addWidget(m_statusLabel, 1);
    statusBar()->setSizeGripEnabled(true);
}

namespace {

// Right of btnQuit (496 + 23) with a pixel between, inside the toolbar's frame at the window's
// least width of 535.
constexpr int kFindLeft = 520;
constexpr int kFindWidth = 13;

}  // namespace

void TfrmMain::BuildToolbar(QWidget* toolbar) {
    toolbar->setObjectName("Panel1");
    toolbar->setFixedHeight(33);
    // The cast relies on BuildWindow passing a QFrame.
    auto* frame = static_cast<QFrame*>(toolbar);
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFrameShadow(QFrame::Raised);
    // Buttons and separators stand at fixed left edges, as the player knows them.
    struct Tool {
        int x;
        const char* name;
        const char* icon;
        const char* tip;
        std::function<void()> run;
    };
    // A reference captured by reference names the object itself, so the lambdas below use the
    // dialogs and session held in m_dialogs and m_session and stay valid only while those live.
    MonitorDialogs& dialogs = *m_dialogs;
    MonitorSession& session = *m_session;
    const Tool kTools[] = {
        {8, "btnAbout", "about", "About Vantor ", [&dialogs] { dialogs.About(); }},
        {52, "btnAddSvr", "add", "Add a Server", [&dialogs] { dialogs.AddServer(); }},
        {80, "btnRemSvr", "remove", "Remove a Server", [&dialogs] { dialogs.RemoveServer(); }},
        {124, "btnScanAll", "scanall", "Refresh all Servers", [&dialogs] { dialogs.ScanAll(); }},
        {152, "btnScan1", "scan1", "Refresh Selected Server", [this] { btnScan1Click(); }},
        {180, "btnPing", "ping", "Ping Server",
         [this, &session] { session.Ping(SelectedIndex()); }},
        {224, "btnNick", "nick", "Nicknames ", [&dialogs] { dialogs.Nicknames(); }},
        {252, "btnTeam", "team", "Choose a Team Color", [&dialogs] { dialogs.Team(); }},
        {280, "btnPass", "pass", "Enter Game Password", [&dialogs] { dialogs.Password(); }},
        {324, "btnSpec", "spectate", "Join Server as a Spectator", [this] { btnSpecClick(); }},
        {352, "btnJoin", "join", "Go kick some ass.", [this] { btnJoinClick(); }},
        {396, "btnUser", "user", "Select a User.ini file", [&dialogs] { dialogs.UserFile(); }},
        {424, "btnGrid", "grid", "Toggle Grid Lines", [this] { btnGridClick(); }},
        {468, "btnTray", "tray", "Minimize to System Tray ", [this] { m_tray->MinimiseToTray(); }},
        {496, "btnQuit", "quit", "Quit Vantor", [this] { Quit(); }},
    };
    // Separators fall in the gaps between groups: btnAbout spans 8 to 31 and btnAddSvr starts at
    // 52, with the line at 40.
    const int kSeparatorsX[] = {40, 112, 212, 312, 384, 456};
    constexpr int kToolTop = 5;
    for (const Tool& tool : kTools) {
        auto* button = new QToolButton(toolbar);
        button->setObjectName(tool.name);
        button->setAutoRaise(true);
        // Every tool button is 23 by 22 with a 16-pixel icon, loaded from the resource named by
        // its icon field.
        button->setGeometry(tool.x, kToolTop, 23, 22);
        button->setIconSize(QSize(16, 16));
        button->setIcon(platform::IconFromPictureFiles(
            {QStringLiteral(":/monitor/icons/%1.png").arg(QLatin1StringView(tool.icon))}));
        button->setToolTip(tool.tip);
        button->setCursor(Qt::PointingHandCursor);
        button->setFocusPolicy(Qt::NoFocus);
        connect(button, &QToolButton::clicked, this, tool.run);
    }
    for (const int x : kSeparatorsX) {
        MakeSeparator(toolbar)->move(x, kToolTop);
    }
    // The finder's button is narrower than the others: at the window's least width only the
    // space right of btnQuit is left, and the fifteen stay where the player knows them.
    auto* find = new QToolButton(toolbar);
    find->setObjectName("btnFind");
    find->setAutoRaise(true);
    find->setGeometry(kFindLeft, kToolTop, kFindWidth, 22);
    // The icon is one pixel smaller than the 13-pixel button, 12 by 12.
    find->setIconSize(QSize(kFindWidth - 1, kFindWidth - 1));
    find->setIcon(platform::IconFromPictureFiles({QStringLiteral(":/monitor/icons/find.png")}));
    find->setToolTip("Find Servers");
    find->setCursor(Qt::PointingHandCursor);
    find->setFocusPolicy(Qt::NoFocus);
    connect(find, &QToolButton::clicked, this, [&dialogs] { dialogs.FindServers(); });
}

// ---- what the session tells

void TfrmMain::RowChanged(int index) {
    // An index with no item is ignored.
    if (QTreeWidgetItem* item = m_listView1->topLevelItem(index)) {
        SetRowTexts(item, m_session->Row(index), MatchOfRow(index));
    }
}

void TfrmMain::ListChanged(ListChange change, int index) {
    switch (change) {
        case ListChange::Appended:
            // An appended entry becomes the new last item, so the list and the session keep the
            // same order.
            SetRowTexts(new QTreeWidgetItem(m_listView1), m_session->Row(index), MatchOfRow(index));
            break;
        case ListChange::Removed:
            // takeTopLevelItem gives null for a bad index, and deleting null does nothing.
            delete m_listView1->takeTopLevelItem(index);
            break;
        case ListChange::Reset:
            // Reset rebuilds every row from the session and leaves nothing selected or current, so
            // no old row stays chosen.
            m_listView1->clear();
            for (int i = 0; i < m_session->RowCount(); ++i) {
                SetRowTexts(new QTreeWidgetItem(m_listView1), m_session->Row(i), MatchOfRow(i));
            }
            m_listView1->clearSelection();
            m_listView1->setCurrentItem(nullptr);
            break;
    }
}

void TfrmMain::PlayersChanged(int index) {
    // Cleared first, so a row without player slots leaves the player list empty.
    m_listView2->clear();
    const PlayerSlots* slots = m_session->Players(index);
    if (slots == nullptr) {
        return;
    }
    // The players tell the humans and bots: the row's tooltip follows them.
    if (QTreeWidgetItem* row = m_listView1->topLevelItem(index)) {
        row->setToolTip(kPlayersColumn, PlayersTooltip(MatchOfRow(index)));
    }
    for (const PlayerRecord& player : *slots) {
        // Slots with an empty name are skipped.
        if (player.name.isEmpty()) {
            continue;
        }
        auto* item = new QTreeWidgetItem(m_listView2);
        SetItemTexts(*item, {player.name, player.frags, player.ping, player.team, player.mesh});
        if (player.isBot) {
            // The name stays as the server sent it; the row itself says "bot".
            QFont font = item->font(0);
            font.setItalic(true);
            for (int column = 0; column < m_listView2->columnCount(); ++column) {
                item->setFont(column, font);
                item->setForeground(column, palette().brush(QPalette::Disabled, QPalette::Text));
                item->setToolTip(column, QStringLiteral("Bot"));
            }
            // Only the last column, Skin Mesh, gets the " (bot)" suffix.
            item->setText(m_listView2->columnCount() - 1,
                          item->text(m_listView2->columnCount() - 1) + QStringLiteral(" (bot)"));
        }
    }
}

MatchState TfrmMain::MatchOfRow(int index) const {
    // Indices outside 0 to kServerCapacity − 1, such as −1 for no selection, give an empty state
    // instead of reading outside the table.
    return index >= 0 && index < kServerCapacity ? m_session->Table().entries[size_t(index)].match
                                                 : MatchState{};
}

void TfrmMain::StatusChanged(const QString& text) {
    m_statusLabel->setText(text);
}

void TfrmMain::CaptionChanged(const QString& caption) {
    setWindowTitle(caption);
}

void TfrmMain::GameStarted() {
    m_tray->MinimiseToTray();
}

// ---- the window

int TfrmMain::SelectedIndex() const {
    const QList<QTreeWidgetItem*> selected = m_listView1->selectedItems();
    // With several rows selected the first wins; with none the result is −1, which the session's
    // actions receive unchanged.
    return selected.isEmpty() ? -1 : m_listView1->indexOfTopLevelItem(selected.first());
}

void TfrmMain::SelectServerRow(int index) {
    // An out-of-range index does nothing; a valid one becomes current and is selected in the
    // session.
    if (QTreeWidgetItem* item = m_listView1->topLevelItem(index)) {
        m_listView1->setCurrentItem(item);
        m_session->SelectRow(index);
    }
}

int TfrmMain::RowCount() const {
    return m_listView1->topLevelItemCount();
}

QString TfrmMain::StatusText() const {
    return m_statusLabel->text();
}

QToolButton* TfrmMain::ToolButton(const QString& objectName) const {
    return findChild<QToolButton*>(objectName);
}

QSystemTrayIcon* TfrmMain::TrayIcon1() const {
    return m_tray->Icon();
}

QMenu* TfrmMain::PopupMenu1() const {
    return m_tray->Menu();
}

void TfrmMain::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Each flag limits its step to the first showing; later shows repeat neither.
    if (!m_isSettleScheduled) {
        m_isSettleScheduled = true;
        // The notification area is asked over D-Bus: the window shows first. (The desktop's
        // notification service is asked at the first notice.)
        platform::AfterFirstPaint(*this, [this] { m_tray->Settle(); });
    }
    if (m_history && !m_isHistoryScheduled) {
        m_isHistoryScheduled = true;
        // The history opens 1500 ms later; with this window as the timer's context, the call is
        // dropped if the window is destroyed first.
        QTimer::singleShot(kHistoryOpenDelayMs, this, [this] { OpenHistory(); });
    }
}

void TfrmMain::OpenHistory() {
    // Setting the flag here means a direct call before the first show stops the delayed open from
    // being scheduled; IsOpen prevents a second open.
    m_isHistoryScheduled = true;
    if (m_history && !m_history->IsOpen()) {
        m_history->Open(m_historyPath);
    }
}

bool TfrmMain::eventFilter(QObject* watched, QEvent* event) {
    // A row's tooltip tells when its server last answered, read when asked.
    if (event->type() == QEvent::ToolTip && watched == m_listView1->viewport() && m_history &&
        m_history->IsOpen()) {
        const auto* help = static_cast<QHelpEvent*>(event);
        const QModelIndex at = m_listView1->indexAt(help->pos());
        // Rows beyond the session's count fall through to the default handling; a tooltip shown
        // here returns true, so no other tooltip replaces it.
        if (at.isValid() && at.row() < m_session->RowCount()) {
            const ServerRow& row = m_session->Row(at.row());
            const std::optional<HistoryServer> server =
                m_history->Store().FindServer(row.address, row.port);
            const std::optional<qint64> last =
                server ? m_history->Store().LastAnswered(*server) : std::nullopt;
            QToolTip::showText(help->globalPos(), LastAnsweredText(last, m_history->NowS()),
                               m_listView1->viewport());
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void TfrmMain::closeEvent(QCloseEvent* event) {
    // m_destroyed ends the session only once and tells pending queued calls that the window has
    // closed.
    if (!m_destroyed) {
        m_destroyed = true;
        m_session->End();
    }
    QMainWindow::closeEvent(event);
    m_tray->HideIcon();
    // Every close emits QuitRequested, after the tray icon is hidden.
    Q_EMIT QuitRequested();
}

void TfrmMain::Quit() {
    // The session quits first; close then runs closeEvent, which ends the session unless that has
    // already been done.
    m_session->Quit();
    close();
}

void TfrmMain::ListView1MouseDown(Qt::MouseButton button, bool onRow) {
    // The index comes from the selection, not from the press point; with nothing selected the
    // press does nothing.
    const int index = SelectedIndex();
    if (index < 0) {
        return;
    }
    if (button != Qt::RightButton) {
        m_session->SelectRow(index);
        return;
    }
    // The options belong to the row pressed; the empty area below the rows has none, even while
    // a row is still selected. Opened once the press is over, so the popup's modal loop does not
    // run inside it.
    if (onRow) {
        // The queued call runs after the press event has returned; m_destroyed is checked at that
        // point because the window may have closed in between.
        QMetaObject::invokeMethod(
            this,
            [this, index] {
                if (!m_destroyed) {
                    m_dialogs->Options(index);
                }
            },
            Qt::QueuedConnection);
    }
}

// ---- toolbar

void TfrmMain::btnScan1Click() {
    m_session->Refresh(SelectedIndex());
}

void TfrmMain::btnJoinClick() {
    m_session->Join(SelectedIndex(), false);
}

void TfrmMain::btnSpecClick() {
    m_session->Join(SelectedIndex(), true);
}

void TfrmMain::btnGridClick() {
    // The flag starts true, and each click applies the new value to both lists at once.
    m_gridLines = !m_gridLines;
    for (QTreeWidget* list : {m_listView1, m_listView2}) {
        SetGridLines(*list, m_gridLines);
    }
}

}  // namespace monitor
