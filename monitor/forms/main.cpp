#include "monitor/forms/main.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <functional>
#include <utility>

#include "monitor/forms/about.h"
#include "monitor/forms/add.h"
#include "monitor/forms/find.h"
#include "monitor/forms/info.h"
#include "monitor/forms/nick.h"
#include "monitor/forms/pass.h"
#include "monitor/forms/rem.h"
#include "monitor/forms/right.h"
#include "monitor/forms/scan.h"
#include "monitor/forms/teal_list.h"
#include "monitor/forms/team.h"
#include "monitor/forms/user.h"
#include "monitor/query/server_validity.h"
#include "platform/conversions.h"
#include "platform/ui/taskbar.h"

// The icons live in this library; a static library's resources must be registered by hand.
static void InitMonitorResources() {
    Q_INIT_RESOURCE(monitor);
}

namespace monitor {

namespace {

const char* const kMessageCaption = "Vantor";

// Row texts until a server is first queried.
const char* const kPlaceholderPlayers = " --/--";
const char* const kPlaceholderMap = "----------";
const char* const kPlaceholderGameType = "-----------";
const char* const kPlaceholderPassword = "-----";

QString Latin1(const QByteArray& text) {
    return QString::fromLatin1(text);
}

// Caption and seven sub-items; the ninth column stays empty.
void SetEntryTexts(QTreeWidgetItem* item, const ServerEntry& entry) {
    item->setText(0, Latin1(entry.name));
    item->setText(1, Latin1(entry.ping));
    item->setText(2, Latin1(entry.players));
    item->setText(3, Latin1(entry.map));
    item->setText(4, Latin1(entry.gameType));
    item->setText(5, Latin1(entry.address));
    item->setText(6, Latin1(entry.port));
    item->setText(7, Latin1(entry.password));
}

QIcon ToolIcon(const char* name) {
    return QIcon(QStringLiteral(":/monitor/icons/%1.png").arg(QLatin1StringView(name)));
}

QFrame* MakeSeparator(QWidget* parent) {
    auto* separator = new QFrame(parent);
    separator->setFrameShape(QFrame::VLine);
    separator->setFrameShadow(QFrame::Sunken);
    separator->setFixedSize(2, 22);
    return separator;
}

}  // namespace

TfrmMain::TfrmMain(MonitorServices services, QWidget* parent)
    : QMainWindow(parent),
      m_folder(std::move(services.monitorFolder)),
      m_prompter(services.prompter),
      m_endpoint(services.endpoint ? std::move(services.endpoint) : platform::MakeUdpEndpoint()),
      m_timer1(services.timer1 ? std::move(services.timer1) : platform::MakeQtTimer()),
      m_notificationArea(services.notificationArea
                             ? std::move(services.notificationArea)
                             : [] { return QSystemTrayIcon::isSystemTrayAvailable(); }),
      m_settings(m_folder, *m_prompter) {
    Q_ASSERT(m_prompter != nullptr);
    static const bool resourcesReady = [] {
        InitMonitorResources();
        return true;
    }();
    Q_UNUSED(resourcesReady);
    m_timer1->SetEnabled(false);
    m_timer1->SetInterval(kQueryTimeoutMs);
    m_timer1->SetHandler([this] { Timer1Timer(); });
    m_cycle = std::make_unique<QueryCycle>(m_table, *m_endpoint, *m_timer1, m_clock, *this);

    BuildWindow();
    FormCreate();
}

TfrmMain::~TfrmMain() {
    FormDestroy();
    // Dialogs go first: they refer to this window.
    m_frmFind.reset();
    m_frmUser.reset();
    m_frmTeam.reset();
    m_frmInfo.reset();
    m_frmScan.reset();
    m_frmRight.reset();
    m_frmAbout.reset();
    m_frmNick.reset();
    m_frmRem.reset();
    m_frmAdd.reset();
    m_cycle.reset();
    if (m_trayIcon1 != nullptr) {
        m_trayIcon1->hide();
    }
}

void TfrmMain::BuildWindow() {
    setObjectName("frmMain");
    setWindowTitle("Vantor");
    QIcon appIcon(QStringLiteral(":/monitor/icons/vantor.png"));
    appIcon.addFile(QStringLiteral(":/monitor/icons/vantor64.png"));
    setWindowIcon(appIcon);
    resize(631, 427);
    setMinimumSize(535, 350);
    setMaximumSize(750, QWIDGETSIZE_MAX);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(0, 0), size());
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // Toolbar panel.
    auto* toolbar = new QFrame(central);
    toolbar->setObjectName("Panel1");
    toolbar->setFixedHeight(33);
    toolbar->setFrameShape(QFrame::StyledPanel);
    toolbar->setFrameShadow(QFrame::Raised);
    // Buttons and separators stand at fixed left edges, as the player knows them.
    struct Tool {
        int x;
        const char* name;
        const char* icon;
        const char* tip;
        void (TfrmMain::*handler)();
    };
    const Tool kTools[] = {
        {8, "btnAbout", "about", "About Vantor ", &TfrmMain::btnAboutClick},
        {52, "btnAddSvr", "add", "Add a Server", &TfrmMain::btnAddSvrClick},
        {80, "btnRemSvr", "remove", "Remove a Server", &TfrmMain::btnRemSvrClick},
        {124, "btnScanAll", "scanall", "Refresh all Servers", &TfrmMain::btnScanAllClick},
        {152, "btnScan1", "scan1", "Refresh Selected Server", &TfrmMain::btnScan1Click},
        {180, "btnPing", "ping", "Ping Server", &TfrmMain::btnPingClick},
        {224, "btnNick", "nick", "Nicknames ", &TfrmMain::btnNickClick},
        {252, "btnTeam", "team", "Choose a Team Color", &TfrmMain::btnTeamClick},
        {280, "btnPass", "pass", "Enter Game Password", &TfrmMain::btnPassClick},
        {324, "btnSpec", "spectate", "Join Server as a Spectator", &TfrmMain::btnSpecClick},
        {352, "btnJoin", "join", "Go kick some ass.", &TfrmMain::btnJoinClick},
        {396, "btnUser", "user", "Select a User.ini file", &TfrmMain::btnUserClick},
        {424, "btnGrid", "grid", "Toggle Grid Lines", &TfrmMain::btnGridClick},
        {468, "btnTray", "tray", "Minimize to System Tray ", &TfrmMain::btnTrayClick},
        {496, "btnQuit", "quit", "Quit Vantor", &TfrmMain::btnQuitClick},
        {524, "btnFind", "find", "Find Servers", &TfrmMain::btnFindClick},
    };
    const int kSeparatorsX[] = {40, 112, 212, 312, 384, 456};
    constexpr int kToolTop = 5;
    for (const Tool& tool : kTools) {
        auto* button = new QToolButton(toolbar);
        button->setObjectName(tool.name);
        button->setAutoRaise(true);
        button->setGeometry(tool.x, kToolTop, 23, 22);
        button->setIconSize(QSize(16, 16));
        button->setIcon(ToolIcon(tool.icon));
        button->setToolTip(tool.tip);
        button->setCursor(Qt::PointingHandCursor);
        button->setFocusPolicy(Qt::NoFocus);
        const auto handler = tool.handler;
        connect(button, &QToolButton::clicked, this, [this, handler] { (this->*handler)(); });
    }
    for (const int x : kSeparatorsX) {
        MakeSeparator(toolbar)->move(x, kToolTop);
    }
    layout->addWidget(toolbar);

