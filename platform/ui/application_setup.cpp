#include "platform/ui/application_setup.h"

#include <QApplication>
#include <QProxyStyle>
#include <QStyleOption>
#include <QWidget>

#include "platform/ui/picture_file.h"

namespace platform {

namespace {

// The application's own style, but the menu bar's overflow arrow (made with every menu bar,
// shown only when the menus do not fit) is read when it is first shown, by the built-in PNG
// reader. Read by file name, the style's pictures first load every image-format plugin and
// its libraries.
class StartUpStyle final : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption* option,
                       const QWidget* widget) const override {
        const bool isLeftToRight =
            (option ? option->direction
                    : (widget ? widget->layoutDirection() : QGuiApplication::layoutDirection())) ==
            Qt::LeftToRight;
        if (standardIcon == SP_ToolBarHorizontalExtensionButton && isLeftToRight) {
            return IconFromPictureFilesWhenShown({
                QStringLiteral(":/qt-project.org/styles/commonstyle/images/toolbar-ext-h-8.png"),
                QStringLiteral(":/qt-project.org/styles/commonstyle/images/toolbar-ext-h-16.png"),
                QStringLiteral(":/qt-project.org/styles/commonstyle/images/toolbar-ext-h-32.png"),
            });
        }
        return QProxyStyle::standardIcon(standardIcon, option, widget);
    }
};

}  // namespace

void SetUpApplication(const QString& name, const QString& version) {
    QApplication::setApplicationName(name);
    QApplication::setApplicationVersion(version);
    // The proxy takes the style in use (the default or the one the player chose) as its base.
    QApplication::setStyle(new StartUpStyle(QApplication::style()));
}

}  // namespace platform
