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

// Pictures read ahead on another thread at start (see start_warm_up.h). Between Begin and End,
// ReadPicturesAhead (on that thread) reads every .png and .bmp file of a folder, and
// ReadPictureFile takes each picture once: at once when it is read, after it when it is being
// read, and reads it itself when the thread has not come to it yet (the thread then skips it).
// End drops the pictures nobody took; after it every read is a plain read again.
void BeginPictureReadAhead();
void ReadPicturesAhead(const QString& folder);
void EndPictureReadAhead();

}  // namespace platform
