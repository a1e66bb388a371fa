#include "dashboard/dashboard_color_sequence.h"

namespace brimla {

Rgba DashboardColorSequence::get_color(const ColorKey& key)
{
    if (key.is_live())
        return get_color_from_hex(LIVE_COLOR);
    return ColorSequence::get_color(key);
}

} // namespace brimla
