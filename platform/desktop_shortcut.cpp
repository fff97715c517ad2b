#include "platform/desktop_shortcut.h"

#include <QFileInfo>
#include <QStandardPaths>

#include "platform/file_ops.h"

using namespace Qt::Literals::StringLiterals;

namespace platform {

namespace {

// The escapes of a string value in a Desktop Entry file.
QString EscapeStringValue(const QString& text) {
    QString escaped;
    escaped.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
            case u'\\':
                escaped += u"\\\\"_s;
                break;
            case u'\n':
                escaped += u"\\n"_s;
                break;
            case u'\t':
                escaped += u"\\t"_s;
                break;
            case u'\r':
                escaped += u"\\r"_s;
                break;
            default:
                escaped += c;
        }
    }
    return escaped;
}

}  // namespace

QString DesktopFolder() {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        return QString();
    }
    return folder;
}

QString DesktopExecValue(const QString& program, const QStringList& arguments) {
    // Each word as one quoted argument: inside the quotes ", `, $ and \ take a backslash; a
    // literal % is doubled so it is not read as a field code.
    auto quote = [](const QString& word) {
        QString quoted = u"\""_s;
        for (const QChar c : word) {
            if (c == u'"' || c == u'`' || c == u'$' || c == u'\\') {
                quoted += u'\\';
                quoted += c;
            } else if (c == u'%') {
                quoted += u"%%"_s;
            } else {
                quoted += c;
            }
        }
        quoted += u'"';
        return quoted;
    };
    QStringList words;
    if (program.contains(u'%')) {
        words << u"env"_s;
    }
    words << quote(program);
    for (const QString& argument : arguments) {
        words << quote(argument);
    }
    // Exec= is itself a string value, so its backslashes are escaped once more.
    return EscapeStringValue(words.join(u' '));
}

Result WriteDesktopEntry(const QString& folder, const QString& fileName,
                         const DesktopEntry& entry) {
    QString path = folder;
    if (!path.endsWith(u'/')) {
        path += u'/';
    }
    path += fileName;

    const QString text = u"[Desktop Entry]\nType=Application\nName="_s +
                         EscapeStringValue(entry.name) + u"\nComment="_s +
                         EscapeStringValue(entry.comment) + u"\nExec="_s +
                         DesktopExecValue(entry.program, entry.arguments) + u"\nPath="_s +
                         EscapeStringValue(entry.workingFolder) + u"\nTerminal=false\n"_s;
    // Desktops only start entries that are marked executable.
    return WriteWholeFile(path, text.toUtf8(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                              QFileDevice::ReadGroup | QFileDevice::ExeGroup |
                              QFileDevice::ReadOther | QFileDevice::ExeOther);
}

}  // namespace platform
