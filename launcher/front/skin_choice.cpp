#include "launcher/front/skin_choice.h"

#include "kestrava/profile_file.h"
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

bool SkinChoice::SelectSkin(int number, QString* error) {
    if (number < 0 || number >= kSkinCount) {
        return false;
    }
    m_number = number;
    return ApplySkin(true, error);
}

bool SkinChoice::ApplySkin(bool writeProfile, QString* error) {
    m_options = SkinOptionsFor(m_number);
    if (!writeProfile) {
        return true;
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
        if (!profile.WriteString(kestrava::kProfileSection, key, value)) {
            if (error != nullptr) {
                *error = u"Unable to write to %1"_s.arg(profile.Path());
            }
            return false;
        }
    }
    return true;
}

std::optional<QString> SkinChoice::LoadSkin() {
    const QString path = ProfilePath();
    if (!platform::FileExists(path)) {
        return std::nullopt;
    }
    const QByteArray value =
        platform::IniFile(path).ReadString(kestrava::kProfileSection, kestrava::kNumSkinKey);
    if (value.isEmpty()) {
        return std::nullopt;
    }
    const std::optional<int> number = platform::StrToInt(QByteArrayView(value));
    if (!number) {
        return platform::NotAnIntegerMessage(QString::fromLatin1(value), path,
                                             kestrava::kNumSkinKey);
    }
    if (*number >= 0 && *number < kSkinCount) {
        m_number = *number;
        ApplySkin(false, nullptr);
    }
    return std::nullopt;
}

}  // namespace launcher
