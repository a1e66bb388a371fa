/*
 * Draws one line per channel and lap against time or distance, and keeps the lines, the x index of
 * each lap and the markers in step. add_results() stores the columns and settles the mode before
 * walk_lap() builds the index and the records; marker lookups and colours come last because they
 * read those records. A lap and its records share one XIndexMap, so a change made through the lap
 * reaches them all. Live samples go through update_data(), which alters the index and the lines of
 * the lap by the same entries.
 */
#include "gauge_kinds/linechart/line_chart_gauge.h"

#include "core/timing/clock.h"
#include "core/util/logger.h"
#include "uix/format/formatters.h"
#include "uix/popup/toasts.h"
#include "uix/theme/icons.h"

#include <QQmlComponent>
#include <QQmlEngine>

#include <cmath>

namespace brimla {

namespace {

const QString &time_channel() { return GaugeConfig::time_channel; }
const QString &distance_channel() { return GaugeConfig::distance_channel; }

// The two x channels get a record like the others but neither a line nor a marker.
bool is_hidden(const QString &channel) { return channel == time_channel() || channel == distance_channel(); }

// Gives nothing for an index outside the column, an empty sample or a position; the code that
// fills the x index skips such samples.
std::optional<double> number_at(const ChannelData &column, std::ptrdiff_t index)
{
    if (index < 0 || std::size_t(index) >= column.values.size())
        return std::nullopt;
    const ChannelValue &v = column.values[std::size_t(index)];
    if (v.is_empty() || v.is_position())
        return std::nullopt;
    return v.value;
}

} // namespace

QString LineChartMode::format_value(int mode, double value)
{
    if (mode == TIME)
        return format_laptime(value);
    if (mode == DISTANCE)
        return QString::number(value, 'f', 2);
    return QStringLiteral("---");
}

LineChartGaugeBase::LineChartGaugeBase(QQuickItem *parent) : ChartGaugeBase(parent) {}

LineChartGaugeBase::~LineChartGaugeBase()
{
    // The lines leave the chart before the records that own them go.
    if (m_chart)
        for (const auto &record : m_channel_plots.values())
            if (record->plot)
                m_chart->remove_plot(record->plot.get());
}

void LineChartGaugeBase::destroy_gauge() { ChartGaugeBase::destroy_gauge(); }

// Only stores and announces the mode. Lines already drawn keep their x values until their laps are
// walked again, which toggle_mode() asks for with reload_data().
void LineChartGaugeBase::set_line_chart_mode(int mode)
{
    if (m_mode == mode)
        return;
    m_mode = mode;
    emit line_chart_mode_changed();
}

void LineChartGaugeBase::set_chart(Graph *chart)
{
    if (m_chart == chart)
        return;
    m_chart = chart;
    emit chart_changed();
}

QString LineChartGaugeBase::x_channel() const { return m_mode == LineChartMode::DISTANCE ? distance_channel() : time_channel(); }

// The record stays owned by the map, so the pointer must not be kept beyond the next replacement
// or removal of that key.
const ChannelPlot *LineChartGaugeBase::channel_plot(const QString &key) const
{
    const auto record = m_channel_plots.find(key);
    return record ? record->get() : nullptr;
}

// The caller shares the live index, which update_data() and clear_data() change in place; an
// unknown lap gives null.
std::shared_ptr<const XIndexMap> LineChartGaugeBase::x_index(const SourceRef &source) const
{
    const auto it = m_laps.find(source);
    return it == m_laps.end() ? nullptr : it->x_index;
}

std::optional<double> LineChartGaugeBase::time_origin(const SourceRef &source) const
{
    const auto it = m_time_origins.find(source);
    return it == m_time_origins.end() ? std::nullopt : std::optional<double>(*it);
}

// --- the option bar ---

QList<QQuickItem *> LineChartGaugeBase::create_option_buttons()
{
    QList<QQuickItem *> buttons;
    m_toggle = make_icon_button(icons::glyph_text(fa::FA_CLOCK));
    if (m_toggle) {
        m_toggle->setWidth(30);
        // The signal is looked up by name at run time, because the button is held as a plain
        // QQuickItem, which declares no press().
        connect(m_toggle, SIGNAL(press()), this, SLOT(toggle_mode()));
        buttons << m_toggle;
    }
    if (QQmlEngine *engine = qmlEngine(this)) {
        QQmlComponent component(engine);
        component.setData("import Brimla.GaugeKinds\nChartLabelButton {}\n", QUrl());
        auto *readout = qobject_cast<QQuickItem *>(component.create());
        if (readout) {
            // Keeps the QML engine from collecting an item that is still held from C++.
            QQmlEngine::setObjectOwnership(readout, QQmlEngine::CppOwnership);
            readout->setObjectName(QStringLiteral("x_axis_value_label"));
            connect(readout, SIGNAL(press()), this, SLOT(toggle_mode()));
            set_readout(readout);
            refresh_readout();
            buttons << readout;
        } else {
            log_error("LineChartGauge: Could not make the read-out: {}", component.errorString());
        }
    }
    refresh_toggle();
    return buttons;
}

void LineChartGaugeBase::toggle_mode()
{
    // The mode changes before the reload, so the laps come back in the new one. The flag marks the
    // reload as the user's wish: add_results() then warns about missing distance instead of going
    // back to time.
    set_line_chart_mode(m_mode == LineChartMode::TIME ? LineChartMode::DISTANCE : LineChartMode::TIME);
    m_user_refresh_requested = true;
    emit reload_data();
    refresh_toggle();
}

void LineChartGaugeBase::refresh_toggle()
{
    // The callback reads the mode when it runs, not when it was scheduled, so the icon and the
    // toast show whatever mode stands by then.
    clock()->schedule(0, this, [this] {
        const bool distance = m_mode == LineChartMode::DISTANCE;
        if (m_toggle)
            m_toggle->setProperty("text", icons::glyph_text(distance ? fa::FA_LONG_ARROW_ALT_RIGHT : fa::FA_CLOCK));
        toast(distance ? QStringLiteral("Distance") : QStringLiteral("Time"));
    });
}

void LineChartGaugeBase::refresh_readout() { set_readout_text(LineChartMode::format_value(m_mode, marker_x_value())); }

// --- the marker ---

std::pair<double, double> LineChartGaugeBase::marker_span() const
{
    // Until the plot area has a width the base class answers; the negated comparison also catches
    // NaN.
    if (!m_chart || !(m_chart->plot_area().width() > 0))
        return ChartGaugeBase::marker_span();
    const graph::PlotArea area = m_chart->plot_area();
    // The left edge is moved from chart to gauge coordinates: a chart at x 10 with a plot area
    // starting at 40 and 300 wide gives {50, 300}.
    return {m_chart->x() + area.left, area.width()};
}

void LineChartGaugeBase::show_marker_x(double x)
{
    if (m_chart)
        m_chart->set_marker_x(x);
    set_readout_text(LineChartMode::format_value(m_mode, x));
}

void LineChartGaugeBase::apply_range(const chart::Range &range)
{
    if (!m_chart)
        return;
    // In this range `offset` is the left edge and `x` the right edge, not a width.
    m_chart->set_xmin(range.offset);
    m_chart->set_xmax(range.x);
}

void LineChartGaugeBase::update_data_index(const SourceRef &source_ref, int index)
{
    const auto lap = m_laps.find(source_ref);
    if (lap == m_laps.end())
        return;
    const std::optional<double> x = lap->x_index->x_of(index);
    if (!x)
        return; // an index outside the lap's x index changes nothing
    show_marker_from_elsewhere(source_ref, index, *x);
}

// --- adding a lap ---

bool LineChartGaugeBase::has_meaningful_distance(const ChannelResults &results)
{
    const ChannelDataPtr time = results.value(time_channel());
    const ChannelDataPtr distance = results.value(distance_channel());
    if (!time || !distance || time->values.empty() || distance->values.empty())
        return false;
    // Time is measured as a span because its first sample need not be zero, while the last
    // distance is taken as it stands. Times from 100 to 190 with a last distance of 4.5 give 4.5 /
    // 90 = 0.05.
    const double total_time = time->values.back().value - time->values.front().value;
    const double total_distance = distance->values.back().value;
    // A lap without any time span gets the ratio 0 instead of a division by zero.
    const double ratio = total_time > 0 ? total_distance / total_time : 0.0;
    log_debug("LineChartGauge: Checking distance threshold - Time: {} Distance: {} Ratio: {}", total_time,
              total_distance, ratio);
    return ratio > MEANINGFUL_DISTANCE_RATIO_THRESHOLD;
}

void LineChartGaugeBase::add_results(const QStringList &channels, const ChannelResults &results)
{
    BaseGauge::add_results(channels, results);
    const QStringList selected = channels;
    for (const QString &channel : selected) {
        const ChannelDataPtr column = results.value(channel);
        if (!column)
            continue;
        // value() hands out a copy of the list, so the grown list has to be inserted again.
        QList<ChannelColumn> columns = m_gauge_data.value(channel);
        append_channel_data(columns, column);
        m_gauge_data.insert(channel, columns);
    }
    // This must be settled before walk_lap(), which takes its x channel from the mode. After a
    // switch by the user distance stays and a warning is shown; otherwise the chart falls back to
    // time. The warning uses up the request, so the next lap without distance falls back.
    if (m_mode == LineChartMode::DISTANCE && !has_meaningful_distance(results)) {
        if (m_user_refresh_requested) {
            toast(QStringLiteral("Warning: one or more selected laps have missing distance data"));
            m_user_refresh_requested = false;
        } else {
            set_line_chart_mode(LineChartMode::TIME);
            refresh_toggle();
        }
    }
    walk_lap(selected, results);
    rebuild_marker_events();
    set_colors();
}

std::shared_ptr<XIndexMap> LineChartGaugeBase::build_x_index(const SourceRef &source, const ChannelData &x_column)
{
    auto map = std::make_shared<XIndexMap>();
    const bool time = m_mode == LineChartMode::TIME;
    // Samples without a number get no entry, so the place of an entry and its sample index can
    // differ; the index therefore stores k beside x.
    for (std::size_t k = 0; k < x_column.values.size(); ++k) {
        const std::optional<double> value = number_at(x_column, std::ptrdiff_t(k));
        if (!value)
            continue;
        double x = *value;
        if (time) {
            // The first numeric time of a lap becomes its zero, and an origin already held is
            // kept. Times 100.0 and 100.5 become 0 and 0.5; distances are not shifted.
            if (!m_time_origins.contains(source))
                m_time_origins.insert(source, *value);
            x -= m_time_origins.value(source);
        }
        map->append(x, std::ptrdiff_t(k)); // a sample going back in time is left out
    }
    return map;
}

// A missing or empty sample still gives a point, with NaN as its y, so that a line has one point
// per entry of the x index. False is answered only for a position, which cannot be drawn as a
// number.
bool LineChartGaugeBase::point_of(const ChannelData &column, std::ptrdiff_t index, double x, QPointF &point)
{
    const double nan = std::nan("");
    if (index < 0 || std::size_t(index) >= column.values.size()) {
        point = QPointF(x, nan);
        return true;
    }
    const ChannelValue &v = column.values[std::size_t(index)];
    if (v.is_position())
        return false;
    point = QPointF(x, v.is_empty() ? nan : v.value);
    return true;
}

void LineChartGaugeBase::walk_lap(const QStringList &channels, const ChannelResults &results)
{
    const bool time = m_mode == LineChartMode::TIME;
    const QString mode_name = time ? QStringLiteral("time") : QStringLiteral("distance");
    const ChannelDataPtr x_column = results.value(x_channel());
    // Without an x column that names its source the lap is not drawn, although add_results() has
    // already stored its columns.
    if (!x_column || !x_column->source) {
        log_warning("LineChartGauge: Unable to add results for {}: {}", mode_name,
                    QStringLiteral("no %1 column").arg(x_channel()));
        return;
    }
    const SourceRef source = *x_column->source;
    std::shared_ptr<XIndexMap> map = build_x_index(source, *x_column);
    m_laps.insert(source, Lap{map, x_column});

    for (const QString &channel : channels) {
        const ChannelDataPtr column = results.value(channel);
        if (!column)
            continue;
        auto record = std::make_shared<ChannelPlot>();
        record->channel = channel;
        record->overrides = select_overrides(*column, CHANNEL_SECTION);
        record->sourceref = source;
        record->chart_x_index = map;
        // A hidden channel still leaves a record: rebuild_marker_events() looks for the one of the
        // time channel.
        if (!is_hidden(channel)) {
            // A length mismatch is only logged. Where the channel is shorter, point_of() fills in
            // NaN.
            if (column->values.size() != x_column->values.size())
                log_warning("LineChartGauge: sample index exceeds available values: {} {}",
                            qint64(x_column->values.size()), qint64(column->values.size()));
            std::vector<QPointF> points;
            points.reserve(map->size());
            for (std::size_t i = 0; i < map->size(); ++i) {
                QPointF point;
                if (!point_of(*column, map->index(i), map->key(i), point)) {
                    log_warning("LineChartGauge: invalid type for channel {}", channel);
                    // One position among the samples empties the whole line, but the record and
                    // its empty plot are still made.
                    points.clear();
                    break;
                }
                points.push_back(point);
            }
            record->plot = std::make_unique<LinePlot>();
            record->plot->set_ymin(record->overrides->minval);
            record->plot->set_ymax(record->overrides->maxval);
            record->plot->set_points(std::move(points));
        }
        // The old record has to go before the new marker is added: markers are removed by channel
        // and source, so a later removal would take the new one.
        replace_record(record->to_string(), record);
        if (record->plot) {
            if (marker_view())
                marker_view()->add_marker(column);
            // The chart gets a bare pointer and the record keeps ownership, which is why
            // drop_record() takes the line off the chart first.
            if (m_chart)
                m_chart->add_plot(record->plot.get());
        }
    }
    if (m_chart)
        m_chart->set_x_ticks_major(time ? X_MAJOR_TICKS_TIME : X_MAJOR_TICKS_DISTANCE);
    // The range is gathered from the records, so it can only be set once they are all in place.
    reset_range();
    refresh_readout();
}

void LineChartGaugeBase::replace_record(const QString &key, std::shared_ptr<ChannelPlot> record)
{
    // An insert alone would destroy the former line while the chart still points to it.
    if (m_channel_plots.contains(key))
        drop_record(key);
    m_channel_plots.insert(key, std::move(record));
}

void LineChartGaugeBase::drop_record(const QString &key)
{
    const auto record = m_channel_plots.find(key);
    if (!record)
        return;
    // A record without a line was never given to the marker view or the chart, so there is nothing
    // to take back.
    if ((*record)->plot) {
        if (marker_view())
            marker_view()->remove_marker((*record)->channel, (*record)->sourceref);
        if (m_chart)
            m_chart->remove_plot((*record)->plot.get());
    }
    // Comes last, because removing the record can destroy the line it owns.
    m_channel_plots.remove(key);
}

void LineChartGaugeBase::rebuild_marker_events()
{
    clear_marker_lookups();
    // Only the time record counts, so a lap gets one lookup and not one per channel. In distance
    // mode too, that record carries the index of the current x axis.
    for (const auto &record : m_channel_plots.values())
        if (record->channel == time_channel())
            add_marker_lookup(record, record->chart_x_index, record->sourceref);
}

void LineChartGaugeBase::set_colors()
{
    // A single lap shows each channel in its own base colour, or white without one. With more
    // laps, all lines of a lap take the colour of that lap, so a lap added or removed can recolour
    // every line.
    const bool simple = m_laps.size() == 1;
    for (const auto &record : m_channel_plots.values()) {
        if (!record->plot)
            continue;
        const Rgba color = simple ? record->overrides->base_color.value_or(Rgba{1.0, 1.0, 1.0, 1.0})
                                  : lap_color(record->sourceref);
        record->plot->set_color(to_qcolor(color));
        if (marker_view())
            marker_view()->update_color(record->channel, record->sourceref, color);
    }
}

void LineChartGaugeBase::reset_range()
{
    // The range is the union over all lines: laps running from 0 to 92.5 and from 0 to 95 give 0
    // to 95. Empty indexes are passed over as they have no first or last key, and without any line
    // both ends are 0.
    std::optional<double> left, right;
    for (const auto &record : m_channel_plots.values()) {
        if (!record->plot || !record->chart_x_index || record->chart_x_index->empty())
            continue;
        const double first = record->chart_x_index->first_key();
        const double last = record->chart_x_index->last_key();
        left = left ? std::min(*left, first) : first;
        right = right ? std::max(*right, last) : last;
    }
    set_visible_range(chart::Range{left.value_or(0.0), right.value_or(0.0)}, right.value_or(0.0));
}

// --- live growth, clearing, removal ---

void LineChartGaugeBase::update_data(const SourceRef &source_ref, int appended_count, int remove_count)
{
    const auto lap = m_laps.find(source_ref);
    if (lap == m_laps.end())
        return;
    const ChannelColumn x_column = lap->x_column;
    XIndexMap &map = *lap->x_index;
    const bool time = m_mode == LineChartMode::TIME;
    // The column is expected to hold the new samples already, as its last ones: with n = 10 and 3
    // appended, the loop below visits 7, 8 and 9.
    const std::size_t n = x_column->values.size();
    // The upper limit keeps the unsigned subtraction below from wrapping when more samples are
    // announced than the column holds.
    appended_count = std::clamp(appended_count, 0, int(n));
    remove_count = std::max(0, remove_count);

    // The lines lose the points of the samples that left the lap, one per entry of the index.
    const std::size_t before = map.size();
    map.drop_samples(remove_count);
    // Counted from the index and not from remove_count, since a sample without an entry has no
    // point either. If the size goes from 100 to 96, each line loses 4 points even when 5 samples
    // left.
    const std::size_t dropped = before - map.size();

    // New samples: those that keep the x index going forward join it and every line.
    QList<std::pair<std::ptrdiff_t, double>> added;
    for (std::size_t k = n - std::size_t(appended_count); k < n; ++k) {
        const std::optional<double> value = number_at(*x_column, std::ptrdiff_t(k));
        if (!value)
            continue;
        if (time && !m_time_origins.contains(source_ref))
            m_time_origins.insert(source_ref, *value); // a lap loaded empty starts here
        const double x = time ? *value - m_time_origins.value(source_ref) : *value;
        // A sample that the index refuses must not reach the lines, or they would hold more points
        // than the index has entries.
        if (map.append(x, std::ptrdiff_t(k)))
            added << std::make_pair(std::ptrdiff_t(k), x);
    }
    if (appended_count > 0 && added.isEmpty() && dropped == 0)
        log_debug("LineChartGauge: Could not update chart sample, no sample index");

    for (const auto &record : m_channel_plots.values()) {
        if (!(record->sourceref == source_ref) || !record->plot)
            continue;
        ChannelColumn column;
        for (const ChannelColumn &c : m_gauge_data.value(record->channel))
            if (c && c->source == source_ref)
                column = c;
        if (!column)
            continue;
        if (column->values.size() != n)
            log_warning("LineChartGauge: data / x_channel_data length mismatch {} {}", qint64(column->values.size()),
                        qint64(n));
        // Each line loses and gains as many points as the index did entries, so the i-th point
        // still belongs to the i-th entry.
        record->plot->drop_front(dropped);
        std::vector<QPointF> points;
        for (const auto &[k, x] : std::as_const(added)) {
            QPointF point;
            // A position becomes a gap here, unlike in walk_lap(), where it empties the line;
            // skipping it would shift the points after it.
            if (point_of(*column, k, x, point))
                points.push_back(point);
            else
                points.emplace_back(x, std::nan(""));
        }
        record->plot->append_points(points);
    }
    reset_range();
}

void LineChartGaugeBase::clear_data(const SourceRef &source_ref)
{
    const auto lap = m_laps.find(source_ref);
    if (lap == m_laps.end())
        return;
    // The index is emptied in place and the lap stays known, so update_data() can fill the same
    // lines again.
    lap->x_index->clear();
    m_time_origins.remove(source_ref); // a new live lap takes its own origin
    for (const auto &record : m_channel_plots.values())
        if (record->sourceref == source_ref && record->plot)
            record->plot->clear_points();
    reset_range();
}

void LineChartGaugeBase::remove_channel(const QString &channel, const SourceRef &source_ref)
{
    if (m_gauge_data.contains(channel)) {
        QList<ChannelColumn> columns = m_gauge_data.value(channel);
        // Only the column of this lap goes; those of other laps stay under the channel, and the
        // entry disappears with its last column.
        columns.removeIf([&](const ChannelColumn &c) { return c && c->source == source_ref; });
        if (columns.isEmpty())
            m_gauge_data.remove(channel);
        else
            m_gauge_data.insert(channel, columns);
    }
    mutable_channel_values().remove(ChannelKey(channel, source_ref));
    drop_record(ChannelPlot::key(source_ref, channel));
    // The lap is kept while any record still refers to it, also one without a line.
    bool lap_left = true;
    for (const auto &record : m_channel_plots.values())
        if (record->sourceref == source_ref)
            lap_left = false;
    if (lap_left)
        m_laps.remove(source_ref);
    reset_range();
    // Runs after the lap may have left m_laps, because going from two laps to one brings back the
    // base colours.
    set_colors();
}

} // namespace brimla
