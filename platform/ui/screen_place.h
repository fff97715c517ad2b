#pragma once
// Where a program's windows open: in the middle of the screen they are on, or over their owner.

class QWidget;

namespace platform {

// Moves the top-level window so that its frame is centred in the available area of its screen
// (the screen without panels and docks). A window not on any screen stays where it is.
void CentreOnScreen(QWidget& window);

// Moves the top-level window so that its frame is centred on its owner's frame, kept inside the
// available area of its screen. A window without an owner is centred on its screen.
void CentreOnOwner(QWidget& window);

}  // namespace platform
