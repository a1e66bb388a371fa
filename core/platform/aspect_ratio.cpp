/*
 * Turns aspect ratios into texts and number pairs and back. The list of ratios drives both
 * searches, by text and by nearest quotient, so a ratio missing from it can be neither parsed nor
 * chosen. Display names build on the text and the pair.
 */
#include "core/platform/aspect_ratio.h"

#include <cmath>
#include <limits>

namespace brimla {

QList<AspectRatio> aspect_ratios()
{
    return {AspectRatio::UNCONSTRAINED, AspectRatio::LANDSCAPE_16_9, AspectRatio::LANDSCAPE_4_3,
            AspectRatio::PORTRAIT_9_16, AspectRatio::PORTRAIT_3_4};
}

QString aspect_ratio_string(AspectRatio ratio)
{
    switch (ratio) {
    case AspectRatio::UNCONSTRAINED: return QStringLiteral("unconstrained");
    case AspectRatio::LANDSCAPE_16_9: return QStringLiteral("16:9");
    case AspectRatio::LANDSCAPE_4_3: return QStringLiteral("4:3");
    case AspectRatio::PORTRAIT_9_16: return QStringLiteral("9:16");
    case AspectRatio::PORTRAIT_3_4: return QStringLiteral("3:4");
    }
    // Reached only for a value outside the enumerators; the switch has no default, so a compiler
    // can warn about a ratio that was not added here.
    return QString();
}

std::optional<std::pair<int, int>> aspect_ratio_tuple(AspectRatio ratio)
{
    switch (ratio) {
    case AspectRatio::UNCONSTRAINED: return std::nullopt;
    case AspectRatio::LANDSCAPE_16_9: return std::make_pair(16, 9);
    case AspectRatio::LANDSCAPE_4_3: return std::make_pair(4, 3);
    case AspectRatio::PORTRAIT_9_16: return std::make_pair(9, 16);
    case AspectRatio::PORTRAIT_3_4: return std::make_pair(3, 4);
    }
    return std::nullopt;
}

QString aspect_ratio_display_name(AspectRatio ratio)
{
    const auto tuple = aspect_ratio_tuple(ratio);
    if (!tuple)
        return aspect_ratio_string(ratio);
    return aspect_ratio_string(ratio)
           + (tuple->first > tuple->second ? QStringLiteral(" (horizontal)") : QStringLiteral(" (vertical)"));
}

// The match is exact, so "16:9 " with a blank or a display name such as "16:9 (horizontal)" is
// refused. `error` is left untouched on success.
std::optional<AspectRatio> aspect_ratio_from_string(const QString &text, QString *error)
{
    for (AspectRatio r : aspect_ratios())
        if (aspect_ratio_string(r) == text)
            return r;
    if (error)
        *error = QStringLiteral("No AspectRatio matches the value: '%1'").arg(text);
    return std::nullopt;
}

AspectRatio find_closest_by_dimensions(double width, double height)
{
    // For 1000 x 700 the target is about 1.429: 16:9 is 0.349 away and 4:3 only 0.095, so 4:3
    // wins. With a height of 0 the quotient is infinite or NaN, no distance compares as smaller,
    // and the initial 16:9 is answered.
    const double target = width / height;
    AspectRatio best = AspectRatio::LANDSCAPE_16_9;
    double best_distance = std::numeric_limits<double>::infinity();
    for (AspectRatio r : aspect_ratios()) {
        const auto tuple = aspect_ratio_tuple(r);
        if (!tuple)
            continue;
        const double distance = std::abs(double(tuple->first) / tuple->second - target);
        if (distance < best_distance) {
            best_distance = distance;
            best = r;
        }
    }
    return best;
}

} // namespace brimla
