/*
 * Draws a round dial gauge with a needle and a sweep arc per lap, and keeps it in step with
 * channel data, visual settings and alert colours. Setters and data calls store their input on the
 * GUI thread and pass dirty bits to changed(), which sets layer flags, arms the rebuild triggers
 * and asks for a redraw. The triggers later rebuild scale, arc angles and textures. On polish,
 * prepare_frame() repaints the flagged layers into m_frame, and updatePaintNode() then copies that
 * frame into scene-graph nodes. Needle angles are computed afresh for each prepared frame, while
 * arcs use the angles last stored by follow_arcs(), so arcs may trail the needles.
 */
#include "gauge/analog/analog_gauge.h"

#include "core/timing/clock.h"
#include "core/util/fonts_manager.h"
#include "core/util/logger.h"
#include "gauge/base/gauge_images.h"
#include "gauge/base/gauge_nodes.h"
#include "gauge/base/setting_readers.h"
#include "gauge/base/visual_settings_check.h"
#include "uix/cache/object_cache.h"
#include "uix/geometry/geometry.h"
#include "uix/text/markup.h"
#include "uix/theme/fonts.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QPainterPath>
#include <QQuickWindow>
#include <QRadialGradient>
#include <QSGImageNode>
#include <QSGTransformNode>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <cmath>

