#pragma once
// frmFriends: the names the watch looks for (up to 50) and how often it looks. Each change goes
// to the watch, which stores it at once; a write that fails is told and the list stays as stored.
// Enter in the name field adds the name; no button of the window is a default one.

#include <QDialog>
#include "platform/prompter.h"
#include "platform/result.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;

namespace monitor {

class HistoryKeeper;
class WatchSession;

class TfrmFriends : public QDialog {
    Q_OBJECT

public:
    TfrmFriends(WatchSession& watch, platform::Prompter& prompter, QWidget* parent);

    // Reads the stored names and interval anew; before each opening.
    void Reload();
    // Where "last seen" comes from and what "Forget history" clears; null: no history kept
    // (the button is hidden).
    void SetHistory(HistoryKeeper* history);
    QLabel* LastSeen() const { return m_lastSeen; }
    QPushButton* btnForget() const { return m_forget; }
    void btnForgetClick();

    QLineEdit* NameEdit() const { return m_name; }
    QListWidget* Names() const { return m_names; }
    QSpinBox* Interval() const { return m_interval; }
    QCheckBox* GameOn() const { return m_gameOn; }
    QSpinBox* Humans() const { return m_humans; }
    QCheckBox* GameOnMasters() const { return m_gameOnMasters; }
    void btnAddClick();
    void btnRemoveClick();

private:
    void ShowStored();
    void IntervalChanged(int seconds);
    void ShowLastSeen();
    void ShowGameOn();
    void GameOnChanged();
    // Tells a failed write; true when the change was stored.
    bool Stored(const platform::Result& result);

    WatchSession& m_watch;
    platform::Prompter& m_prompter;
    QLineEdit* m_name = nullptr;
    QListWidget* m_names = nullptr;
    QSpinBox* m_interval = nullptr;
    QCheckBox* m_gameOn = nullptr;
    QSpinBox* m_humans = nullptr;
    QCheckBox* m_gameOnMasters = nullptr;
    QPushButton* m_add = nullptr;
    QPushButton* m_remove = nullptr;
    QPushButton* m_forget = nullptr;
    QLabel* m_lastSeen = nullptr;
    HistoryKeeper* m_history = nullptr;
    bool m_isLoading = false;
};

}  // namespace monitor
