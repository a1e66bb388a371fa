/*
 * Holds a screen's settings object and runs its enter and exit hooks before the matching signals,
 * so listeners see the hook's effects.
 */
#include "core/quick/screen_behavior.h"

namespace brimla {

ScreenBehavior::ScreenBehavior(QQuickItem *parent) : QQuickItem(parent) {}

void ScreenBehavior::set_settings(QObject *settings)
{
    if (m_settings == settings)
        return;
    m_settings = settings;
    emit settings_changed();
}

void ScreenBehavior::dispatch_enter()
{
    on_enter();
    emit enter();
}

void ScreenBehavior::dispatch_exit()
{
    on_exit();
    emit exit();
}

} // namespace brimla
