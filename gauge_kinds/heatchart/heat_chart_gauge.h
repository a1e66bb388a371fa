#pragma once

#include "gauge_kinds/chart/chart_gauge_base.h"
#include "gauge_kinds/heatchart/heat_chart_band.h"

#include <QHash>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <limits>
#include <memory>

class QQmlComponent;

namespace brimla {

class ClockTrigger;

// The two x axes of the heat chart.
struct HeatChartMode
{
    static constexpr int TIME = 1;
    static constexpr int DISTANCE = 2;
    // The read-out of an x: a lap time in time mode, two decimals in distance mode, "---" for
    // any other mode.
    static QString format_value(int mode, double value);
};

// The marker's look-up of one band: the band's x-to-sample map.
struct PlotMeta
{
    std::shared_ptr<const XIndexMap> plot_x_index;
};

// The heat chart (gauge type "Heat Chart", HeatChartGauge.qml on this class): for every
// configured channel and every lap one horizontal band (HeatChartBandBase), coloured along the
// lap's distance (distance mode, the mode it starts in) or elapsed time by the channel's value
// on the heat gradient over the channel's range. Bands are stacked top to bottom, all of equal
// height: the first channel's laps first, in the order the laps came. The chart marker without
// zoom or pan (ChartGaugeBase): the value table shows every band's value at the marker, and
// moving the marker reports each band's sample index. The mode toggle and the read-out in the
// option bar flip the mode and rebuild at once.
//
// The gauge keeps the laps' columns (read only) and rebuilds every band from them 0.2 s after
// refresh_view (so 0.45 s after the last request through schedule_refresh_view). While live
// data arrives every band redraws at most once a second, and the scale's smallest right end
// (`min_suggested_x`) follows the longest band, so a rebuilt band keeps the scale of the
// longest lap seen.
class HeatChartGaugeBase : public brimla::ChartGaugeBase
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int heat_chart_mode READ heat_chart_mode WRITE set_heat_chart_mode NOTIFY heat_chart_mode_changed)
    Q_PROPERTY(double min_suggested_x READ min_suggested_x WRITE set_min_suggested_x NOTIFY min_suggested_x_changed)
    Q_PROPERTY(double suggested_distance MEMBER m_suggested_distance NOTIFY suggestions_changed)
    Q_PROPERTY(double suggested_time MEMBER m_suggested_time NOTIFY suggestions_changed)
    Q_PROPERTY(double refresh_delay_s READ refresh_delay_s WRITE set_refresh_delay_s NOTIFY refresh_delay_s_changed)
    // The container of the QML face the bands are stacked in.
    Q_PROPERTY(QQuickItem *bands READ bands WRITE set_bands NOTIFY bands_changed)

public:
    static inline const QString CHANNEL_SECTION = QStringLiteral("Channel");

    explicit HeatChartGaugeBase(QQuickItem *parent = nullptr);
    ~HeatChartGaugeBase() override;

    // --- the host contract ---
    void refresh_view() override;
    QList<QQuickItem *> create_option_buttons() override;
    void update_data_index(const SourceRef &source_ref, int index) override;
    void update_data(const SourceRef &source_ref, int appended_count, int remove_count) override;
    void clear_data(const SourceRef &source_ref) override;
    void remove_channel(const QString &channel, const SourceRef &source_ref) override;
    void add_results(const QStringList &channels, const ChannelResults &results) override;

    // Flips distance and time and rebuilds at once.
    Q_INVOKABLE void toggle_mode();
    // Builds every band anew from the held columns.
    void rebuild();

    int heat_chart_mode() const { return m_mode; }
    void set_heat_chart_mode(int mode);
    double min_suggested_x() const { return m_min_suggested_x; }
    void set_min_suggested_x(double x);
    double refresh_delay_s() const { return m_refresh_delay_s; }
    void set_refresh_delay_s(double seconds);
    QQuickItem *bands() const { return m_bands_container; }
    void set_bands(QQuickItem *container);

    // --- state, for tests ---
    // The bands, top to bottom.
    QList<HeatChartBandBase *> band_items() const;
    bool rebuild_pending() const;
    QQuickItem *mode_toggle() const { return m_toggle; }

signals:
    void heat_chart_mode_changed();
    void min_suggested_x_changed();
    void suggestions_changed();
    void refresh_delay_s_changed();
    void bands_changed();

protected:
    void show_marker_x(double x) override;
    bool wheel_zooms() const override { return false; }
    // No pinch: two fingers change nothing.
    double touch_zoom_scaling() const override { return 0.0; }
    int zoom_delay_threshold() const override { return std::numeric_limits<int>::max(); }
    bool pans() const override { return false; }

private:
    QStringList configured_channels() const;
    HeatChartBandBase *make_band();
    void drop_bands();
    void layout_bands();
    void follow_band_scale();
    void refresh_toggle();

    int m_mode = HeatChartMode::TIME;
    double m_min_suggested_x = 1.0;
    double m_suggested_distance = 1.0;
    double m_suggested_time = 1.0;
    double m_refresh_delay_s = 0.2;
    QPointer<QQuickItem> m_bands_container;
    QPointer<QQuickItem> m_toggle;
    std::unique_ptr<ClockTrigger> m_rebuild_trigger;
    std::unique_ptr<QQmlComponent> m_band_component;

    // Channel name to the laps' columns of that channel, in the order the laps came.
    OrderedMap<QString, QList<ChannelColumn>> m_gauge_data;
    // The band of each lap's last configured channel: its sampled indexes place the marker.
    QHash<SourceRef, QPointer<HeatChartBandBase>> m_x_index_map;
    QList<QPointer<HeatChartBandBase>> m_bands;
    QList<std::shared_ptr<PlotMeta>> m_plot_metas;
    QList<ChannelKey> m_table_rows;
};

} // namespace brimla
