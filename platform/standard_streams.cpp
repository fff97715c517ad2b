#include "platform/standard_streams.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <cerrno>
#include <cstdio>
#include <cstring>

using namespace Qt::Literals::StringLiterals;

namespace platform {

Result ReadStandardInput(QByteArray& data, qint64 maxBytes) {
    data.clear();
    char chunk[64 * 1024];
    for (;;) {
        const ssize_t count = ::read(STDIN_FILENO, chunk, sizeof chunk);
        if (count < 0) {
            if (errno == EINTR) {
                continue;
            }
            const QString reason = QString::fromLocal8Bit(std::strerror(errno));
            data.clear();
            return Result::Failure(u"Cannot read standard input: %1."_s.arg(reason));
        }
        if (count == 0) {
            return {};
        }
        if (data.size() + count > maxBytes) {
            data.clear();
            return Result::Failure(
                u"Cannot read standard input: it holds more than %1 bytes."_s.arg(maxBytes),
                kInputTooLarge);
        }
        data.append(chunk, count);
    }
}

bool WriteStandardOutput(QByteArrayView bytes) {
    // An empty view may have no data at all, which fwrite must not be given.
    const size_t written =
        bytes.isEmpty() ? 0 : std::fwrite(bytes.data(), 1, size_t(bytes.size()), stdout);
    return std::fflush(stdout) == 0 && written == size_t(bytes.size());
}

OutputClosedWatch::OutputClosedWatch(std::function<void()> handler)
    : m_handler(std::move(handler)) {
    struct stat status {};
    // Only a pipe this program writes to and does not read from: opened for reading as well,
    // it would be "readable" whenever it holds data.
    const int flags = ::fcntl(STDOUT_FILENO, F_GETFL);
    if (::fstat(STDOUT_FILENO, &status) != 0 || !S_ISFIFO(status.st_mode) || flags < 0 ||
        (flags & O_ACCMODE) != O_WRONLY) {
        return;
    }
    // The writing end of a pipe never has anything to read: it is told "readable" only by the
    // error its reader's end leaves when it closes.
    m_notifier = std::make_unique<QSocketNotifier>(STDOUT_FILENO, QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, m_notifier.get(), [this] {
        pollfd output{STDOUT_FILENO, POLLOUT, 0};
        const bool isGone =
            ::poll(&output, 1, 0) > 0 && (output.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0;
        if (!isGone) {
            return;
        }
        m_notifier->setEnabled(false);
        if (m_handler) {
            m_handler();
        }
    });
}

OutputClosedWatch::~OutputClosedWatch() = default;

}  // namespace platform
