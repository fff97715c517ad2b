/*
 * Reads the part number out of a reply's "\queryid\N.k" field and collects the numbered datagrams
 * of one reply into slots indexed by that number, so a reply can be read whatever order its parts
 * arrive in. Add keeps the first copy of each part and notes which part carried the final key;
 * IsWhole checks parts 1 up to that final part. LeadingRun and Joined both build their text
 * through Join. Clear must run between replies so that slots from an earlier reply do not mix in.
 */
#include "monitor/query/reply_parts.h"

#include <algorithm>

#include "monitor/query/protocol.h"
#include "platform/ascii_case.h"

namespace monitor {

int ReplyPartNumber(QByteArrayView datagram) {
    constexpr QByteArrayView kQueryIdKey = "\\queryid\\";
    const qsizetype key = platform::IndexOfIgnoringAsciiCase(datagram, kQueryIdKey);
    if (key < 0) {
        return 0;
    }
    // The value ends at the next backslash or at a zero byte, whichever comes first; for example
    // "\queryid\12.3\final\" leaves "12.3".
    QByteArrayView queryId = datagram.sliced(key + kQueryIdKey.size());
    if (const qsizetype end = queryId.indexOf('\\'); end >= 0) {
        queryId = queryId.first(end);
    }
    if (const qsizetype zero = queryId.indexOf('\0'); zero >= 0) {
        queryId = queryId.first(zero);
    }
    // Only the digits after the last dot count, and there may be one or two of them: "12.3" gives
    // 3, "12.064" gives 0 (three digits), and "12.x" gives 0.
    const qsizetype dot = queryId.lastIndexOf('.');
    if (dot < 0) {
        return 0;
    }
    const QByteArrayView digits = queryId.sliced(dot + 1);
    if (digits.isEmpty() || digits.size() > 2) {
        return 0;
    }
    int part = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') {
            return 0;
        }
        part = part * 10 + (c - '0');
    }
    return part >= 1 && part <= kMaxReplyParts ? part : 0;
}

// Only slots 1..m_highestPart can have been filled by Add, so resetting that range empties every
// kept part.
void ReplyParts::Clear() {
    for (int part = 1; part <= m_highestPart; ++part) {
        m_parts[size_t(part)].clear();
        m_hasPart[size_t(part)] = false;
    }
    m_count = 0;
    m_finalPart = 0;
    m_highestPart = 0;
}

int ReplyParts::Add(QByteArrayView datagram) {
    const int part = ReplyPartNumber(datagram);
    if (part == 0) {
        return 0;
    }
    // The count and the final part stay as the first copy set them.
    if (m_hasPart[size_t(part)]) {
        return part;  // the first copy stays (a request sent again is answered again)
    }
    m_hasPart[size_t(part)] = true;
    ++m_count;
    m_parts[size_t(part)] = datagram.toByteArray();
    m_highestPart = std::max(m_highestPart, part);
    if (ReplyIsFinal(datagram)) {
        m_finalPart = part;
    }
    return part;
}

bool ReplyParts::IsWhole() const {
    if (m_finalPart == 0) {
        return false;
    }
    for (int part = 1; part <= m_finalPart; ++part) {
        if (!m_hasPart[size_t(part)]) {
            return false;
        }
    }
    return true;
}

// With parts 1, 2 and 4 arrived, LeadingRun joins 1 and 2 and stops at the gap, while Joined joins
// 1, 2 and 4.
QByteArray ReplyParts::LeadingRun() const {
    return Join(m_highestPart, true);
}

QByteArray ReplyParts::Joined() const {
    return Join(m_highestPart, false);
}

QByteArray ReplyParts::Join(int lastPart, bool stopsAtGap) const {
    QByteArray joined;
    for (int part = 1; part <= lastPart; ++part) {
        if (!m_hasPart[size_t(part)]) {
            if (stopsAtGap) {
                break;
            }
            continue;
        }
        const QByteArray& text = m_parts[size_t(part)];
        // Parts meet at a backslash, so a value never runs into the next part's key.
        if (!joined.isEmpty() && !joined.endsWith('\\') && !text.startsWith('\\')) {
            joined += '\\';
        }
        joined += text;
    }
    return joined;
}

}  // namespace monitor
