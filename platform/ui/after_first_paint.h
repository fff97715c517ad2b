#pragma once
// Work a program needs soon after start but not for its first picture (connections to desktop
// services over D-Bus, probes of the notification area) waits until the window is on screen
// and painted, so the window shows first.

#include <functional>

class QWidget;

namespace platform {

// Runs work once, in the event loop right after the window's first paint (the window must be
// shown, or about to be). A window that is never exposed (hidden at once, a display without a
// compositor's frames) runs it after kAfterFirstPaintLatestMs.
void AfterFirstPaint(QWidget& window, std::function<void()> work);

constexpr int kAfterFirstPaintLatestMs = 1000;

}  // namespace platform
