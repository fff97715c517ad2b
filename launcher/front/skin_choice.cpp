#include "launcher/front/skin_choice.h"

#include "kestrava/game_files.h"
#include "launcher/front/skin_table.h"
#include "platform/conversions.h"
#include "platform/file_ops.h"
#include "platform/ini_file.h"
#include "platform/program_folder.h"

using namespace Qt::Literals::StringLiterals;

namespace launcher {

SkinChoice::SkinChoice(QString launcherFolder) : m_launcherFolder(std::move(launcherFolder)) {}

QString SkinChoice::ProfilePath() const {
    return platform::InFolder(m_launcherFolder, QString::fromLatin1(kestrava::kProfileFileName));
}

platform::Result SkinChoice::SelectSkin(int number) {
    if (number < 0 || number >= kSkinCount) {
        return platform::Result::Failure(u"There is no skin number %1."_s.arg(number));
    }
    m_number = number;
    return ApplySkin(true);
}

platform::Result SkinChoice::ApplySkin(bool writeProfile) {
    m_options = SkinOptionsFor(m_number);
    if (!writeProfile) {
        return {};
    }
    const SkinRow& row = SkinTable()[static_cast<size_t>(m_number)];
    const QByteArray number = QByteArray::number(m_number);
    const QByteArray displayName = row.displayName.toLatin1();
    const QByteArray className = row.className.toLatin1();
    const QByteArray skin = row.skin.toLatin1();
    const QByteArray face = row.face.toLatin1();
    const QByteArray voice = row.voice.toLatin1();
    // The monitor takes the four strings as they are, so all six are written together, in this
    // order. "Skin" lands on the template's "skin" line since keys ignore case.
    const std::pair<QByteArrayView, QByteArrayView> keys[] = {
        {kestrava::kNumSkinKey, number},  {kestrava::kSkinTypeKey, displayName},
        {kestrava::kClassKey, className}, {kestrava::kSkinKey, skin},
        {kestrava::kFaceKey, face},       {kestrava::kVoiceKey, voice},
    };
    platform::IniFile profile(ProfilePath());
    for (const auto& [key, value] : keys) {
        const platform::Result written = profile.WriteString(kestrava::kProfileSection, key, value);
        if (!written) {
            return platform::Result::Failure(
                u"Unable to write to %1\n%2"_s.arg(profile.Path(), written.Message()));
        }
    }
    return {};
}

platform::Result SkinChoice::LoadSkin() {
    const QString path = ProfilePath();
    if (!platform::FileExists(path)) {
        return {};
    }
    const QByteArray value =
        platform::IniFile(path).ReadString(kestrava::kProfileSection, kestrava::kNumSkinKey);
    if (value.isEmpty()) {
        return {};
    }
    const std::optional<int> number = platform::StrToInt(QByteArrayView(value));
    if (!number) {
        return platform::Result::Failure(
            platform::NotAnIntegerMessage(QString::fromLatin1(value), path, kestrava::kNumSkinKey));
    }
    if (*number >= 0 && *number < kSkinCount) {
        m_number = *number;
        return ApplySkin(false);
    }
    return {};
}

}  // namespace launcher
