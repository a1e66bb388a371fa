#pragma once

#include <cmath>
#include <concepts>
#include <limits>
#include <optional>

namespace brimla {

// The one conversion of a double from outside (the service, a preset, a frame, a
// configuration) to an integer: the value cut toward zero, or nothing for NaN, an infinity or
// a value beyond Int's range, where a plain cast is undefined. Round first (std::round) where
// the nearest integer is meant. Each caller decides what a refused value means there: a
// record refused with a log line, a label left out, a text shown as missing.
template <std::integral Int>
inline std::optional<Int> checked_integer(double value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    const double whole = std::trunc(value);
    // 2^digits is exact in a double: the first value beyond the largest Int.
    const double beyond = std::ldexp(1.0, std::numeric_limits<Int>::digits);
    const double lowest = std::numeric_limits<Int>::is_signed ? -beyond : 0.0;
    if (!(whole >= lowest && whole < beyond))
        return std::nullopt;
    return static_cast<Int>(whole);
}

} // namespace brimla
