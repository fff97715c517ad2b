#include "kestrava/game_files.h"

namespace kestrava {

QByteArrayView UserFileName(UserFile file) {
    return file == UserFile::Mod ? QByteArrayView("KVUser") : QByteArrayView("User");
}

UserFile UserFileOf(QByteArrayView storedName) {
    return storedName == UserFileName(UserFile::Mod) ? UserFile::Mod : UserFile::Standard;
}

}  // namespace kestrava
