#pragma once

#include "core/theme/color_scheme.h"

#include <QString>
#include <QVariant>

#include <optional>

namespace brimla {

// Brightens a "#RRGGBB" text by the percentage (darkens for a negative one): each
// channel times (1 + percentage / 100), truncated and limited to 255, answered
// as "#rrggbbff". A text shorter than "#RRGGBB" or with non-hex digits answers
// nothing (logged).
std::optional<QString> adjust_brightness_hex(const QString &hex, double percentage);

// Brightens four floats (at least three): r, g, b times (1 + percentage / 100),
// limited to [0, 1], followed by an alpha of 1.0 whatever the input's alpha.
// Fewer than three components answer nothing (logged).
std::optional<Rgba> adjust_brightness_rgba(const Rgba &colour, double percentage);

// The general form: format "hex" takes and answers a text, "decimal_rgba" (the
// default) a list of floats; any other format, or a colour that cannot be read,
// answers an invalid QVariant.
QVariant adjust_brightness(const QVariant &colour, double percentage,
                           const QString &format = QStringLiteral("decimal_rgba"));
// Convenience for C++ callers: adjust_brightness of a colour in "decimal_rgba" form;
// a colour with fewer than three components is answered unchanged.
Rgba adjust_brightness(const Rgba &colour, double percentage);

// Random r, g, b in [0, 1) with the given alpha.
Rgba get_random_color(double alpha = 1.0);
// Random r, g, b and a random alpha (the "random" form of the alpha argument).
Rgba get_random_color_random_alpha();

// False for fewer than four components; true when the fourth is 0.
bool is_color_transparent(const Rgba &colour);

} // namespace brimla