    // Server list over the player list, the splitter between them.
    m_splitter = new QSplitter(Qt::Vertical, central);
    m_splitter->setObjectName("Splitter1");
    m_splitter->setHandleWidth(2);
    m_splitter->setChildrenCollapsible(false);
    m_splitter->setOpaqueResize(true);

    auto* servers = MakeReportList(m_splitter, "ListView1",
                                   {"Server Name", "Ping", "Players", "Map Name", "Game Type",
                                    "IP Address", "Port", "Password", ""},
                                   {225, 40, 49, 110, 95, 100, 40, 60, 100});
    servers->viewport()->setCursor(Qt::PointingHandCursor);
    servers->onMouseDown = [this](Qt::MouseButton button, bool onRow) {
        ListView1MouseDown(button, onRow);
    };
    servers->onClick = [this] { ListView1Click(); };
    servers->onDoubleClick = [this] { btnJoinClick(); };
    servers->setMinimumHeight(40);
    m_listView1 = servers;

    auto* players =
        MakeReportList(m_splitter, "ListView2", {"Players", "Frags", "Ping", "Team", "Skin  Mesh"},
                       {180, 45, 40, 50, 180});
    players->setMinimumHeight(50);
    m_listView2 = players;

    m_splitter->addWidget(m_listView1);
    m_splitter->addWidget(m_listView2);
    m_splitter->setStretchFactor(0, 0);
    m_splitter->setStretchFactor(1, 1);
    m_splitter->setSizes({154, 427 - 33 - 154});
    layout->addWidget(m_splitter, 1);
    setCentralWidget(central);

