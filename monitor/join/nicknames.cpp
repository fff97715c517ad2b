#include "monitor/join/nicknames.h"

#include "platform/file_ops.h"

namespace monitor {

std::optional<QList<QByteArray>> ReadNicknames(const platform::IniFile& file) {
    if (!platform::FileExists(file.Path())) {
        return std::nullopt;
    }
    return kNickPlaces.ReadUpToGap(platform::IniSnapshot(file.Path()).Text());
}

bool WriteNicknames(const QString& path, const QList<QByteArray>& names, QString* error,
                    const platform::WholeFileWriter& writer) {
    const platform::Result written =
        platform::WriteIniValues(path, kNickPlaces.Writes(names, true), writer);
    if (!written && error != nullptr) {
        *error = written.Message();
    }
    return written.IsOk();
}

void SelectNickname(QList<QByteArray>& names, int index) {
    if (index <= 0 || index >= names.size()) {
        return;
    }
    QByteArray chosen = names.takeAt(index);
    QByteArray former = names.takeFirst();
    names.prepend(std::move(chosen));
    names.append(std::move(former));
}

QByteArray ReplaceCharacters(const QByteArray& text) {
    QByteArray result = text;
    for (qsizetype i = 0; i < result.size(); ++i) {
        if (result[i] == '\\') {
            result[i] = '/';
        } else if (result[i] == ' ' && i + 1 < result.size()) {
            const auto next = static_cast<unsigned char>(text[i + 1]);
            if (next >= 33 && next <= 127) {
                result[i] = '_';
            }
        }
    }
    return result;
}

}  // namespace monitor
