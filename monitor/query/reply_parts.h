#pragma once
// The parts of one reply gathered in any arrival order. A server numbers the datagrams of a
// reply "\queryid\N.k" (k from 1) and puts the final key in the last; a reply is whole once
// every part up to the final one arrived. At most kMaxReplyParts parts of at most a datagram
// area each are kept.

#include <QByteArray>
#include <QByteArrayView>
#include <array>

namespace monitor {

inline constexpr int kMaxReplyParts = 63;

// The part number k of "\queryid\N.k" in datagram (key in any letter case, the value may end
// the datagram); 0 when the datagram carries none or k lies outside 1..kMaxReplyParts.
int ReplyPartNumber(QByteArrayView datagram);

class ReplyParts {
public:
    void Clear();
    // Keeps a numbered datagram (of a part that arrives again, the first copy stays) and returns
    // its part number; an unnumbered datagram is not kept (0).
    int Add(QByteArrayView datagram);

    bool IsEmpty() const { return m_count == 0; }
    // Every part from 1 up to the one holding the final key arrived.
    bool IsWhole() const;
    // The parts 1..k that arrived without a gap, joined in number order (empty without part 1).
    QByteArray LeadingRun() const;
    // Every part that arrived, joined in number order. A key is then found in the lowest part
    // that holds it, whatever order the datagrams came in.
    QByteArray Joined() const;

private:
    QByteArray Join(int lastPart, bool stopsAtGap) const;

    std::array<QByteArray, kMaxReplyParts + 1> m_parts;  // [0] unused
    std::array<bool, kMaxReplyParts + 1> m_hasPart{};
    int m_count = 0;
    int m_finalPart = 0;  // the part that carried the final key, 0 before it came
    int m_highestPart = 0;
};

}  // namespace monitor
