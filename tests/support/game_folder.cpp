#include "tests/support/game_folder.h"

#include <QDir>
#include <QFileInfo>

#include "platform/file_ops.h"
#include "tests/support/file_bytes.h"

namespace testsupport {

GameFolder::GameFolder() {
    QDir(m_dir.path()).mkpath(QStringLiteral("System"));
}

QString GameFolder::Root() const {
    return m_dir.path() + u'/';
}

QString GameFolder::System() const {
    return Root() + QStringLiteral("System/");
}

QString GameFolder::Path(const QString& relativeToSystem) const {
    QString relative = relativeToSystem;
    relative.replace(u'\\', u'/');
    return System() + relative;
}

bool GameFolder::Write(const QString& relativeToSystem, const QByteArray& bytes) {
    const QString path = QDir::cleanPath(Path(relativeToSystem));
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        return false;
    }
    return platform::WriteWholeFile(path, bytes).IsOk();
}

QByteArray GameFolder::Read(const QString& relativeToSystem) const {
    return testsupport::FileBytes(Path(relativeToSystem));
}

bool GameFolder::Exists(const QString& relativeToSystem) const {
    return QFileInfo::exists(Path(relativeToSystem));
}

}  // namespace testsupport
