#pragma once
// The main window's dialogs: each made at its first opening (the start shows only the main
// window) and kept for the program's life, over the session and parented to the main window.
// An opening here is the whole exchange: what is saved before, what is read back after.

#include <memory>

class QWidget;

namespace monitor {

class HistoryKeeper;
class MonitorSession;
enum class SourceKind;
class TfrmAbout;
class TfrmAdd;
class TfrmFind;
class TfrmFriends;
class TfrmInfo;
class TfrmNick;
class TfrmRem;
class TfrmRight;
class TfrmScan;
class TfrmTeam;
class TfrmUser;

class MonitorDialogs {
public:
    MonitorDialogs(MonitorSession& session, QWidget& parent);
    ~MonitorDialogs();

    void About();
    void AddServer();
    void RemoveServer();
    void Nicknames();
    void Team();
    void Password();
    void UserFile();
    void FindServers();
    void Friends();
    // The history the information, friends and find windows read; null: none kept.
    void SetHistory(HistoryKeeper* history) { m_history = history; }
    void ScanAll();
    void Information(int row);
    // The options popup of a row.
    void Options(int row);

    TfrmScan* frmScan();
    TfrmInfo* frmInfo();
    TfrmRight* frmRight();

private:
    // The Find Servers window with the source chosen at its last opening.
    void OpenFind();
    template <typename Dialog, typename... Args>
    Dialog& Form(std::unique_ptr<Dialog>& slot, Args&&... args);

    MonitorSession& m_session;
    QWidget& m_parent;
    std::unique_ptr<TfrmAbout> m_frmAbout;
    std::unique_ptr<TfrmAdd> m_frmAdd;
    std::unique_ptr<TfrmFind> m_frmFind;
    std::unique_ptr<TfrmFriends> m_frmFriends;
    std::unique_ptr<TfrmInfo> m_frmInfo;
    std::unique_ptr<TfrmNick> m_frmNick;
    std::unique_ptr<TfrmRem> m_frmRem;
    std::unique_ptr<TfrmRight> m_frmRight;
    std::unique_ptr<TfrmScan> m_frmScan;
    std::unique_ptr<TfrmTeam> m_frmTeam;
    std::unique_ptr<TfrmUser> m_frmUser;
    HistoryKeeper* m_history = nullptr;
    SourceKind m_findSource;
};

}  // namespace monitor
