#pragma once
// Single-instance rule: a lock file named after the program in the user's runtime folder.

#include <QString>
#include <memory>

class QLockFile;

namespace platform {

class InstanceLock {
public:
    explicit InstanceLock(const QString& name);  // e.g. "Vantor"
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // True when this object now holds the lock (also when it already did). A lock left by a
    // dead process does not block; one held by a live process (this one included) does.
    bool TryAcquire();

    // Folder that holds the lock files (the user's runtime folder, else a private temp folder).
    static QString LockFolder();

private:
    std::unique_ptr<QLockFile> m_lock;
};

}  // namespace platform
