/*
 * Edits the watch's friend names, how often it looks and the game-on threshold, writing each
 * change to the WatchSession at once and then redrawing the controls from what the watch holds.
 * Every write goes through Stored, which reloads the name list, reports a failed Result through
 * the prompter and refreshes the last-seen tooltips. m_isLoading is raised whenever the code
 * itself sets a control, so the change signals that fires do not write the value back to the
 * watch. With a history set, each name's latest sighting shows as its tooltip, and "Forget
 * history" clears that history after a confirmation.
 */
#include "monitor/forms/friends.h"

#include <QCheckBox>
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
#include "monitor/session/watch_session.h"

using namespace Qt::Literals::StringLiterals;

namespace monitor {

TfrmFriends::TfrmFriends(WatchSession& watch, platform::Prompter& prompter, QWidget* parent)
    : QDialog(parent), m_watch(watch), m_prompter(prompter) {
    setObjectName("frmFriends");
    setWindowTitle(" Friends ");
    setModal(true);
    resize(300, 360);

    m_name = new QLineEdit(this);
    m_name->setObjectName("edtName");
    // The field takes no more characters than the watch allows for one name.
    m_name->setMaxLength(WatchSession::FriendNameMaxChars());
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
    // The spin box offers only seconds inside the watch's range; a value the watch still refuses
    // is undone in IntervalChanged.
    m_interval->setRange(WatchSession::IntervalMinSeconds(), WatchSession::IntervalMaxSeconds());
    m_interval->setSuffix(" s");
    m_interval->setKeyboardTracking(false);  // typed seconds are stored once, when done
    m_gameOn = new QCheckBox("Tell me when a server has at least", this);
    m_gameOn->setObjectName("chkGameOn");
    m_humans = new QSpinBox(this);
    m_humans->setObjectName("spnHumans");
    m_humans->setRange(WatchSession::GameOnMinHumans(), WatchSession::GameOnMaxHumans());
    // As with the interval, valueChanged fires once when typing ends, so GameOnChanged stores one
    // count instead of each digit typed.
    m_humans->setKeyboardTracking(false);
    m_gameOnMasters = new QCheckBox(
        "also on the mod's servers the &master servers list (asked every 10 min)", this);
    m_gameOnMasters->setObjectName("chkGameOnMasters");

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(new QLabel(
        QString("Vantor tells you when one of these players (up to %1) plays on a server of your "
                "list. * and ? stand for any letters and one letter: [ZR]* is a whole clan.")
            .arg(WatchSession::FriendCapacity()),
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
    auto* gameOn = new QHBoxLayout;
    gameOn->addWidget(m_gameOn);
    gameOn->addWidget(m_humans);
    gameOn->addWidget(new QLabel("humans", this));
    gameOn->addStretch();
    layout->addLayout(gameOn);
    layout->addWidget(m_gameOnMasters);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_remove);
    m_forget = new QPushButton("&Forget history", this);
    m_forget->setObjectName("btnForget");
    m_forget->setVisible(false);
    buttons->addWidget(m_forget);
    buttons->addStretch();
    buttons->addWidget(close);
    layout->addLayout(buttons);

    // One action for Enter: the name field's. A default button would add the name a second
    // time (and Enter in the interval would add whatever the field holds).
    for (QPushButton* button : {m_add, m_remove, close}) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    setTabOrder(m_name, m_add);
    setTabOrder(m_add, m_names);
    setTabOrder(m_names, m_interval);
    setTabOrder(m_interval, m_gameOn);
    setTabOrder(m_gameOn, m_humans);
    setTabOrder(m_humans, m_gameOnMasters);
    setTabOrder(m_gameOnMasters, m_remove);
    setTabOrder(m_remove, close);
    connect(m_add, &QPushButton::clicked, this, &TfrmFriends::btnAddClick);
    connect(m_name, &QLineEdit::returnPressed, this, &TfrmFriends::btnAddClick);
    connect(m_remove, &QPushButton::clicked, this, &TfrmFriends::btnRemoveClick);
    connect(m_forget, &QPushButton::clicked, this, &TfrmFriends::btnForgetClick);
    // Changing the current row only rewrites the label below the list, because the tooltips are
    // already set.
    connect(m_names, &QListWidget::currentRowChanged, this, [this] { ShowLastSeen(); });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_interval, &QSpinBox::valueChanged, this, &TfrmFriends::IntervalChanged);
    connect(m_gameOn, &QCheckBox::toggled, this, &TfrmFriends::GameOnChanged);
    connect(m_humans, &QSpinBox::valueChanged, this, &TfrmFriends::GameOnChanged);
    // Stores the choice, then redraws from the watch with m_isLoading raised, so the setChecked
    // calls in ShowGameOn do not fire this lambda or GameOnChanged again.
    connect(m_gameOnMasters, &QCheckBox::toggled, this, [this](bool isChecked) {
        if (!m_isLoading) {
            Stored(m_watch.SetGameOnCoversMasters(isChecked));
            m_isLoading = true;
            ShowGameOn();
            m_isLoading = false;
        }
    });
    // Fills the controls from the watch before the window is first shown.
    Reload();
}

void TfrmFriends::Reload() {
    // The setValue and setChecked calls below fire the change signals; with the flag raised the
    // handlers return instead of storing the same values again.
    m_isLoading = true;
    ShowStored();
    m_interval->setValue(m_watch.IntervalSeconds());
    ShowGameOn();
    m_isLoading = false;
    // Runs after the flag drops because ShowStored rebuilt the rows, and they need their tooltips
    // set again.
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
    // The label reuses the tooltip the loop has just set for the current row, so the loop must run
    // first; with no current row or no history the label is empty.
    const QListWidgetItem* current = m_names->currentItem();
    m_lastSeen->setText(current && hasHistory ? current->text() + u": "_s + current->toolTip()
                                              : QString());
}

void TfrmFriends::btnForgetClick() {
    // Nothing happens without a history or when the user declines the prompt.
    if (m_history == nullptr ||
        !m_prompter.Confirm(u"Forget history"_s,
                            u"Remove every sample, player seen and join the history keeps?"_s,
                            platform::PromptIcon::Warning)) {
        return;
    }
    if (const platform::Result forgotten = m_history->Forget(); !forgotten) {
        m_prompter.Message(u"Vantor"_s, forgotten.Message(), platform::PromptIcon::Error);
    }
    // Runs after a failed Forget too, so the tooltips show whatever the history now holds.
    ShowLastSeen();
}

void TfrmFriends::ShowGameOn() {
    // A threshold of 0 means the game-on alert is off: the box is cleared and the count and
    // masters boxes are disabled. The count is set only when above 0, so turning the alert off
    // leaves the last count shown; with 4 stored and then 0, the disabled box still shows 4, and
    // checking again stores 4.
    const int humans = m_watch.GameOnHumans();
    m_gameOn->setChecked(humans > 0);
    m_humans->setEnabled(humans > 0);
    m_gameOnMasters->setChecked(m_watch.GameOnCoversMasters());
    m_gameOnMasters->setEnabled(humans > 0);
    if (humans > 0) {
        m_humans->setValue(humans);
    }
}

void TfrmFriends::GameOnChanged() {
    if (m_isLoading) {
        return;
    }
    // Unchecked stores 0 and checked stores the spin box's count; the redraw then shows what the
    // watch kept, with the flag raised so its setChecked and setValue calls do not come back here.
    Stored(m_watch.SetGameOnHumans(m_gameOn->isChecked() ? m_humans->value() : 0));
    m_isLoading = true;
    ShowGameOn();
    m_isLoading = false;
}

void TfrmFriends::ShowStored() {
    m_names->clear();
    m_names->addItems(m_watch.Friends());
}

void TfrmFriends::btnAddClick() {
    const platform::Result added = m_watch.AddFriend(m_name->text());
    // A refused name is shown with the dialog message and returns before Stored, so the list is
    // not reloaded and the typed name stays for editing.
    if (!added && added.Code() == WatchSession::kRefused) {
        ShowDialogMessage(m_prompter, added.Message());
        return;
    }
    // Any other result goes through Stored; the field is emptied only when the name was stored.
    if (Stored(added)) {
        m_name->clear();
    }
}

void TfrmFriends::btnRemoveClick() {
    QStringList names;
    // The list allows several selected rows, so every selected name goes to the watch in one call.
    for (const QListWidgetItem* item : m_names->selectedItems()) {
        names.append(item->text());
    }
    Stored(m_watch.RemoveFriends(names));
}

bool TfrmFriends::Stored(const platform::Result& result) {
    // The names are reloaded from the watch even after a failed write, so the list shows what is
    // stored.
    ShowStored();
    if (!result) {
        m_prompter.Message(QStringLiteral("Vantor"), result.Message(), platform::PromptIcon::Error);
    }
    // ShowStored recreated every row without a tooltip, so the last-seen text is set again here.
    ShowLastSeen();
    return bool(result);
}

void TfrmFriends::IntervalChanged(int seconds) {
    if (m_isLoading) {
        return;
    }
    // When the watch does not store the seconds, the spin box returns to the stored interval; the
    // raised flag stops that setValue from calling this method again.
    if (!Stored(m_watch.SetIntervalSeconds(seconds))) {
        m_isLoading = true;
        m_interval->setValue(m_watch.IntervalSeconds());
        m_isLoading = false;
    }
}

}  // namespace monitor