    m_statusLabel = new QLabel("Not Selected", this);
    m_statusLabel->setObjectName("StatusBar1");
    statusBar()->addWidget(m_statusLabel, 1);
    statusBar()->setSizeGripEnabled(true);

    // Notification-area icon and its menu.
    m_popupMenu1 = new QMenu(this);
    m_popupMenu1->setObjectName("PopupMenu1");
    QAction* restore = m_popupMenu1->addAction("Restore");
    restore->setObjectName("Restore1");
    connect(restore, &QAction::triggered, this, [this] { RestoreFromTray(); });
    QAction* close = m_popupMenu1->addAction("Close");
    close->setObjectName("Close1");
    connect(close, &QAction::triggered, this, [this] { Quit(); });
    QAction* cancel = m_popupMenu1->addAction("Cancel");
    cancel->setObjectName("Cancel1");  // the menu just closes

    m_trayIcon1 = new QSystemTrayIcon(windowIcon(), this);
    m_trayIcon1->setObjectName("TrayIcon1");
    m_trayIcon1->setToolTip("Vantor - DblClick to Restore");
    m_trayIcon1->setContextMenu(m_popupMenu1);
    connect(m_trayIcon1, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                if (reason == QSystemTrayIcon::DoubleClick) {
                    RestoreFromTray();
                }
            });
    if (HasNotificationArea()) {
        m_trayIcon1->show();
    }
}

// ---- start-up and end

void TfrmMain::FormCreate() {
    m_restorePending = false;
    LoadServerList();
    FillRows();
    LoadNickname();
    // A number in the profile that is not a whole number was reported; the remaining start-up
    // steps are skipped and the window opens with what was loaded.
    if (!m_settings.LoadSkinOptions(m_identity)) {
        return;
    }
    int teamRow = -1;
    if (!m_settings.LoadTeam(&teamRow)) {
        return;
    }
    if (teamRow >= 0) {
        SetTeam(teamRow);
    }
    m_settings.LoadUserFileChoice(m_identity);
    ApplyUserFileChoice(m_identity.userFileChoice);
    RebuildCaption();
}

void TfrmMain::FormDestroy() {
    if (m_destroyed) {
        return;
    }
    m_destroyed = true;
    m_timer1->SetEnabled(false);
    RestoreLogo();
}

void TfrmMain::closeEvent(QCloseEvent* event) {
    FormDestroy();
    QMainWindow::closeEvent(event);
    if (m_trayIcon1 != nullptr) {
        m_trayIcon1->hide();
    }
    Q_EMIT QuitRequested();
}

void TfrmMain::Quit() {
    SaveServerList();
    m_timer1->SetEnabled(false);
    RestoreLogo();
    close();
}

void TfrmMain::Timer1Timer() {
    if (m_restorePending) {
        RestoreCountdownTick();
    } else {
        m_cycle->TimerFired();
    }
}

// ---- rows, players, caption, status line

int TfrmMain::SelectedIndex() const {
    const QList<QTreeWidgetItem*> selected = m_listView1->selectedItems();
    if (selected.isEmpty()) {
        return -1;
    }
    return m_listView1->indexOfTopLevelItem(selected.first());
}

int TfrmMain::RowCount() const {
    return m_listView1->topLevelItemCount();
}

QString TfrmMain::StatusText() const {
    return m_statusLabel->text();
}

void TfrmMain::SetStatusText(const QString& text) {
    m_statusLabel->setText(text);
}

