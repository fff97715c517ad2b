#pragma once
// What an operation that can fail gives back: whether it worked, a code for the callers that act
// on the kind of failure, and the reason as a sentence for the user. Cheap to make and to copy
// (a success holds no text), and not to be ignored.

#include <QString>
#include <utility>

namespace platform {

class [[nodiscard]] Result {
public:
    // The code of a failure no caller tells apart from others.
    static constexpr int kFailed = -1;

    // Success (code 0).
    Result() = default;

    // Success with a code for callers that want to know how it succeeded.
    static Result Success(int code) { return Result(true, code, {}); }
    // A failure: message says why (naming the file or program), code which kind it was.
    static Result Failure(QString message, int code = kFailed) {
        return Result(false, code, std::move(message));
    }

    bool IsOk() const { return m_ok; }
    explicit operator bool() const { return m_ok; }
    int Code() const { return m_code; }
    // Empty on success.
    const QString& Message() const { return m_message; }

private:
    Result(bool ok, int code, QString message)
        : m_ok(ok), m_code(code), m_message(std::move(message)) {}

    bool m_ok = true;
    int m_code = 0;
    QString m_message;
};

}  // namespace platform
