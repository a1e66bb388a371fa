#pragma once

#include "core/platform/aspect_ratio.h"
#include "core/util/config_map.h"

#include <QSizeF>
#include <QString>
#include <QVariant>

#include <optional>

namespace brimla {

// The page configuration of a dashboard page: the map stored per page in the preferences
// section "analysis", shipped in the default dashboard files and exchanged as dashboard preset
// data.
//
//   locked             bool    the page refuses edits
//   dash_type          text    "flowgauge" (rows of gauges) or "freeform" (frames)
//   dash_name          text    the page's name
//   dash_aspect_ratio  text    written only when not "unconstrained"
//   gauges             list    flowgauge: rows (top first) of entries {config};
//                              freeform: entries {center_x, center_y, size_hint_x,
//                              size_hint_y, config}, bottom of the stacking order first
//
// `config` is a gauge configuration (sections named after the editor's tabs; the type under
// "Gauge Type" -> "gauge"). The grouped layout writes the row height into it as
// "Splitter height" (dp).
namespace page_config {

inline const QString LOCKED = QStringLiteral("locked");
inline const QString DASH_TYPE = QStringLiteral("dash_type");
inline const QString DASH_NAME = QStringLiteral("dash_name");
inline const QString DASH_ASPECT_RATIO = QStringLiteral("dash_aspect_ratio");
inline const QString GAUGES = QStringLiteral("gauges");
inline const QString CONFIG = QStringLiteral("config");
inline const QString CENTER_X = QStringLiteral("center_x");
inline const QString CENTER_Y = QStringLiteral("center_y");
inline const QString SIZE_HINT_X = QStringLiteral("size_hint_x");
inline const QString SIZE_HINT_Y = QStringLiteral("size_hint_y");
inline const QString SPLITTER_HEIGHT = QStringLiteral("Splitter height");
inline const QString GAUGE_TYPE_SECTION = QStringLiteral("Gauge Type");
inline const QString GAUGE_TYPE_KEY = QStringLiteral("gauge");

inline const QString FLOWGAUGE = QStringLiteral("flowgauge");
inline const QString FREEFORM = QStringLiteral("freeform");
inline const QString UNCONSTRAINED = QStringLiteral("unconstrained");

// Bounds a page configuration must keep before a page is built from it.
constexpr int MAX_PAGE_GAUGES = 100;  // gauges on one page
constexpr int MAX_PAGE_ROWS = 100;    // rows of a grouped page
constexpr double MAX_SPLITTER_HEIGHT = 20000; // dp
constexpr double MAX_FRAME_CENTER = 10;       // free-form centres are clamped on reading

} // namespace page_config

// The outcome of checking a page configuration: `ok`, or the reason it was refused.
struct PageConfigCheck
{
    bool ok = true;
    QString error;
    explicit operator bool() const { return ok; }
};

// Checks a page configuration before any page is built from it (stored pages, default
// dashboards and presets alike): a map; a known `dash_type`; `locked` a boolean, `dash_name` and
// `dash_aspect_ratio` texts when present; `gauges` a list of the form of the type; every gauge
// configuration a map whose type (when it names one) is known to the gauge registry;
// "Splitter height" a number from 0 to MAX_SPLITTER_HEIGHT; every free-form entry with its five
// members, finite centres and sizes above 0 and at most 1; at most MAX_PAGE_GAUGES gauges and
// MAX_PAGE_ROWS rows. An aspect-ratio text that names no ratio passes (the page treats it as
// unconstrained). Nothing is changed.
PageConfigCheck validate_page_config(const QVariant &config);

// The type key of a gauge configuration ("Gauge Type" -> "gauge"); empty when it names none.
QString gauge_type_of(const ConfigMap &gauge_config);

// A free-form centre clamped so that a frame of the relative size lies inside the page:
// max(min(center, 1 - size / 2), size / 2).
double clamp_center(double center, double size);

// The aspect ratio a page text names; nothing for a text that names none.
std::optional<AspectRatio> page_aspect_ratio(const QString &text);

// The size of a page of the ratio inside a parent: the parent's own size for "unconstrained"
// (or a text that names no ratio: `known` is then false); for w:h, W wide and W * h / w high
// when W / w < H / h, else H high and H * w / h wide.
QSizeF aspect_fit_size(const QSizeF &parent, const QString &ratio_text, bool *known = nullptr);

} // namespace brimla
