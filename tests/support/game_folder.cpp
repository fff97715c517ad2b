#include "tests/support/game_folder.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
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

QStringList GameFolder::WritePlayersCopies() {
    const QStringList files = {"Vantor.ini",          "Halcyra.ini",       "Halcyra.1st",
                               "Halcyra.1st.bak",     "KVUser.ini",        "HalcyraCfg.ini",
                               "HalcyraLauncher.ini", "..\\Help\\Logo.bup"};
    QStringList names;
    for (const QString& file : files) {
        for (const char* suffix : {".backup", ".before", ".mycopy", ".kQzPwe"}) {
            const QString name = file + QLatin1String(suffix);
            if (!Write(name, "the player's own " + name.toUtf8())) {
                return {};
            }
            QFile copy(QDir::cleanPath(Path(name)));
            if (!copy.open(QIODevice::ReadWrite) ||
                !copy.setFileTime(QDateTime::currentDateTime().addSecs(-2 * 3600),
                                  QFileDevice::FileModificationTime)) {
                return {};
            }
            names.append(name);
        }
    }
    return names;
}

QStringList GameFolder::PlayersCopiesChanged(const QStringList& names) const {
    QStringList changed;
    for (const QString& name : names) {
        if (testsupport::FileBytes(QDir::cleanPath(Path(name))) !=
            "the player's own " + name.toUtf8()) {
            changed.append(name);
        }
    }
    return changed;
}

}  // namespace testsupport
