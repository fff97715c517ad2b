#include "platform/instance_lock.h"

#include <unistd.h>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>

using namespace Qt::Literals::StringLiterals;

namespace platform {

InstanceLock::InstanceLock(const QString& name)
    : m_lock(std::make_unique<QLockFile>(LockFolder() + name + u".lock"_s)) {
    // Any lock whose holder is gone counts as stale at once; a live holder always blocks.
    m_lock->setStaleLockTime(0);
}

InstanceLock::~InstanceLock() = default;

bool InstanceLock::TryAcquire() {
    if (m_lock->isLocked()) {
        return true;
    }
    return m_lock->tryLock(0);
}

QString InstanceLock::LockFolder() {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty()) {
        // No runtime folder: a folder of our own under the temp folder, readable by us only,
        // so no other user can hold our lock.
        folder = QDir::tempPath() + u"/kestrava-"_s + QString::number(::getuid());
        QDir().mkpath(folder);
        QFile::setPermissions(
            folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        if (QFileInfo(folder).ownerId() != ::getuid()) {
            // Someone else made it first: keep our locks in our own cache folder instead.
            folder = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
            QDir().mkpath(folder);
        }
    }
    if (!folder.endsWith(u'/')) {
        folder += u'/';
    }
    return folder;
}

}  // namespace platform
