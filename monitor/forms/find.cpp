/*
 * Modal window that finds servers from one of four sources (master servers, the game's favourites,
 * the local network and recently joined servers), lists them with filters and sorting, and adds
 * chosen rows to the session's list. A ServerFinder does the querying and owns a FoundServers
 * model. This window passes it the filter and sort from its controls and draws rows from
 * VisibleRows. Answer signals arm a single-shot 100 ms timer, and rows are rewritten in place when
 * it fires; Finished and filter or sort changes redraw at once. Each item stores its model index,
 * which selection, the menu and Add use.
 */
#include "monitor/forms/find.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QSet>
#include <QShowEvent>
#include <QTime>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "monitor/find/game_favourites.h"
#include "monitor/find/lan_search.h"
#include "monitor/find/master_setting.h"
#include "monitor/forms/dialog_frame.h"
#include "monitor/history/history_keeper.h"
#include "monitor/query/parallel_query.h"
#include "monitor/session/monitor_session.h"

namespace monitor {

namespace {

constexpr int kRenderIntervalMs = 100;
// Each item keeps its index into FoundServers under this role in column 0, so an item maps back to
// its server after sorting and filtering.
constexpr int kIndexRole = Qt::UserRole;
// After the main list's columns: the players matching the player filter.
constexpr int kMatchingColumn = kFoundColumnCount;

}  // namespace

// With no prober given, a parallel prober with the scan defaults is made. A makeSource factory,
// when given, replaces the built-in choice for every source that is not the master servers.
TfrmFind::TfrmFind(MonitorSession& session, QWidget* parent, std::unique_ptr<ServerProber> prober,
                   MasterLimits limits, SourceFactory makeSource)
    : QDialog(parent),
      m_session(session),
      m_finder(std::make_unique<ServerFinder>(
          prober ? std::move(prober)
                 : MakeParallelProber(kDefaultParallelQueries, kScanQueryTimeoutMs),
          limits)),
      m_makeSource(std::move(makeSource)) {
    setObjectName("frmFind");
    setWindowTitle(" Find Servers ");
    setModal(true);
    resize(720, 420);

    m_progress = new QLabel(this);
    m_progress->setObjectName("lblProgress");
    m_sourceLines = new QLabel(this);
    m_sourceLines->setObjectName("lblMasters");
    m_sourceLines->setWordWrap(true);
    m_source = new QComboBox(this);
    m_source->setObjectName("cmbSource");
    for (const SourceKind kind : {SourceKind::Masters, SourceKind::Favourites,
                                  SourceKind::LocalNetwork, SourceKind::RecentlyPlayed}) {
        // Each entry's data is its SourceKind as an int, which Source and SetSource convert back.
        m_source->addItem(SourceTitle(kind), int(kind));
    }
    m_filterText = new QLineEdit(this);
    m_filterText->setObjectName("edtFilter");
    m_filterText->setPlaceholderText("Name or map");
    m_filterText->setClearButtonEnabled(true);
    m_playerText = new QLineEdit(this);
    m_playerText->setObjectName("edtPlayer");
    m_playerText->setPlaceholderText("Player");
    m_playerText->setClearButtonEnabled(true);
    m_modOnly = new QCheckBox("&Mod servers only", this);
    m_modOnly->setObjectName("chkModOnly");
    // Mod servers only starts checked and the other filters unchecked. The ApplyFilter call at the
    // end of the constructor sends this first state to the finder.
    m_modOnly->setChecked(true);
    m_hideEmpty = new QCheckBox("Hide &empty", this);
    m_hideEmpty->setObjectName("chkHideEmpty");
    m_hideFull = new QCheckBox("Hide &full", this);
    m_hideFull->setObjectName("chkHideFull");
    m_hideWithoutHumans = new QCheckBox("Hide servers without &humans", this);
    m_hideWithoutHumans->setObjectName("chkHideNoHumans");

    // The last heading belongs to the matching-players column that follows the model's columns.
    // The moveSection below changes only where it shows, not its logical index.
    ReportList* list = MakeReportList(this, "ListView1",
                                      {"Server Name", "Ping", "Players", "Map Name", "Game Type",
                                       "IP Address", "Port", "Password", "Humans", "Players Found"},
                                      {225, 40, 49, 110, 95, 100, 40, 60, 52, 150});
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Every row is one line of the same font: the view need not measure thousands of rows.
    list->setUniformRowHeights(true);
    list->header()->setSectionsClickable(true);
    list->header()->setSortIndicatorShown(true);
    list->header()->setSortIndicator(int(FoundColumn::Name), Qt::AscendingOrder);
    // A double-click adds the selected rows, as the Add button does.
    list->onDoubleClick = [this] { btnAddClick(); };
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    // "Players Found" beside "Players", so it shows at the opening size.
    list->header()->moveSection(kMatchingColumn, int(FoundColumn::Players) + 1);
    connect(list, &QWidget::customContextMenuRequested, this, &TfrmFind::ListMenuRequested);
    m_list = list;

    m_refresh = new QPushButton("&Refresh", this);
    m_refresh->setObjectName("btnRefresh");
    m_add = new QPushButton("&Add", this);
    m_add->setObjectName("btnAdd");
    m_close = new QPushButton("&Close", this);
    m_close->setObjectName("btnClose");
    m_friends = new QPushButton("&Friends...", this);
    m_friends->setObjectName("btnFriends");
    // Stays disabled until SetWatchActions supplies a friends callback.
    m_friends->setEnabled(false);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    auto* filters = new QHBoxLayout;
    filters->addWidget(new QLabel("Filter ", this));
    filters->addWidget(m_filterText, 1);
    filters->addWidget(m_playerText);
    filters->addWidget(m_modOnly);
    filters->addWidget(m_hideEmpty);
    filters->addWidget(m_hideFull);
    filters->addWidget(m_hideWithoutHumans);
    layout->addLayout(filters);
    layout->addWidget(m_list, 1);
    layout->addWidget(m_progress);
    layout->addWidget(m_sourceLines);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_source);
    buttons->addWidget(m_refresh);
    buttons->addWidget(m_friends);
    buttons->addStretch();
    buttons->addWidget(m_add);
    buttons->addWidget(m_close);
    layout->addLayout(buttons);
    // Filters, the list, then the buttons in the order they stand.
    QWidget::setTabOrder(m_filterText, m_playerText);
    QWidget::setTabOrder(m_playerText, m_modOnly);
    QWidget::setTabOrder(m_modOnly, m_hideEmpty);
    QWidget::setTabOrder(m_hideEmpty, m_hideFull);
    QWidget::setTabOrder(m_hideFull, m_list);
    QWidget::setTabOrder(m_list, m_source);
    QWidget::setTabOrder(m_source, m_refresh);
    QWidget::setTabOrder(m_refresh, m_friends);
    QWidget::setTabOrder(m_friends, m_add);
    QWidget::setTabOrder(m_add, m_close);