void TfrmMain::ShowConversionError(const QString& message) {
    Prompter().Message(kMessageCaption, message, platform::PromptIcon::Error);
}

TfrmScan* TfrmMain::frmScan() {
    return &Form(m_frmScan);
}

TfrmInfo* TfrmMain::frmInfo() {
    return &Form(m_frmInfo);
}

TfrmRight* TfrmMain::frmRight() {
    return &Form(m_frmRight);
}

QToolButton* TfrmMain::ToolButton(const QString& objectName) const {
    return findChild<QToolButton*>(objectName);
}

void TfrmMain::RebuildCaption() {
    QString caption = "Vantor";
    if (!m_identity.nickname.isEmpty()) {
        caption += " - " + Latin1(m_identity.nickname);
    }
    if (!m_identity.skinType.isEmpty()) {
        caption += " - " + Latin1(m_identity.skinType);
    }
    if (!m_identity.teamNumber.isEmpty()) {
        caption += " - " + Latin1(m_identity.teamName);
    }
    if (!m_identity.gamePassword.isEmpty()) {
        // Never the password itself: one star per character between two more.
        caption += " - *" + QString(m_identity.gamePassword.size(), u'*') + "*";
    }
    if (!m_identity.userFileName.isEmpty()) {
        caption += " - " + Latin1(m_identity.userFileName);
    }
    setWindowTitle(caption);
}

void TfrmMain::FillRows() {
    int rows = 0;
    while (rows < kServerCapacity) {
        const ServerEntry& entry = m_table.entries[size_t(rows)];
        if (entry.address.isEmpty() || entry.address == " ") {
            break;
        }
        AppendPlaceholderRow(entry.name, "----", entry.address, entry.port);
        ++rows;
    }
    // One reload for all the rows: the file did not change in between.
    if (rows > 0) {
        LoadServerList();
    }
}

void TfrmMain::AppendPlaceholderRow(const QByteArray& name, const QByteArray& pingText,
                                    const QByteArray& address, const QByteArray& port) {
    auto* item = new QTreeWidgetItem(m_listView1);
    item->setText(0, Latin1(name));
    item->setText(1, Latin1(pingText));
    item->setText(2, kPlaceholderPlayers);
    item->setText(3, kPlaceholderMap);
    item->setText(4, kPlaceholderGameType);
    item->setText(5, Latin1(address));
    item->setText(6, Latin1(port));
    item->setText(7, kPlaceholderPassword);
}

void TfrmMain::AddServerRow(const QByteArray& name, const QByteArray& pingText,
                            const QByteArray& address, const QByteArray& port) {
    AppendPlaceholderRow(name, pingText, address, port);
    LoadServerList();
}

void TfrmMain::ShowEntryRow(int index) {
    if (index < 0 || index >= RowCount() || index >= kServerCapacity) {
        return;
    }
    SetEntryTexts(m_listView1->topLevelItem(index), m_table.entries[size_t(index)]);
}

void TfrmMain::RebuildRows() {
    m_cycle->Abandon();
    m_cycle->SetScanMode(false);
    m_listView1->clear();
    for (int i = 0; i < m_table.count && i < kServerCapacity; ++i) {
        SetEntryTexts(new QTreeWidgetItem(m_listView1), m_table.entries[size_t(i)]);
    }
    m_listView1->clearSelection();
    m_listView1->setCurrentItem(nullptr);
}

void TfrmMain::ShowPlayers(int index) {
    m_listView2->clear();
    if (index < 0 || index >= kServerCapacity) {
        return;
    }
    for (const PlayerRecord& player : m_table.entries[size_t(index)].slots) {
        if (player.name.isEmpty()) {
            continue;
        }
        auto* item = new QTreeWidgetItem(m_listView2);
        item->setText(0, Latin1(player.name));
        item->setText(1, Latin1(player.frags));
        item->setText(2, Latin1(player.ping));
        item->setText(3, Latin1(player.team));
        item->setText(4, Latin1(player.mesh));
    }
}

void TfrmMain::ListView1Click() {
    SetStatusText(QString());
}

