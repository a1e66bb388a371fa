#pragma once

#include "core/data/channel_data.h"
#include "gauge/base/base_gauge.h"
#include "gauge_kinds/chart/x_index_map.h"

#include <QHash>
#include <QImage>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>
#include <vector>

namespace brimla {

class Clock;
class ClockTrigger;

namespace heat_chart {

// One coloured sample of a band: its x and its colour (8-bit red, green, blue).
struct HeatSample
{
    double x = 0;
    QRgb color = 0;
};

// The band's picture: `width` pixels one pixel high. The samples, in sample order, are placed
// on a scale from `min_x` to `max_x`; each sample's colour covers the stretch from the previous
// sample's place to its own, and whatever lies right of the last sample is black. The stretch
// is laid out on a strip `zoom` times finer than the picture, every zoom-th slot of which
// becomes a pixel. A scale of width 0 (or no samples) gives a black picture. A sample whose
// place lies left of the previous one colours nothing.
QImage heat_picture(const std::vector<HeatSample> &samples, double min_x, double max_x, int width, int zoom);

} // namespace heat_chart

// One band of the heat chart: one channel of one lap, coloured along the lap's x (distance or
// elapsed time) by the channel's value on the heat gradient over minval..maxval. At most about
// max_samples samples are coloured (every step-th of a longer column), so a redraw costs the
// same whatever the lap's length. The band's look (HeatChartBand.qml) puts the channel's name
// over the picture; the picture fills the band, stretched.
//
// The band reads the lap's columns and never changes them; its own maps (sample index to x,
// and the x look-up of the marker) are emptied and refilled in place at every redraw, so the
// marker's look-up keeps pointing at them. A live band redraws 1.0 s after it is first asked
// to and ignores further requests until then (request_redraw), on the gauge's clock.
class HeatChartBandBase : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString channel READ channel WRITE set_channel NOTIFY channel_changed)
    Q_PROPERTY(double minval READ minval WRITE set_minval NOTIFY range_changed)
    Q_PROPERTY(double maxval READ maxval WRITE set_maxval NOTIFY range_changed)
    Q_PROPERTY(int max_samples READ max_samples WRITE set_max_samples NOTIFY range_changed)
    Q_PROPERTY(double min_suggested_x READ min_suggested_x WRITE set_min_suggested_x NOTIFY range_changed)
    Q_PROPERTY(double overall_max_x READ overall_max_x WRITE set_overall_max_x NOTIFY range_changed)
    Q_PROPERTY(double max_x_value READ max_x_value NOTIFY redrawn)
    Q_PROPERTY(double min_x_value READ min_x_value NOTIFY redrawn)

public:
    static constexpr int MAX_SAMPLES_TO_DISPLAY = 2000;
    static constexpr int RENDER_ZOOM = 10;
    static constexpr double REDRAW_DELAY = 1.0;

    explicit HeatChartBandBase(QQuickItem *parent = nullptr);
    ~HeatChartBandBase() override;

    QString channel() const { return m_channel; }
    void set_channel(const QString &channel);
    double minval() const { return m_minval; }
    void set_minval(double value);
    double maxval() const { return m_maxval; }
    void set_maxval(double value);
    int max_samples() const { return m_max_samples; }
    void set_max_samples(int samples);
    double min_suggested_x() const { return m_min_suggested_x; }
    void set_min_suggested_x(double x);
    double overall_max_x() const { return m_overall_max_x; }
    void set_overall_max_x(double x);
    double max_x_value() const { return m_max_x_value; }
    double min_x_value() const { return m_min_x_value; }

    // The lap's columns of the x channel and of the band's channel (read only).
    void set_columns(ChannelColumn x_channel_data, ChannelColumn value_channel_data);
    const ChannelColumn &x_channel_data() const { return m_x_column; }
    const ChannelColumn &value_channel_data() const { return m_value_column; }

    // Colours the band anew from its columns (nothing without both columns).
    void redraw();
    // A redraw REDRAW_DELAY after the first request; later requests until then change nothing.
    void request_redraw();
    // The clock of the redraw (the gauge's).
    void set_clock(Clock *clock);
    bool redraw_pending() const;

    // Every step-th sample is coloured: the larger of 1 and n / max_samples for n values.
    int step() const { return m_step; }
    // The x of the sampled index nearest at or below `index`, looking back at most one step
    // (the sampled indexes are one step apart); nothing when there is none.
    std::optional<double> sampled_x_at_or_below(std::ptrdiff_t index) const;
    // Sample index to x, for the sampled indexes.
    const QHash<std::ptrdiff_t, double> &x_index_map() const { return m_x_index_map; }
    // x to sample index, for the sampled indexes (the marker's look-up; kept the same object).
    std::shared_ptr<const XIndexMap> x_index() const { return m_x_index; }
    // The picture the band shows (about max_samples pixels wide, one high).
    const QImage &picture() const { return m_picture; }

signals:
    void channel_changed();
    void range_changed();
    // After every redraw.
    void redrawn();

protected:
    QSGNode *updatePaintNode(QSGNode *old_node, UpdatePaintNodeData *data) override;

private:
    QString m_channel;
    double m_minval = 0;
    double m_maxval = 100;
    int m_max_samples = MAX_SAMPLES_TO_DISPLAY;
    double m_min_suggested_x = 0;
    double m_overall_max_x = 0;
    double m_max_x_value = 0;
    double m_min_x_value = 0;
    int m_step = 1;
    ChannelColumn m_x_column;
    ChannelColumn m_value_column;
    QHash<std::ptrdiff_t, double> m_x_index_map;
    std::shared_ptr<XIndexMap> m_x_index;
    QImage m_picture;
    quint64 m_serial = 0;
    std::unique_ptr<ClockTrigger> m_redraw_trigger;
};

} // namespace brimla
