/*
 * Draws one linear gauge element per source, with a tick scale, a bar, an optional needle and two
 * texts. The gauge holds the look, channel, range and textures and copies them as one style into
 * its elements, which compare it with their old copy and mark what differs. In an element the
 * scale and bar geometry are mostly recomputed through clock triggers and the strings at once;
 * prepare_frame then paints the stale layers, and updatePaintNode hands the result to the scene
 * graph. Style changes made inside a StyleBatch are joined into one copy at its end. A vertical
 * gauge is laid out like a horizontal one inside a container turned by a quarter.
 */
#include "gauge/linear/linear_gauge.h"

#include "core/timing/clock.h"
#include "core/util/fonts_manager.h"
#include "core/util/logger.h"
#include "gauge/base/gauge_images.h"
#include "gauge/base/gauge_nodes.h"
#include "gauge/base/setting_readers.h"
#include "gauge/base/visual_settings_check.h"
#include "gauge/visual_editors/common/visual_import.h"
#include "uix/geometry/geometry.h"
#include "uix/text/markup.h"
#include "uix/theme/fonts.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <cmath>

namespace brimla {

using namespace linear;

namespace {

const Rgba WHITE{1, 1, 1, 1};

QColor qcolor(const Rgba &c) { return to_qcolor(c); }

// The size is in logical units: 100 x 40 at a ratio of 2 allocates 200 x 80 pixels, while a
// painter still works in 100 x 40. The fill is needed because a new QImage holds undefined pixels.
QImage new_layer(QSizeF size, double dpr)
{
    QImage image((size * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    return image;
}

// A text laid out and drawn into an image of its own size, turned a quarter clockwise when
// `turned` (a vertical gauge turns it back, so it reads upright).
QImage render_text(const QString &markup, const QFont &font, const QColor &color, bool turned, double dpr)
{
    if (markup.isEmpty())
        return {};
    QImage image;
    // Text without a tag bracket, line break or entity can be drawn directly, which avoids
    // building a text document. Anything else takes the rich-text path below.
    if (!markup.contains(QLatin1Char('[')) && !markup.contains(QLatin1Char('\n')) &&
        !markup.contains(QLatin1Char('&'))) {
        const QFontMetricsF metrics(font);
        // Rounded up with one unit to spare, so that a fractional advance is not cut off: 41.3
        // becomes 43.
        const QSizeF size(std::ceil(metrics.horizontalAdvance(markup)) + 1, std::ceil(metrics.height()));
        image = new_layer(size, dpr);
        QPainter p(&image);
        p.setRenderHint(QPainter::TextAntialiasing);
        p.setFont(font);
        p.setPen(color);
        p.drawText(QRectF(QPointF(0, 0), size), Qt::AlignCenter, markup);
    } else {
        QTextDocument doc;
        doc.setDocumentMargin(0);
        doc.setDefaultFont(font);
        doc.setHtml(markup_to_rich_text(markup));
        QTextCursor cursor(&doc);
        cursor.select(QTextCursor::Document);
        QTextBlockFormat format;
        format.setAlignment(Qt::AlignHCenter);
        cursor.mergeBlockFormat(format);
        // Gives the lines a common width, within which the centred alignment set above can place
        // the shorter ones.
        doc.setTextWidth(doc.idealWidth());
        const QSizeF size = doc.size();
        if (size.isEmpty())
            return {};
        image = new_layer(QSizeF(std::ceil(size.width()), std::ceil(size.height())), dpr);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        QAbstractTextDocumentLayout::PaintContext context;
        // The palette colours the text that has no colour of its own in the markup.
        context.palette.setColor(QPalette::Text, color);
        doc.documentLayout()->draw(&p, context);
    }
    if (turned) {
        image = image.transformed(QTransform().rotate(90));
        // The ratio is set again on the turned image because prepare_frame places it by its
        // logical size; a ratio of 1 on a screen with ratio 2 would double that size.
        image.setDevicePixelRatio(dpr);
    }
    return image;
}

// A one-pixel picture of a colour: the needle without a picture is a plain rectangle.
QImage solid_pixel(const QColor &color)
{
    QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    return image;
}

// The scene-graph nodes of an element, in drawing order; each image node remembers the image
// it shows (by cache key) so that unchanged images are not uploaded again.
struct ElementNode : QSGNode
{
    using Layer = gauge_nodes::ImageLayer;
    Layer background;
    gauge_nodes::MeshLayer bar;
    Layer mask_full, mask_active, scale, needle, value_text, name_text;
};

using gauge_nodes::show_image;

} // namespace

// --- the element ---

LinearGaugeElement::LinearGaugeElement(LinearGauge *gauge, QQuickItem *parent)
    : QQuickItem(parent), m_gauge(gauge)
{
    // The three triggers share the gauge's clock, or the default clock for an element made without
    // a gauge.
    Clock *clock = gauge ? gauge->clock() : Clock::default_clock();
    m_loaded_trigger = std::make_unique<ClockTrigger>(LOADED_AFTER, false, nullptr, clock);
    m_scale_trigger = std::make_unique<ClockTrigger>(EARLY_REBUILD_DELAY, false, nullptr, clock);
    m_sweep_trigger = std::make_unique<ClockTrigger>(EARLY_REBUILD_DELAY, false, nullptr, clock);
    setFlag(ItemHasContents);
    m_style.visual.background_color = Rgba{0.5, 0.5, 0.5, 1};
    // Until this fires, arm() passes on that the element is still loading, together with the early
    // delay.
    connect(m_loaded_trigger.get(), &ClockTrigger::triggered, this, [this] { m_loaded = true; });
    connect(m_scale_trigger.get(), &ClockTrigger::triggered, this, [this] { rebuild_scale(); });
    connect(m_sweep_trigger.get(), &ClockTrigger::triggered, this, [this] { rebuild_sweep(); });
    m_loaded_trigger->start();
    changed(DirtyBackground | DirtyScale | DirtySweep | DirtyNeedle | DirtyTexts);
}

LinearGaugeElement::~LinearGaugeElement() = default;

// The column itself affects the drawing just through the "No data" text. The needle and the bar
// keep the previous value until the next update_data_index.
void LinearGaugeElement::set_channel_values(const ChannelColumn &column)
{
    m_column = column; // every assignment counts: the column may have been emptied in place
    changed(DirtyTexts);
}

void LinearGaugeElement::set_lap_color(const Rgba &color)
{
    if (m_lap_color == color)
        return;
    m_lap_color = color;
    changed(DirtySweep);
}

void LinearGaugeElement::set_range(double min, double max)
{
    if (m_style.min_channel_value == min && m_style.max_channel_value == max)
        return;
    m_style.min_channel_value = min;
    m_style.max_channel_value = max;
    // Ticks, bar and needle are all placed through the range. The number of major ticks is not
    // recounted here; it arrives with the gauge's next style copy.
    changed(DirtyScale | DirtySweep | DirtyNeedle);
}

void LinearGaugeElement::set_precision(int precision)
{
    if (m_style.precision == precision)
        return;
    m_style.precision = precision;
    changed(DirtyScale);
}

void LinearGaugeElement::set_channel(const QString &name, const QString &unit)
{
    if (m_style.channel_name == name && m_style.channel_unit == unit)
        return;
    m_style.channel_name = name;
    m_style.channel_unit = unit;
    changed(DirtyTexts);
}

void LinearGaugeElement::set_value_formatter(ValueFormatter formatter, quint64 serial)
{
    m_style.value_formatter = std::move(formatter);
    // Two std::function objects cannot be compared, so the serial stands for the formatter's
    // identity when apply_style looks for differences.
    m_style.formatter_serial = serial;
    changed(DirtyTexts);
}

void LinearGaugeElement::set_channel_alert_element(const QString &element)
{
    m_style.visual.channel_alert_element = element; // every assignment dispatches
    // All three possible targets are marked, since the part that loses the alert colour has to be
    // redrawn as well as the part that gains it.
    changed(DirtyBackground | DirtySweep | DirtyNeedle);
}

void LinearGaugeElement::set_alert_color(const std::optional<Rgba> &color)
{
    if (m_style.alert_color == color)
        return;
    m_style.alert_color = color;
    // The direct rebuild replaces the pending one, so leaving the trigger armed would just repeat
    // the work.
    m_sweep_trigger->cancel();
    rebuild_sweep(); // an alert shows at once
    changed(DirtyBackground | DirtyNeedle);
}

void LinearGaugeElement::set_single_element(bool single)
{
    if (m_single == single)
        return;
    m_single = single;
    changed(DirtySweep);
}

void LinearGaugeElement::trigger_refresh_style()
{
    if (!m_gauge)
        return;
    apply_style(m_gauge->element_style());
    // The flag selects the bar's colour: a lone element uses the configured secondary colour,
    // several elements use their lap colours. It depends on the gauge's list, so it is refreshed
    // along with the style.
    set_single_element(m_gauge->elements().size() == 1 && m_gauge->elements().contains(this));
}

// Takes over a whole style but redraws just the parts whose inputs differ. Textures are compared
// by cache key and formatters by serial, because comparing pixels would be slow and functions
// cannot be compared.
void LinearGaugeElement::apply_style(const LinearElementStyle &style)
{
    const LinearElementStyle &old = m_style;
    // The DirtyImages bit is dropped because decoding pictures is the gauge's work. The element
    // notices the finished textures through their cache keys below.
    unsigned dirty = difference(old.visual, style.visual) & ~DirtyImages;
    if (old.major_ticks_count != style.major_ticks_count || old.min_channel_value != style.min_channel_value ||
        old.max_channel_value != style.max_channel_value || old.precision != style.precision)
        dirty |= DirtyScale | DirtySweep | DirtyNeedle;
    if (old.channel_name != style.channel_name || old.channel_unit != style.channel_unit ||
        old.formatter_serial != style.formatter_serial)
        dirty |= DirtyTexts;
    if (old.font_family != style.font_family)
        dirty |= DirtyScale | DirtyTexts;
    if (old.background_texture.cacheKey() != style.background_texture.cacheKey())
        dirty |= DirtyBackground;
    if (old.needle_texture.cacheKey() != style.needle_texture.cacheKey()) {
        // The cache is keyed by colour alone, so images tinted from the old texture would
        // otherwise be found again for the new one.
        m_tinted_needles.clear();
        dirty |= DirtyNeedle;
    }
    if (old.mask_texture.cacheKey() != style.mask_texture.cacheKey()) {
        m_tinted_masks.clear();
        dirty |= DirtySweep;
    }
    const bool alert_changed = old.alert_color != style.alert_color;
    // `old` is a reference to m_style, so the comparisons have to be finished before this
    // assignment. The rebuild for a changed alert colour comes after it, since it reads the new
    // style.
    m_style = style;
    if (alert_changed) {
        m_sweep_trigger->cancel();
        rebuild_sweep();
        dirty |= DirtyBackground | DirtyNeedle;
    }
    if (dirty != DirtyNone)
        changed(dirty);
}

void LinearGaugeElement::update_data_index(int index)
{
    if (!m_column || index < 0 || std::size_t(index) >= m_column->values.size())
        throw GaugeIndexError("LinearGaugeElement: index out of range");
    const ChannelValue &sample = m_column->values[std::size_t(index)];
    // An empty sample is a gap: the element goes on showing the last value instead of dropping to
    // 0.
    if (sample.is_empty())
        return;
    set_current_channel_value(sample.value);
}

void LinearGaugeElement::set_current_channel_value(double value)
{
    if (m_current_value == value)
        return;
    m_current_value = value;
    emit current_channel_value_changed();
    // The bar follows the value at most once per frame (EARLY_REBUILD_DELAY in the first
    // seconds); unlike a change of the look, a stream of new values never holds it back.
    if (!m_loaded)
        m_sweep_trigger->arm();
    else
        arm(m_sweep_trigger.get());
    // The needle and the value text do not wait for the sweep trigger; just the bar geometry does.
    changed(DirtyTexts | DirtyNeedle);
}

double LinearGaugeElement::needle_position() const
{
    return needle_x(m_current_value, m_style.min_channel_value, m_style.max_channel_value, width(),
                    m_style.visual.reversed());
}

// An alert aimed at the sweep wins. Without one, a lone element takes the secondary colour and one
// of several takes its lap colour.
Rgba LinearGaugeElement::sweep_active_color() const
{
    const LinearVisualSettings &v = m_style.visual;
    if (v.channel_alert_element == QLatin1String("sweep") && m_style.alert_color)
        return *m_style.alert_color;
    return m_single ? v.sweep_line_properties.secondary_color : m_lap_color;
}

Rgba LinearGaugeElement::background_tint() const
{
    if (m_style.visual.channel_alert_element == QLatin1String("background") && m_style.alert_color)
        return *m_style.alert_color;
    return m_style.visual.background_color;
}

Rgba LinearGaugeElement::needle_tint() const
{
    if (m_style.visual.channel_alert_element == QLatin1String("needle") && m_style.alert_color)
        return *m_style.alert_color;
    return m_style.visual.needle_color;
}

// Sends each kind of change its own way: scale and bar geometry are left to their triggers, the
// background is marked for the next polish and the strings are made at once. DirtyNeedle has no
// branch because prepare_frame makes the needle anew at each polish, so the redraw at the end is
// enough for it.
void LinearGaugeElement::changed(unsigned dirty)
{
    if (dirty & (DirtyScale | DirtyFont))
        arm(m_scale_trigger.get());
    if (dirty & DirtySweep)
        arm(m_sweep_trigger.get());
    if (dirty & DirtyBackground)
        m_background_dirty = true;
    if (dirty & (DirtyTexts | DirtyFont))
        refresh_texts();
    redraw();
}

void LinearGaugeElement::arm(ClockTrigger *trigger) { arm_rebuild(trigger, m_loaded, EARLY_REBUILD_DELAY); }

// Computes tick positions, label texts and label boxes for the current size. Nothing is painted
// here; prepare_frame draws m_scale and m_label_rects into the scale layer, reading both lists by
// the same index.
void LinearGaugeElement::rebuild_scale()
{
    const LinearVisualSettings &v = m_style.visual;
    const QSizeF size(width(), height());
    const ElementSizes sizes = element_sizes(size, v, m_style.major_ticks_count);
    m_scale = build_scale(m_style.min_channel_value, m_style.max_channel_value, v.major_ticks_value_interval,
                          v.minor_ticks_count, v.channel_value_multiplier, m_style.precision, size.width(),
                          sizes.major_thickness, v.reversed());
    m_label_rects.clear();
    if (!v.show_label_markers) {
        // Just the labels go; the tick positions stay and are drawn without them.
        m_scale.labels.clear();
    } else {
        // Measured with the same font and size that prepare_frame draws with, so the boxes fit the
        // painted text.
        const QFontMetricsF metrics(text_font(sizes.label_font_size));
        QList<QSizeF> extents;
        double widest = 0;
        for (const ScaleLabel &label : m_scale.labels) {
            const QSizeF box(std::ceil(metrics.horizontalAdvance(label.text)) + 1, std::ceil(metrics.height()));
            // Labels of a vertical gauge are drawn turned, so the box is swapped: a text of 30 x
            // 12 takes 12 along the scale and 30 across it.
            const QSizeF extent = v.vertical() ? box.transposed() : box;
            extents << extent;
            widest = qMax(widest, extent.height());
        }
        // In a vertical gauge the extent across the scale is the text's length, which differs from
        // label to label, so the longest is passed on for all. Horizontal labels share one font
        // height and pass 0.
        const double a = v.vertical() ? widest : 0;
        for (qsizetype i = 0; i < m_scale.labels.size(); ++i) {
            const QSizeF extent = extents[i];
            // Measured upward from the element's bottom edge, like the tick offsets; prepare_frame
            // converts the box to Qt's downward coordinates.
            const double bottom = label_bottom(size.height(), extent.height(), sizes.label_offset, a);
            // Centred on its tick, but held inside the element so that the end labels show whole.
            const double left = qMax(0.0, qMin(m_scale.labels[i].x - extent.width() / 2, size.width() - extent.width()));
            m_label_rects << QRectF(left, bottom, extent.width(), extent.height());
        }
        // In a narrow element not every label fits: those that would touch a neighbour go.
        QList<std::pair<double, double>> spans;
        for (const QRectF &rect : std::as_const(m_label_rects))
            spans.append({rect.left(), rect.right()});
        // The result holds indices into both lists, so labels and boxes are filtered together and
        // stay paired.
        const QList<qsizetype> kept = spaced_labels(spans, LABEL_GAP);
        if (kept.size() != m_label_rects.size()) {
            QList<ScaleLabel> labels;
            QList<QRectF> rects;
            for (qsizetype i : kept) {
                labels << m_scale.labels[i];
                rects << m_label_rects[i];
            }
            m_scale.labels = labels;
            m_label_rects = rects;
        }
    }
    // Marked here and not when the change was requested, so the layer is repainted once the new
    // geometry exists.
    m_scale_layer_dirty = true;
    redraw();
    emit scale_rebuilt();
}

void LinearGaugeElement::rebuild_sweep()
{
    const LinearVisualSettings &v = m_style.visual;
    // Written as a negated comparison so that a NaN limit ends here too, along with an empty or
    // inverted range.
    if (!(m_style.max_channel_value - m_style.min_channel_value > 0))
        return; // the bar keeps its last drawing
    // An unset geometry makes prepare_frame clear the bar and mask images.
    if (!v.show_sweep_line_drawing)
        m_sweep.reset();
    else
        m_sweep = sweep_geometry(QSizeF(width(), height()), m_style.min_channel_value, m_style.max_channel_value,
                                 m_current_value, v.reversed(), v.sweep_line_properties);
    // The colours are not stored with the geometry; prepare_frame reads them from the style when
    // this flag makes it rebuild the meshes.
    m_sweep_dirty = true;
    redraw();
}

// Makes the two strings and marks them for rendering when one differs, so repeated values that
// format alike cost no new text image.
void LinearGaugeElement::refresh_texts()
{
    const LinearVisualSettings &v = m_style.visual;
    const ElementSizes sizes = element_sizes(QSizeF(width(), height()), v, m_style.major_ticks_count);
    QString value_text;
    if (v.show_central_value_label) {
        // The formatter is asked first, so "No data" appears just while there is no formatter and
        // the column is null or empty. Samples without a formatter leave the text empty.
        if (m_style.value_formatter)
            value_text = escape_markup(m_style.value_formatter(m_current_value));
        else if (!m_column || m_column->values.empty())
            value_text = QStringLiteral("No data");
    }
    QString name_text;
    if (v.show_central_channel_name) {
        // The name and unit are escaped because the result is read as markup; a bracket in a
        // channel name would otherwise start a tag.
        name_text = escape_markup(m_style.channel_name);
        if (v.show_central_channel_unit && !m_style.channel_unit.isEmpty())
            name_text += QStringLiteral(" (") + escape_markup(m_style.channel_unit) + QLatin1Char(')');
        // A multiplier of 1000 with a name size of 24 adds a second line "x1000" in size 12. The
        // lower limit of 1 keeps the size valid in a tiny element.
        if (v.channel_value_multiplier > 1)
            name_text += QStringLiteral("\n[size=%1]x%2[/size]")
                             .arg(qMax(1, int(sizes.name_font_size / 2)))
                             .arg(qint64(std::llround(v.channel_value_multiplier)));
    }
    if (value_text == m_value_text && name_text == m_name_text)
        return;
    m_value_text = value_text;
    m_name_text = name_text;
    m_texts_dirty = true;
    emit texts_changed();
}

void LinearGaugeElement::redraw()
{
    // Both requests are needed: polish() leads to updatePolish, which prepares the frame, and
    // update() leads to updatePaintNode, which shows it. Qt joins repeated requests until the next
    // frame.
    polish();
    update();
}

QFont LinearGaugeElement::text_font(double pixel_size) const
{
    // QFont::setPixelSize needs a size above 0, which a very small element would not give after
    // rounding.
    const int px = qMax(1, int(std::lround(pixel_size)));
    if (m_style.font_family.isEmpty())
        return FontRegistry::text_font(QStringLiteral("regular"), px);
    QFont font(m_style.font_family);
    font.setPixelSize(px);
    return font;
}

// Keeps one tinted copy per colour. The key has 8 bits per channel, so colours that round to the
// same QRgb share an image.
QImage LinearGaugeElement::tinted(const QImage &image, const Rgba &color, QHash<QRgb, QImage> &cache) const
{
    const QColor tint = qcolor(color);
    auto it = cache.find(tint.rgba());
    if (it == cache.end())
        it = cache.insert(tint.rgba(), gauge_images::tinted(image, tint));
    return *it;
}

void LinearGaugeElement::geometryChange(const QRectF &new_geometry, const QRectF &old_geometry)
{
    QQuickItem::geometryChange(new_geometry, old_geometry);
    if (new_geometry.size() == old_geometry.size())
        return;
    // The font sizes follow the element's size, but refresh_texts marks the texts just when a
    // string differs. Without this line a resize would keep the text images of the old size.
    m_texts_dirty = true;
    changed(DirtyBackground | DirtyScale | DirtySweep | DirtyNeedle | DirtyTexts);
}

void LinearGaugeElement::updatePolish() { prepare_frame(); }

// Brings m_frame up to date on the GUI thread, repainting the layers whose flag is set. The flags
// are cleared one by one after the matching work, so a later polish reuses what is still valid.
void LinearGaugeElement::prepare_frame()
{
    const LinearVisualSettings &v = m_style.visual;
    const QSizeF size(width(), height());
    const double dpr = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    Frame &f = m_frame;
    // The layers are pixel images for one size and ratio, so a change of either makes them all
    // stale, including a move to a screen with another pixel ratio.
    if (f.size != size || f.dpr != dpr) {
        f.size = size;
        f.dpr = dpr;
        m_background_dirty = m_scale_layer_dirty = m_sweep_dirty = m_texts_dirty = true;
    }
    const double h = size.height();
    if (size.isEmpty()) {
        // The serial outlives the reset and moves on, so the empty bar gets a number of its own
        // instead of one that may already stand for other vertices.
        const quint64 serial = f.bar_serial + 1;
        f = Frame();
        f.size = size;
        f.dpr = dpr;
        f.bar_serial = serial;
        return;
    }
    const ElementSizes sizes = element_sizes(size, v, m_style.major_ticks_count);
    const bool vertical = v.vertical();

    if (m_background_dirty) {
        f.background = new_layer(size, dpr);
        QPainter p(&f.background);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        const QRectF all(QPointF(0, 0), size);
        // A texture is tinted and stretched over the whole element; without one the same colour
        // fills it plainly.
        if (!m_style.background_texture.isNull())
            p.drawImage(all, gauge_images::tinted(m_style.background_texture, qcolor(background_tint())));
        else
            p.fillRect(all, qcolor(background_tint()));
        m_background_dirty = false;
    }

    if (m_scale_layer_dirty) {
        f.scale = new_layer(size, dpr);
        QPainter p(&f.scale);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        // Positions are measured upward from the bottom edge and flipped by to_item_point. The pen
        // is twice the half width but at least 2: a half of 0.4 draws 2 wide, 1.5 draws 3. Flat
        // caps keep a tick from growing beyond its length.
        auto draw_ticks = [&](const QList<double> &xs, double offset, double length, double half, const Rgba &color) {
            p.setPen(QPen(qcolor(color), 2 * qMax(1.0, half), Qt::SolidLine, Qt::FlatCap));
            for (double x : xs)
                p.drawLine(geometry::to_item_point(QPointF(x, offset), h),
                           geometry::to_item_point(QPointF(x, offset + length), h));
        };
        if (v.show_major_ticks) {
            draw_ticks(m_scale.major_x, sizes.major_offset, sizes.major_length, sizes.major_thickness,
                       v.major_ticks_color);
            // Minor ticks depend on the major ones: hiding the major ticks hides both.
            if (v.show_minor_ticks && v.minor_ticks_count >= 1)
                draw_ticks(m_scale.minor_x, sizes.minor_offset, sizes.minor_length, sizes.minor_thickness,
                           v.minor_ticks_color);
        }
        if (v.show_label_markers) {
            p.setFont(text_font(sizes.label_font_size));
            p.setPen(qcolor(v.label_markers_color));
            for (qsizetype i = 0; i < m_scale.labels.size() && i < m_label_rects.size(); ++i) {
                const QRectF box = geometry::to_item_rect(m_label_rects[i], h);
                if (!vertical) {
                    p.drawText(box, Qt::AlignCenter, m_scale.labels[i].text);
                    continue;
                }
                p.save();
                // The text is drawn around the box's centre, turned clockwise in a box with
                // swapped sides. The container of a vertical gauge is turned the other way, so the
                // label ends up upright.
                p.translate(box.center());
                p.rotate(90);
                const QSizeF upright = box.size().transposed();
                p.drawText(QRectF(QPointF(-upright.width() / 2, -upright.height() / 2), upright), Qt::AlignCenter,
                           m_scale.labels[i].text);
                p.restore();
            }
        }
        m_scale_layer_dirty = false;
    }

    if (m_sweep_dirty) {
        f.bar_vertices.clear();
        f.bar_indices.clear();
        // Cleared first, so switching between mask and mesh, or hiding the bar, leaves nothing of
        // the previous form behind.
        f.mask_full = f.mask_active = QImage();
        if (m_sweep) {
            const SweepGeometry &g = *m_sweep;
            const auto [lo, hi] = active_extent(g);
            const Rgba active = sweep_active_color();
            const Rgba &primary = v.sweep_line_properties.primary_color;
            // A bar that runs backwards has a negative length: x0 200 with length -200 gives the
            // extent 0 to 200.
            const double bar_lo = qMin(g.x0, g.x0 + g.length), bar_hi = qMax(g.x0, g.x0 + g.length);
            if (!m_style.mask_texture.isNull()) {
                // The mask over the element's height, mirrored when the bar runs backwards.
                QImage mask = m_style.mask_texture;
                if (g.length < 0)
                    mask = mask.mirrored(true, false);
                f.mask_full = gauge_images::tinted(mask, qcolor(primary));
                f.mask_full_rect = geometry::to_item_rect(QRectF(bar_lo, 0, bar_hi - bar_lo, h), h);
                // Skips the active part when it is empty, and keeps the bar's width, the divisor
                // below, above 0.
                if (hi > lo && bar_hi > bar_lo) {
                    f.mask_active = gauge_images::tinted(mask, qcolor(active));
                    f.mask_active_rect = geometry::to_item_rect(QRectF(lo, 0, hi - lo, h), h);
                    // Cuts out the part of the mask that lies over the active extent, so the
                    // picture is revealed and not squeezed. A mask 400 pixels wide on a bar of 200
                    // gives a scale of 2, and an active extent of 0 to 50 shows its pixels 0 to
                    // 100.
                    const double sx = mask.width() / (bar_hi - bar_lo);
                    f.mask_active_source = QRectF((lo - bar_lo) * sx, 0, (hi - lo) * sx, mask.height());
                }
            } else {
                const double c = h - g.center_y; // item coordinates
                const double fringe = geometry::dp(2.5);
                // The full bar goes into the mesh first and the active part after it, so the
                // active colour is painted on top.
                append_bar_mesh(f.bar_vertices, f.bar_indices, bar_lo, bar_hi, c,
                                analog::solid_stroke_rows(g.half_width, fringe, qcolor(primary)));
                const QList<analog::StrokeRow> rows =
                    v.sweep_line_properties.glow
                        ? analog::glow_stroke_rows(g.half_width + g.fringe, qcolor(active))
                        : analog::solid_stroke_rows(g.half_width, g.fringe, qcolor(active));
                append_bar_mesh(f.bar_vertices, f.bar_indices, lo, hi, c, rows);
            }
        }
        // Raised even when no bar is left, since an emptied mesh is also a change that show_mesh
        // has to learn of.
        ++f.bar_serial;
        m_sweep_dirty = false;
    }

    // Made anew at each polish without a flag, because the needle moves with the value. This stays
    // cheap: the image is a single pixel or a cached tinted texture, and the position lies in the
    // rectangle.
    f.needle = QImage();
    if (v.show_needle) {
        f.needle_rect = geometry::to_item_rect(needle_rect(needle_position(), sizes.needle_offset, sizes.needle_size), h);
        f.needle = m_style.needle_texture.isNull() ? solid_pixel(qcolor(needle_tint()))
                                                   : tinted(m_style.needle_texture, needle_tint(), m_tinted_needles);
    }

    if (m_texts_dirty) {
        // Entry 0 of the colours and offsets belongs to the value and entry 1 to the channel name.
        // QList::value gives a default for a list that is too short.
        f.value_text = render_text(m_value_text, text_font(sizes.value_font_size),
                                   qcolor(v.central_markers_color.value(0)), vertical, dpr);
        f.name_text = render_text(m_name_text, text_font(sizes.name_font_size), qcolor(v.central_markers_color.value(1)),
                                  vertical, dpr);
        auto place = [&](const QImage &image, QPointF offsets) {
            if (image.isNull())
                return QRectF();
            // The logical size is used, since the image has more pixels than that on a screen with
            // a higher ratio.
            const QSizeF extent = image.deviceIndependentSize();
            return geometry::to_item_rect(QRectF(central_text_origin(size, extent, offsets), extent), h);
        };
        f.value_rect = place(f.value_text, v.central_markers_offsets_pct.value(0));
        f.name_rect = place(f.name_text, v.central_markers_offsets_pct.value(1));
        m_texts_dirty = false;
    }
}

QSGNode *LinearGaugeElement::updatePaintNode(QSGNode *old_node, UpdatePaintNodeData *)
{
    // Runs on the render thread while the GUI thread waits: it only reads the prepared frame.
    auto *root = static_cast<ElementNode *>(old_node);
    // Qt passes back the node returned last time, or null when there is none yet. The scene graph
    // owns it and deletes it.
    if (!root)
        root = new ElementNode;
    const Frame &f = m_frame;
    QQuickWindow *w = window();
    show_image(w, root, root->background, f.background, QRectF(QPointF(0, 0), f.size));
    gauge_nodes::show_mesh(root, root->bar, f.bar_serial, f.bar_vertices, f.bar_indices);
    show_image(w, root, root->mask_full, f.mask_full, f.mask_full_rect);
    // The source rectangle limits this image to the part of the mask that belongs to the active
    // extent.
    show_image(w, root, root->mask_active, f.mask_active, f.mask_active_rect, f.mask_active_source);
    show_image(w, root, root->scale, f.scale, QRectF(QPointF(0, 0), f.size));
    show_image(w, root, root->needle, f.needle, f.needle_rect);
    show_image(w, root, root->value_text, f.value_text, f.value_rect);
    show_image(w, root, root->name_text, f.name_text, f.name_rect);
    return root;
}

// --- the gauge ---

namespace {

// Collects style changes while a batch is open and copies the style once at its end.
class StyleBatch
{
public:
    StyleBatch(int &depth, bool &pending, std::function<void()> flush)
        : m_depth(depth), m_pending(pending), m_flush(std::move(flush))
    {
        // A depth and not a flag, so batches may nest: an inner one that ends leaves the copy to
        // the outermost.
        ++m_depth;
    }
    ~StyleBatch()
    {
        if (--m_depth == 0 && m_pending) {
            // Cleared before the flush, so that a request raised while flushing is not wiped out
            // afterwards.
            m_pending = false;
            m_flush();
        }
    }

private:
    // References into the gauge: a batch has to end before the gauge does, which holds while it is
    // a local variable of a method.
    int &m_depth;
    bool &m_pending;
    std::function<void()> m_flush;
};

} // namespace

const QString &LinearGauge::NEEDLE_ENCODED_IMAGE()
{
    // Encoded on the first call and then shared by all gauges.
    static const QString encoded =
        gauge_images::encoded_resource(QStringLiteral(":/qt/qml/Brimla/Gauge/linear/default_needle.png"));
    return encoded;
}

QString get_default_encoded_image_asset() { return LinearGauge::NEEDLE_ENCODED_IMAGE(); }

LinearGauge::LinearGauge(QQuickItem *parent)
    : BaseGauge(parent), m_texture_trigger(std::make_unique<ClockTrigger>(0, false, nullptr, clock()))
{
    m_visual.needle_encoded_image = NEEDLE_ENCODED_IMAGE();
    m_container = new QQuickItem(this);
    m_container->setObjectName(QStringLiteral("container"));
    // relayout turns the container and positions it for a rotation around its top-left corner;
    // Qt's default origin, the centre, would put a vertical grid elsewhere.
    m_container->setTransformOrigin(QQuickItem::TopLeft);
    setImplicitSize(MIN_GAUGE_SIZE, MIN_GAUGE_SIZE);
    connect(m_texture_trigger.get(), &ClockTrigger::triggered, this, [this] { rebuild_textures(); });
    connect(this, &BaseGauge::value_formatter_changed, this, [this] {
        // Raised before the style is copied, since the serial is what tells the elements that the
        // formatter is a new one.
        ++m_formatter_serial;
        style_changed();
    });
    connect(this, &BaseGauge::precision_changed, this, [this] { style_changed(); });
    // The path of the default font is built from the settings' base folder, so it is looked up
    // again when the settings change.
    connect(this, &BaseGauge::settings_changed, this, [this] { resolve_font(); });
    recount_major_ticks();
    resolve_font();
    // Bits 1, 2 and 4 stand for the needle, background and mask pictures; 7 has the first run of
    // the trigger decode all three.
    m_images_dirty = 7;
    m_texture_trigger->start();
    // Gives the gauge a face before there is data. take_element_for hands this element to the
    // first source.
    add_grid_element(); // the placeholder
}

LinearGauge::~LinearGauge() = default;

// --- the host contract ---

void LinearGauge::add_results(const QStringList &, const ChannelResults &results)
{
    // The setters below each ask for a style copy; the batch joins those requests into one.
    StyleBatch batch(m_style_batch, m_style_pending, [this] { _trigger_refresh_gauge_elements_style(); });
    bool shown = false;
    for (const QString &channel : results.keys()) {
        const ChannelDataPtr column = results.value(channel);
        if (!column)
            continue;
        const SourceRef source = column->source.value_or(SourceRef());
        if (column->values.empty() && !source.is_live())
            continue; // a recorded lap without samples is not shown
        // The gauge has a single channel name and unit, so among several results the last one
        // taken decides.
        if (m_channel_name != channel || m_channel_unit != column->units) {
            m_channel_name = channel;
            m_channel_unit = column->units;
            emit channel_changed();
            style_changed();
        }
        const GaugeOverrides overrides = select_overrides(*column, QStringLiteral("Channel"));
        // Comes before the element is filled, as a new formatter raises the serial that is passed
        // on with it further down.
        set_value_formatter(get_value_formatter(channel, overrides.precision));
        const Rgba source_color = lap_color(source);
        set_legacy_sweep_active_color(overrides.base_color.value_or(WHITE));
        // In legacy mode the bar's colour follows the channel's own base colour, or white when it
        // has none.
        if (m_legacy_mode && m_visual.sweep_line_properties.secondary_color != m_legacy_sweep_active_color) {
            m_visual.sweep_line_properties.secondary_color = m_legacy_sweep_active_color;
            changed(DirtySweep);
        }
        set_precision(overrides.precision);
        set_min_channel_value(overrides.minval);
        set_max_channel_value(overrides.maxval);

        LinearGaugeElement *element = take_element_for(source);
        // These calls fill the element directly. The style copied at the end then gives all
        // elements the gauge's range, precision and names, which are those of the last column
        // taken.
        element->set_range(m_min_channel_value, m_max_channel_value);
        element->set_channel_values(column);
        element->set_precision(overrides.precision);
        element->set_lap_color(source_color);
        element->set_channel(m_channel_name, m_channel_unit);
        element->set_value_formatter(value_formatter(), m_formatter_serial);
        element->set_channel_alert_element(m_visual.channel_alert_element);
        // Entering the source binds the element to it. From then on the placeholder no longer
        // counts as free and another source gets a new element.
        m_element_map.insert(source, element);
        shown = true;
    }
    if (shown) {
        relayout();
        // Set by hand because no setter may have seen a change: a second lap of the same channel
        // has the same range, yet the first element must switch from the secondary colour to its
        // lap colour.
        m_style_pending = true; // the style is copied to every element at the end
        emit elements_changed();
    }
}

void LinearGauge::update_data_index(const SourceRef &source_ref, int index)
{
    // Done before the lookup, so the alert colour is refreshed even for a source that has no
    // element.
    refresh_alert_color();
    if (LinearGaugeElement *element = m_element_map.value(source_ref))
        element->update_data_index(index);
}

// The channel name is not needed, since the map holds one element per source. The element leaves
// the map and the list before it is deleted, so neither keeps a dangling pointer.
void LinearGauge::remove_channel(const QString &, const SourceRef &source_ref)
{
    LinearGaugeElement *element = m_element_map.take(source_ref);
    if (!element)
        return;
    m_elements.removeOne(element);
    element->setParentItem(nullptr);
    delete element;
    // The gauge gets a placeholder again, which take_element_for can hand to the next source.
    if (m_elements.isEmpty())
        add_grid_element();
    relayout();
    // Reaches the remaining elements too: when two become one, the one left has to return to the
    // secondary colour.
    _trigger_refresh_gauge_elements_style();
    emit elements_changed();
}

LinearGaugeElement *LinearGauge::take_element_for(const SourceRef &source)
{
    if (LinearGaugeElement *own = m_element_map.value(source))
        return own; // the same source again: its element shows the new column
    // An empty map with one element means that this element is not bound to a source yet.
    if (m_element_map.isEmpty() && m_elements.size() == 1)
        return m_elements.first(); // the placeholder
    return add_grid_element();
}

LinearGaugeElement *LinearGauge::add_grid_element(const std::optional<SourceRef> &key)
{
    auto *element = new LinearGaugeElement(this, m_container);
    m_elements.append(element);
    // Without a key the element stays unbound, which is what makes it a placeholder.
    if (key)
        m_element_map.insert(*key, element);
    relayout();
    _trigger_refresh_gauge_elements_style();
    emit elements_changed();
    return element;
}

void LinearGauge::clear_grid()
{
    m_element_map.clear();
    // The members are emptied first and the elements deleted from a copy, so code that runs during
    // deletion does not find them in the gauge. No placeholder is put back here.
    const QList<LinearGaugeElement *> elements = m_elements;
    m_elements.clear();
    for (LinearGaugeElement *element : elements) {
        element->setParentItem(nullptr);
        delete element;
    }
    emit elements_changed();
}

// --- visual settings ---

void LinearGauge::on_gauge_config()
{
    const ConfigMap visual = stored_visual_settings();
    // A gauge without stored settings gets the legacy look, in which add_results sets the bar's
    // colour from the channel.
    if (visual.isEmpty()) {
        set_legacy_mode(true);
        return;
    }
    load_visual_settings(QVariant::fromValue(visual));
    _trigger_refresh_gauge_elements_style();
}

void LinearGauge::load_visual_settings(const QVariant &visual_settings)
{
    const auto read = visual_settings_check::read_visual_settings(visual_settings_schema(), visual_settings,
                                                                  "LinearGauge");
    // The settings are applied key by key and each may ask for a style copy; the batch leaves one
    // at the end. A refused key is logged and the others still apply.
    StyleBatch batch(m_style_batch, m_style_pending, [this] { _trigger_refresh_gauge_elements_style(); });
    for (const auto &[key, value] : read.values)
        set_display_property(key, value);
}

ConfigMap LinearGauge::legacy_mode_visual_settings() const { return legacy_visual_settings(m_legacy_sweep_active_color); }

QVariant LinearGauge::display_property(const QString &key) const { return visual_setting(m_visual, key); }

bool LinearGauge::set_display_property(const QString &key, const QVariant &value)
{
    // Kept to find out what really changed, as one key may also bring in the default needle
    // picture below.
    const LinearVisualSettings before = m_visual;
    QString reason;
    if (!apply_visual_setting(m_visual, key, value, &reason)) {
        log_warning("LinearGauge: Refusing display property {}: {}", key, reason);
        return false;
    }
    // Turning the needle on brings the default picture when there is none; turning it off
    // only hides it, so a picture of the user's own survives switching it off and on.
    if (key == QLatin1String("show_needle") && m_visual.show_needle && !before.show_needle &&
        m_visual.needle_encoded_image.isEmpty())
        m_visual.needle_encoded_image = NEEDLE_ENCODED_IMAGE();
    // Setting the value that is already there counts as accepted but triggers no redraw and no
    // signal.
    if (before == m_visual)
        return true;
    // Records which picture has to be decoded again. The bits stay set until decode_images has
    // run.
    if (before.needle_encoded_image != m_visual.needle_encoded_image)
        m_images_dirty |= 1;
    if (before.background_encoded_image != m_visual.background_encoded_image)
        m_images_dirty |= 2;
    if (before.mask_encoded_image != m_visual.mask_encoded_image)
        m_images_dirty |= 4;
    changed(dirty_of(key) | (m_images_dirty ? DirtyImages : DirtyNone));
    return true;
}

QVariantMap LinearGauge::visual_settings() const
{
    return setting_readers::settings_map(visual_setting_keys(), visual_setting, m_visual);
}

void LinearGauge::set_legacy_mode(bool legacy)
{
    m_legacy_mode = legacy;
    emit legacy_mode_changed();
    // Turning the mode on loads the legacy look over the current one; turning it off changes just
    // the flag.
    if (legacy)
        load_visual_settings(QVariant::fromValue(legacy_mode_visual_settings()));
}

void LinearGauge::set_legacy_sweep_active_color(const Rgba &color)
{
    if (m_legacy_sweep_active_color == color)
        return;
    m_legacy_sweep_active_color = color;
    emit legacy_sweep_active_color_changed();
}

void LinearGauge::set_channel(const QString &name, const QString &unit)
{
    if (m_channel_name == name && m_channel_unit == unit)
        return;
    m_channel_name = name;
    m_channel_unit = unit;
    emit channel_changed();
    style_changed();
}

void LinearGauge::set_min_channel_value(double value)
{
    if (m_min_channel_value == value)
        return;
    m_min_channel_value = value;
    // Recounted before the style is copied, so the elements get a tick count that matches the new
    // range.
    recount_major_ticks();
    emit range_changed();
    style_changed();
}

void LinearGauge::set_max_channel_value(double value)
{
    if (m_max_channel_value == value)
        return;
    m_max_channel_value = value;
    recount_major_ticks();
    emit range_changed();
    style_changed();
}

QVariant LinearGauge::alert_color_variant() const
{
    return m_alert_color ? QVariant::fromValue(*m_alert_color) : QVariant();
}

// Runs at each new sample index, so it returns early when the colour is the same. No action for
// the channel clears the alert colour.
void LinearGauge::refresh_alert_color()
{
    DashboardState *state = dashboard_state();
    if (!state)
        return; // the editor's preview keeps what it has
    const ColorAlertActionPtr action = state->get_gauge_color(m_channel_name);
    const std::optional<Rgba> color = action ? std::optional<Rgba>(action->color_rgba()) : std::nullopt;
    if (m_alert_color == color)
        return;
    m_alert_color = color;
    emit alert_color_changed();
    // Set on the elements directly and not through a style copy, which leaves the rest of their
    // style alone. element_style carries the colour to elements made later.
    for (LinearGaugeElement *element : std::as_const(m_elements))
        element->set_alert_color(color);
}

const QStringList &LinearGauge::gauge_visual_properties()
{
    static const QStringList names = [] {
        QStringList list;
        // The encoded pictures are left out because elements work with the finished textures added
        // below; the grouping layout concerns the gauge's grid.
        for (const QString &key : visual_setting_keys())
            if (!is_image_key(key) && key != QLatin1String("gauge_grouping_layout"))
                list << key;
        list << "major_ticks_count" << "channel_name" << "channel_unit" << "min_channel_value" << "max_channel_value"
             << "precision" << "value_formatter" << "alert_color" << "needle_texture" << "background_texture"
             << "mask_texture";
        return list;
    }();
    return names;
}

LinearElementStyle LinearGauge::element_style() const
{
    LinearElementStyle style;
    style.visual = m_visual;
    style.major_ticks_count = m_major_ticks_count;
    style.channel_name = m_channel_name;
    style.channel_unit = m_channel_unit;
    style.min_channel_value = m_min_channel_value;
    style.max_channel_value = m_max_channel_value;
    // An unset precision counts as 0 decimals here.
    style.precision = precision().value_or(0);
    style.value_formatter = value_formatter();
    style.formatter_serial = m_formatter_serial;
    style.alert_color = m_alert_color;
    style.font_family = m_font_family;
    style.needle_texture = m_needle_texture;
    style.background_texture = m_background_texture;
    style.mask_texture = m_mask_texture;
    return style;
}

void LinearGauge::_trigger_refresh_gauge_elements_style()
{
    for (LinearGaugeElement *element : std::as_const(m_elements))
        element->trigger_refresh_style();
}

void LinearGauge::style_changed()
{
    // Inside a batch just the wish is recorded and the outermost StyleBatch does the copying;
    // outside one the elements are refreshed at once.
    if (m_style_batch > 0)
        m_style_pending = true;
    else
        _trigger_refresh_gauge_elements_style();
}

void LinearGauge::changed(unsigned dirty)
{
    if (dirty & DirtyImages) {
        // A resize may have left the longer delay in the trigger, and a new picture should not
        // wait for it.
        m_texture_trigger->set_interval(0);
        m_texture_trigger->start();
    }
    if (dirty & DirtyLayout)
        relayout();
    if (dirty & DirtyFont)
        resolve_font();
    // Layout, font and tick count are settled before the signal and the style copy below, so both
    // see the finished values.
    if (dirty & DirtyScale)
        recount_major_ticks();
    emit visual_settings_changed();
    style_changed();
}

void LinearGauge::recount_major_ticks()
{
    const int count = linear::major_ticks_count(m_min_channel_value, m_max_channel_value,
                                                m_visual.major_ticks_value_interval);
    if (count == m_major_ticks_count)
        return;
    m_major_ticks_count = count;
    emit range_changed();
}

void LinearGauge::resolve_font()
{
    // A look comes from configurations and shared presets: its font travels inside it (base64
    // with its digest) and is opened from the application's fonts folder, where FontsManager
    // stores it under its digest. A font path is taken only for the installed default font or a
    // file inside that folder, so a preset never makes the gauge open an arbitrary local file.
    const QString encoded = m_visual.value_markers_encoded_font;
    const QString digest = m_visual.assets_md5_hash.value(QStringLiteral("font")).toString();
    const QString name = m_visual.label_markers_font_name;
    QString path;
    QString failure;
    // An embedded font takes precedence over the name. The branches either fill the path or give a
    // reason in `failure`; with neither, the name is empty and the default font is used without a
    // warning.
    if (!encoded.isEmpty()) {
        if (!gauge_images::is_font_digest(digest))
            failure = QStringLiteral("the font digest is not 32 lower-case hex digits");
        else if ((path = FontsManager::get_local_font_path(digest, encoded)).isEmpty())
            failure = QStringLiteral("the font could not be stored");
    } else if (name == DEFAULT_FONT) {
        path = font_file_path(name, settings() ? settings()->base_dir() : QString());
    } else if (!name.isEmpty()) {
        if (visual_import::is_in_fonts_folder(name))
            path = font_file_path(name, QString());
        else
            failure = QStringLiteral("the font file lies outside the application's fonts folder");
    }
    // An empty family is the sign for the default: the element's text_font then takes the
    // registry's regular font.
    QString family = path.isEmpty() ? QString() : gauge_images::font_family_of_file(path);
    // Set just when no earlier reason exists, so the log names the first cause.
    if (!path.isEmpty() && family.isEmpty() && failure.isEmpty())
        failure = QStringLiteral("the file is no usable font");
    if (!failure.isEmpty()) {
        log_warning("LinearGauge: Font {} is not used ({}); the default font is used", name, failure);
        family.clear();
    } else if (!encoded.isEmpty() && !path.isEmpty() && name != path) {
        // The look names the stored file, never the folder the font was imported from.
        m_visual.label_markers_font_name = path;
        emit visual_settings_changed();
    }
    // Many calls end with the same family; returning here spares the elements a style copy.
    if (family == m_font_family)
        return;
    m_font_family = family;
    style_changed();
}

void LinearGauge::decode_images()
{
    struct Image
    {
        unsigned bit;
        const QString *encoded;
        QImage *source;
        const char *name;
    };
    // Ties each bit to its encoded string and decoded image. The bits are the same ones that
    // set_display_property sets.
    const Image images[] = {{1, &m_visual.needle_encoded_image, &m_needle_source, "needle"},
                            {2, &m_visual.background_encoded_image, &m_background_source, "background"},
                            {4, &m_visual.mask_encoded_image, &m_mask_source, "mask"}};
    for (const Image &image : images) {
        if (!(m_images_dirty & image.bit))
            continue;
        *image.source = QImage();
        // The old picture is already cleared, so an empty string removes it and a failed decode
        // leaves none either.
        if (image.encoded->isEmpty())
            continue;
        QString error;
        if (const auto decoded = gauge_images::decode_image(*image.encoded, &error))
            *image.source = *decoded;
        else
            log_warning("LinearGauge: No {} texture: {}", image.name, error);
    }
    // Cleared after failures too, so a broken picture is reported once and not decoded again until
    // a picture changes.
    m_images_dirty = 0;
}

void LinearGauge::rebuild_textures()
{
    // Decodes just what is marked; after a plain resize nothing is, and the kept full-size
    // pictures are scaled again. Scaling from these and not from the last texture keeps quality
    // when the gauge grows.
    decode_images();
    const double dpr = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    // In device pixels: a drawing area of 200 x 100 at a ratio of 2 allows textures up to 400 x
    // 200.
    const QSizeF bounds = drawing_size(QSizeF(width(), height())) * dpr;
    auto scaled = [&bounds](const QImage &source) {
        const QSize fitted = analog::fit_within(source.size(), bounds);
        // A missing picture gives a null texture, for which the elements draw their plain
        // background, bar or needle.
        return fitted.isEmpty() ? QImage() : gauge_images::lanczos_scaled(source, fitted);
    };
    m_needle_texture = scaled(m_needle_source);
    m_background_texture = scaled(m_background_source);
    m_mask_texture = scaled(m_mask_source);
    // The new textures have new cache keys, by which the elements see what to redraw.
    style_changed();
    emit textures_rebuilt();
}

void LinearGauge::relayout()
{
    if (!m_container)
        return;
    const bool vertical = m_visual.vertical();
    const QSizeF item(width(), height());
    const QSizeF grid = grid_size(item, vertical);
    m_container->setSize(grid);
    if (vertical) {
        // A point (x, y) of the grid (upward) lands on (width - y, x) of the gauge.
        m_container->setRotation(-90);
        // After the quarter turn the grid's left edge lies along the bottom. With a drawing height
        // of 300, grid point (0, 0) lands on (0, 300) and (300, 0) on (0, 0), so a bar growing to
        // the right rises.
        m_container->setPosition(QPointF(0, drawing_size(item).height()));
    } else {
        m_container->setRotation(0);
        m_container->setPosition(QPointF(0, 0));
    }
    const int count = int(m_elements.size());
    // The two layout entries are passed on with the element count, and spacing applies from two
    // elements up, so a lone element has the grid to itself.
    const QList<QRectF> cells = grid_cells(grid, m_visual.gauge_grouping_layout.value(0),
                                           m_visual.gauge_grouping_layout.value(1), count,
                                           count > 1 ? geometry::dp(GRID_SPACING) : 0.0);
    for (int i = 0; i < count && i < cells.size(); ++i) {
        m_elements[i]->setPosition(cells[i].topLeft());
        // A changed size makes the element rebuild its scale, bar and texts through its own
        // geometryChange.
        m_elements[i]->setSize(cells[i].size());
    }
}

void LinearGauge::geometryChange(const QRectF &new_geometry, const QRectF &old_geometry)
{
    BaseGauge::geometryChange(new_geometry, old_geometry);
    if (new_geometry.size() == old_geometry.size())
        return;
    // The layout follows the new size at once; until the trigger fires, the elements stretch the
    // old textures to fit.
    relayout();
    // Textures are made again at the new size 0.5 s after the last change (at once the first
    // time, and at once when an image change is waiting).
    const bool first = m_needle_texture.isNull() && m_background_texture.isNull() && m_mask_texture.isNull();
    m_texture_trigger->set_interval(first || m_images_dirty ? 0 : TEXTURE_RESIZE_DELAY);
    m_texture_trigger->start();
}

} // namespace brimla