    m_renderTimer.setSingleShot(true);
    m_renderTimer.setInterval(kRenderIntervalMs);
    connect(&m_renderTimer, &QTimer::timeout, this, &TfrmFind::Render);
    connect(m_filterText, &QLineEdit::textChanged, this, &TfrmFind::ApplyFilter);
    connect(m_playerText, &QLineEdit::textChanged, this, &TfrmFind::ApplyFilter);
    connect(m_friends, &QPushButton::clicked, this, [this] {
        if (m_openFriends) {
            m_openFriends();
        }
    });
    for (QCheckBox* box : {m_modOnly, m_hideEmpty, m_hideFull, m_hideWithoutHumans}) {
        connect(box, &QCheckBox::toggled, this, &TfrmFind::ApplyFilter);
    }
    connect(list->header(), &QHeaderView::sectionClicked, this, &TfrmFind::HeaderClicked);
    connect(m_refresh, &QPushButton::clicked, this, &TfrmFind::btnRefreshClick);
    // activated fires on any choice, even of the source already shown, so picking a source always
    // starts a new search.
    connect(m_source, &QComboBox::activated, this, &TfrmFind::btnRefreshClick);
    connect(m_add, &QPushButton::clicked, this, &TfrmFind::btnAddClick);
    // Closing does not cancel a running search. The kept window can reopen while it still runs,
    // and only the destructor cancels it.
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);

    // The rows are drawn from the event loop, not in the turn that starts querying thousands
    // of them: the window keeps answering in between.
    connect(m_finder.get(), &ServerFinder::MastersAnswered, this, [this] {
        ShowSourceLines();
        ScheduleRender();
    });
    connect(m_finder.get(), &ServerFinder::ServerAnswered, this, &TfrmFind::ScheduleRender);
    // The last answer is drawn at once instead of after the timer delay.
    connect(m_finder.get(), &ServerFinder::Finished, this, &TfrmFind::Render);
    ApplyFilter();
}

