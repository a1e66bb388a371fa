/*
 * Samples a value column against its x column, colours each sample by the heat gradient and paints
 * the result as a picture one pixel high, stretched over the item. The setters only store and
 * signal; request_redraw arms the trigger, whose firing runs redraw. That rebuilds both index
 * maps, the x limits and the picture, then raises m_serial so that updatePaintNode makes a new
 * texture.
 */
#include "gauge_kinds/heatchart/heat_chart_band.h"

#include "core/timing/clock.h"
#include "uix/color/color_gradients.h"

#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGTexture>

#include <algorithm>
#include <cmath>

namespace brimla {

namespace heat_chart {

QImage heat_picture(const std::vector<HeatSample> &samples, double min_x, double max_x, int width, int zoom)
{
    width = std::max(1, width);
    zoom = std::max(1, zoom);
    const qsizetype slot_count = qsizetype(width) * zoom;
    std::vector<QRgb> strip(std::size_t(slot_count), qRgb(0, 0, 0));
    const double span = max_x - min_x;
    if (span > 0 && std::isfinite(span)) {
        // Each sample fills the slots from where the last one ended up to its own place. The
        // places are rounded once each, so the band does not shrink by a slot per sample.
        qsizetype filled = 0;
        for (const HeatSample &sample : samples) {
            const double p = (sample.x - min_x) / span;
            // Written this way round so that a p that is not a number is skipped too. A sample
            // right at min_x has no width to fill, so its colour does not show.
            if (!(p > 0))
                continue;
            const qsizetype end = p >= 1 ? slot_count : qsizetype(std::floor(double(slot_count) * p));
            // A sample that falls in a slot already filled, or whose x goes back, paints nothing;
            // the earlier colour stays.
            if (end > filled) {
                std::fill(strip.begin() + filled, strip.begin() + end, sample.color);
                filled = end;
            }
        }
        // Right of the last sample the strip stays black.
    }
    QImage picture(width, 1, QImage::Format_RGB32);
    auto *line = reinterpret_cast<QRgb *>(picture.scanLine(0));
    // Each pixel takes the first of its `zoom` slots; the colours are not averaged.
    for (int i = 0; i < width; ++i)
        line[i] = strip[std::size_t(qsizetype(i) * zoom)];
    return picture;
}

} // namespace heat_chart

HeatChartBandBase::HeatChartBandBase(QQuickItem *parent)
    : QQuickItem(parent), m_x_index(std::make_shared<XIndexMap>()),
      m_redraw_trigger(std::make_unique<ClockTrigger>(REDRAW_DELAY, false, nullptr))
{
    setFlag(ItemHasContents);
    connect(m_redraw_trigger.get(), &ClockTrigger::triggered, this, &HeatChartBandBase::redraw);
}

HeatChartBandBase::~HeatChartBandBase() = default;

void HeatChartBandBase::set_channel(const QString &channel)
{
    if (m_channel == channel)
        return;
    m_channel = channel;
    emit channel_changed();
}

void HeatChartBandBase::set_minval(double value)
{
    if (m_minval == value)
        return;
    m_minval = value;
    emit range_changed();
}

void HeatChartBandBase::set_maxval(double value)
{
    if (m_maxval == value)
        return;
    m_maxval = value;
    emit range_changed();
}

void HeatChartBandBase::set_max_samples(int samples)
{
    // redraw divides by this number, so it must not be zero.
    samples = std::max(1, samples);
    if (m_max_samples == samples)
        return;
    m_max_samples = samples;
    emit range_changed();
}

void HeatChartBandBase::set_min_suggested_x(double x)
{
    if (m_min_suggested_x == x)
        return;
    m_min_suggested_x = x;
    emit range_changed();
}

void HeatChartBandBase::set_overall_max_x(double x)
{
    if (m_overall_max_x == x)
        return;
    m_overall_max_x = x;
    emit range_changed();
}

// Replaces both columns without drawing; the picture and the index maps still describe the old
// ones until redraw runs.
void HeatChartBandBase::set_columns(ChannelColumn x_channel_data, ChannelColumn value_channel_data)
{
    m_x_column = std::move(x_channel_data);
    m_value_column = std::move(value_channel_data);
}

void HeatChartBandBase::set_clock(Clock *clock) { m_redraw_trigger->set_clock(clock); }

void HeatChartBandBase::request_redraw() { m_redraw_trigger->arm(); }

bool HeatChartBandBase::redraw_pending() const { return m_redraw_trigger->is_pending(); }

void HeatChartBandBase::redraw()
{
    // Without both columns the last picture and index maps stay as they were.
    if (!m_x_column || !m_value_column)
        return;
    m_x_index_map.clear();
    // Emptied in place, not replaced, so whoever shares the pointer sees the new entries.
    m_x_index->clear();

    const auto &values = m_value_column->values;
    const auto &xs = m_x_column->values;
    const std::size_t n = values.size();
    // The columns may differ in length, so a value's x is found in proportion. With 100 values and
    // 50 xs the ratio is 0.5, and value 10 takes x 5.
    const double ratio = n == 0 ? 1.0 : double(xs.size()) / double(n);
    // The division rounds down, so more than m_max_samples may be taken: 2500 values with a limit
    // of 1000 give a step of 2 and 1250 samples.
    m_step = std::max<int>(1, int(n / std::size_t(m_max_samples)));

    const HeatColorGradient gradient;
    const double range = m_maxval - m_minval;
    std::vector<heat_chart::HeatSample> samples;
    samples.reserve(n / std::size_t(m_step) + 1);
    std::optional<double> smallest, largest;
    for (std::size_t v = 0; v < n; v += std::size_t(m_step)) {
        const std::size_t at = std::size_t(std::floor(double(v) * ratio));
        if (at >= xs.size())
            continue;
        const ChannelValue &xv = xs[at];
        if (xv.is_empty() || xv.is_position() || !std::isfinite(xv.value))
            continue; // a sample without a place on the scale colours nothing
        const double x = xv.value;
        m_x_index_map.insert(std::ptrdiff_t(v), x);
        // This map refuses an x below its last key, while the one above takes each sampled index.
        // After a step back in x the two therefore hold different entries.
        m_x_index->append(x, std::ptrdiff_t(v));
        const ChannelValue &value = values[v];
        // With a scale of 10 to 30 a value of 15 gives 0.25. A position has no single number and
        // takes the bottom colour.
        double fraction = value.is_position() ? 0.0 : (value.value - m_minval) / range;
        if (!std::isfinite(fraction))
            fraction = 0.0; // a zero range or no number: the bottom of the scale
        const auto rgb = gradient.get_color_value_rgb(fraction);
        samples.push_back({x, qRgb(rgb[0], rgb[1], rgb[2])});
        smallest = smallest ? std::min(*smallest, x) : x;
        largest = largest ? std::max(*largest, x) : x;
    }

    m_max_x_value = std::max(m_min_suggested_x, largest.value_or(m_min_suggested_x));
    // The overall maximum only grows here, so a shorter lap does not shrink the scale. The picture
    // is drawn against it, and a lap ending earlier leaves black on the right.
    if (m_max_x_value > m_overall_max_x) {
        m_overall_max_x = m_max_x_value;
        emit range_changed();
    }
    m_min_x_value = smallest.value_or(0.0);
    m_picture = heat_chart::heat_picture(samples, m_min_x_value, m_overall_max_x, m_max_samples, RENDER_ZOOM);
    ++m_serial;
    update();
    emit redrawn();
}

// Sampled indexes are multiples of m_step, so looking back m_step - 1 places is enough. With a
// step of 4, index 10 tries 10, 9 and then finds 8. If that sample was left out for want of a
// usable x, the answer is nothing, not an older sample.
std::optional<double> HeatChartBandBase::sampled_x_at_or_below(std::ptrdiff_t index) const
{
    const std::ptrdiff_t lowest = std::max<std::ptrdiff_t>(0, index - m_step + 1);
    for (std::ptrdiff_t i = index; i >= lowest; --i) {
        const auto it = m_x_index_map.constFind(i);
        if (it != m_x_index_map.constEnd())
            return *it;
    }
    return std::nullopt;
}

namespace {

struct PictureNode : QSGNode
{
    quint64 serial = 0;
};

} // namespace

QSGNode *HeatChartBandBase::updatePaintNode(QSGNode *old_node, UpdatePaintNodeData *)
{
    if (m_picture.isNull() || !window()) {
        // Returning null without deleting the node would leak it, as Qt leaves that to this
        // method.
        delete old_node;
        return nullptr;
    }
    auto *node = static_cast<PictureNode *>(old_node);
    if (!node)
        node = new PictureNode;
    auto *image = static_cast<QSGImageNode *>(node->firstChild());
    if (!image) {
        image = window()->createImageNode();
        // Keeps hard edges between the colours when the picture is stretched; linear filtering
        // would blend neighbours.
        image->setFiltering(QSGTexture::Nearest);
        // Lets the node free its texture, since a new one is made for each redraw.
        image->setOwnsTexture(true);
        node->appendChildNode(image);
    }
    if (node->serial != m_serial) {
        node->serial = m_serial;
        image->setTexture(window()->createTextureFromImage(m_picture));
    }
    // Set on every pass, outside the serial check, so a resized item stretches the existing
    // texture without a new picture.
    image->setRect(boundingRect());
    return node;
}

} // namespace brimla
