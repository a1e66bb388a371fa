/*
 * Works out how an alert looks from plain values: colours, a shape mesh, the bar width and the
 * blink alpha. The functions keep no state, and draws_shape is the one test that both the colours
 * and the mesh go by, so they agree on which shapes exist.
 */
#include "views/alerts/alert_geometry.h"

#include <algorithm>
#include <cmath>

namespace brimla::alerts {

bool draws_shape(const std::optional<QString> &shape)
{
    return shape && (*shape == QLatin1String("triangle") || *shape == QLatin1String("octagon"));
}

AlertColors alert_colors(const Rgba &color, const std::optional<QString> &shape)
{
    Rgba c = color;
    // Missing components become 1.0, so the indexing below is valid even for an empty colour,
    // which turns opaque white.
    while (c.size() < 4)
        c.append(1.0);
    const Rgba dimmed{c[0] * 0.5, c[1] * 0.5, c[2] * 0.5, 1.0};
    AlertColors colors;
    colors.shape = c;
    colors.draws_shape = draws_shape(shape);
    const bool no_shape = !shape || *shape == QLatin1String("none");
    colors.background = no_shape ? c : dimmed;
    return colors;
}

AlertShapeMesh alert_shape_mesh(const std::optional<QString> &shape, double w, double h)
{
    AlertShapeMesh mesh;
    if (!draws_shape(shape) || w <= 0 || h <= 0)
        return mesh;
    const double cx = w / 2;
    const double cy = h / 2;
    auto add = [&mesh](double x, double y) {
        mesh.indices.append(int(mesh.vertices.size() / 4));
        mesh.vertices << x << y << 0.0 << 0.0;
    };
    if (*shape == QLatin1String("triangle")) {
        const double root3 = std::sqrt(3.0);
        // Half the triangle's height below the centre: for w 200 and h 100 the base runs from x 50
        // to 150 at y 6.7, and the tip is at y 93.3.
        const double b = cy - h * root3 / 4;
        add(cx - h / 2, b);
        add(cx, b + h * root3 / 2);
        add(cx + h / 2, b);
    } else {
        // For h 100 the square's side is 90 and the corners are cut at 30 and 60. The points
        // follow the outline, as a triangle fan needs.
        const double side = 0.9 * h;
        const double x = cx - side / 2;
        const double y = cy - side / 2;
        add(x + side / 3, y);
        add(x, y + side / 3);
        add(x, y + 2 * side / 3);
        add(x + side / 3, y + side);
        add(x + 2 * side / 3, y + side);
        add(x + side, y + 2 * side / 3);
        add(x + side, y + side / 3);
        add(x + 2 * side / 3, y);
    }
    return mesh;
}

double alert_bar_width(const QStringList &messages, double window_width)
{
    double width = MIN_POPUP_WIDTH;
    for (const QString &message : messages)
        width = std::max(width, double(message.size()) * MSG_CHAR_WIDTH);
    return window_width > 0 ? std::min(width, window_width) : width;
}

double blink_text_alpha(double t)
{
    // At t = 0.5 the third step is half done, giving 0.5; a negative t counts as 0, fully opaque.
    const double phase = std::fmod(std::max(0.0, t), BLINK_CYCLE);
    if (phase < BLINK_STEP)
        return 1.0 - phase / BLINK_STEP;
    if (phase < 2 * BLINK_STEP)
        return 0.0;
    if (phase < 3 * BLINK_STEP)
        return (phase - 2 * BLINK_STEP) / BLINK_STEP;
    return 1.0;
}

bool is_question(const QString &message) { return message.endsWith(QLatin1Char('?')); }

} // namespace brimla::alerts