TfrmFind::~TfrmFind() {
    m_finder->Cancel();
}

void TfrmFind::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (event->spontaneous()) {
        return;
    }
    // The first opening searches at once. Later openings keep the old list; while a search is
    // still running, the progress text is left to the renders.
    if (!m_hasSearched) {
        btnRefreshClick();
    } else if (!m_finder->IsBusy()) {
        // Opened again: the list is the one of the last search, which may be long past.
        m_progress->setText(QString("These results are from %1; Refresh asks the servers again.")
                                .arg(QLocale::c().toString(m_searchedAt, QStringLiteral("HH:mm"))));
    }
}

SourceKind TfrmFind::Source() const {
    // currentData holds the int stored with each combo entry.
    return SourceKind(m_source->currentData().toInt());
}

void TfrmFind::SetSource(SourceKind kind) {
    // findData returns -1 for a kind not in the combo, and that index clears the selection.
    m_source->setCurrentIndex(m_source->findData(int(kind)));
}

std::unique_ptr<ServerSource> TfrmFind::MakeSource(SourceKind kind) const {
    if (m_makeSource) {
        return m_makeSource(kind);
    }
    // Without a factory, any kind that is neither favourites nor recently played gets a
    // local-network source.
    if (kind == SourceKind::Favourites) {
        return std::make_unique<FavouritesSource>(FavouriteFiles(m_session.GameBuild()));
    }
    if (kind == SourceKind::RecentlyPlayed) {
        // Without an open history the recent source gets an empty list, so the search finds
        // nothing.
        return std::make_unique<RecentSource>(m_history && m_history->IsOpen()
                                                  ? m_history->Store().RecentJoins()
                                                  : QList<RecentJoin>());
    }
    return std::make_unique<LanSource>(LocalNetworkTargets());
}

void TfrmFind::btnRefreshClick() {
    m_hasSearched = true;
    // Kept for the text that showEvent shows when the window is opened again.
    m_searchedAt = QTime::currentTime();
    m_list->clear();
    m_rejectedMasters.clear();
    const SourceKind kind = Source();
    switch (kind) {
        case SourceKind::Masters: {
            const MasterSetting setting = LoadMasterSetting(m_session.MonitorFolder());
            // Kept so ShowSourceLines can list the rejected lines again once the masters answer.
            m_rejectedMasters = setting.rejected;
            m_progress->setText(
                QString("Asking %1 master servers ...").arg(setting.masters.size()));
            m_finder->Start(setting.masters);
            break;
        }
        case SourceKind::Favourites:
            m_progress->setText("Reading the game's favourites ...");
            m_finder->Start(MakeSource(kind));
            break;
        case SourceKind::RecentlyPlayed:
            m_progress->setText("Reading the servers joined ...");
            m_finder->Start(MakeSource(kind));
            break;
        case SourceKind::LocalNetwork:
            m_progress->setText(
                QString("Asking the local network for %1 s ...").arg(kLanWindowMs / 1000));
            m_finder->Start(MakeSource(kind));
            break;
    }
    // For the sources other than the masters, the rejected list was just cleared, so this empties
    // the line.
    m_sourceLines->setText(m_rejectedMasters.isEmpty()
                               ? QString()
                               : "Not a master server address: " + m_rejectedMasters.join(", "));
}

