#include "monitor/forms/friends.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "monitor/forms/dialog_frame.h"
#include "monitor/history/history_chart.h"
#include "monitor/history/history_keeper.h"
#include "monitor/watch/friend_list.h"
#include "monitor/watch/watch_settings.h"

using namespace Qt::Literals::StringLiterals;

namespace monitor {

TfrmFriends::TfrmFriends(QString monitorFolder, platform::Prompter& prompter,
                         std::function<void(const QStringList&, int)> changed, QWidget* parent)
    : QDialog(parent),
      m_folder(std::move(monitorFolder)),
      m_prompter(prompter),
      m_changed(std::move(changed)) {
    setObjectName("frmFriends");
    setWindowTitle(" Friends ");
    setModal(true);
    resize(300, 360);

    m_name = new QLineEdit(this);
    m_name->setObjectName("edtName");
    m_name->setMaxLength(kFriendNameMaxChars);
    m_name->setPlaceholderText("Player name");
    m_add = new QPushButton("&Add", this);
    m_add->setObjectName("btnAdd");
    m_names = new QListWidget(this);
    m_names->setObjectName("lstFriends");
    m_names->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_remove = new QPushButton("&Remove", this);
    m_remove->setObjectName("btnRemove");
    auto* close = new QPushButton("&Close", this);
    close->setObjectName("btnClose");
    m_interval = new QSpinBox(this);
    m_interval->setObjectName("spnInterval");
    m_interval->setRange(kWatchIntervalMinSeconds, kWatchIntervalMaxSeconds);
    m_interval->setSuffix(" s");
    m_interval->setKeyboardTracking(false);  // typed seconds are stored once, when done

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(new QLabel(
        QString("Vantor tells you when one of these players (up to %1) plays on a server of your "
                "list.")
            .arg(kFriendCapacity),
        this));
    auto* adding = new QHBoxLayout;
    adding->addWidget(m_name, 1);
    adding->addWidget(m_add);
    layout->addLayout(adding);
    layout->addWidget(m_names, 1);
    m_lastSeen = new QLabel(this);
    m_lastSeen->setObjectName("lblLastSeen");
    layout->addWidget(m_lastSeen);
    auto* interval = new QHBoxLayout;
    interval->addWidget(new QLabel("Look every", this));
    interval->addWidget(m_interval);
    interval->addStretch();
    layout->addLayout(interval);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_remove);
    m_forget = new QPushButton("&Forget history", this);
    m_forget->setObjectName("btnForget");
    m_forget->setVisible(false);
    buttons->addWidget(m_forget);
    buttons->addStretch();
    buttons->addWidget(close);
    layout->addLayout(buttons);

    connect(m_add, &QPushButton::clicked, this, &TfrmFriends::btnAddClick);
    connect(m_name, &QLineEdit::returnPressed, this, &TfrmFriends::btnAddClick);
    connect(m_remove, &QPushButton::clicked, this, &TfrmFriends::btnRemoveClick);
    connect(m_forget, &QPushButton::clicked, this, &TfrmFriends::btnForgetClick);
    connect(m_names, &QListWidget::currentRowChanged, this, [this] { ShowLastSeen(); });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_interval, &QSpinBox::valueChanged, this, &TfrmFriends::IntervalChanged);
    Reload();
}

void TfrmFriends::Reload() {
    m_isLoading = true;
    m_stored = LoadFriends(m_folder);
    m_names->clear();
    m_names->addItems(m_stored);
    m_interval->setValue(LoadWatchIntervalSeconds(m_folder));
    m_isLoading = false;
    ShowLastSeen();
}

void TfrmFriends::SetHistory(HistoryKeeper* history) {
    m_history = history;
    m_forget->setVisible(history != nullptr);
    ShowLastSeen();
}

void TfrmFriends::ShowLastSeen() {
    // Every friend's sighting as the row's tooltip, the current one's below the list.
    const bool hasHistory = m_history != nullptr && m_history->IsOpen();
    const QList<PlayerSighting> sightings =
        hasHistory ? m_history->Store().LatestSightings() : QList<PlayerSighting>();
    for (int row = 0; row < m_names->count(); ++row) {
        QListWidgetItem* item = m_names->item(row);
        item->setToolTip(hasHistory ? LastSeenText(item->text(), sightings, m_history->NowS())
                                    : QString());
    }
    const QListWidgetItem* current = m_names->currentItem();
    m_lastSeen->setText(current && hasHistory ? current->text() + u": "_s + current->toolTip()
                                              : QString());
}

void TfrmFriends::btnForgetClick() {
    if (m_history == nullptr ||
        !m_prompter.Confirm(u"Forget history"_s,
                            u"Remove every sample, player seen and join the history keeps?"_s,
                            platform::PromptIcon::Warning)) {
        return;
    }
    if (const platform::Result forgotten = m_history->Forget(); !forgotten) {
        m_prompter.Message(u"Vantor"_s, forgotten.Message(), platform::PromptIcon::Error);
    }
    ShowLastSeen();
}

void TfrmFriends::btnAddClick() {
    FriendList friends(m_stored);
    const FriendList::AddResult result = friends.Add(m_name->text());
    if (result != FriendList::AddResult::Added) {
        ShowDialogMessage(m_prompter, FriendList::Message(result));
        return;
    }
    if (Store(friends.Names())) {
        m_name->clear();
    }
}

void TfrmFriends::btnRemoveClick() {
    FriendList friends(m_stored);
    for (const QListWidgetItem* item : m_names->selectedItems()) {
        friends.Remove(item->text());
    }
    if (friends.Names() != m_stored) {
        Store(friends.Names());
    }
}

bool TfrmFriends::Store(const QStringList& names) {
    if (const platform::Result written = SaveFriends(m_folder, names); !written) {
        m_prompter.Message(QStringLiteral("Vantor"), written.Message(),
                           platform::PromptIcon::Error);
        return false;
    }
    m_stored = names;
    m_names->clear();
    m_names->addItems(m_stored);
    ShowLastSeen();
    if (m_changed) {
        m_changed(m_stored, m_interval->value());
    }
    return true;
}

void TfrmFriends::IntervalChanged(int seconds) {
    if (m_isLoading) {
        return;
    }
    if (const platform::Result written = SaveWatchIntervalSeconds(m_folder, seconds); !written) {
        m_prompter.Message(QStringLiteral("Vantor"), written.Message(),
                           platform::PromptIcon::Error);
        return;
    }
    if (m_changed) {
        m_changed(m_stored, seconds);
    }
}

}  // namespace monitor
