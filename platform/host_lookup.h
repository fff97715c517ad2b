#pragma once
// Host names and their IPv4 addresses, looked up away from the event loop (the system's
// resolver blocks, sometimes for many seconds).
//
// Contract:
//  - LookUp starts the look-up of one host on its own thread and returns at once. The handler
//    runs later on the event loop of the thread that called LookUp, never from inside LookUp,
//    exactly once per look-up (unless cancelled): with the dotted IPv4 address, or with an
//    empty address and the reason (the resolver's own text, or that the time limit passed).
//  - A dotted address is answered as it is, from the event loop, without the resolver.
//  - With a time limit (timeoutMs > 0) a look-up still running then ends with the reason
//    "no answer within N s"; the resolver's late answer is dropped.
//  - Cancel drops every look-up under way: no handler runs after it returns. Destroying the
//    HostLookup cancels. A resolver thread that is still busy ends by itself later; its answer
//    goes nowhere.

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <functional>
#include <memory>

namespace platform {

// The longest host name the resolver takes.
inline constexpr qsizetype kMaxHostNameChars = 253;

// A host name as the programs accept one: letters, digits, '.' and '-', at most 253
// characters, not starting with '.' or '-', not ending with '.', no empty label. Dotted
// addresses pass as well.
bool IsHostName(QStringView text);

// Four decimal numbers 0..255 separated by dots, without leading zeros (as inet_ntop writes).
bool IsDottedAddress(QStringView text);

// A server's host as the programs take one from a person or a file: a dotted address, or a
// host name holding something besides digits and dots. Digits and dots alone are meant as an
// address, and the resolver reads short forms ("0", "127.1", "0177.0.0.1", "2130706433") its
// own way, so only the dotted form is taken.
bool IsServerHost(QStringView text);

class HostLookup {
public:
    // address: dotted IPv4, empty on failure; failure: why, empty on success.
    using Handler = std::function<void(const QString& address, const QString& failure)>;

    HostLookup();
    ~HostLookup();
    HostLookup(const HostLookup&) = delete;
    HostLookup& operator=(const HostLookup&) = delete;

    // timeoutMs <= 0: no time limit of its own.
    void LookUp(const QString& host, int timeoutMs, Handler handler);
    void Cancel();
    // Look-ups whose handler has not run yet.
    int PendingCount() const;

private:
    class Private;
    std::unique_ptr<Private> d;
};

// What a look-up gave: the dotted address, or why there is none.
struct HostAnswer {
    QString address;  // dotted IPv4, empty when the look-up failed
    QString failure;  // why it failed; empty when it succeeded

    bool IsFound() const { return !address.isEmpty(); }
};

// For command-line tools: looks the names up together and waits on a local event loop, at most
// timeoutMs for all of them; the answers in the order of names.
QList<HostAnswer> LookUpHosts(const QStringList& names, int timeoutMs);

}  // namespace platform
