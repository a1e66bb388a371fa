/*
 * Switches a window or the Android system UI between full screen and its usual state. The platform
 * is tested first, and each platform branch returns, so the configured mode matters only when a
 * desktop leaves full screen.
 */
#include "core/platform/full_screen.h"

#include "core/platform/android_layer.h"
#include "core/platform/platform.h"
#include "core/util/logger.h"

#include <QWindow>

namespace brimla {

namespace {

void set_borderless(QWindow *window, bool borderless)
{
    window->setFlag(Qt::FramelessWindowHint, borderless);
}

} // namespace

void enable_full_screen_mode(QWindow *window, bool on, const QString &configured_mode)
{
    using namespace android;
    // Android comes before the null check because it never touches `window`, which may be null
    // there. Entering and leaving swap the same two window flags, so each request cancels the
    // other's.
    if (is_android()) {
        if (on)
            set_system_ui(SYSTEM_UI_FLAG_FULLSCREEN | SYSTEM_UI_FLAG_HIDE_NAVIGATION | SYSTEM_UI_FLAG_IMMERSIVE_STICKY
                              | SYSTEM_UI_FLAG_LAYOUT_FULLSCREEN | SYSTEM_UI_FLAG_LAYOUT_HIDE_NAVIGATION
                              | SYSTEM_UI_FLAG_LAYOUT_STABLE,
                          FLAG_FULLSCREEN, FLAG_FORCE_NOT_FULLSCREEN);
        else
            set_system_ui(SYSTEM_UI_FLAG_LAYOUT_STABLE | SYSTEM_UI_FLAG_VISIBLE, FLAG_FORCE_NOT_FULLSCREEN,
                          FLAG_FULLSCREEN);
        return;
    }
    if (!window) {
        log_warning("enable_full_screen_mode: no window");
        return;
    }
    if (is_ios()) {
        set_borderless(window, on);
        if (on)
            window->showFullScreen();
        else
            window->showNormal();
        return;
    }
    // The frame flag is left as it is here; only leaving full screen sets or clears it on
    // desktops.
    if (on) {
        window->showFullScreen();
        return;
    }
    if (configured_mode == QLatin1String("fake")) {
        set_borderless(window, true);
        window->showNormal();
    } else if (configured_mode == QLatin1String("auto") || configured_mode == QLatin1String("1")) {
        window->showFullScreen();
    } else {
        // Clearing the flag brings the frame back after an earlier "fake" mode.
        set_borderless(window, false);
        window->showNormal();
    }
}

} // namespace brimla
