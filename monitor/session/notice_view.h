#pragma once
// What the watch tells the player, as the windows see it: a notice about one server, and the
// view that shows it (the desktop's notification service, the tray's message or the taskbar's
// attention hint with a status line behind it: the view's own choice).

#include <QByteArray>
#include <QString>

namespace monitor {

struct ServerNotice {
    enum class Kind { FriendPlaying, SlotFree, GameOn };
    Kind kind = Kind::FriendPlaying;
    QString summary;        // "Kai is playing on Kestrava Duel"
    QString body;           // the server's name and address, plain text
    QByteArray serverKey;   // "address:port": one subject per server
    int row = -1;           // the server's row in the list when the notice was made; -1: none
    bool isMarked = false;  // the server had a slot mark when the notice was made
};

class NoticeView {
public:
    virtual void ShowNotice(const ServerNotice& notice) = 0;
    // A slot mark was added or ended.
    virtual void MarksChanged() {}

protected:
    ~NoticeView() = default;
};

}  // namespace monitor
