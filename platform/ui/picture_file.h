#pragma once
// Pictures the programs ship (PNG icons, BMP art), read by the toolkit's own PNG and BMP
// readers. Reading by file name otherwise first asks every installed image-format plugin
// whether it knows the file, which loads them all (and their libraries) at start-up.

#include <QIcon>
#include <QImage>
#include <QStringList>

namespace platform {

// The picture in a .png or .bmp file (resource paths too); a null image when the file is
// missing, of another kind, or damaged.
QImage ReadPictureFile(const QString& path);

// An icon holding each readable picture of paths, in order (several sizes of one icon).
QIcon IconFromPictureFiles(const QStringList& paths);

// The same icon, but its files are read the first time it is drawn or measured: for icons
// made with a widget and rarely shown, so a start that never shows them reads nothing.
QIcon IconFromPictureFilesWhenShown(const QStringList& paths);

}  // namespace platform