void TfrmMain::ListView1MouseDown(Qt::MouseButton button, bool onRow) {
    const int index = SelectedIndex();
    if (index < 0) {
        return;
    }
    if (button == Qt::RightButton) {
        // The options belong to the row pressed; the empty area below the rows has none, even
        // while a row is still selected.
        if (!onRow) {
            return;
        }
        // Opened once the press is over, so the popup's modal loop does not run inside it.
        QMetaObject::invokeMethod(
            this,
            [this, index] {
                if (!m_destroyed && index < RowCount()) {
                    TfrmRight& frmRight = Form(m_frmRight);
                    frmRight.SetServerIndex(index);
                    frmRight.exec();
                }
            },
            Qt::QueuedConnection);
        return;
    }
    ShowPlayers(index);
}

// ---- list editing and identity

void TfrmMain::LoadServerList() {
    m_settings.LoadServerList(m_table);
}

void TfrmMain::SaveServerList() {
    m_settings.SaveServerList(m_table, RowCount());
}

void TfrmMain::LoadNickname() {
    m_settings.LoadNickname(m_identity);
}

void TfrmMain::RemoveServerRow(int index) {
    if (index < 0 || index >= RowCount()) {
        return;
    }
    delete m_listView1->takeTopLevelItem(index);
    // The players of the servers after it move up with them; the last block is freed.
    for (int i = index; i + 1 < kServerCapacity; ++i) {
        m_table.entries[size_t(i)].slots = std::move(m_table.entries[size_t(i + 1)].slots);
    }
    m_table.entries[kServerCapacity - 1].slots = PlayerSlots{};
    LoadServerList();
}

void TfrmMain::ShiftServer(int direction) {
    const int i = SelectedIndex();
    if (i < 0 || (direction != -1 && direction != 1)) {
        return;
    }
    const int partner = i + direction;
    if (partner < 0 || partner >= RowCount() || partner >= kServerCapacity) {
        return;
    }
    std::swap(m_table.entries[size_t(i)], m_table.entries[size_t(partner)]);
    SaveServerList();
    m_listView2->clear();
    RebuildRows();
}

void TfrmMain::SetTeam(int index) {
    SetTeamPair(m_identity, index);
    RebuildCaption();
    m_settings.StoreTeam(m_identity);
}

void TfrmMain::SetGamePassword(const QByteArray& text) {
    m_identity.passwordInUse = !text.isEmpty();
    m_identity.gamePassword = text;
    RebuildCaption();
}

void TfrmMain::ApplyUserFileChoice(kestrava::UserFile choice) {
    m_settings.ApplyUserFileChoice(m_identity, choice);
}

// ---- queries

namespace {

// The stored server at position may be queried: valid, with an address and a port. A port that
// is not a number has been reported, naming where it is stored.
bool MayQuery(TfrmMain& main, const ServerTable& table, int position) {
    const ServerEntry& entry = table.entries[size_t(position)];
    switch (ServerIsValid(entry)) {
        case Validity::Invalid:
            return false;
        case Validity::PortNotNumber:
            main.ShowConversionError(StoredPortMessage(main.MonitorFolder(), position, entry.port));
            return false;
        case Validity::Valid:
            break;
    }
    return !entry.address.isEmpty() && !entry.port.isEmpty();
}

}  // namespace

void TfrmMain::btnScan1Click() {
    const int index = SelectedIndex();
    if (index < 0 || !MayQuery(*this, m_table, index)) {
        return;
    }
    m_cycle->SetScanMode(false);
    m_listView2->clear();
    if (m_cycle->StartFullRefresh(index)) {
        SetStatusText("Connecting to Server " + Latin1(m_table.entries[size_t(index)].address));
    }
}

void TfrmMain::btnPingClick() {
    const int index = SelectedIndex();
    if (index < 0) {
        return;
    }
    const ServerEntry& entry = m_table.entries[size_t(index)];
    if (entry.address.isEmpty() || entry.port.isEmpty()) {
        return;
    }
    m_cycle->SetScanMode(false);
    m_cycle->StartPing(index);
}

void TfrmMain::btnScanAllClick() {
    if (m_table.count < 1 || RowCount() == 0) {
        return;
    }
    m_cycle->SetScanMode(true);
    m_listView2->clear();
    TfrmScan& frmScan = Form(m_frmScan);
    frmScan.ScanPrepare(m_table.count);
    frmScan.exec();
    m_cycle->Abandon();
    m_cycle->SetScanMode(false);
}

