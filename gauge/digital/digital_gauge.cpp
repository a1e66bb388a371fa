/*
 * Shows channel values as text tiles in a grid, with one element for each lap. The gauge receives
 * results, maps each SourceRef to an element and gathers the common look in element_style, which
 * the elements pull when refresh_elements_style runs. An element turns its style and column into
 * texts, marks the touched layers dirty and asks for a polish. prepare_frame then repaints the
 * dirty layers as images, labels first, since the value and the outline gaps depend on them.
 * updatePaintNode only hands the finished images to the scene graph.
 */
#include "gauge/digital/digital_gauge.h"

#include "core/crash/crash_reporter.h"
#include "core/timing/clock.h"
#include "core/util/logger.h"
#include "gauge/base/gauge_images.h"
#include "gauge/base/gauge_nodes.h"
#include "gauge/base/setting_readers.h"
#include "gauge/base/visual_settings_check.h"
#include "uix/geometry/geometry.h"
#include "uix/popup/dialog_geometry.h"
#include "uix/theme/fonts.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QQuickWindow>
#include <QSGImageNode>

#include <cmath>
#include <stdexcept>

namespace brimla {

using namespace digital;

namespace {

const QString NO_DATA = QStringLiteral("No data");
const QString ALERT_ONLY = QStringLiteral("alert_color");

QColor qcolor(const Rgba &c) { return to_qcolor(c); }

// An item without a window counts as ratio 1. prepare_frame compares the ratio on every polish, so
// layers made before the item had its window are redone if the real one differs.
double dpr_of(const QQuickItem *item)
{
    return item->window() ? item->window()->effectiveDevicePixelRatio() : 1.0;
}

QImage new_layer(QSizeF size, double dpr)
{
    // The image is sized in device pixels but painted in item units: 100.4 x 50 at ratio 2 gives
    // 201 x 100 pixels. An empty size gives a null image, which callers take as nothing to draw.
    const QSize pixels = (size * dpr).toSize();
    if (pixels.isEmpty())
        return {};
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    return image;
}

// A label's runs drawn as glyph outlines on one baseline, tight around the glyphs (no room for
// ascent or descent), shrunk about its centre to at most the target's width and height.
struct RenderedText
{
    QImage image;
    QSizeF size;
};

// Works in two passes: the first lays all the runs on one baseline and unites their outlines into
// a box, the second paints them scaled. The scale depends on the whole box, so nothing can be
// painted earlier.
RenderedText render_runs(const QList<TextRun> &runs, QSizeF target, double dpr)
{
    struct Piece
    {
        QPainterPath path;
        QColor color;
    };
    QList<Piece> pieces;
    QRectF box;
    double x = 0;
    for (const TextRun &run : runs) {
        if (run.text.isEmpty() || run.pixel_size < 1)
            continue;
        const QFont font = FontRegistry::text_font(QStringLiteral("regular"), run.pixel_size);
        Piece piece;
        piece.path.addText(x, 0, font, run.text);
        piece.color = qcolor(run.color);
        // The pen moves by the font's advance and not by the outline's width, so spaces at the end
        // of one run still separate it from the next.
        x += QFontMetricsF(font).horizontalAdvance(run.text);
        box = box.united(piece.path.boundingRect());
        pieces << piece;
    }
    // Text made only of spaces has pieces but no outline, so the box is empty and the result is a
    // null image of size zero.
    if (pieces.isEmpty() || box.isEmpty())
        return {};
    // The smaller of the two scales satisfies both limits. A target of zero or below is raised to
    // 1 so that the scale never works with a room of no size.
    const double scale = qMin(uix::geometry::shrink_scale(box.width(), qMax(1.0, target.width())),
                              uix::geometry::shrink_scale(box.height(), qMax(1.0, target.height())));
    RenderedText out;
    out.size = box.size() * scale;
    // Rounding up leaves pixels for the last partly covered column and row, while out.size keeps
    // the exact measure used for placing the text.
    out.image = new_layer(QSizeF(std::ceil(out.size.width()), std::ceil(out.size.height())), dpr);
    if (out.image.isNull())
        return {};
    QPainter p(&out.image);
    p.setRenderHint(QPainter::Antialiasing);
    // The translation comes after the scale and is therefore in unscaled glyph units; it brings
    // the box's top left corner to the image's origin.
    p.scale(scale, scale);
    p.translate(-box.topLeft());
    for (const Piece &piece : pieces)
        p.fillPath(piece.path, piece.color);
    return out;
}

// The scene-graph nodes of an element, one image node per layer in drawing order; each
// remembers the image it shows (by cache key) so an unchanged image is not uploaded again.
struct ElementNode : QSGNode
{
    gauge_nodes::ImageLayer background, value, top, bottom, outline;
};

using gauge_nodes::show_image;

} // namespace

// --- the element ---

DigitalGaugeElement::DigitalGaugeElement(QQuickItem *parent) : DigitalGaugeElement(Init(), parent) {}

DigitalGaugeElement::DigitalGaugeElement(const Init &init, QQuickItem *parent)
    : QQuickItem(parent),
      m_outline_trigger(std::make_unique<ClockTrigger>(OUTLINE_UPDATE_DELAY, false, nullptr, Clock::default_clock()))
{
    setFlag(ItemHasContents);
    m_column = init.channel_values;
    m_lap_color = init.lap_color;
    m_lap_name = init.lap_name;
    m_style.channel_name = init.channel_name;
    m_style.channel_unit = init.channel_unit;
    m_style.value_formatter = init.value_formatter;
    m_style.background_color = init.background_color;
    m_style.channel_alert_element = init.channel_alert_element;
    // Style and size changes go through this trigger, so the outline is marked once after the
    // delay rather than on each change of a series. The handler must ask for a redraw itself, as
    // no other change may follow.
    connect(m_outline_trigger.get(), &ClockTrigger::triggered, this, [this] {
        m_outline_dirty = true;
        redraw();
    });
    // Runs last because it reads the column, colours and formatter copied above.
    refresh_texts();
}

DigitalGaugeElement::~DigitalGaugeElement() = default;

// The element pulls its style from the grid, so one outside a grid keeps the style it has. Only a
// list holding exactly the alert key takes the short path; an empty or any other list copies the
// whole style.
void DigitalGaugeElement::trigger_refresh_style(const QStringList &specific)
{
    if (!m_grid)
        return;
    const bool alert_only = specific == QStringList{ALERT_ONLY};
    const bool single = m_grid->elements_count() == 1;
    apply_style(m_grid->element_style(), alert_only, single);
}

// Takes over the new style and works out which layers it spoils by comparing it with a copy of the
// old one. On the alert path only the alert colour is copied, so other changes waiting in the
// gauge are not picked up until a full refresh.
void DigitalGaugeElement::apply_style(const DigitalElementStyle &style, bool alert_only, bool single)
{
    const DigitalElementStyle before = m_style;
    if (alert_only) {
        m_style.alert_color = style.alert_color;
    } else {
        m_style = style;
    }
    const bool single_changed = m_is_single != single;
    m_is_single = single;
    const DigitalElementStyle &s = m_style;
    const bool alert_changed = before.alert_color != s.alert_color;
    const bool element_changed = before.channel_alert_element != s.channel_alert_element;
    // The alert path can be taken at every sample, so it ends here when neither the colour nor the
    // number of tiles has changed anything.
    if (alert_only && !alert_changed && !single_changed)
        return;
    if (!alert_only) {
        // The texture is compared by cache key, which is cheap and changes whenever the gauge
        // builds a new image. Pixels are not compared.
        if (before.corner_radius_pct != s.corner_radius_pct || before.outline_thickness_pct != s.outline_thickness_pct ||
            before.background_color != s.background_color ||
            before.background_texture.cacheKey() != s.background_texture.cacheKey())
            m_background_dirty = true;
        if (before.corner_radius_pct != s.corner_radius_pct || before.outline_thickness_pct != s.outline_thickness_pct ||
            before.outline_color != s.outline_color || before.show_outline != s.show_outline)
            schedule_outline();
        // Font sizes, colours and positions of the texts are not compared one by one, so a full
        // style always redraws labels and value.
        m_labels_dirty = true;
        m_value_dirty = true;
    }
    // A change of the alerted element matters as much as one of the colour: moving the alert from
    // the background to the outline must restore the first and paint the second.
    if (alert_changed || element_changed) {
        m_background_dirty = true;
        m_value_dirty = true;
        // An alert shows before the next frame; other outline changes are coalesced.
        m_outline_dirty = true;
    }
    if (single_changed)
        m_value_dirty = true;
    emit style_changed();
    refresh_texts();
    redraw();
}

// Brings the element back to a tile without a lap, which the gauge does with its last element
// instead of deleting it. With the column gone, refresh_texts shows "No data" whatever the current
// value is.
void DigitalGaugeElement::reset_data()
{
    m_column.reset();
    m_lap_color = Rgba{1, 1, 1, 1};
    m_lap_name.clear();
    m_style.channel_name.clear();
    m_style.channel_unit.clear();
    m_style.value_formatter = nullptr;
    emit lap_changed();
    m_labels_dirty = true;
    refresh_texts();
    redraw();
}

void DigitalGaugeElement::update_data_index(int index)
{
    // The negative test comes before the cast to an unsigned type. An index outside the column
    // throws to the caller instead of being held within range.
    if (!m_column || index < 0 || std::size_t(index) >= m_column->values.size())
        throw GaugeIndexError("DigitalGaugeElement: index out of range");
    const ChannelValue &sample = m_column->values[std::size_t(index)];
    // An empty sample is a gap in the recording: the tile keeps showing the last value it had.
    if (sample.is_empty())
        return;
    set_current_channel_value(sample.value);
}

void DigitalGaugeElement::set_channel_values(const ChannelColumn &column)
{
    m_column = column;
    refresh_texts();
    redraw();
}

void DigitalGaugeElement::set_current_channel_value(double value)
{
    if (m_current_value == value)
        return;
    m_current_value = value;
    emit current_channel_value_changed();
    refresh_texts();
}

// The lap's name is not drawn in the tile, so a change is only announced. The lap's colour below
// can be the value's colour and needs refresh_texts.
void DigitalGaugeElement::set_lap_name(const QString &name)
{
    if (m_lap_name == name)
        return;
    m_lap_name = name;
    emit lap_changed();
}

void DigitalGaugeElement::set_lap_color(const QList<double> &color)
{
    if (m_lap_color == color)
        return;
    m_lap_color = color;
    emit lap_changed();
    refresh_texts();
}

void DigitalGaugeElement::set_channel(const QString &name, const QString &unit)
{
    if (m_style.channel_name == name && m_style.channel_unit == unit)
        return;
    m_style.channel_name = name;
    m_style.channel_unit = unit;
    m_labels_dirty = true;
    refresh_texts();
    redraw();
}

// Two formatters cannot be compared, so the texts are worked out again each time. refresh_texts
// redraws only if the formatted text really differs.
void DigitalGaugeElement::set_value_formatter(ValueFormatter formatter)
{
    m_style.value_formatter = std::move(formatter);
    refresh_texts();
}

// The alert colour replaces the style's own only when the alert is aimed at the background. With a
// background texture the result serves as its tint in prepare_frame.
Rgba DigitalGaugeElement::background_fill() const
{
    if (m_style.channel_alert_element == QLatin1String("background") && m_style.alert_color)
        return *m_style.alert_color;
    return m_style.background_color;
}

Rgba DigitalGaugeElement::outline_fill() const
{
    if (m_style.channel_alert_element == QLatin1String("outline") && m_style.alert_color)
        return *m_style.alert_color;
    return m_style.outline_color;
}

double DigitalGaugeElement::corner_radius() const { return digital::corner_radius(size(), m_style.corner_radius_pct); }

double DigitalGaugeElement::outline_size() const { return digital::outline_size(size(), m_style.outline_thickness_pct); }

// Derives the value text, its colour and the label runs from the style, column and height, and
// compares them with those last derived. Dirty flags, signal and redraw follow only from a
// difference, so setters can call this freely.
void DigitalGaugeElement::refresh_texts()
{
    const DigitalElementStyle &s = m_style;
    QString text = NO_DATA;
    // A value needs both a formatter and a column with samples. A live column that has not
    // received any yet therefore reads "No data".
    if (s.value_formatter && m_column && !m_column->values.empty()) {
        text = s.value_formatter(m_current_value);
        // Rules match the formatted text and not the number: a formatter that writes "3.0" is
        // matched by the key "3.0" but not by "3".
        const auto rule = s.comparison_rules.constFind(text);
        if (rule != s.comparison_rules.constEnd())
            text = *rule;
    }
    // The first case that holds wins: an alert on the value, then legacy contrast against the
    // background, then the style's colour for a lone tile. With several tiles the lap's colour
    // tells them apart.
    Rgba color;
    if (s.channel_alert_element == QLatin1String("channel_value") && s.alert_color)
        color = *s.alert_color;
    else if (s.legacy_mode)
        color = contrast_text_color(s.background_color);
    else if (m_is_single)
        color = s.channel_labels_colors.value(0);
    else
        color = m_lap_color;

    const double h = height();
    LabelInputs in;
    in.channel_name = s.channel_name;
    in.channel_unit = s.channel_unit;
    in.show_channel_name = s.show_channel_name;
    in.show_channel_unit = s.show_channel_unit;
    in.channel_name_position = s.channel_name_position;
    in.channel_unit_position = s.channel_unit_position;
    // In the label lists entry 0 belongs to the value, 1 to the channel name and 2 to the unit.
    // QList::value gives a default for a missing entry, so a short list does not read out of
    // bounds.
    in.name_color = s.channel_labels_colors.value(1);
    in.unit_color = s.channel_labels_colors.value(2);
    in.name_font_size = font_size(h, s.channel_labels_font_size_pct.value(1));
    in.unit_font_size = font_size(h, s.channel_labels_font_size_pct.value(2));
    const QList<TextRun> top = label_runs(QStringLiteral("top"), in);
    const QList<TextRun> bottom = label_runs(QStringLiteral("bottom"), in);

    bool changed = false;
    if (text != m_value_text || color != m_value_color) {
        m_value_text = text;
        m_value_color = color;
        m_value_dirty = true;
        changed = true;
    }
    if (top != m_top_runs || bottom != m_bottom_runs) {
        m_top_runs = top;
        m_bottom_runs = bottom;
        m_labels_dirty = true;
        changed = true;
    }
    if (changed) {
        emit texts_changed();
        redraw();
    }
}

void DigitalGaugeElement::schedule_outline()
{
    m_outline_trigger->arm();
}

// Both calls are needed: polish gets updatePolish to rebuild the dirty layers, update gets
// updatePaintNode to show them.
void DigitalGaugeElement::redraw()
{
    polish();
    update();
}

void DigitalGaugeElement::geometryChange(const QRectF &new_geometry, const QRectF &old_geometry)
{
    QQuickItem::geometryChange(new_geometry, old_geometry);
    // A tile that only moves in the grid keeps its layers, since they are painted relative to its
    // own corner.
    if (new_geometry.size() == old_geometry.size())
        return;
    m_background_dirty = true;
    m_value_dirty = true;
    m_labels_dirty = true;
    refresh_texts(); // the font sizes follow the height
    schedule_outline();
    redraw();
}

void DigitalGaugeElement::updatePolish()
{
    prepare_frame();
    update();
}

// Rebuilds only the dirty layers, in a fixed order. Labels come first because they mark the value
// dirty and set the text widths that the outline's gaps are cut from; moving a block would make it
// use measures from the frame before.
void DigitalGaugeElement::prepare_frame()
{
    const DigitalElementStyle &s = m_style;
    const QSizeF sz = size();
    const double dpr = dpr_of(this);
    // Layers are tied to the size and pixel ratio they were painted at. Moving the window from a
    // screen with ratio 1 to one with ratio 2 redoes them all, though no setter was called.
    if (sz != m_frame_size || dpr != m_frame_dpr) {
        m_frame_size = sz;
        m_frame_dpr = dpr;
        m_background_dirty = m_value_dirty = m_labels_dirty = m_outline_dirty = true;
    }
    const double h = sz.height();
    const double r = corner_radius();
    const double t = outline_size();
    // The texts stay inside the tile: the labels a little in from their edges and clear of the
    // rounded corners, the value between them.
    const double radius = background_radius(sz, r, t);
    const double margin = label_edge_margin(h, t);

    if (m_background_dirty) {
        m_background = new_layer(sz, dpr);
        if (!m_background.isNull()) {
            QPainter p(&m_background);
            p.setRenderHint(QPainter::Antialiasing);
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            QPainterPath shape;
            shape.addRoundedRect(QRectF(QPointF(0, 0), sz), radius, radius);
            const QColor fill = qcolor(background_fill());
            // A texture is stretched over the whole tile, tinted with the fill and clipped to the
            // rounded shape. Without one the shape is filled plainly.
            if (!s.background_texture.isNull()) {
                p.setClipPath(shape);
                p.drawImage(QRectF(QPointF(0, 0), sz), gauge_images::tinted(s.background_texture, fill));
            } else {
                p.fillPath(shape, fill);
            }
        }
        m_background_dirty = false;
    }

    if (m_labels_dirty) {
        // Each label may take a third of the height at most: in a tile 90 high that is 30 each,
        // which leaves the middle for the value.
        const QSizeF room(text_room_width(sz, radius, t, margin), h / 3);
        const RenderedText top = render_runs(m_top_runs, room, dpr);
        m_top.image = top.image;
        m_top.text_width = top.size.width();
        m_top.rect = QRectF(QPointF((sz.width() - top.size.width()) / 2, margin), top.size);
        const RenderedText bottom = render_runs(m_bottom_runs, room, dpr);
        m_bottom.image = bottom.image;
        m_bottom.text_width = bottom.size.width();
        // Mirrors the top label: the bottom edge of the text stands one margin above the tile's
        // lower edge.
        m_bottom.rect =
            QRectF(QPointF((sz.width() - bottom.size.width()) / 2, h - margin - bottom.size.height()), bottom.size);
        m_labels_dirty = false;
        m_value_dirty = true; // the value stands between the labels
        schedule_outline(); // the gaps follow the labels
    }

    if (m_value_dirty) {
        // Both extents are measured inward from their own edge. In a tile 90 high with a margin of
        // 4 and labels 20 high, the top gives 24 and the bottom 90 - 66 = 24. A label without an
        // image takes no room.
        const double top_extent = m_top.image.isNull() ? 0 : m_top.rect.bottom();
        const double bottom_extent = m_bottom.image.isNull() ? 0 : h - m_bottom.rect.top();
        const double room_height = value_room_height(h, top_extent, bottom_extent);
        const QList<TextRun> runs{
            TextRun{m_value_text, m_value_color, font_size(h, s.channel_labels_font_size_pct.value(0))}};
        // The first rendering finds the value's height, which must be known before the width left
        // between the rounded corners can be. The text is rendered a second time only if it turns
        // out too wide for that room.
        RenderedText rendered = render_runs(runs, QSizeF(sz.width() - 5 * t, room_height), dpr);
        // Nearer the edges the corners take room: a value drawn there is drawn smaller.
        const double room_width = text_room_width(sz, radius, t, (h - rendered.size.height()) / 2);
        if (rendered.size.width() > room_width)
            rendered = render_runs(runs, QSizeF(room_width, room_height), dpr);
        m_value.image = rendered.image;
        m_value.text_width = rendered.size.width();
        // The value is centred on the tile itself, so it does not shift when only one of the
        // labels is shown.
        m_value.rect = QRectF(QPointF((sz.width() - rendered.size.width()) / 2, (h - rendered.size.height()) / 2),
                              rendered.size);
        m_value_dirty = false;
    }

    if (m_outline_dirty) {
        // Gaps are worked out even when the outline is hidden, and from the label widths stored
        // above, so the label block must have run for the present texts.
        m_gaps.clear();
        if (!m_top_runs.isEmpty())
            m_gaps << top_gap_upward(sz, sz.width() / 2, m_top.text_width);
        if (!m_bottom_runs.isEmpty())
            m_gaps << bottom_gap_upward(sz, sz.width() / 2, m_bottom.text_width);
        // With the outline switched off the layer stays a null image, which replaces the line
        // drawn before.
        m_outline = QImage();
        if (s.show_outline) {
            m_outline = new_layer(sz, dpr);
            if (!m_outline.isNull()) {
                QPainter p(&m_outline);
                p.setRenderHint(QPainter::Antialiasing);
                // The line is drawn only outside the gaps.
                QPainterPath clip;
                // The clip starts well beyond the tile, from -100 to 200 for one 100 wide, so that
                // it cuts nothing but the gaps.
                clip.addRect(QRectF(QPointF(-sz.width(), -sz.height()), sz * 3));
                for (const QRectF &gap : m_gaps) {
                    QPainterPath cut;
                    // The gaps are kept in the coordinates of the gap functions and turned into
                    // item coordinates only here, which takes the tile's height.
                    cut.addRect(geometry::to_item_rect(gap, h));
                    clip = clip.subtracted(cut);
                }
                p.setClipPath(clip);
                const OutlinePath path = outline_path(sz, r, t);
                QPainterPath line;
                line.addRoundedRect(path.rect, path.radius, path.radius);
                p.strokePath(line, QPen(qcolor(outline_fill()), path.thickness));
            }
        }
        m_outline_dirty = false;
    }
}

QSGNode *DigitalGaugeElement::updatePaintNode(QSGNode *old_node, UpdatePaintNodeData *)
{
    // Runs on the render thread while the GUI thread waits: it only reads the prepared layers.
    auto *root = static_cast<ElementNode *>(old_node);
    if (!root)
        root = new ElementNode;
    QQuickWindow *w = window();
    // The rectangle comes from m_frame_size and not from size(), so it belongs to the layers as
    // they were painted.
    const QRectF whole(QPointF(0, 0), m_frame_size);
    show_image(w, root, root->background, m_background, whole);
    show_image(w, root, root->value, m_value.image, m_value.rect);
    show_image(w, root, root->top, m_top.image, m_top.rect);
    show_image(w, root, root->bottom, m_bottom.image, m_bottom.rect);
    show_image(w, root, root->outline, m_outline, whole);
    return root;
}

// --- the gauge ---

DigitalGauge::DigitalGauge(QQuickItem *parent)
    : BaseGauge(parent), m_texture_trigger(std::make_unique<ClockTrigger>(0, false, nullptr, clock()))
{
    setImplicitSize(MIN_GAUGE_SIZE, MIN_GAUGE_SIZE);
    // Scaling the background is put off to this trigger, so a run of resizes or settings does not
    // scale the image each time.
    connect(m_texture_trigger.get(), &ClockTrigger::triggered, this, [this] { rebuild_texture(); });
    connect(this, &BaseGauge::value_formatter_changed, this, [this] { refresh_elements_style(); });
    // A new gauge holds one element, which reads "No data".
    add_grid_element(new DigitalGaugeElement);
}

DigitalGauge::~DigitalGauge() = default;

const QStringList &DigitalGauge::gauge_visual_properties()
{
    static const QStringList names{
        "corner_radius_pct",  "outline_thickness_pct", "background_color",       "outline_color",
        "channel_alert_element", "channel_name_position", "channel_unit_position", "channel_labels_colors",
        "background_texture", "show_channel_name",     "show_channel_unit",      "show_outline",
        "channel_labels_font_size_pct", "legacy_mode", "channel_name",           "channel_unit",
        "comparison_rules",   "alert_color",           "value_formatter"};
    return names;
}

// Collects the look from the visual settings and from the gauge's own channel, alert and
// formatter. Elements hold copies, so a change to any of these fields reaches them only after
// refresh_elements_style.
DigitalElementStyle DigitalGauge::element_style() const
{
    const DigitalVisualSettings &v = m_visual;
    DigitalElementStyle s;
    s.corner_radius_pct = v.corner_radius_pct;
    s.outline_thickness_pct = v.outline_thickness_pct;
    // In legacy mode the background is the colour kept from the channel's overrides and not the
    // one in the visual settings.
    s.background_color = m_legacy_mode ? m_legacy_background_color : v.background_color;
    s.outline_color = v.outline_color;
    s.channel_alert_element = v.channel_alert_element;
    s.channel_name_position = v.channel_name_position;
    s.channel_unit_position = v.channel_unit_position;
    s.channel_labels_colors = v.channel_labels_colors;
    s.background_texture = m_background_texture;
    s.show_channel_name = v.show_channel_name;
    s.show_channel_unit = v.show_channel_unit;
    s.show_outline = v.show_outline;
    s.channel_labels_font_size_pct = v.channel_labels_font_size_pct;
    s.legacy_mode = m_legacy_mode;
    s.channel_name = m_channel_name;
    s.channel_unit = m_channel_unit;
    s.comparison_rules = m_comparison_rules;
    s.alert_color = m_alert_color;
    s.value_formatter = value_formatter();
    return s;
}

// --- the host contract ---

void DigitalGauge::add_results(const QStringList &, const ChannelResults &results)
{
    // Each column is handled on its own: one that is null, has no samples or finds no room in the
    // grid is passed over and the rest still come in. The channel and formatter are set on the
    // gauge, so the last column taken decides them for all elements.
    for (const QString &channel : results.keys()) {
        const ChannelDataPtr column = results.value(channel);
        if (!column)
            continue;
        const SourceRef source = column->source.value_or(SourceRef());
        // A live source passes without samples, because its values are still to come and its tile
        // must already exist.
        if (column->values.empty() && !source.is_live())
            continue; // a recorded lap without samples is not shown
        set_channel(channel, column->units);
        const GaugeOverrides overrides = select_overrides(*column, QStringLiteral("Channel"));
        set_value_formatter(get_value_formatter(channel, overrides.precision));
        const Rgba color = lap_color(source);
        const QString name = source.lap().toString() + QStringLiteral(" : ") + column->name;
        set_legacy_background_color(overrides.base_color.value_or(Rgba{1, 1, 1, 1}));

        // Every lap key maps to the one element that shows it: a lap that has an element keeps
        // it, the first lap takes the gauge's initial element, any other lap (the live stream
        // too) gets an element of its own.
        DigitalGaugeElement *element = m_by_lap.value(source);
        // Holds for a new gauge and again after remove_channel has reset the last element, so
        // neither case leaves an idle tile beside the new one.
        if (!element && m_by_lap.isEmpty() && m_elements.size() == 1)
            element = m_elements.first();
        if (element) {
            element->set_channel_values(column);
            element->set_lap_color(color);
            element->set_lap_name(name);
            element->set_channel(m_channel_name, m_channel_unit);
            element->set_value_formatter(value_formatter());
        } else {
            DigitalGaugeElement::Init init;
            init.channel_values = column;
            init.lap_color = color;
            init.lap_name = name;
            init.channel_name = m_channel_name;
            init.channel_unit = m_channel_unit;
            init.value_formatter = value_formatter();
            auto *made = new DigitalGaugeElement(init);
            QString failure;
            // A full grid refuses the element before giving it a parent, so it still belongs to
            // this method and must be deleted here.
            if (!add_grid_element(made, &failure)) {
                delete made;
                const QString message =
                    QStringLiteral("DigitalGauge: DigitalGaugeElement issue, dict: %1, widgets: %2, live: %3, error: %4")
                        .arg(describe_elements(), QStringLiteral("%1 elements").arg(m_elements.size()),
                             livestream_mode() ? QStringLiteral("True") : QStringLiteral("False"), failure);
                log_critical("{}", message);
                // The failure is reported but not thrown, which lets the remaining columns be
                // added.
                sentry_handle(std::make_exception_ptr(std::runtime_error(message.toStdString())));
                continue; // the lap stays without an element
            }
            element = made;
        }
        // m_laps keeps the order in which laps arrived, which the hash cannot. The test must
        // precede the insert below, or a new lap would never be listed.
        if (!m_by_lap.contains(source))
            m_laps.append(source);
        m_by_lap.insert(source, element);
        // Also refreshes the older elements: going from one tile to two changes the value's colour
        // from the style's to the lap's.
        refresh_elements_style();
    }
}

void DigitalGauge::update_data_index(const SourceRef &source_ref, int index)
{
    // The alert colour is looked up by channel, so it is set for all the tiles even if this source
    // has none. Without a dashboard the present colour stays.
    if (DashboardState *state = dashboard_state()) {
        const ColorAlertActionPtr action = state->get_gauge_color(m_channel_name);
        set_alert_color(action ? std::optional<Rgba>(action->color_rgba()) : std::nullopt);
    }
    // A lap without an element is ignored, but an index outside its column throws from the element
    // through this call.
    if (DigitalGaugeElement *element = m_by_lap.value(source_ref))
        element->update_data_index(index);
}

void DigitalGauge::remove_channel(const QString &, const SourceRef &source_ref)
{
    DigitalGaugeElement *element = m_by_lap.value(source_ref);
    if (!element)
        return;
    m_by_lap.remove(source_ref);
    m_laps.removeOne(source_ref);
    // The last element is emptied and kept, so this path does not leave the gauge without a tile.
    // Any other is taken off the grid before being deleted, so that m_elements holds no dangling
    // pointer.
    if (m_elements.size() > 1) {
        remove_grid_element(element);
        delete element;
    } else {
        element->reset_data();
    }
    refresh_elements_style();
}

// --- the grid ---

QList<DigitalGaugeElement *> DigitalGauge::grid_children() const
{
    // Children are given newest first, the reverse of the order in which they were added.
    QList<DigitalGaugeElement *> children(m_elements.crbegin(), m_elements.crend());
    return children;
}

int DigitalGauge::grid_capacity() const
{
    // A layout of [2, 3] holds 6 elements. A missing or zero entry counts as 1, so there is room
    // for at least one.
    return qMax(1, m_visual.gauge_grouping_layout.value(0)) * qMax(1, m_visual.gauge_grouping_layout.value(1));
}

// On false the element is untouched and stays with the caller. The failure text is written only
// for a full grid, not for a null or repeated element.
bool DigitalGauge::add_grid_element(DigitalGaugeElement *element, QString *failure)
{
    if (!element || m_elements.contains(element))
        return false;
    if (m_elements.size() >= grid_capacity()) {
        if (failure)
            *failure = QStringLiteral("Too many children in GridLayout. Increase rows/cols!");
        return false;
    }
    // The parent item gets the element drawn inside the gauge; the QObject parent gets it
    // destroyed with the gauge.
    element->setParentItem(this);
    element->setParent(this);
    element->set_grid(this);
    m_elements.append(element);
    layout_grid();
    emit elements_changed();
    return true;
}

// Takes the element off the grid without deleting it, which is left to the caller.
void DigitalGauge::remove_grid_element(DigitalGaugeElement *element)
{
    if (!m_elements.removeOne(element))
        return;
    element->set_grid(nullptr);
    element->setParentItem(nullptr);
    for (auto it = m_by_lap.begin(); it != m_by_lap.end();) {
        if (it.value() == element) {
            // The key is read before erase, which invalidates the iterator and returns the next
            // one. Clearing both containers together keeps every lap in m_laps backed by an entry
            // in m_by_lap.
            m_laps.removeOne(it.key());
            it = m_by_lap.erase(it);
        } else {
            ++it;
        }
    }
    layout_grid();
    emit elements_changed();
}

void DigitalGauge::clear_grid()
{
    // The loop runs over a copy because remove_grid_element shortens m_elements. Unlike
    // remove_channel, this leaves the gauge with no element at all.
    const QList<DigitalGaugeElement *> elements = m_elements;
    for (DigitalGaugeElement *element : elements) {
        remove_grid_element(element);
        element->deleteLater();
    }
    m_by_lap.clear();
    m_laps.clear();
}

bool DigitalGauge::add_lap_element(const SourceRef &source_ref, DigitalGaugeElement *element)
{
    // The lap is recorded only after the grid has accepted the element, so a refusal changes
    // nothing.
    if (!add_grid_element(element))
        return false;
    if (!m_by_lap.contains(source_ref))
        m_laps.append(source_ref);
    m_by_lap.insert(source_ref, element);
    return true;
}

void DigitalGauge::refresh_elements_style(const QStringList &specific)
{
    for (DigitalGaugeElement *element : m_elements)
        element->trigger_refresh_style(specific);
}

void DigitalGauge::layout_grid()
{
    const QSizeF size = drawing_size(QSizeF(width(), height()));
    const int n = int(m_elements.size());
    // A single tile gets no spacing. Setting each element's size below also makes it rework its
    // fonts and layers.
    const QList<QRectF> cells = grid_cells(n, m_visual.gauge_grouping_layout.value(0),
                                           m_visual.gauge_grouping_layout.value(1), size,
                                           n > 1 ? geometry::dp(GRID_SPACING) : 0.0);
    for (int i = 0; i < n; ++i) {
        m_elements[i]->setPosition(cells[i].topLeft());
        m_elements[i]->setSize(cells[i].size());
    }
}

QString DigitalGauge::describe_elements() const
{
    QStringList entries;
    // The lookup is dereferenced without a test and relies on each listed lap having its element
    // in m_by_lap.
    for (const SourceRef &lap : m_laps)
        entries << QStringLiteral("%1: %2").arg(lap.to_string(), m_by_lap.value(lap)->lap_name());
    return QLatin1Char('{') + entries.join(QStringLiteral(", ")) + QLatin1Char('}');
}

void DigitalGauge::geometryChange(const QRectF &new_geometry, const QRectF &old_geometry)
{
    BaseGauge::geometryChange(new_geometry, old_geometry);
    if (new_geometry.size() == old_geometry.size())
        return;
    layout_grid();
    // While no texture exists the interval is 0, so a first image is not held back. Otherwise the
    // present texture is stretched over the tiles until the delay has passed.
    if (!m_background_source.isNull()) {
        // The image is scaled again 0.5 s after the last change of size.
        m_texture_trigger->set_interval(m_background_texture.isNull() ? 0 : TEXTURE_RESIZE_DELAY);
        m_texture_trigger->start();
    }
}

// --- visual settings ---

void DigitalGauge::on_gauge_config()
{
    const ConfigMap visual = stored_visual_settings();
    // A configuration without stored visual settings is shown in legacy mode, which loads its own
    // set of them.
    if (visual.isEmpty())
        set_legacy_mode(true);
    else
        load_visual_settings(QVariant::fromValue(visual));

    // A missing or empty map leaves the present rules alone, while a map that lacks the rule list
    // replaces them with none.
    const auto text_values = as_config_map(gauge_config().value(QStringLiteral("Text Values")));
    if (!text_values || text_values->isEmpty())
        return;
    QHash<QString, QString> rules;
    if (const auto list = as_config_list(text_values->value(QStringLiteral("comparison_rules")))) {
        for (const QVariant &item : list->items()) {
            const auto rule = as_config_map(item);
            const QVariant key = rule ? rule->value(QStringLiteral("key")) : QVariant();
            const QVariant text = rule ? rule->value(QStringLiteral("value")) : QVariant();
            // Both parts must be texts. A numeric key is refused rather than converted, and the
            // other rules of the list are still read.
            if (key.typeId() != QMetaType::QString || text.typeId() != QMetaType::QString) {
                log_warning("DigitalGauge: Ignoring a text-value rule without a key and a text");
                continue;
            }
            rules.insert(key.toString(), text.toString()); // a later rule wins
        }
    }
    set_comparison_rules(rules);
    refresh_elements_style();
}

void DigitalGauge::load_visual_settings(const QVariant &visual_settings)
{
    // With the default arguments only the keys present are read, so the others keep their values,
    // and encoded images lose their outer base64 layer.
    const auto read = visual_settings_check::read_visual_settings(visual_settings_schema(), visual_settings,
                                                                  "DigitalGauge");
    bool changed = false;
    for (const auto &[key, value] : read.values) {
        if (setting_readers::apply_logged(apply_visual_setting, m_visual, key, value, "DigitalGauge",
                                          "visual setting") == setting_readers::Applied::Changed) {
            // Work tied to a single key is done at once, but the signal and the refresh of the
            // elements wait until all keys are in, so a whole look costs one of each.
            visual_changed(key);
            changed = true;
        }
    }
    if (changed) {
        emit visual_settings_changed();
        refresh_elements_style();
    }
}

ConfigMap DigitalGauge::legacy_mode_visual_settings() const { return legacy_visual_settings(m_legacy_background_color); }

QVariant DigitalGauge::display_property(const QString &key) const { return visual_setting(m_visual, key); }

bool DigitalGauge::set_display_property(const QString &key, const QVariant &value)
{
    const auto applied =
        setting_readers::apply_logged(apply_visual_setting, m_visual, key, value, "DigitalGauge", "display property");
    if (applied == setting_readers::Applied::Changed) {
        visual_changed(key);
        emit visual_settings_changed();
        refresh_elements_style();
    }
    // Setting a value the key already holds returns true without a signal; only a refused value
    // returns false.
    return applied != setting_readers::Applied::Refused;
}

// Handles the two keys whose effect goes beyond the style: one rearranges the tiles, the other
// decodes an image. The remaining keys reach the elements through the refresh that callers do
// next.
void DigitalGauge::visual_changed(const QString &key)
{
    if (key == QLatin1String("gauge_grouping_layout"))
        layout_grid();
    if (key == QLatin1String("background_encoded_image"))
        decode_background();
}

QVariantMap DigitalGauge::visual_settings() const
{
    return setting_readers::settings_map(visual_setting_keys(), visual_setting, m_visual);
}

void DigitalGauge::decode_background()
{
    QString error;
    const QString &encoded = m_visual.background_encoded_image;
    // An empty text means no image and is not logged. A text that fails to decode ends with the
    // same null source, but with a warning.
    m_background_source = encoded.isEmpty() ? QImage() : gauge_images::decode_image(encoded, &error).value_or(QImage());
    if (!encoded.isEmpty() && m_background_source.isNull())
        log_warning("DigitalGauge: No background texture: {}",
                    error.isEmpty() ? QStringLiteral("the image cannot be decoded") : error);
    // Rebuilt on the next frame.
    m_texture_trigger->set_interval(0);
    // Started for an empty source too, so that rebuild_texture takes the old texture away.
    m_texture_trigger->start();
}

void DigitalGauge::rebuild_texture()
{
    // The bounds are in device pixels and cover the whole gauge, not one tile, as all the elements
    // share the one texture.
    const double dpr = dpr_of(this);
    const QSizeF bounds = drawing_size(QSizeF(width(), height())) * dpr;
    QImage texture;
    if (!m_background_source.isNull() && bounds.width() >= 1 && bounds.height() >= 1) {
        // Fitted within the gauge, never enlarged, the aspect ratio kept.
        const QSizeF source = m_background_source.size();
        // A source of 800 x 400 within 200 x 200 gives min(1, min(0.25, 0.5)) = 0.25 and so 200 x
        // 100. The outer limit of 1 leaves a smaller source at its own size.
        const double scale = qMin(1.0, qMin(bounds.width() / source.width(), bounds.height() / source.height()));
        const QSize fitted(qMax(1, int(std::lround(source.width() * scale))),
                           qMax(1, int(std::lround(source.height() * scale))));
        texture = fitted == m_background_source.size() ? m_background_source
                                                         : gauge_images::lanczos_scaled(m_background_source, fitted);
    }
    // A null texture is passed on as well and makes the elements fall back to the plain fill. For
    // a new image the changed cache key is what marks their backgrounds dirty.
    m_background_texture = texture;
    emit background_texture_changed();
    refresh_elements_style();
}

// --- properties ---

void DigitalGauge::set_channel(const QString &name, const QString &unit)
{
    if (m_channel_name == name && m_channel_unit == unit)
        return;
    // The elements are not told here; add_results passes the name and unit on itself and then
    // refreshes their style.
    m_channel_name = name;
    m_channel_unit = unit;
    emit channel_changed();
}

void DigitalGauge::set_comparison_rules(const QHash<QString, QString> &rules)
{
    if (m_comparison_rules == rules)
        return;
    m_comparison_rules = rules;
    emit comparison_rules_changed();
    refresh_elements_style();
}

QVariantMap DigitalGauge::comparison_rules_variant() const
{
    QVariantMap map;
    for (auto it = m_comparison_rules.cbegin(); it != m_comparison_rules.cend(); ++it)
        map.insert(it.key(), it.value());
    return map;
}

void DigitalGauge::set_comparison_rules_variant(const QVariantMap &rules)
{
    QHash<QString, QString> hash;
    // Values are converted to text here, whereas rules from the configuration must already be
    // texts.
    for (auto it = rules.cbegin(); it != rules.cend(); ++it)
        hash.insert(it.key(), it.value().toString());
    set_comparison_rules(hash);
}

QVariant DigitalGauge::alert_color_variant() const
{
    // Without an alert the result is an invalid QVariant, which QML sees as undefined.
    return m_alert_color ? QVariant::fromValue(*m_alert_color) : QVariant();
}

void DigitalGauge::set_alert_color(const std::optional<Rgba> &color)
{
    if (m_alert_color == color)
        return;
    m_alert_color = color;
    emit alert_color_changed();
    // Naming only the alert key keeps the refresh on the elements' short path, which leaves labels
    // and textures alone.
    refresh_elements_style({ALERT_ONLY});
}

void DigitalGauge::set_legacy_background_color(const QList<double> &color)
{
    if (m_legacy_background_color == color)
        return;
    m_legacy_background_color = color;
    emit legacy_background_color_changed();
    // Outside legacy mode element_style does not use this colour, so the elements need no refresh.
    if (m_legacy_mode)
        refresh_elements_style();
}

void DigitalGauge::set_legacy_mode(bool legacy)
{
    // The flag is set before the settings are loaded, because the refresh inside
    // load_visual_settings already reads it through element_style. Switching legacy mode off
    // changes no visual setting.
    m_legacy_mode = legacy;
    emit legacy_mode_changed();
    if (legacy)
        load_visual_settings(QVariant::fromValue(legacy_mode_visual_settings()));
    refresh_elements_style();
}

} // namespace brimla
