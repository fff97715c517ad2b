#pragma once
// The program's standard streams as command-line tools use them: standard input read to its end
// within a limit, standard output written with its failure told, and the end of whoever reads
// standard output noticed.
//
// Contract:
//  - ReadStandardInput reads until end of file, however the input arrives (a pipe written in
//    parts, with pauses between them, is waited for), and keeps at most maxBytes: more fails with
//    the code kInputTooLarge as soon as the limit is passed, without reading the rest. A read
//    error fails with the system's reason. On failure data is empty.
//  - WriteStandardOutput writes all bytes and flushes; false when they could not be written (the
//    reader went away, with SIGPIPE ignored; a full disk). A tool that gets false has nobody to
//    write to any more.
//  - OutputClosedWatch calls its handler once, from the event loop, when standard output is a
//    pipe and its reading end is closed: a program that writes only now and then learns it at
//    once instead of at its next write. Output to anything other than a pipe is never told.

#include <QByteArray>
#include <QByteArrayView>
#include <functional>
#include <memory>

#include "platform/result.h"

class QSocketNotifier;

namespace platform {

inline constexpr int kInputTooLarge = 3;

Result ReadStandardInput(QByteArray& data, qint64 maxBytes);

bool WriteStandardOutput(QByteArrayView bytes);

class OutputClosedWatch {
public:
    explicit OutputClosedWatch(std::function<void()> handler);
    ~OutputClosedWatch();
    OutputClosedWatch(const OutputClosedWatch&) = delete;
    OutputClosedWatch& operator=(const OutputClosedWatch&) = delete;

private:
    std::function<void()> m_handler;
    std::unique_ptr<QSocketNotifier> m_notifier;
};

}  // namespace platform
