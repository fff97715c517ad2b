#pragma once
// frmFriends: the names the watch looks for (up to 50) and how often it looks. Each change is
// written to Vantor.ini at once, whole; a write that fails is told and the list stays as stored.

#include <QDialog>
#include <QStringList>
#include <functional>

#include "platform/prompter.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;

namespace monitor {

class HistoryKeeper;

class TfrmFriends : public QDialog {
    Q_OBJECT

public:
    // changed: after each stored change, with the stored names and interval.
    TfrmFriends(QString monitorFolder, platform::Prompter& prompter,
                std::function<void(const QStringList& names, int intervalSeconds)> changed,
                QWidget* parent);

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
    void btnAddClick();
    void btnRemoveClick();

private:
    bool Store(const QStringList& names);
    void IntervalChanged(int seconds);
    void ShowLastSeen();

    QString m_folder;
    platform::Prompter& m_prompter;
    std::function<void(const QStringList&, int)> m_changed;
    QStringList m_stored;
    QLineEdit* m_name = nullptr;
    QListWidget* m_names = nullptr;
    QSpinBox* m_interval = nullptr;
    QPushButton* m_add = nullptr;
    QPushButton* m_remove = nullptr;
    QPushButton* m_forget = nullptr;
    QLabel* m_lastSeen = nullptr;
    HistoryKeeper* m_history = nullptr;
    bool m_isLoading = false;
};

}  // namespace monitor