int TfrmMain::ScanStep(int position) {
    m_cycle->Abandon();
    if (position >= 0 && position < kServerCapacity && MayQuery(*this, m_table, position)) {
        m_cycle->StartFullRefresh(position);
    }
    return position + 1;
}

void TfrmMain::ScanNext() {
    if (m_frmScan != nullptr && m_frmScan->IsScanning()) {
        m_frmScan->ScanNext();
    }
}

void TfrmMain::ShowServerInformation() {
    const int index = SelectedIndex();
    if (index < 0) {
        return;
    }
    const ServerEntry& entry = m_table.entries[size_t(index)];
    if (!MayQuery(*this, m_table, index)) {
        return;
    }
    if (!m_cycle->StartInformation(index)) {
        return;
    }
    TfrmInfo& frmInfo = Form(m_frmInfo);
    frmInfo.InfoPrepare(entry.address, entry.ping);
    frmInfo.exec();
    m_cycle->ClearInfoCapture();
}

// ---- toolbar

void TfrmMain::btnAboutClick() {
    Prompter().Beep();
    Form(m_frmAbout).exec();
}

void TfrmMain::btnAddSvrClick() {
    SaveServerList();
    Prompter().Beep();
    Form(m_frmAdd).exec();
}

void TfrmMain::btnRemSvrClick() {
    SaveServerList();
    Prompter().Beep();
    Form(m_frmRem).exec();
}

void TfrmMain::btnNickClick() {
    Prompter().Beep();
    Form(m_frmNick).exec();
    LoadNickname();
    RebuildCaption();
}

void TfrmMain::btnTeamClick() {
    if (!m_identity.teamNumber.isEmpty()) {
        const int row = TeamRowOf(m_identity.teamNumber);
        if (row >= 0) {
            Form(m_frmTeam).SetRowToSelect(row);
        }
    }
    Prompter().Beep();
    Form(m_frmTeam).exec();
}

void TfrmMain::btnPassClick() {
    Prompter().Beep();
    TfrmPass frmPass(*this, m_identity.gamePassword);
    frmPass.exec();
}

void TfrmMain::btnUserClick() {
    Form(m_frmUser).exec();
    m_settings.StoreUserFileChoice(m_identity);
    RebuildCaption();
}

void TfrmMain::btnGridClick() {
    m_gridLines = !m_gridLines;
    for (QTreeWidget* list : {m_listView1, m_listView2}) {
        SetGridLines(*list, m_gridLines);
    }
}

void TfrmMain::btnTrayClick() {
    MinimiseToTray();
}

void TfrmMain::btnQuitClick() {
    Quit();
}

bool TfrmMain::HasNotificationArea() const {
    return m_notificationArea();
}

void TfrmMain::showEvent(QShowEvent* event) {
    // Before the window is mapped: window managers forget the state of a hidden window.
    platform::SetTaskbarEntry(*this, !HasNotificationArea());
    QMainWindow::showEvent(event);
}

void TfrmMain::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange || !isMinimized() || !isVisible() ||
        !HasNotificationArea()) {
        return;
    }
    // Minimised through the window manager: to the notification area, as the tray button does.
    // Hidden once the state change is over, not inside it.
    QTimer::singleShot(0, this, [this] {
        if (isMinimized() && isVisible()) {
            MinimiseToTray();
        }
    });
}

void TfrmMain::btnFindClick() {
    SaveServerList();
    OpenFindServers();
}

void TfrmMain::OpenFindServers() {
    if (!m_frmFind) {
        m_frmFind = std::make_unique<TfrmFind>(*this);
    }
    m_frmFind->exec();
}

void TfrmMain::MinimiseToTray() {
    // Without a notification area a hidden window could not be brought back: keep the taskbar
    // entry and minimise normally.
    if (HasNotificationArea()) {
        m_trayIcon1->show();
        hide();
    } else {
        showMinimized();
    }
}

void TfrmMain::RestoreFromTray() {
    showNormal();
    raise();
    activateWindow();
}

}  // namespace monitor
