#include "dashboard/dashboard_color_sequence.h"

namespace brimla {

Rgba DashboardColorSequence::get_color(const QString& key)
{
    // Only a live source's text ("live_" and the event-device id) is live; a channel name
    // that happens to hold those letters gets the rotation's colour.
    if (key.startsWith(QLatin1String("live_")))
        return get_color_from_hex(LIVE_COLOR);
    return ColorSequence::get_color(key);
}

} // namespace brimla
