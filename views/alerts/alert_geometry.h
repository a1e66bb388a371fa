#pragma once

#include "core/theme/color_scheme.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace brimla::alerts {

// The look and the sizes of the alert bar, as plain functions a test calls without a window.

// Pixels of bar width per message character, the narrowest bar, the shown height (a fraction of
// the bar's parent) and the minimised height (a fraction of the bar's current height).
constexpr double MSG_CHAR_WIDTH = 60;
constexpr double MIN_POPUP_WIDTH = 600; // dp
constexpr double ALERT_BAR_HEIGHT_URGENT_PCT = 0.8;
constexpr double ALERT_BAR_HEIGHT_NORMAL_PCT = 0.25;
inline const QString TRANSITION_STYLE = QStringLiteral("in_out_expo");

// The blinking of a high-priority message: to transparent in 0.2 s, 0.2 s transparent, back to
// opaque in 0.2 s, 0.2 s opaque.
constexpr double BLINK_STEP = 0.2;
constexpr double BLINK_CYCLE = 4 * BLINK_STEP;

// The shape of an alert as a triangle-fan mesh: four numbers per vertex (x, y and two texture
// coordinates, always 0), in the message area's own coordinates (origin bottom left, y up).
struct AlertShapeMesh
{
    QList<double> vertices;
    QList<int> indices;
};

// The colours of an alert screen.
struct AlertColors
{
    Rgba background;
    Rgba shape;
    bool draws_shape = false;
};

// "triangle" and "octagon" are drawn; every other shape text, "none" and no shape draw nothing.
bool draws_shape(const std::optional<QString> &shape);

// The action's colour and the dimmed one ([r, g, b] halved, opaque): a drawn shape in the colour
// over the dimmed background; no shape (nothing or "none") on the full colour; an unknown shape
// draws nothing over the dimmed background.
AlertColors alert_colors(const Rgba &color, const std::optional<QString> &shape);

// The mesh of the shape in a message area of width w and height h: an equilateral triangle of
// side h standing on its base, or the octagon cut from a square of side 0.9 h at a third of its
// side, both centred on the area; empty lists for anything else.
AlertShapeMesh alert_shape_mesh(const std::optional<QString> &shape, double w, double h);

// The bar's width for the messages shown: the widest of MIN_POPUP_WIDTH and 60 pixels per
// character of each message, never wider than the window (no limit when window_width <= 0).
double alert_bar_width(const QStringList &messages, double window_width);

// The text alpha of a blinking message at `t` seconds into its blinking.
double blink_text_alpha(double t);

// A message that ends with a question mark asks YES or NO; any other one is acknowledged with OK.
bool is_question(const QString &message);

} // namespace brimla::alerts
