#include "dashboard/dashboard_color_sequence.h"

namespace brimla {

Rgba DashboardColorSequence::get_color(const QString& key)
{
    if (key.contains(QLatin1String("live")))
        return get_color_from_hex(LIVE_COLOR);
    return ColorSequence::get_color(key);
}

} // namespace brimla