void TfrmFind::ShowSourceLines() {
    QStringList lines;
    if (!m_rejectedMasters.isEmpty()) {
        lines.append("Not a master server address: " + m_rejectedMasters.join(", "));
    }
    // The rejected masters come first, then the lines the finder reports for its sources, one per
    // line.
    lines.append(m_finder->SourceLines());
    m_sourceLines->setText(lines.join('\n'));
}

void TfrmFind::ApplyFilter() {
    FoundFilter filter;
    filter.text = m_filterText->text();
    filter.isModOnly = m_modOnly->isChecked();
    filter.hidesEmpty = m_hideEmpty->isChecked();
    filter.hidesFull = m_hideFull->isChecked();
    filter.hidesWithoutHumans = m_hideWithoutHumans->isChecked();
    filter.player = m_playerText->text();
    // The filter lives in the finder's model, which decides VisibleRows. The render right after
    // shows the result without waiting for the timer.
    m_finder->Servers().SetFilter(filter);
    Render();
}

void TfrmFind::HeaderClicked(int column) {
    FoundServers& servers = m_finder->Servers();
    // Columns from kFoundColumnCount on are not FoundColumn values and have no sort of their own.
    if (column >= kFoundColumnCount) {
        // The matching players are not sorted by: the indicator stays where the order is.
        m_list->header()->setSortIndicator(int(servers.SortColumn()), servers.SortOrder());
        return;
    }
    const auto chosen = FoundColumn(column);
    // Clicking the column that is currently ascending makes it descending; any other click sorts
    // ascending. For example, clicking Ping three times gives ascending, then descending, then
    // ascending again.
    const Qt::SortOrder order =
        servers.SortColumn() == chosen && servers.SortOrder() == Qt::AscendingOrder
            ? Qt::DescendingOrder
            : Qt::AscendingOrder;
    servers.SetSort(chosen, order);
    m_list->header()->setSortIndicator(column, order);
    Render();
}

void TfrmFind::ScheduleRender() {
    // While the timer runs, more signals add nothing, so a burst of answers within 100 ms leads to
    // one render.
    if (!m_renderTimer.isActive()) {
        m_renderTimer.start();
    }
}

void TfrmFind::Render() {
    // Stopped so a render started another way is not followed by a second one from a pending
    // timer.
    m_renderTimer.stop();
    const FoundServers& servers = m_finder->Servers();
    // While the finder is busy and nothing has answered yet, the progress text set at the start
    // stays.
    if (servers.Count() > 0 || !m_finder->IsBusy()) {
        m_progress->setText(servers.ProgressText());
    }
    QSet<int> selected;
    // Selection is remembered by model index, not by item, because an item can show another server
    // after this render.
    for (const QTreeWidgetItem* item : m_list->selectedItems()) {
        selected.insert(item->data(0, kIndexRole).toInt());
    }
    // The rows are redrawn in place: a search of thousands of servers redraws the list several
    // times a second, and making every row anew each time held the window up.
    const QList<int> visible = servers.VisibleRows();
    // Updates are off during the rewrite, so the view repaints once at the end.
    m_list->setUpdatesEnabled(false);
    // Surplus items are removed from the end, and missing ones are added in one batch. For
    // example, 40 items and 25 visible rows delete 15; 25 items and 40 rows add 15.
    while (m_list->topLevelItemCount() > visible.size()) {
        delete m_list->takeTopLevelItem(m_list->topLevelItemCount() - 1);
    }
    QList<QTreeWidgetItem*> added;
    for (qsizetype i = m_list->topLevelItemCount(); i < visible.size(); ++i) {
        added.append(new QTreeWidgetItem);
    }
    m_list->addTopLevelItems(added);
    for (qsizetype i = 0; i < visible.size(); ++i) {
        QTreeWidgetItem* item = m_list->topLevelItem(int(i));
        const int index = visible[i];
        const FoundServer& row = servers.Row(index);
        for (int column = 0; column < kFoundColumnCount; ++column) {
            item->setText(column, row.ShownText(FoundColumn(column)));
        }
        item->setText(kMatchingColumn, servers.MatchingPlayers(row).join(", "));
        item->setData(0, kIndexRole, index);
        // setSelected is called only when the state differs, so unchanged rows cause no selection
        // change.
        if (const bool isSelected = selected.contains(index); item->isSelected() != isSelected) {
            item->setSelected(isSelected);
        }
    }
    m_list->setUpdatesEnabled(true);
}

