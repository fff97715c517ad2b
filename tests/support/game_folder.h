#pragma once
// A temporary game folder for tests: <root>/System/ is the program folder; sibling folders
// ("../Help", "../KV_Maps", ...) are created when a file is written into them.

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace testsupport {

class GameFolder {
public:
    GameFolder();  // root holds an empty System/

    QString Root() const;    // ends in '/'
    QString System() const;  // <root>/System/ (ends in '/')
    // A name relative to System/, written either way: "..\\Help\\Logo.bmp" or "../Help/Logo.bmp".
    QString Path(const QString& relativeToSystem) const;
    bool Write(const QString& relativeToSystem, const QByteArray& bytes);  // makes parent folders
    QByteArray Read(const QString& relativeToSystem) const;                // empty when missing
    bool Exists(const QString& relativeToSystem) const;

    // Copies a player keeps beside the programs' files ("Vantor.ini.backup", "KVUser.ini.before",
    // "..\\Help\\Logo.bup.mycopy" ...), two hours old, each holding its own name; returns their
    // names. PlayersCopiesChanged() tells which of them is gone or changed (empty when all are kept).
    QStringList WritePlayersCopies();
    QStringList PlayersCopiesChanged(const QStringList& names) const;

private:
    QTemporaryDir m_dir;
};

}  // namespace testsupport
