#pragma once

#include <QList>
#include <QString>

#include <optional>
#include <utility>

namespace brimla {

// The aspect ratios a dashboard page can be locked to, in this order.
enum class AspectRatio { UNCONSTRAINED, LANDSCAPE_16_9, LANDSCAPE_4_3, PORTRAIT_9_16, PORTRAIT_3_4 };

QList<AspectRatio> aspect_ratios();
// "unconstrained", "16:9", "4:3", "9:16", "3:4".
QString aspect_ratio_string(AspectRatio ratio);
// (16, 9) and so on; nothing for UNCONSTRAINED.
std::optional<std::pair<int, int>> aspect_ratio_tuple(AspectRatio ratio);
// "unconstrained", or the text followed by " (horizontal)" or " (vertical)".
QString aspect_ratio_display_name(AspectRatio ratio);

// The member whose text is the given one; otherwise nothing, with `error` (when
// given) set to "No AspectRatio matches the value: '<text>'".
std::optional<AspectRatio> aspect_ratio_from_string(const QString &text, QString *error = nullptr);

// Among the four fixed ratios, the one whose quotient is nearest to width / height
// (the earlier one on a tie); never UNCONSTRAINED.
AspectRatio find_closest_by_dimensions(double width, double height);

} // namespace brimla