void TfrmFind::SetWatchActions(std::function<void()> openFriends,
                               std::function<void(const ServerEntry&)> toggleTell,
                               std::function<void(const ServerEntry&)> toggleJoin,
                               std::function<WatchSession::SlotMark(const ServerEntry&)> markOf) {
    m_openFriends = std::move(openFriends);
    m_toggleSlotMark = std::move(toggleTell);
    m_toggleJoinMark = std::move(toggleJoin);
    m_markOf = std::move(markOf);
    // Friends is enabled only when a non-empty callback is given. The toggle callbacks are checked
    // each time they are used.
    m_friends->setEnabled(bool(m_openFriends));
}

QMenu* TfrmFind::MakeRowMenu(int index) {
    const FoundServers& servers = m_finder->Servers();
    // An index outside the model gives no menu, and the caller then shows nothing.
    if (index < 0 || index >= servers.Count()) {
        return nullptr;
    }
    const FoundServer& row = servers.Row(index);
    auto* menu = new QMenu(this);
    // The menu deletes itself once closed, so each request builds a fresh one with the marks of
    // that moment.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction* mark = menu->addAction("Tell me when a &slot frees");
    mark->setObjectName("actSlotFrees");
    mark->setCheckable(true);
    QAction* join = menu->addAction("&Join when a slot frees");
    join->setObjectName("actJoinSlotFrees");
    join->setCheckable(true);
    const WatchSession::SlotMark markNow =
        m_markOf ? m_markOf(row.AsEntry()) : WatchSession::SlotMark::None;
    const bool isMarked = markNow != WatchSession::SlotMark::None;
    // Only a server the watch can query (one the list could store) can be marked.
    const bool isFull = row.isAnswered && row.maxPlayers > 0 && row.playerCount >= row.maxPlayers &&
                        ServerIsValid(row.AsEntry()) == Validity::Valid;
    mark->setChecked(markNow == WatchSession::SlotMark::Tells);
    // A marked server can always be unmarked. An unmarked one can be marked only when it answered
    // full and its entry is valid: 12 of 12 players allows it, 11 of 12 does not.
    mark->setEnabled(m_toggleSlotMark && (isMarked || isFull));
    join->setChecked(markNow == WatchSession::SlotMark::Joins);
    join->setEnabled(m_toggleJoinMark && (isMarked || isFull));
    // Captured by value, so the actions still act on this server if the list is redrawn before one
    // is chosen.
    const ServerEntry server = row.AsEntry();
    connect(mark, &QAction::triggered, this, [this, server] {
        if (m_toggleSlotMark) {
            m_toggleSlotMark(server);
        }
    });
    connect(join, &QAction::triggered, this, [this, server] {
        if (m_toggleJoinMark) {
            m_toggleJoinMark(server);
        }
    });
    return menu;
}

void TfrmFind::ListMenuRequested(const QPoint& position) {
    const QTreeWidgetItem* item = m_list->itemAt(position);
    // A right-click on empty space brings no menu.
    if (item == nullptr) {
        return;
    }
    if (QMenu* menu = MakeRowMenu(item->data(0, kIndexRole).toInt())) {
        // The position is in viewport coordinates, the same ones itemAt used, so it is mapped to
        // the screen from the viewport.
        menu->popup(m_list->viewport()->mapToGlobal(position));
    }
}

void TfrmFind::btnAddClick() {
    QList<ServerEntry> chosen;
    for (const QTreeWidgetItem* item : m_list->selectedItems()) {
        // Each selected row is added in selection order, found through the model index stored on
        // its item.
        chosen.append(m_finder->Servers().Row(item->data(0, kIndexRole).toInt()).AsEntry());
    }
    // With nothing selected, no call reaches the session.
    if (chosen.isEmpty()) {
        return;
    }
    m_session.AddFoundServers(chosen);
}

}  // namespace monitor
