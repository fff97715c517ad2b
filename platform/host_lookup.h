#pragma once
// Host names looked up to IPv4 dotted addresses, each lookup on a thread of its own (the
// system's resolver blocks and cannot be interrupted), always with a time limit.
//
//   // command-line tools: waits, at most timeoutMs for all names together
//   const QList<platform::HostAnswer> answers = platform::LookUpHosts({"example.org"}, 3000);
//
//   // windows: the answer comes on the calling thread's event loop, never from inside Start,
//   // and never after the HostLookup is destroyed
//   platform::HostLookup lookup;
//   lookup.Start(u"example.org"_s, 3000, [](const platform::HostAnswer& answer) { ... });
//
// A dotted address is answered as it is, without a lookup. A lookup that outlives its time
// limit fails with "no answer within N ms"; its thread ends by itself when the resolver returns.

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace platform {

struct HostAnswer {
    QString address;  // dotted IPv4 address; empty when the lookup failed
    QString failure;  // why it failed (the resolver's words); empty when it succeeded

    bool IsFound() const { return !address.isEmpty(); }
};

// The answers in the order of names.
QList<HostAnswer> LookUpHosts(const QStringList& names, int timeoutMs);

class HostLookup {
public:
    using Done = std::function<void(const HostAnswer&)>;

    HostLookup();
    ~HostLookup();
    HostLookup(const HostLookup&) = delete;
    HostLookup& operator=(const HostLookup&) = delete;

    // Starts a lookup; one that is still running is dropped (its answer never comes).
    void Start(const QString& name, int timeoutMs, Done done);
    bool IsRunning() const;

private:
    struct Private;
    std::unique_ptr<Private> m_private;
};

}  // namespace platform