namespace brimla {

using namespace analog;

namespace {

QColor qcolor(const Rgba &c) { return to_qcolor(c); }

// "RRGGBBAA" of a colour, for [color=...] markup.
QString hex_of(const Rgba &c)
{
    // Each part is padded to two digits, so red 255, green 5, blue 0 and full alpha give ff0500ff;
    // without the padding the digits would shift and name another colour.
    const QColor q = to_qcolor(c);
    return QStringLiteral("%1%2%3%4")
        .arg(q.red(), 2, 16, QLatin1Char('0'))
        .arg(q.green(), 2, 16, QLatin1Char('0'))
        .arg(q.blue(), 2, 16, QLatin1Char('0'))
        .arg(q.alpha(), 2, 16, QLatin1Char('0'));
}

// The glow texture: made once per process and kept in the object cache.
class GlowTexture : public QObject
{
public:
    // One pixel high and one pixel wide per entry of the alpha profile: white throughout, with the
    // profile in the alpha channel.
    QImage image;
};

// The reference points into the object held by the cache, so use it at once and do not keep it
// beyond the cache entry's life.
const QImage &glow_texture()
{
    static const QString category = QStringLiteral("smoothline_texture");
    static const QString key = QStringLiteral("glow_texture");
    ObjectCache &cache = ObjectCache::instance();
    // The category is registered a single time per process, but the entry itself is looked up on
    // each call, so a texture that is no longer in the cache is simply made again.
    static bool registered = false;
    if (!registered) {
        cache.register_category(category);
        registered = true;
    }
    auto *texture = dynamic_cast<GlowTexture *>(cache.get(category, key));
    if (!texture) {
        texture = new GlowTexture;
        const QList<int> &alphas = glow_alpha_profile();
        texture->image = QImage(int(alphas.size()), 1, QImage::Format_ARGB32);
        for (int i = 0; i < alphas.size(); ++i)
            texture->image.setPixel(i, 0, qRgba(255, 255, 255, alphas[i]));
        cache.append(category, key, texture);
    }
    return texture->image;
}

} // namespace

// --- the dial item ---

namespace {

// The scene-graph nodes of the dial, in drawing order; each image node remembers the image it
// shows (by cache key) so that unchanged images are not uploaded again.
struct DialNode : QSGNode
{
    using Layer = gauge_nodes::ImageLayer;
    Layer dial, value_text, name_text;
    gauge_nodes::MeshLayer arcs;
    // Runs parallel to needles: index i in both lists belongs to the same needle, so the two must
    // grow together.
    QList<QSGTransformNode *> needle_transforms;
    QList<Layer> needles;
};

using gauge_nodes::show_image;

} // namespace

AnalogDialItem::AnalogDialItem(AnalogGauge *gauge) : QQuickItem(gauge), m_gauge(gauge)
{
    // Qt calls updatePaintNode() just for items with this flag; without it the dial would stay
    // blank.
    setFlag(ItemHasContents);
}

// Polishing happens on the GUI thread before the scene graph is synchronised, so the gauge's
// members can be read and its caches rebuilt here; update() then makes sure the new frame is
// picked up.
void AnalogDialItem::updatePolish()
{
    m_gauge->prepare_frame();
    update();
}

QSGNode *AnalogDialItem::updatePaintNode(QSGNode *old_node, UpdatePaintNodeData *)
{
    // Runs on the render thread while the GUI thread waits: it only reads the prepared frame.
    auto *root = static_cast<DialNode *>(old_node);
    // Qt passes null the first time and afterwards the root returned last time, so the nodes and
    // the images they remember live on between frames.
    if (!root)
        root = new DialNode;
    const AnalogGauge::Frame &f = m_gauge->m_frame;
    QQuickWindow *w = window();
    show_image(w, root, root->dial, f.dial, QRectF(QPointF(0, 0), f.size));
    gauge_nodes::show_mesh(root, root->arcs, f.arc_serial, f.arc_vertices, f.arc_indices);
    show_image(w, root, root->value_text, f.value_text, f.value_rect);
    show_image(w, root, root->name_text, f.name_text, f.name_rect);
    // The pool of needle nodes grows to the largest needle count seen and does not shrink. Going
    // from three needles to one keeps three transforms and leaves the last two without an image.
    while (root->needle_transforms.size() < f.needles.size()) {
        auto *transform = new QSGTransformNode;
        root->appendChildNode(transform);
        root->needle_transforms.append(transform);
        root->needles.append(DialNode::Layer());
    }
    for (qsizetype i = 0; i < root->needle_transforms.size(); ++i) {
        QSGTransformNode *transform = root->needle_transforms[i];
        // A surplus node must be given an empty image, or the needle of a removed lap would stay
        // on screen.
        if (i >= f.needles.size()) {
            show_image(w, transform, root->needles[i], QImage(), QRectF());
            continue;
        }
        const AnalogGauge::Frame::Needle &n = f.needles[i];
        QMatrix4x4 matrix;
        // The matrix applies the last call first: the needle, laid out around the origin, is
        // turned and then moved to the centre. Swapping the two calls would swing the whole dial
        // centre around the item's corner. With y pointing down, positive angles turn clockwise,
        // so 90 points right.
        matrix.translate(float(f.center.x()), float(f.center.y()));
        matrix.rotate(float(n.angle), 0, 0, 1);
        transform->setMatrix(matrix);
        show_image(w, transform, root->needles[i], n.texture, n.rect);
    }
    return root;
}

// --- the gauge ---

const QString &AnalogGauge::NEEDLE_ENCODED_IMAGE()
{
    // Encoded on first use and kept for the life of the process, so the gauges share one string.
    static const QString encoded = gauge_images::encoded_resource(
        QStringLiteral(":/qt/qml/Brimla/Gauge/analog/default_needle.png"));
    return encoded;
}

QString get_default_needle_encoded_image() { return AnalogGauge::NEEDLE_ENCODED_IMAGE(); }

AnalogGauge::AnalogGauge(QQuickItem *parent)
    : BaseGauge(parent), m_loaded_trigger(std::make_unique<ClockTrigger>(LOADED_AFTER, false, nullptr, clock())),
      m_scale_trigger(std::make_unique<ClockTrigger>(EARLY_REBUILD_DELAY, false, nullptr, clock())),
      m_sweep_trigger(std::make_unique<ClockTrigger>(EARLY_REBUILD_DELAY, false, nullptr, clock())),
      m_arc_throttle(std::make_unique<ClockTrigger>(SWEEP_REDRAW_INTERVAL, false, nullptr, clock())),
      m_texture_trigger(std::make_unique<ClockTrigger>(0, false, nullptr, clock()))
{
    m_visual.needle_encoded_image = NEEDLE_ENCODED_IMAGE();
    // The dial has to exist before the first changed(), because redraw() uses m_dial without a
    // null check.
    m_dial = new AnalogDialItem(this);
    m_dial->setSize(drawing_size(QSizeF(width(), height())));
    // Setting the implicit size can resize the item and so reach geometryChange() while still in
    // the constructor; the triggers and the dial it uses are already in place by now.
    setImplicitSize(MIN_GAUGE_SIZE, MIN_GAUGE_SIZE);

    connect(m_loaded_trigger.get(), &ClockTrigger::triggered, this, [this] { m_loaded = true; });
    connect(m_scale_trigger.get(), &ClockTrigger::triggered, this, [this] { rebuild_scale(); });
    // Two triggers end in follow_arcs(): this one serves changes of settings, range or laps, the
    // throttle below serves the stream of sample values.
    connect(m_sweep_trigger.get(), &ClockTrigger::triggered, this, [this] { follow_arcs(); });
    connect(m_arc_throttle.get(), &ClockTrigger::triggered, this, [this] { follow_arcs(); });
    connect(m_texture_trigger.get(), &ClockTrigger::triggered, this, [this] { rebuild_textures(); });
    // Scale labels are built with precision(), so a new precision needs the scale rebuilt as well
    // as the central texts.
    connect(this, &BaseGauge::precision_changed, this, [this] { changed(DirtyLabels | DirtyTexts); });
    m_loaded_trigger->start();

    // Decodes the default needle set above and schedules the first build of scale, arcs and
    // textures. The font bit is absent, so apply_font() does not run here.
    changed(DirtyBackground | DirtyTicks | DirtyLabels | DirtySweep | DirtyNeedles | DirtyTexts |
            DirtyNeedleImage | DirtyBackgroundImage);
}

AnalogGauge::~AnalogGauge() = default;

// --- the host contract ---

void AnalogGauge::add_results(const QStringList &, const ChannelResults &results)
{
    // The gauge has one range, name, unit and precision for all its laps, and the last accepted
    // column decides them: after columns with maxima 100 and 200, in that order, the scale ends at
    // 200.
    std::optional<GaugeOverrides> last_overrides;
    ChannelColumn last_column;
    const int laps_before = int(m_laps.size());
    for (const QString &channel : results.keys()) {
        const ChannelDataPtr column = results.value(channel);
        if (!column)
            continue;
        const SourceRef source = column->source.value_or(SourceRef());
        if (column->values.empty() && !source.is_live())
            continue; // a recorded lap without samples is not shown
        // The limit applies to new laps alone. A lap already shown can still have its column
        // replaced when the gauge is full.
        if (!m_laps.contains(source) && m_laps.size() >= MAX_LAPS_COUNT) {
            log_error("AnalogGauge: Exceeded maximum number of needles.");
            continue;
        }
        const GaugeOverrides overrides = select_overrides(*column, QStringLiteral("Channel"));
        set_value_formatter(get_value_formatter(column->channel, overrides.precision));
        // A lap starts at zero, also when it is added again, until update_data_index() brings its
        // first differing sample.
        m_current_values.insert(source, 0.0);
        m_laps_color.insert(source, lap_color(source));
        m_laps_name.insert(source, source.lap().toString() + QStringLiteral(" : ") + column->name);
        m_lap_columns.insert(source, column);
        // A repeated source keeps its place in the list, and with it its needle index; just its
        // column, colour and name are replaced.
        if (!m_laps.contains(source))
            m_laps.append(source);
        last_overrides = overrides;
        last_column = column;
    }
    // When no column was accepted, the range, channel and textures stay untouched and no signal
    // goes out.
    if (!last_overrides)
        return;
    set_precision(last_overrides->precision);
    if (m_min_channel_value != last_overrides->minval || m_max_channel_value != last_overrides->maxval) {
        m_min_channel_value = last_overrides->minval;
        m_max_channel_value = last_overrides->maxval;
        emit range_changed();
        changed(DirtyTicks | DirtyLabels | DirtyNeedles | DirtySweep);
    }
    if (m_channel_name != last_column->channel || m_channel_unit != last_column->units) {
        m_channel_name = last_column->channel;
        m_channel_unit = last_column->units;
        emit channel_changed();
    }
    if (int(m_laps.size()) != laps_before)
        emit laps_changed();
    // The tinted images are kept by colour, and laps may have taken new colours; clearing drops
    // those no longer in use, and prepare_frame() tints again as needed.
    m_tinted_needles.clear();
    changed(DirtyNeedles | DirtySweep | DirtyTexts | DirtyBackground);
    // The legacy settings are worked out from the lap count and the value range, so this has to
    // come after both are updated.
    reload_legacy_if_on();
}

void AnalogGauge::update_data_index(const SourceRef &source_ref, int index)
{
    // Done before the early returns below, so an alert is picked up even when this lap has no
    // samples or its value has not moved.
    refresh_alert_color();
    const ChannelColumn column = m_lap_columns.value(source_ref);
    if (!column || column->values.empty())
        return;
    // Valid indexes run from 0 to size - 1; a column of 10 samples accepts 9 and throws on 10.
    // Columns without samples have already returned above.
    if (index < 0 || std::size_t(index) >= column->values.size())
        throw GaugeIndexError("AnalogGauge: index out of range");
    const ChannelValue &sample = column->values[std::size_t(index)];
    // A gap in the data leaves the needle and the text at the last value.
    if (sample.is_empty())
        return;
    const double value = sample.value;
    if (m_current_values.value(source_ref) == value)
        return;
    m_current_values.insert(source_ref, value);
    // A new value bypasses changed(): needle angles are computed in each prepared frame, so a
    // redraw is enough for them, and the costlier arc mesh follows at its throttled pace.
    follow_arcs_throttled();
    refresh_texts();
    redraw();
}

void AnalogGauge::remove_channel(const QString &, const SourceRef &source_ref)
{
    // The lap is found by its source; the channel name plays no part. An unknown source changes
    // nothing and emits nothing, and the range and channel name stay as they were even after the
    // last lap goes.
    if (!m_laps.removeOne(source_ref))
        return;
    m_current_values.remove(source_ref);
    m_lap_columns.remove(source_ref);
    m_laps_name.remove(source_ref);
    m_laps_color.remove(source_ref);
    m_arc_angles.remove(source_ref);
    emit laps_changed();
    changed(DirtyNeedles | DirtySweep | DirtyTexts);
    reload_legacy_if_on();
}

// --- visual settings ---

void AnalogGauge::on_gauge_config()
{
    // A gauge with nothing stored turns to legacy mode, which loads its settings through
    // reload_legacy_if_on(). With stored settings the legacy flag is left as it is.
    const ConfigMap visual = stored_visual_settings();
    if (visual.isEmpty())
        set_legacy_mode(true);
    else
        load_visual_settings(QVariant::fromValue(visual));
}

void AnalogGauge::load_visual_settings(const QVariant &visual_settings)
{
    const auto read = visual_settings_check::read_visual_settings(visual_settings_schema(), visual_settings,
                                                                  "AnalogGauge");
    // The dirty bits are gathered over all settings, so changed() and the signal run once at the
    // end instead of once per key, and not at all when no value differs.
    unsigned dirty = DirtyNone;
    for (const auto &[key, value] : read.values)
        if (setting_readers::apply_logged(apply_visual_setting, m_visual, key, value, "AnalogGauge",
                                          "visual setting") == setting_readers::Applied::Changed)
            dirty |= dirty_of(key);
    if (dirty != DirtyNone) {
        changed(dirty);
        emit visual_settings_changed();
    }
}

ConfigMap AnalogGauge::legacy_mode_visual_settings() const
{
    return legacy_visual_settings(active_laps_count(), m_min_channel_value, m_max_channel_value);
}

QVariant AnalogGauge::display_property(const QString &key) const { return visual_setting(m_visual, key); }

bool AnalogGauge::set_display_property(const QString &key, const QVariant &value)
{
    const auto applied =
        setting_readers::apply_logged(apply_visual_setting, m_visual, key, value, "AnalogGauge", "display property");
    if (applied == setting_readers::Applied::Changed) {
        changed(dirty_of(key));
        emit visual_settings_changed();
    }
    // A value equal to the present one also counts as success; false means that the value was
    // refused.
    return applied != setting_readers::Applied::Refused;
}

QVariantMap AnalogGauge::visual_settings() const
{
    return setting_readers::settings_map(visual_setting_keys(), visual_setting, m_visual);
}

// Emits the signal even when the mode stays the same. Turning the mode off keeps the settings that
// legacy mode loaded last, since no earlier ones are saved.
void AnalogGauge::set_legacy_mode(bool legacy)
{
    m_legacy_mode = legacy;
    emit legacy_mode_changed();
    reload_legacy_if_on();
}

void AnalogGauge::reload_legacy_if_on()
{
    if (!m_legacy_mode || m_loading_legacy)
        return;
    // Loading emits visual_settings_changed, and a handler may lead back here; the flag ends such
    // a loop at the first return.
    m_loading_legacy = true;
    load_visual_settings(QVariant::fromValue(legacy_mode_visual_settings()));
    m_loading_legacy = false;
}

QVariant AnalogGauge::alert_color_variant() const
{
    return m_alert_color ? QVariant::fromValue(*m_alert_color) : QVariant();
}

void AnalogGauge::refresh_alert_color()
{
    DashboardState *state = dashboard_state();
    if (!state)
        return; // the editor's preview keeps what it has
    // The colour is looked up by channel name at each update; no action means no alert, which
    // brings the normal colours back.
    const ColorAlertActionPtr action = state->get_gauge_color(m_channel_name);
    set_alert_color(action ? std::optional<Rgba>(action->color_rgba()) : std::nullopt);
}

void AnalogGauge::set_alert_color(const std::optional<Rgba> &color)
{
    // This runs for each data update, so an unchanged colour must return before any layer is
    // marked for repainting.
    if (m_alert_color == color)
        return;
    m_alert_color = color;
    emit alert_color_changed();
    changed(DirtyBackground | DirtyNeedles | DirtySweep);
    // changed() has just armed this trigger for a delayed follow, which the direct call below
    // makes needless.
    m_sweep_trigger->cancel();
    follow_arcs(); // an alert shows at once
}

// --- rebuilding ---

void AnalogGauge::changed(unsigned dirty)
{
    // Ticks and labels share one delayed rebuild, so several changes can be served by the same
    // rebuild_scale(). DirtyNeedles has no branch of its own: the redraw at the end recomputes the
    // needles anyway.
    if (dirty & (DirtyTicks | DirtyLabels))
        arm(m_scale_trigger.get());
    if (dirty & DirtySweep) {
        arm(m_sweep_trigger.get());
        m_arcs_dirty = true;
    }
    if (dirty & DirtyBackground)
        m_background_dirty = true;
    // Decoding happens here, once per new image, and keeps the full-size source; scaling waits for
    // the texture trigger, so later resizes need no decoding. A failed decode leaves a null image,
    // which draws no needle.
    if (dirty & DirtyNeedleImage) {
        QString error;
        m_needle_source = m_visual.needle_encoded_image.isEmpty()
                              ? QImage()
                              : gauge_images::decode_image(m_visual.needle_encoded_image, &error).value_or(QImage());
        if (!error.isEmpty() && !m_visual.needle_encoded_image.isEmpty())
            log_warning("AnalogGauge: No needle texture: {}", error);
        // The interval is set back to zero because geometryChange() may have left the longer
        // resize delay in it.
        m_texture_trigger->set_interval(0);
        m_texture_trigger->start();
    }
    // Same path as the needle image, but a null result here still gives a dial: prepare_frame()
    // then fills the sector with the plain colour.
    if (dirty & DirtyBackgroundImage) {
        QString error;
        m_background_source =
            m_visual.background_encoded_image.isEmpty()
                ? QImage()
                : gauge_images::decode_image(m_visual.background_encoded_image, &error).value_or(QImage());
        if (!error.isEmpty() && !m_visual.background_encoded_image.isEmpty())
            log_warning("AnalogGauge: No background texture: {}", error);
        m_texture_trigger->set_interval(0);
        m_texture_trigger->start();
    }
    // apply_font() may come back into changed() through set_font_name(), but with the label and
    // text bits only, so the nesting ends there.
    if (dirty & DirtyFont)
        apply_font();
    if (dirty & DirtyTexts)
        refresh_texts();
    redraw();
}

void AnalogGauge::arm(ClockTrigger *trigger) { arm_rebuild(trigger, m_loaded, EARLY_REBUILD_DELAY); }

// Angles come before labels, since scale_labels() places its texts at m_major_angles. The count
// and range are stored too, because prepare_frame() derives tick thickness from them and they must
// match the stored angles.
void AnalogGauge::rebuild_scale()
{
    const AnalogVisualSettings &v = m_visual;
    const double min = m_min_channel_value;
    const double max = m_max_channel_value;
    m_range = angle_range(v.angle_start, v.angle_end);
    m_major_count = major_tick_count(min, max, v.major_ticks_value_interval);
    m_major_angles = major_tick_angles(v.angle_start, m_range, m_major_count);
    m_minor_angles = minor_tick_angles(v.angle_start, m_range, m_major_count, v.minor_ticks_count);
    if (v.show_label_markers) {
        m_scale_values = scale_values(min, max, v.major_ticks_value_interval);
        m_labels = scale_labels(m_scale_values, m_major_angles, m_range, v.channel_value_multiplier,
                                precision().value_or(0), effective_interval(min, max, v.major_ticks_value_interval));
    } else {
        m_labels.clear(); // the kept scale values stay as they were
    }
    m_scale_layer_dirty = true;
    follow_arcs(); // the top of the scale may have moved
    emit scale_rebuilt();
}

void AnalogGauge::follow_arcs()
{
    // A pending throttled follow is dropped, as this call already takes in the latest values; the
    // time noted next is what the throttle measures from.
    m_arc_throttle->cancel();
    m_arcs_followed_at = clock()->now();
    for (const SourceRef &lap : m_laps)
        m_arc_angles.insert(lap, lap_angle(lap));
    m_arcs_dirty = true;
    redraw();
}

void AnalogGauge::follow_arcs_throttled()
{
    // Hidden arcs have no geometry to follow: showing them rebuilds them at the angles of then.
    if (!m_visual.show_sweep_line_drawing || m_arc_throttle->is_pending())
        return;
    // A value change drawn in its own frame takes the arcs along when the last redraw of theirs
    // is old enough; otherwise they follow once that time has passed.
    const double since = clock()->now() - m_arcs_followed_at;
    // When the arcs last followed at least one interval ago, they move in the same frame as the
    // needle.
    if (since >= SWEEP_REDRAW_INTERVAL) {
        follow_arcs();
        return;
    }
    // Waits for the rest of the interval: if a quarter of it has passed, the trigger runs after
    // the other three quarters. Values arriving meanwhile return early above, and follow_arcs()
    // reads whatever is newest when it runs.
    m_arc_throttle->set_interval(SWEEP_REDRAW_INTERVAL - since);
    m_arc_throttle->start();
}

void AnalogGauge::rebuild_textures()
{
    const double dpr = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    const QSizeF size = drawing_size(QSizeF(width(), height()));
    // Fits the source into the bounds in device pixels, so 200 units at a ratio of 2 give 400
    // pixels and stay sharp. An empty fit returns a null image, which prepare_frame() takes as
    // having no texture.
    auto scaled = [dpr](const QImage &source, QSizeF bounds) {
        const QSize fitted = fit_within(source.size(), bounds * dpr);
        if (fitted.isEmpty())
            return QImage();
        return gauge_images::lanczos_scaled(source, fitted);
    };
    m_background_texture = scaled(m_background_source, size);
    const double d = diameter();
    m_needle_texture = scaled(m_needle_source, QSizeF(d * m_visual.needle_size_pct.value(0),
                                                      d * m_visual.needle_size_pct.value(1)));
    // The tinted needles were made from the previous needle texture and would keep its size and
    // picture if they stayed.
    m_tinted_needles.clear();
    m_background_dirty = true;
    redraw();
}

void AnalogGauge::apply_font()
{
    const QString encoded = m_visual.value_markers_encoded_font;
    const QString digest = m_visual.assets_md5_hash.value(QStringLiteral("font")).toString();
    // No stored font means the default one, whatever the digest says.
    if (encoded.isEmpty()) {
        set_font_name(DEFAULT_FONT);
        return;
    }
    // A font that comes without its digest leaves the current font name in place.
    if (digest.isEmpty())
        return;
    QString failure;
    QString path;
    // The digest is checked before it is used to get a local path, so text of another form never
    // reaches the fonts manager from here.
    if (!gauge_images::is_font_digest(digest)) {
        failure = QStringLiteral("the font digest is not 32 lower-case hex digits");
    } else {
        path = FontsManager::get_local_font_path(digest, encoded);
        if (path.isEmpty())
            failure = QStringLiteral("the font could not be stored");
        else if (gauge_images::font_family_of_file(path).isEmpty())
            failure = QStringLiteral("the stored file is no font");
    }
    if (!failure.isEmpty()) {
        log_error("AnalogGauge: Error setting stored font: {}", failure);
        set_font_name(DEFAULT_FONT);
        return;
    }
    // m_font_name thus holds either DEFAULT_FONT or the path of a font file, never a family name;
    // text_font() relies on that.
    set_font_name(path);
}

void AnalogGauge::set_font_name(const QString &name)
{
    if (m_font_name == name)
        return;
    m_font_name = name;
    emit label_markers_font_name_changed();
    // The scale layer is marked directly, so the present labels are redrawn in the new font at the
    // next frame without waiting for the scale trigger.
    m_scale_layer_dirty = true;
    changed(DirtyLabels | DirtyTexts);
}

void AnalogGauge::refresh_texts()
{
    const AnalogVisualSettings &v = m_visual;
    const double d = diameter();
    const int laps = active_laps_count();
    QString value_text;
    // Shown even when the central value label is switched off.
    if (laps == 0) {
        value_text = QStringLiteral("No data");
    } else if (v.show_central_value_label && value_formatter()) {
        if (laps == 1) {
            value_text = escape_markup(value_formatter()(m_current_values.value(m_laps.first())));
        } else {
            // Value and name lines shrink as laps are added. From a base size of 60, two laps get
            // 40 and 30, three or more get 34 and 24; the sizes are cut to whole numbers and kept
            // at 1 or above.
            const double f = d * v.central_markers_font_size_pct.value(0);
            const int s1 = int(laps == 2 ? f / 1.5 : f / 1.75);
            const int s2 = int(laps == 2 ? f / 2.0 : f / 2.5);
            for (const SourceRef &lap : m_laps) {
                const QString color = hex_of(m_laps_color.value(lap));
                value_text += QStringLiteral("[size=%1][color=%2]%3[/color][/size]\n[size=%4][color=%2]%5[/color][/size]\n")
                                  .arg(qMax(1, s1))
                                  .arg(color, escape_markup(value_formatter()(m_current_values.value(lap))))
                                  .arg(qMax(1, s2))
                                  .arg(escape_markup(m_laps_name.value(lap)));
            }
        }
    }
    QString name_text;
    if (v.show_central_channel_name) {
        // Channel names and units are escaped so that a bracket in them is shown as text and not
        // read as a markup tag.
        name_text = escape_markup(m_channel_name);
        if (v.show_central_channel_unit && !m_channel_unit.isEmpty())
            name_text += QStringLiteral(" (") + escape_markup(m_channel_unit) + QLatin1Char(')');
        // The multiplier goes on a second line at half the size: channel Speed in km/h with a
        // multiplier of 1000 reads "Speed (km/h)" and below it "x1000".
        if (v.channel_value_multiplier > 1) {
            const int size = int(d * v.central_markers_font_size_pct.value(1) / 2);
            name_text += QStringLiteral("\n[size=%1]x%2[/size]")
                             .arg(qMax(1, size))
                             .arg(qint64(std::llround(v.channel_value_multiplier)));
        }
    }
    if (value_text == m_value_text && name_text == m_name_text && !m_texts_dirty)
        return;
    m_value_text = value_text;
    m_name_text = name_text;
    m_texts_dirty = true;
    emit texts_changed();
}

void AnalogGauge::geometryChange(const QRectF &new_geometry, const QRectF &old_geometry)
{
    BaseGauge::geometryChange(new_geometry, old_geometry);
    // A move without a new size needs no rebuilding, since the layers depend on size alone.
    if (!m_dial || new_geometry.size() == old_geometry.size())
        return;
    const QSizeF size = drawing_size(new_geometry.size());
    m_dial->setSize(size);
    // Scaled again 0.5 s after the last change of size; the first textures on the next frame.
    const bool first = m_needle_texture.isNull() && m_background_texture.isNull();
    m_texture_trigger->set_interval(first ? 0 : TEXTURE_RESIZE_DELAY);
    m_texture_trigger->start();
    // Marked by hand because the font size follows the diameter: refresh_texts() would otherwise
    // find the same strings and leave the old images.
    m_texts_dirty = true;
    changed(DirtyBackground | DirtyTicks | DirtyLabels | DirtySweep | DirtyTexts);
}

void AnalogGauge::redraw()
{
    // Both calls are needed: polish() has the frame prepared, update() has it painted. Qt merges
    // repeated requests, so many changes before one frame cost one preparation.
    m_dial->polish();
    m_dial->update();
}

// --- geometry of the drawing ---

double AnalogGauge::diameter() const { return dial_diameter(QSizeF(width(), height())); }

QPointF AnalogGauge::center() const
{
    const QSizeF size = drawing_size(QSizeF(width(), height()));
    return QPointF(size.width() / 2, size.height() / 2);
}

double AnalogGauge::scale_top() const
{
    return analog::scale_top(m_visual.show_major_ticks, m_visual.show_label_markers, m_scale_values, m_major_count,
                             m_max_channel_value);
}

double AnalogGauge::lap_angle(const SourceRef &lap) const
{
    // Needles are measured against the top of the drawn scale, not the channel maximum, so they
    // agree with the labels. The angle range comes straight from the settings, while scale_top()
    // reads values of the last rebuild_scale(), which is why that method makes the arcs follow
    // again.
    return needle_angle(m_current_values.value(lap, 0.0), m_min_channel_value, scale_top(), m_visual.angle_start,
                        angle_range(m_visual.angle_start, m_visual.angle_end));
}

QPointF AnalogGauge::label_position(const ScaleLabel &label) const
{
    const double d = diameter();
    // The offset counts inward from the rim: with a diameter of 200 and an offset of 0.1 the label
    // sits 80 from the centre. The point is found with y pointing up and then converted for
    // painting.
    const QPointF upward = point_at(center(), d / 2 - d * m_visual.label_markers_offset_pct, label.angle);
    return geometry::to_item_point(upward, drawing_size(QSizeF(width(), height())).height());
}

// Both text rectangles date from the last prepared frame, so a text or size change shows in them
// after the next polish.
QRectF AnalogGauge::value_text_rect() const { return m_frame.value_rect; }
QRectF AnalogGauge::name_text_rect() const { return m_frame.name_rect; }

QColor AnalogGauge::needle_tint(int lap_index) const
{
    // An alert aimed at the needle wins over all else and colours the needles of all laps alike.
    // Next come the lap colours, used from two laps on, and a single lap takes the configured
    // colour.
    if (m_visual.channel_alert_element == QLatin1String("needle") && m_alert_color)
        return qcolor(*m_alert_color);
    if (m_laps.size() > 1)
        return qcolor(m_laps_color.value(m_laps.value(lap_index)));
    return qcolor(m_visual.needle_color);
}

QColor AnalogGauge::sweep_active_color(int lap_index) const
{
    // Same order of choice as needle_tint(), with the alert counting here when it is aimed at the
    // sweep.
    if (m_visual.channel_alert_element == QLatin1String("sweep") && m_alert_color)
        return qcolor(*m_alert_color);
    if (m_laps.size() > 1)
        return qcolor(m_laps_color.value(m_laps.value(lap_index)));
    return qcolor(m_visual.sweep_line_properties.active_color);
}

QColor AnalogGauge::background_fill() const
{
    if (m_visual.channel_alert_element == QLatin1String("background") && m_alert_color)
        return qcolor(*m_alert_color);
    return qcolor(m_visual.background_color);
}

QFont AnalogGauge::text_font(double pixel_size, bool bold) const
{
    QFont font;
    QString family;
    // Any name but the default is a file path; if no family can be read from it, the registry font
    // below stands in.
    if (m_font_name != DEFAULT_FONT)
        family = gauge_images::font_family_of_file(m_font_name);
    if (family.isEmpty()) {
        font = FontRegistry::text_font(bold ? QStringLiteral("bold") : QStringLiteral("regular"),
                                       qMax(1, int(std::lround(pixel_size))));
    } else {
        font = QFont(family);
        // Qt accepts only pixel sizes above zero, and a very small gauge would round to zero.
        font.setPixelSize(qMax(1, int(std::lround(pixel_size))));
        font.setBold(bold);
    }
    return font;
}

// --- drawing: caches are built on the GUI thread (polish), paint only draws ---

namespace {

QImage new_layer(QSizeF size, double dpr)
{
    // The image is allocated in device pixels but painted in item units: 200 by 100 at a ratio of
    // 2 gives 400 by 200 pixels, and callers still draw in 200 by 100.
    QImage image((size * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    // A new QImage holds undefined pixels, so it must be cleared before anything is painted over
    // it.
    image.fill(Qt::transparent);
    return image;
}

// A text laid out and drawn into an image of its own size.
QImage render_text(const QString &markup, const QFont &font, const QColor &color, bool centered,
                   double line_height, double dpr)
{
    if (markup.isEmpty())
        return {};
    if (!markup.contains(QLatin1Char('[')) && !markup.contains(QLatin1Char('\n'))) {
        // Plain text (one lap's value): drawn directly, without laying out a document.
        QString plain = markup;
        plain.replace(QLatin1String("&bl;"), QLatin1String("["));
        plain.replace(QLatin1String("&br;"), QLatin1String("]"));
        // The ampersand has to be restored last. Escaped "&amp;bl;" then becomes the literal
        // "&bl;"; restoring it first would turn it into a bracket.
        plain.replace(QLatin1String("&amp;"), QLatin1String("&"));
        const QFontMetricsF metrics(font);
        // Rounded up with a spare pixel so that glyph edges are not cut: an advance of 40.2 gives
        // a width of 42. A line height below 1 trims the image, and the centred text loses its
        // empty margins first.
        const QSizeF size(std::ceil(metrics.horizontalAdvance(plain)) + 1, std::ceil(metrics.height() * line_height));
        QImage image = new_layer(size, dpr);
        QPainter p(&image);
        p.setRenderHint(QPainter::TextAntialiasing);
        p.setFont(font);
        p.setPen(color);
        p.drawText(QRectF(QPointF(0, 0), size), Qt::AlignCenter, plain);
        return image;
    }
    QTextDocument doc;
    doc.setDocumentMargin(0);
    doc.setDefaultFont(font);
    doc.setHtml(markup_to_rich_text(markup));
    QTextCursor cursor(&doc);
    cursor.select(QTextCursor::Document);
    QTextBlockFormat format;
    format.setAlignment(centered ? Qt::AlignHCenter : Qt::AlignLeft);
    format.setLineHeight(line_height * 100.0, QTextBlockFormat::ProportionalHeight);
    cursor.mergeBlockFormat(format);
    // Alignment needs a set width to work against; the ideal width is the narrowest that holds the
    // lines without extra wrapping.
    doc.setTextWidth(doc.idealWidth());
    const QSizeF size = doc.size();
    if (size.isEmpty())
        return {};
    QImage image = new_layer(QSizeF(std::ceil(size.width()), std::ceil(size.height())), dpr);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    QAbstractTextDocumentLayout::PaintContext context;
    // The palette colour applies to text without a colour of its own; parts inside a color tag
    // keep theirs.
    context.palette.setColor(QPalette::Text, color);
    doc.documentLayout()->draw(&p, context);
    return image;
}

} // namespace

void AnalogGauge::prepare_frame()
{
    const AnalogVisualSettings &v = m_visual;
    const double dpr = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    const QSizeF size = drawing_size(QSizeF(width(), height()));
    const double d = qMin(size.width(), size.height());
    const double h = size.height();
    const QPointF c = center(); // upward; the centre is the same point in item coordinates
    const int range = angle_range(v.angle_start, v.angle_end);
    Frame &f = m_frame;
    // Each layer is drawn for one size and one pixel ratio, so a change of either makes all of
    // them stale, also when the window moves to a screen with another ratio.
    if (f.size != size || f.dpr != dpr) {
        f.size = size;
        f.dpr = dpr;
        m_background_dirty = m_scale_layer_dirty = m_texts_dirty = m_arcs_dirty = true;
    }
    // Noted before the blocks below clear the two flags; read afterwards, it would be false and
    // the combined dial image would never be renewed.
    const bool dial_dirty = m_background_dirty || m_scale_layer_dirty;

    if (m_background_dirty) {
        f.background = new_layer(size, dpr);
        QPainter p(&f.background);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        const QRectF square(c.x() - d / 2, c.y() - d / 2, d, d);
        // The extra angle widens the sector on both sides: a start of 30, a range of 200 and an
        // extra angle of 10 give a sector from 20 spanning 220.
        const double from = v.angle_start - v.extra_angle;
        const double span = range + 2 * v.extra_angle;
        QPainterPath sector;
        // From 360 on the sector is a full disc, without the seam of a closed arc; a span of zero
        // or less leaves the path empty.
        if (span >= 360) {
            sector.addEllipse(square);
        } else if (span > 0) {
            sector.moveTo(c);
            // Qt counts arc angles counter-clockwise from three o'clock, the gauge clockwise from
            // the top, hence the subtraction from 90 and the negative span. A start of 20 becomes
            // 70.
            sector.arcTo(square, 90.0 - from, -span);
            sector.closeSubpath();
        }
        const QColor fill = background_fill();
        if (!m_background_texture.isNull()) {
            p.setClipPath(sector);
            p.drawImage(square, gauge_images::tinted(m_background_texture, fill));
        } else {
            p.fillPath(sector, fill);
        }
        m_background_dirty = false;
    }

    if (m_scale_layer_dirty) {
        f.scale = new_layer(size, dpr);
        QPainter p(&f.scale);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        auto draw_ticks = [&](const QList<double> &angles, double offset, double length, double thickness,
                              const Rgba &color) {
            // Flat caps end the tick exactly at its computed length; the default cap would
            // lengthen it by half its thickness at both ends.
            QPen pen(qcolor(color), thickness, Qt::SolidLine, Qt::FlatCap);
            p.setPen(pen);
            for (double angle : angles) {
                const QLineF line = tick_line(c, d, angle, offset, length);
                p.drawLine(geometry::to_item_point(line.p1(), h), geometry::to_item_point(line.p2(), h));
            }
        };
        const int n = m_major_count;
        if (v.show_major_ticks)
            draw_ticks(m_major_angles, d * v.major_ticks_offset_pct, d * v.major_ticks_height_pct,
                       major_tick_thickness(d, m_range, n, v.major_ticks_width_pct), v.major_ticks_color);
        // With a count of zero there is nothing to draw, and the thickness is not computed for it
        // either.
        if (v.show_minor_ticks && v.minor_ticks_count >= 1)
            draw_ticks(m_minor_angles, d * v.minor_ticks_offset_pct, d * v.minor_ticks_height_pct,
                       minor_tick_thickness(d, m_range, n, v.minor_ticks_count, v.minor_ticks_width_pct),
                       v.minor_ticks_color);
        if (v.show_label_markers) {
            p.setFont(text_font(d * v.label_markers_font_size_pct, false));
            p.setPen(qcolor(v.label_markers_color));
            const QFontMetricsF metrics(p.font());
            for (const ScaleLabel &label : m_labels) {
                const QPointF at = label_position(label);
                const QSizeF box = metrics.size(Qt::TextSingleLine, label.text);
                // The box is centred on the label's point: a text 30 wide at x 100 starts at 85,
                // so longer labels grow evenly to both sides.
                p.drawText(QRectF(at.x() - box.width() / 2, at.y() - box.height() / 2, box.width(), box.height()),
                           Qt::AlignCenter, label.text);
            }
        }
        m_scale_layer_dirty = false;
    }

    if (m_texts_dirty) {
        const int laps = active_laps_count();
        // Several laps stack a value and a name line each, so their lines are set closer the more
        // laps there are.
        const double line_height = laps <= 1 ? 0.8 : (laps == 2 ? 0.55 : 0.4);
        f.value_text = render_text(m_value_text, text_font(d * v.central_markers_font_size_pct.value(0), true),
                                   qcolor(v.central_markers_color.value(0)), laps <= 1, line_height, dpr);
        f.name_text = render_text(m_name_text, text_font(d * v.central_markers_font_size_pct.value(1), false),
                                  qcolor(v.central_markers_color.value(1)), true, 1.0, dpr);
        auto place = [&](const QImage &image, QPointF offsets) {
            if (image.isNull())
                return QRectF();
            // Several laps' values and names are drawn smaller where they would leave the gauge.
            QSizeF box = image.deviceIndependentSize();
            // Only the target rectangle shrinks, the image keeps its pixels. The scaled box must
            // be used for the origin as well, or the smaller text would sit off its place.
            box *= central_text_fit_scale(c, d, box, offsets, size);
            const QPointF origin = central_text_origin(c, d, box, offsets);
            return geometry::to_item_rect(QRectF(origin, box), h);
        };
        f.value_rect = place(f.value_text, v.central_markers_offsets_pct.value(0));
        f.name_rect = place(f.name_text, v.central_markers_offsets_pct.value(1));
        m_texts_dirty = false;
    }

    // The dial: background and scale layer in one image.
    if (dial_dirty) {
        // Background and scale keep their own images, so a colour change repaints one of them and
        // merely combines it with the other.
        f.dial = new_layer(size, dpr);
        QPainter p(&f.dial);
        p.drawImage(QPointF(0, 0), f.background);
        p.drawImage(QPointF(0, 0), f.scale);
    }

    // Sweep arcs, at their (throttled) angles.
    if (m_arcs_dirty) {
        f.arc_vertices.clear();
        f.arc_indices.clear();
        if (v.show_sweep_line_drawing)
            build_arcs(geometry::to_item_point(c, h), d, range);
        // The serial rises even when the arcs are hidden and the lists are empty, so show_mesh()
        // receives a new number with each new mesh, including an empty one.
        ++f.arc_serial;
        m_arcs_dirty = false;
    }

    // Needles, at their current angles.
    f.needles.clear();
    if (v.show_needle && !m_needle_texture.isNull()) {
        const QSizeF needle(d * v.needle_size_pct.value(0), d * v.needle_size_pct.value(1));
        // The gap between centre and needle foot: a diameter of 200 and an offset of 0.1 give 10,
        // so a needle 80 high covers y from -90 to -10 before turning.
        const double offset = d / 2 * v.needle_offset_pct;
        const int count = qMin(active_laps_count(), MAX_LAPS_COUNT);
        for (int i = 0; i < count; ++i) {
            const QColor tint = needle_tint(i);
            // Laps of the same tint share one image, and reusing it from frame to frame keeps its
            // cache key, which lets the image node skip the upload.
            auto it = m_tinted_needles.find(tint.rgba());
            if (it == m_tinted_needles.end())
                it = m_tinted_needles.insert(tint.rgba(), gauge_images::tinted(m_needle_texture, tint));
            Frame::Needle n;
            n.texture = *it;
            n.angle = lap_angle(m_laps[i]);
            // Upright about the centre (item coordinates: up is negative y), then turned.
            n.rect = QRectF(-needle.width() / 2, -offset - needle.height(), needle.width(), needle.height());
            f.needles.append(n);
        }
    }
    f.center = geometry::to_item_point(c, h);
}

void AnalogGauge::build_arcs(QPointF center, double diameter, int range)
{
    const AnalogVisualSettings &v = m_visual;
    const SweepLineProperties &props = v.sweep_line_properties;
    const int count = qMin(active_laps_count(), MAX_LAPS_COUNT);
    const double fringe = geometry::dp(2.5);
    Frame &f = m_frame;
    for (int i = 0; i < count; ++i) {
        const SweepGeometry g = sweep_geometry(i, count, diameter, props.width_pct, props.offset_pct, props.glow);
        const double r = g.diameter / 2;
        const double half = g.thickness / 2;
        // The track covers the full range and is appended before the active stroke, so the active
        // part is drawn on top of it.
        append_arc_mesh(f.arc_vertices, f.arc_indices, center, r, v.angle_start, range,
                        solid_stroke_rows(half, fringe, qcolor(props.track_color)));
        // A lap whose angle has not been stored yet falls back to the start angle and gets an
        // active stroke of zero span.
        const double angle = m_arc_angles.value(m_laps[i], v.angle_start);
        // Keeps the stroke on its track when a value leaves the scale: with a start of 30 and a
        // range of 200, an angle of 250 gives 200 instead of 220, and an angle of 10 gives 0.
        const double span = qBound(0.0, angle - v.angle_start, double(range));
        const QColor active = sweep_active_color(i);
        QList<StrokeRow> rows;
        if (props.glow) {
            // The shared glow texture across the widened stroke.
            const QImage &texture = glow_texture();
            QList<int> alphas;
            for (int t = 0; t < texture.width(); ++t)
                alphas << qAlpha(texture.pixel(t, 0));
            // The glow reaches beyond the stroke, so the half width is enlarged by the glow fringe
            // and the alpha profile is spread across the whole of it.
            rows = glow_stroke_rows(half + glow_fringe(diameter), active, alphas);
        } else {
            rows = solid_stroke_rows(half, fringe, active);
        }
        append_arc_mesh(f.arc_vertices, f.arc_indices, center, r, v.angle_start, span, rows);
    }
}

} // namespace brimla
