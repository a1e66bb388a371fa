#pragma once

#include <QString>

class QWindow;

namespace brimla {

// Switches full screen on or off for the platform. Desktops: on is full screen
// ("auto"); off restores the configured mode: "fake" (borderless at the window's
// size), "auto" and "1" (full screen), anything else a normal window.
// Android: immersive system UI flags; iOS: full screen and borderless, or neither.
void enable_full_screen_mode(QWindow *window, bool on, const QString &configured_mode = QStringLiteral("0"));

} // namespace brimla
