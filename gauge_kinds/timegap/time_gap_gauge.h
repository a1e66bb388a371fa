#pragma once

#include "gauge_kinds/chart/channel_plot.h"
#include "gauge_kinds/chart/chart_gauge_base.h"
#include "gauge_kinds/chart/marker_value_view.h"
#include "uix/graph/graph.h"

#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace brimla {

// The value table of the time gap chart: the rows of the line chart's table, each showing its
// lap's time gap in seconds at the sample with two decimals (" -1.25 ") instead of the raw
// elapsed time. The gaps come from the gauge (`set_gap_source`); a sample without a gap (left
// out of the lap's index, or not reached yet) reads " ----.-- ".
class TimeDiffMarkerValueViewBase : public brimla::LineChartMarkerValueViewBase
{
    Q_OBJECT
    QML_ELEMENT

public:
    using GapSource = std::function<std::optional<double>(const SourceRef &source, int index)>;

    using LineChartMarkerValueViewBase::LineChartMarkerValueViewBase;
    void set_gap_source(GapSource source) { m_gap_source = std::move(source); }

protected:
    QString value_text(const ChannelData &column, int index) const override;

private:
    GapSource m_gap_source;
};

// The gap record of one lap, kept by the gauge beside the dashboard's columns (which it never
// changes). The lap's own index holds every sample whose distance and elapsed time both keep
// going forward (a sample going back in either is left out, with its gap); for each kept sample
// it keeps the elapsed time, so the lap can serve as the reference of the others.
class TimeGapTrack
{
public:
    static constexpr double EMA_ALPHA = 0.05;
    // Samples averaged before the smoothing follows each gap by EMA_ALPHA (ceil(1 / alpha)).
    static constexpr std::size_t EMA_WARMUP = 20;

    TimeGapTrack(const SourceRef &source, ChannelColumn time, ChannelColumn distance);

    const SourceRef &source() const { return m_source; }
    const ChannelColumn &time_column() const { return m_time; }
    const ChannelColumn &distance_column() const { return m_distance; }
    const std::shared_ptr<XIndexMap> &x_index() const { return m_x_index; }

    // The elapsed time (minutes) at a distance: interpolated linearly between the kept samples
    // around it, the first time before the first distance, the last beyond the last. Nothing
    // while no sample is kept.
    std::optional<double> time_at(double distance) const;

    // Looks at the samples the columns gained since the last scan: each kept sample gets its
    // smoothed gap against `reference` ((reference time − own time) × 60 s, positive when this
    // lap is ahead; 0 everywhere when `reference` is this lap or nothing). Answers the new
    // points (distance, smoothed gap) of the line.
    std::vector<QPointF> scan(const TimeGapTrack *reference);
    // Forgets every sample looked at (a new live lap, or a new reference): the next scan starts
    // from sample 0.
    void reset();
    // `count` samples left the front of the lap's columns; answers how many kept samples went
    // (the line's points to drop).
    std::size_t drop_samples(std::ptrdiff_t count);

    // The smoothed gap of sample `index` in seconds; nothing for a sample left out or not
    // scanned.
    std::optional<double> gap_at(std::ptrdiff_t index) const;
    // The smoothed gaps of every sample scanned, NaN where a sample was left out.
    const std::deque<double> &diff_values() const { return m_diff; }
    // The smallest and largest unsmoothed gap; nothing before the first kept sample.
    std::optional<double> diff_ymin() const { return m_ymin; }
    std::optional<double> diff_ymax() const { return m_ymax; }

private:
    SourceRef m_source;
    ChannelColumn m_time;
    ChannelColumn m_distance;
    std::shared_ptr<XIndexMap> m_x_index = std::make_shared<XIndexMap>();
    std::deque<double> m_kept_times; // one per entry of the index
    std::deque<double> m_diff;       // one per sample scanned
    std::size_t m_scanned = 0;       // samples of the columns looked at
    std::size_t m_gap_count = 0;     // kept samples smoothed so far
    double m_ema = 0;
    std::optional<double> m_ymin, m_ymax;
};

// The time gap chart (gauge type "Time Gap", TimeGapGauge.qml on this class): for every lap on
// the page, over distance, how many seconds that lap is ahead of (above 0) or behind (below 0)
// the first lap at the same distance, smoothed; the first lap is the flat line at 0. The chart
// marker with wheel and pinch zoom (no pan), its table showing each lap's gap at the marker and
// the marker's distance in the option bar. Live laps grow at the right and lose their oldest
// samples at the left. Removing the first lap makes the next one the reference of all.
class TimeGapGaugeBase : public brimla::ChartGaugeBase
{
    Q_OBJECT
    QML_ELEMENT
    // The chart of the QML face.
    Q_PROPERTY(brimla::Graph *chart READ chart WRITE set_chart NOTIFY chart_changed)

public:
    static constexpr double TOUCH_ZOOM_SCALING = 1e-06;
    static constexpr double X_MAJOR_TICKS_DISTANCE = 0.5;
    // The share of the gaps' range left free above and below the lines.
    static constexpr double Y_RANGE_SPARE = 0.1;

    explicit TimeGapGaugeBase(QQuickItem *parent = nullptr);
    ~TimeGapGaugeBase() override;

    // --- the host contract ---
    void destroy_gauge() override;
    QList<QQuickItem *> create_option_buttons() override;
    void update_data_index(const SourceRef &source_ref, int index) override;
    void update_data(const SourceRef &source_ref, int appended_count, int remove_count) override;
    void clear_data(const SourceRef &source_ref) override;
    void remove_channel(const QString &channel, const SourceRef &source_ref) override;
    void add_results(const QStringList &channels, const ChannelResults &results) override;

    Graph *chart() const { return m_chart; }
    void set_chart(Graph *chart);

    // --- state, for tests ---
    const ChannelPlot *channel_plot(const QString &key) const;
    const TimeGapTrack *track(const SourceRef &source) const;
    // The laps in the order they came; the first is the reference.
    QList<SourceRef> laps() const;

signals:
    void chart_changed();

protected:
    void on_color_sequence(ColorSequence *sequence) override;
    std::pair<double, double> marker_span() const override;
    void show_marker_x(double x) override;
    void apply_range(const chart::Range &range) override;
    double touch_zoom_scaling() const override { return TOUCH_ZOOM_SCALING; }

private:
    struct Lap
    {
        std::unique_ptr<TimeGapTrack> track;
        std::shared_ptr<ChannelPlot> line;     // ElapsedTime: the gap line and its table row
        std::shared_ptr<ChannelPlot> distance; // hidden
    };
    std::vector<Lap>::iterator find_lap(const SourceRef &source);
    const TimeGapTrack *reference() const;
    void drop_lap(std::vector<Lap>::iterator lap);
    // Every lap's gaps again against the reference of now.
    void recompute_all();
    void install_gap_source();
    void rebuild_marker_events();
    void set_colors();
    void apply_y_range();
    void reset_range();
    void refresh_readout();

    QPointer<Graph> m_chart;
    std::vector<Lap> m_laps;
};

} // namespace brimla
