/*
 * Charts, over distance, how many seconds each lap is ahead of or behind the first lap in m_laps,
 * the reference. A TimeGapTrack scans one lap's time and distance columns, keeps the samples that
 * go forward and smooths their gaps; the gauge turns the result into the lap's line and gives the
 * lines one y range. The reference has to be scanned before the laps compared with it, because
 * time_at reads its kept samples. A track's x index is shared with the lap's plots and the marker
 * lookups, so these are wired again whenever a track is replaced.
 */
#include "gauge_kinds/timegap/time_gap_gauge.h"

#include "core/util/logger.h"
#include "uix/color/color_sequence.h"

#include <QQmlComponent>
#include <QQmlEngine>

#include <algorithm>
#include <cmath>

namespace brimla {

namespace {

const QString &time_channel() { return GaugeConfig::time_channel; }
const QString &distance_channel() { return GaugeConfig::distance_channel; }

// Nothing for an index past the end, an empty value, a position or a number that is not finite, so
// scan can leave such samples out with one test.
std::optional<double> number_at(const ChannelData &column, std::size_t index)
{
    if (index >= column.values.size())
        return std::nullopt;
    const ChannelValue &v = column.values[index];
    if (v.is_empty() || v.is_position() || !std::isfinite(v.value))
        return std::nullopt;
    return v.value;
}

} // namespace

// --- the value table ---

QString TimeDiffMarkerValueViewBase::value_text(const ChannelData &column, int index) const
{
    // Without a gap source, or for a column without a source, there is no lap to ask about and the
    // row reads NO_VALUE.
    const std::optional<double> gap =
        m_gap_source && column.source ? m_gap_source(*column.source, index) : std::optional<double>();
    if (!gap)
        return NO_VALUE;
    // A gap that rounds to nothing reads 0.00, never -0.00.
    const double shown = std::round(*gap * 100.0) / 100.0;
    return QStringLiteral(" %1 ").arg(QString::number(shown == 0.0 ? 0.0 : shown, 'f', 2));
}

// --- one lap's gaps ---

TimeGapTrack::TimeGapTrack(const SourceRef &source, ChannelColumn time, ChannelColumn distance)
    : m_source(source), m_time(std::move(time)), m_distance(std::move(distance))
{
}

// Binary search over the kept distances, then a straight line between the two neighbours. With
// 0.50 min kept at 1.0 and 0.60 min at 1.2, a distance of 1.1 ends with lo = 1 and gives 0.55 min.
std::optional<double> TimeGapTrack::time_at(double distance) const
{
    const std::size_t n = m_x_index->size();
    if (n == 0)
        return std::nullopt;
    // The first kept sample whose distance is strictly greater.
    std::size_t lo = 0, hi = n;
    while (lo < hi) {
        const std::size_t mid = lo + (hi - lo) / 2;
        if (m_x_index->key(mid) > distance)
            hi = mid;
        else
            lo = mid + 1;
    }
    if (lo == 0)
        return m_kept_times.front();
    if (lo == n)
        return m_kept_times.back();
    // key(lo - 1) <= distance < key(lo) holds here, so d1 - d0 is above 0 even when several
    // samples share one distance.
    const double d0 = m_x_index->key(lo - 1), d1 = m_x_index->key(lo);
    const double t0 = m_kept_times[lo - 1], t1 = m_kept_times[lo];
    return t0 + (t1 - t0) * (distance - d0) / (d1 - d0);
}

// Continues at m_scanned, so live growth costs only the new samples. The reference must already be
// scanned as far as it goes; its times are read through time_at.
std::vector<QPointF> TimeGapTrack::scan(const TimeGapTrack *reference)
{
    std::vector<QPointF> points;
    if (!m_time || !m_distance)
        return points;
    const bool is_reference = reference == nullptr || reference == this;
    const std::size_t n = std::min(m_time->values.size(), m_distance->values.size());
    bool warned = false;
    for (std::size_t k = m_scanned; k < n; ++k) {
        // The NaN goes in before any test can skip the sample: m_diff needs one entry per sample
        // looked at, or gap_at would answer for the wrong index.
        m_diff.push_back(std::nan(""));
        const std::optional<double> d = number_at(*m_distance, k);
        const std::optional<double> t = number_at(*m_time, k);
        if (!d || !t)
            continue;
        // A sample going back in time or distance stays out of the lap's index, with its gap.
        if (!m_kept_times.empty() && *t < m_kept_times.back())
            continue;
        // The time test stands before this append, and the time is stored straight after it, so
        // m_kept_times and the index stay the same length and time_at can use one position for
        // both.
        if (!m_x_index->append(*d, std::ptrdiff_t(k)))
            continue;
        m_kept_times.push_back(*t);
        double gap = 0;
        if (!is_reference) {
            std::optional<double> reference_time = reference->time_at(*d);
            if (!reference_time) {
                if (!warned)
                    log_warning("TimeGapGauge: The list of distance values is empty, using '0' as the first value.");
                warned = true;
                reference_time = 0.0;
            }
            // Minutes to seconds: a reference time of 1.50 and an own time of 1.48 give 1.2 s,
            // this lap being ahead.
            gap = (*reference_time - *t) * 60.0;
        }
        m_ymin = m_ymin ? std::min(*m_ymin, gap) : gap;
        m_ymax = m_ymax ? std::max(*m_ymax, gap) : gap;
        ++m_gap_count;
        // During the warm-up this is the plain mean of the gaps so far: 1, 2, 3 give 1, 1.5, 2.
        // From sample EMA_WARMUP + 1 on, each gap moves the value by EMA_ALPHA of the difference.
        // The first gap replaces the starting 0 entirely, so the line does not creep up from zero.
        if (m_gap_count <= EMA_WARMUP)
            m_ema += (gap - m_ema) / double(m_gap_count);
        else
            m_ema += (gap - m_ema) * EMA_ALPHA;
        m_diff.back() = m_ema;
        points.emplace_back(*d, m_ema);
    }
    m_scanned = std::max(m_scanned, n);
    return points;
}

// Clears the index in place, because the lap's plots hold the same object. The columns stay, so a
// following scan can rebuild everything; the line's points are the caller's to replace or clear.
void TimeGapTrack::reset()
{
    m_x_index->clear();
    m_kept_times.clear();
    m_diff.clear();
    m_scanned = 0;
    m_gap_count = 0;
    m_ema = 0;
    m_ymin.reset();
    m_ymax.reset();
}

// Shifts the record to match columns that have already lost their front. The answer can be smaller
// than `count`: of 10 samples dropped, 2 that were left out have no entry in the index, so the
// line loses 8 points. The running average carries on unchanged.
std::size_t TimeGapTrack::drop_samples(std::ptrdiff_t count)
{
    // Held within what was scanned, so m_scanned cannot wrap below 0; a negative count drops
    // nothing.
    const std::size_t gone = std::size_t(std::clamp<std::ptrdiff_t>(count, 0, std::ptrdiff_t(m_scanned)));
    if (gone == 0)
        return 0;
    const std::size_t before = m_x_index->size();
    m_x_index->drop_samples(std::ptrdiff_t(gone));
    const std::size_t dropped = before - m_x_index->size();
    m_kept_times.erase(m_kept_times.begin(), m_kept_times.begin() + std::ptrdiff_t(dropped));
    m_diff.erase(m_diff.begin(), m_diff.begin() + std::ptrdiff_t(std::min(gone, m_diff.size())));
    m_scanned -= gone;
    return dropped;
}

std::optional<double> TimeGapTrack::gap_at(std::ptrdiff_t index) const
{
    if (index < 0 || std::size_t(index) >= m_diff.size() || std::isnan(m_diff[std::size_t(index)]))
        return std::nullopt;
    return m_diff[std::size_t(index)];
}

// --- the gauge ---

TimeGapGaugeBase::TimeGapGaugeBase(QQuickItem *parent) : ChartGaugeBase(parent)
{
    // The table gets its gap source each time the marker view changes, since a new view starts
    // without one.
    connect(this, &ChartGaugeBase::marker_view_changed, this, &TimeGapGaugeBase::install_gap_source);
}

TimeGapGaugeBase::~TimeGapGaugeBase()
{
    // The lines leave the chart before the records that own them go.
    if (m_chart)
        for (const Lap &lap : m_laps)
            m_chart->remove_plot(lap.line->plot.get());
}

void TimeGapGaugeBase::destroy_gauge() { ChartGaugeBase::destroy_gauge(); }

// A new colour sequence gives the chart no colour of its own: the lines take theirs per lap.
void TimeGapGaugeBase::on_color_sequence(ColorSequence *) {}

void TimeGapGaugeBase::set_chart(Graph *chart)
{
    if (m_chart == chart)
        return;
    m_chart = chart;
    emit chart_changed();
}

void TimeGapGaugeBase::install_gap_source()
{
    auto *view = qobject_cast<TimeDiffMarkerValueViewBase *>(marker_view());
    if (!view)
        return;
    // The callback is stored in the view and may be called after the gauge is gone; the QPointer
    // then reads null and the answer is nothing. The track is looked up on each call because
    // add_results replaces it.
    QPointer<TimeGapGaugeBase> self(this);
    view->set_gap_source([self](const SourceRef &source, int index) -> std::optional<double> {
        const TimeGapTrack *track = self ? self->track(source) : nullptr;
        return track ? track->gap_at(index) : std::nullopt;
    });
}

const ChannelPlot *TimeGapGaugeBase::channel_plot(const QString &key) const
{
    for (const Lap &lap : m_laps) {
        if (lap.line->to_string() == key)
            return lap.line.get();
        if (lap.distance->to_string() == key)
            return lap.distance.get();
    }
    return nullptr;
}

const TimeGapTrack *TimeGapGaugeBase::track(const SourceRef &source) const
{
    for (const Lap &lap : m_laps)
        if (lap.track->source() == source)
            return lap.track.get();
    return nullptr;
}

QList<SourceRef> TimeGapGaugeBase::laps() const
{
    QList<SourceRef> list;
    for (const Lap &lap : m_laps)
        list << lap.track->source();
    return list;
}

// The iterator goes stale when a lap is added to or erased from m_laps. The search is linear in
// the number of laps.
std::vector<TimeGapGaugeBase::Lap>::iterator TimeGapGaugeBase::find_lap(const SourceRef &source)
{
    return std::find_if(m_laps.begin(), m_laps.end(), [&](const Lap &lap) { return lap.track->source() == source; });
}

const TimeGapTrack *TimeGapGaugeBase::reference() const { return m_laps.empty() ? nullptr : m_laps.front().track.get(); }

// --- the option bar and the marker ---

QList<QQuickItem *> TimeGapGaugeBase::create_option_buttons()
{
    QQmlEngine *engine = qmlEngine(this);
    if (!engine)
        return {};
    // The read-out is made from inline QML, so it needs the engine of the gauge; without one the
    // option bar gets nothing.
    QQmlComponent component(engine);
    component.setData("import Brimla.GaugeKinds\nChartLabelButton {}\n", QUrl());
    auto *readout = qobject_cast<QQuickItem *>(component.create());
    if (!readout) {
        log_error("TimeGapGauge: Could not make the read-out: {}", component.errorString());
        return {};
    }
    // Keeps the QML garbage collector from deleting an item that C++ code still points to.
    QQmlEngine::setObjectOwnership(readout, QQmlEngine::CppOwnership);
    readout->setObjectName(QStringLiteral("x_axis_value_label"));
    set_readout(readout);
    refresh_readout();
    return {readout};
}

void TimeGapGaugeBase::refresh_readout() { set_readout_text(QString::number(marker_x_value(), 'f', 2)); }

std::pair<double, double> TimeGapGaugeBase::marker_span() const
{
    // Written as !(width > 0) so that a NaN width also falls back to the base class, as does a
    // chart without a laid-out plot area.
    if (!m_chart || !(m_chart->plot_area().width() > 0))
        return ChartGaugeBase::marker_span();
    const graph::PlotArea area = m_chart->plot_area();
    // From chart to gauge coordinates: a chart at x = 10 with its plot area starting at 40 and 500
    // wide gives {50, 500}.
    return {m_chart->x() + area.left, area.width()};
}

void TimeGapGaugeBase::show_marker_x(double x)
{
    if (m_chart)
        m_chart->set_marker_x(x);
    set_readout_text(QString::number(x, 'f', 2));
}

void TimeGapGaugeBase::apply_range(const chart::Range &range)
{
    if (!m_chart)
        return;
    m_chart->set_xmin(range.offset);
    m_chart->set_xmax(range.x);
}

void TimeGapGaugeBase::update_data_index(const SourceRef &source_ref, int index)
{
    const TimeGapTrack *lap = track(source_ref);
    if (!lap)
        return;
    // The marker and the table show the same sample.
    const std::optional<double> x = lap->x_index()->x_of(index);
    // A sample left out of the lap's index has no distance, so the marker stays where it was.
    if (!x)
        return;
    show_marker_from_elsewhere(source_ref, index, *x);
}

// --- adding and removing laps ---

void TimeGapGaugeBase::add_results(const QStringList &channels, const ChannelResults &results)
{
    Q_UNUSED(channels);
    const ChannelDataPtr time = results.value(time_channel());
    const ChannelDataPtr distance = results.value(distance_channel());
    if (!time || !distance)
        return; // a lap without its distance or elapsed time has no gap
    if (!distance->source) {
        log_warning("TimeGapGauge: Unable to add results for distance: {}", QStringLiteral("the lap has no source"));
        return;
    }
    const SourceRef source = *distance->source;
    auto lap = find_lap(source);
    if (lap == m_laps.end()) {
        Lap added;
        added.line = std::make_shared<ChannelPlot>();
        added.line->plot = std::make_unique<LinePlot>();
        added.line->channel = time_channel();
        added.line->sourceref = source;
        added.distance = std::make_shared<ChannelPlot>();
        added.distance->channel = distance_channel();
        added.distance->sourceref = source;
        m_laps.push_back(std::move(added));
        lap = std::prev(m_laps.end());
        // The chart gets the plot as a plain pointer while the lap keeps ownership, which is why
        // drop_lap and the destructor take it off the chart first.
        if (m_chart)
            m_chart->add_plot(lap->line->plot.get());
    } else if (marker_view()) {
        marker_view()->remove_marker(time_channel(), source); // the row of the new column follows
    }
    // A lap delivered again keeps its place (and, first, stays the reference).
    lap->track = std::make_unique<TimeGapTrack>(source, time, distance);
    // The new track brings a new index object; the plots have to point at it before the marker
    // lookups are rebuilt from them.
    lap->line->chart_x_index = lap->track->x_index();
    lap->distance->chart_x_index = lap->track->x_index();
    if (marker_view())
        marker_view()->add_marker(time);
    // All laps are computed again, since the lap delivered may be the reference of the others.
    recompute_all();
    rebuild_marker_events();
    set_colors();
    if (m_chart)
        m_chart->set_x_ticks_major(X_MAJOR_TICKS_DISTANCE);
    reset_range();
    refresh_readout();
}

void TimeGapGaugeBase::recompute_all()
{
    // The reference is first: its samples are known before the others are compared with it.
    const TimeGapTrack *ref = reference();
    for (Lap &lap : m_laps) {
        lap.track->reset();
        lap.line->plot->set_points(lap.track->scan(ref));
    }
    apply_y_range();
}

void TimeGapGaugeBase::drop_lap(std::vector<Lap>::iterator lap)
{
    // The marker and the plot go while the lap record still exists: both calls read from it, and
    // erasing it destroys the line.
    if (marker_view())
        marker_view()->remove_marker(time_channel(), lap->track->source());
    if (m_chart)
        m_chart->remove_plot(lap->line->plot.get());
    m_laps.erase(lap);
}

void TimeGapGaugeBase::remove_channel(const QString &channel, const SourceRef &source_ref)
{
    if (channel != time_channel() && channel != distance_channel())
        return;
    const auto lap = find_lap(source_ref);
    if (lap == m_laps.end())
        return;
    // Without either column the lap has no gap: it leaves the chart.
    const bool was_reference = lap == m_laps.begin();
    drop_lap(lap);
    if (was_reference)
        recompute_all(); // the next lap is the reference of all
    else
        apply_y_range();
    rebuild_marker_events();
    reset_range();
}

void TimeGapGaugeBase::rebuild_marker_events()
{
    clear_marker_lookups();
    for (const Lap &lap : m_laps)
        add_marker_lookup(lap.line, lap.track->x_index(), lap.track->source());
}

void TimeGapGaugeBase::set_colors()
{
    // A lone lap takes the channel's colour, or white without a colour sequence; several laps take
    // their lap colours so they can be told apart. The table rows get the same colour as the
    // lines.
    const bool simple = m_laps.size() == 1;
    for (const Lap &lap : m_laps) {
        const SourceRef &source = lap.track->source();
        Rgba color = lap_color(source);
        if (simple)
            color = color_sequence() ? color_sequence()->get_color(ColorKey(time_channel())) : Rgba{1.0, 1.0, 1.0, 1.0};
        lap.line->plot->set_color(to_qcolor(color));
        if (marker_view())
            marker_view()->update_color(time_channel(), source, color);
    }
}

void TimeGapGaugeBase::apply_y_range()
{
    // One range for every line: from the smallest to the largest gap of all laps with a tenth
    // of it to spare on either side, so no line runs along the chart's border (and a single
    // value, a lone flat line, stands in the middle).
    std::optional<double> low, high;
    // The extremes are those of the unsmoothed gaps. Each smoothed value is a weighted mean of
    // them, so no line can leave this range.
    for (const Lap &lap : m_laps) {
        if (const auto v = lap.track->diff_ymin())
            low = low ? std::min(*low, *v) : *v;
        if (const auto v = lap.track->diff_ymax())
            high = high ? std::max(*high, *v) : *v;
    }
    double ymin = low.value_or(0.0), ymax = high.value_or(0.0);
    if (!(ymax > ymin)) {
        ymin -= 1.0;
        ymax += 1.0;
    } else {
        // Gaps from -2 to 3 leave 0.5 spare and give -2.5 to 3.5; a lone reference lap, 0
        // throughout, takes the other branch and gets -1 to 1.
        const double spare = (ymax - ymin) * Y_RANGE_SPARE;
        ymin -= spare;
        ymax += spare;
    }
    for (const Lap &lap : m_laps) {
        lap.line->plot->set_ymin(ymin);
        lap.line->plot->set_ymax(ymax);
    }
}

void TimeGapGaugeBase::reset_range()
{
    std::optional<double> first, last;
    for (const Lap &lap : m_laps) {
        const XIndexMap &map = *lap.track->x_index();
        if (map.empty())
            continue;
        first = first ? std::min(*first, map.first_key()) : map.first_key();
        last = last ? std::max(*last, map.last_key()) : map.last_key();
    }
    // The left edge is 0 unless a lap starts below it: distances from 0.3 to 4.2 show 0 to 4.2,
    // and from -0.1 they show -0.1 to 4.2. Without kept samples both ends are 0.
    const double left = std::min(0.0, first.value_or(0.0));
    const double right = last.value_or(0.0);
    set_visible_range(chart::Range{left, right}, right);
}

// --- live growth and clearing ---

void TimeGapGaugeBase::update_data(const SourceRef &source_ref, int appended_count, int remove_count)
{
    Q_UNUSED(appended_count);
    const auto lap = find_lap(source_ref);
    if (lap == m_laps.end())
        return;
    // The oldest samples leave the line, the new ones join it: the live line keeps moving.
    lap->line->plot->drop_front(lap->track->drop_samples(remove_count));
    lap->line->plot->append_points(lap->track->scan(reference()));
    apply_y_range();
    reset_range();
}

void TimeGapGaugeBase::clear_data(const SourceRef &source_ref)
{
    const auto lap = find_lap(source_ref);
    if (lap == m_laps.end())
        return;
    // The lap keeps its record, columns and place in m_laps, so a cleared first lap is still the
    // reference.
    lap->track->reset();
    lap->line->plot->clear_points();
}

} // namespace brimla
