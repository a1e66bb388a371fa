/*
 * Brightens colours by scaling red, green and blue with one factor, and makes random colours. The
 * QVariant form picks the hex or the list path by its format text and turns a missing result into
 * an invalid QVariant, while the Rgba form falls back to its input. Both brightening paths answer
 * a fully opaque colour.
 */
#include "core/platform/color_util.h"
#include "core/util/checked_integer.h"

#include "core/util/logger.h"

#include <QRandomGenerator>

#include <algorithm>
#include <cmath>

namespace brimla {

namespace {

bool is_hex_digit(QChar c)
{
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f'))
           || (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
}

} // namespace

// With 50 percent the factor is 1.5, so "#ff8000" becomes "#ffc000ff": ff saturates, 80 (128)
// becomes 192 or c0, and 00 stays. Characters after the seventh are ignored, so an alpha in the
// input has no effect.
std::optional<QString> adjust_brightness_hex(const QString &hex, double percentage)
{
    const double factor = 1.0 + percentage / 100.0;
    if (hex.size() < 7) {
        log_warning("adjust_brightness: invalid hex colour '{}'", hex);
        return std::nullopt;
    }
    QString out = QStringLiteral("#");
    for (int i = 0; i < 3; ++i) {
        const QString pair = hex.mid(1 + 2 * i, 2);
        // The digits are checked first because toInt alone would also take a sign, as in "+5".
        if (!std::all_of(pair.begin(), pair.end(), [](QChar c) { return is_hex_digit(c); })) {
            log_warning("adjust_brightness: invalid hex colour '{}'", hex);
            return std::nullopt;
        }
        const int channel = pair.toInt(nullptr, 16);
        // A factor of NaN gives 0; beyond the range the channel saturates.
        const int value = checked_integer<int>(std::clamp(channel * factor, 0.0, 255.0)).value_or(0);
        // Padding to two digits keeps the text at a fixed length: 5 is written as "05".
        out += QStringLiteral("%1").arg(value, 2, 16, QLatin1Char('0'));
    }
    return out + QStringLiteral("ff");
}

std::optional<Rgba> adjust_brightness_rgba(const Rgba &colour, double percentage)
{
    if (colour.size() < 3) {
        log_warning("adjust_brightness: a colour needs at least three components, got {}", colour.size());
        return std::nullopt;
    }
    const double factor = 1.0 + percentage / 100.0;
    Rgba out;
    for (int i = 0; i < 3; ++i)
        out.append(std::clamp(colour.at(i) * factor, 0.0, 1.0));
    out.append(1.0);
    return out;
}

QVariant adjust_brightness(const QVariant &colour, double percentage, const QString &format)
{
    if (format == QLatin1String("hex")) {
        const std::optional<QString> hex = adjust_brightness_hex(colour.toString(), percentage);
        return hex ? QVariant(*hex) : QVariant();
    }
    if (format == QLatin1String("decimal_rgba")) {
        Rgba rgba;
        // Every component must convert, even a fourth one that the brightening then drops. A
        // colour that is not a list gives no components and is refused by the count check below.
        for (const QVariant &v : colour.toList()) {
            bool ok = false;
            const double d = v.toDouble(&ok);
            if (!ok) {
                log_warning("adjust_brightness: invalid colour component {}", v);
                return QVariant();
            }
            rgba.append(d);
        }
        const std::optional<Rgba> out = adjust_brightness_rgba(rgba, percentage);
        if (!out)
            return QVariant();
        QVariantList list;
        for (double d : *out)
            list.append(d);
        return list;
    }
    return QVariant();
}

Rgba adjust_brightness(const Rgba &colour, double percentage)
{
    return adjust_brightness_rgba(colour, percentage).value_or(colour);
}

Rgba get_random_color(double alpha)
{
    // The global generator may be used from several threads at once. The alpha is passed through
    // without being limited.
    QRandomGenerator *rng = QRandomGenerator::global();
    return Rgba{rng->generateDouble(), rng->generateDouble(), rng->generateDouble(), alpha};
}

Rgba get_random_color_random_alpha()
{
    // The alpha is drawn before red, green and blue, because the argument is evaluated before the
    // call.
    return get_random_color(QRandomGenerator::global()->generateDouble());
}

bool is_color_transparent(const Rgba &colour)
{
    // The comparison is exact, so an alpha of 0.001 is not transparent.
    return colour.size() >= 4 && colour.at(3) == 0.0;
}

} // namespace brimla
