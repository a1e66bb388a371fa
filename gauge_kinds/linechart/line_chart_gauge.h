#pragma once

#include "gauge_kinds/chart/channel_plot.h"
#include "gauge_kinds/chart/chart_gauge_base.h"
#include "uix/graph/graph.h"

#include <QHash>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace brimla {

// The two x axes of the line chart.
struct LineChartMode
{
    static constexpr int TIME = 1;
    static constexpr int DISTANCE = 2;
    // The read-out of an x: a lap time in time mode ("--:--.---" at 0, 1:30.00 at 1.5 minutes),
    // two decimals in distance mode, "---" for any other mode.
    static QString format_value(int mode, double value);
};

// The line chart (gauge type "Line Chart", LineChartGauge.qml on this class): every selected
// channel of every lap on the page as a line over the lap's elapsed time (time mode, the mode
// it starts in) or its distance, each channel against its own range, on a Graph. The chart
// marker with wheel and pinch zoom and a pan (ChartGaugeBase), a mode toggle and the read-out
// in the option bar; live laps grow at the right and lose their oldest samples at the left.
//
// The dashboard's columns are never changed: each lap gets an x index of its own (XIndexMap)
// built from its x column without the samples that go back in time, and every line takes, for
// each sample of that index, the value of the same sample, so values stay with their times.
// Time runs from one origin per lap, the first elapsed time the gauge saw of it, recorded and
// live laps alike, so a live line does not jump when its oldest samples drop out. A missing
// sample breaks its line, which goes on after it.
class LineChartGaugeBase : public brimla::ChartGaugeBase
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int line_chart_mode READ line_chart_mode WRITE set_line_chart_mode NOTIFY line_chart_mode_changed)
    // The chart of the QML face.
    Q_PROPERTY(brimla::Graph *chart READ chart WRITE set_chart NOTIFY chart_changed)

public:
    static constexpr double TOUCH_ZOOM_SCALING = 1e-07;
    static constexpr int ZOOM_DELAY_THRESHOLD = 5;
    static constexpr double MEANINGFUL_DISTANCE_RATIO_THRESHOLD = 1e-06;
    static constexpr double X_MAJOR_TICKS_DISTANCE = 0.5;
    static constexpr double X_MAJOR_TICKS_TIME = 10000;
    static inline const QString CHANNEL_SECTION = QStringLiteral("Channel");

    explicit LineChartGaugeBase(QQuickItem *parent = nullptr);
    ~LineChartGaugeBase() override;

    // --- the host contract ---
    void destroy_gauge() override;
    QList<QQuickItem *> create_option_buttons() override;
    void update_data_index(const SourceRef &source_ref, int index) override;
    void update_data(const SourceRef &source_ref, int appended_count, int remove_count) override;
    void clear_data(const SourceRef &source_ref) override;
    void remove_channel(const QString &channel, const SourceRef &source_ref) override;
    void add_results(const QStringList &channels, const ChannelResults &results) override;

    // Flips time and distance: the host then drops and asks again for every channel of every lap.
    Q_INVOKABLE void toggle_mode();

    int line_chart_mode() const { return m_mode; }
    void set_line_chart_mode(int mode);
    Graph *chart() const { return m_chart; }
    void set_chart(Graph *chart);

    // Whether the results hold elapsed time and distance with a distance per time above
    // MEANINGFUL_DISTANCE_RATIO_THRESHOLD.
    static bool has_meaningful_distance(const ChannelResults &results);

    // --- state, for tests ---
    QStringList channel_plot_keys() const { return m_channel_plots.keys(); }
    const ChannelPlot *channel_plot(const QString &key) const;
    std::shared_ptr<const XIndexMap> x_index(const SourceRef &source) const;
    std::optional<double> time_origin(const SourceRef &source) const;
    QQuickItem *mode_toggle() const { return m_toggle; }

signals:
    void line_chart_mode_changed();
    void chart_changed();

protected:
    std::pair<double, double> marker_span() const override;
    void show_marker_x(double x) override;
    void apply_range(const chart::Range &range) override;
    double touch_zoom_scaling() const override { return TOUCH_ZOOM_SCALING; }
    int zoom_delay_threshold() const override { return ZOOM_DELAY_THRESHOLD; }
    bool pans() const override { return true; }

private:
    struct Lap
    {
        std::shared_ptr<XIndexMap> x_index;
        ChannelColumn x_column;
    };
    QString x_channel() const;
    void walk_lap(const QStringList &channels, const ChannelResults &results);
    // Builds the lap's x index from its x column (the origin taken in time mode).
    std::shared_ptr<XIndexMap> build_x_index(const SourceRef &source, const ChannelData &x_column);
    // The point of sample `index` of a channel at x; a missing sample, or one the column lacks,
    // is a gap. False for a value that cannot be drawn (a position).
    static bool point_of(const ChannelData &column, std::ptrdiff_t index, double x, QPointF &point);
    void replace_record(const QString &key, std::shared_ptr<ChannelPlot> record);
    void drop_record(const QString &key);
    void rebuild_marker_events();
    void set_colors();
    void reset_range();
    void refresh_readout();
    void refresh_toggle();

    int m_mode = LineChartMode::TIME;
    QPointer<Graph> m_chart;
    QPointer<QQuickItem> m_toggle;
    OrderedMap<QString, std::shared_ptr<ChannelPlot>> m_channel_plots;
    QHash<SourceRef, Lap> m_laps;
    QHash<SourceRef, double> m_time_origins;
    OrderedMap<QString, QList<ChannelColumn>> m_gauge_data;
    bool m_user_refresh_requested = false;
};

} // namespace brimla
