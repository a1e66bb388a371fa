#pragma once

// The generated data the gauge previews share (gauge_preview and its linear and histogram
// views): the dashboard's services, and live samples that switch a colour alert.
#include "core/alerts/alert_action.h"
#include "core/alerts/dashboard_state.h"
#include "gauge/base/base_gauge.h"
#include "gauge/testing/gauge_testing.h"
#include "uix/color/color_sequence.h"

#include <initializer_list>
#include <memory>

namespace brimla::preview {

// The dashboard's services every gauge of a preview window shares.
struct Services
{
    ColorSequence sequence;
    DashboardState state;

    // Gives the gauges the colour sequence and the dashboard state.
    void attach(std::initializer_list<BaseGauge *> gauges)
    {
        for (BaseGauge *gauge : gauges) {
            gauge->set_color_sequence(&sequence);
            gauge->set_dashboard_state(&state);
        }
    }
};

// A configuration of `type` without visual settings: the gauge shows its legacy look.
inline ConfigMap legacy_config(const QString &type)
{
    ConfigMap config;
    config.set_value(QStringLiteral("Gauge Type"), type);
    return config;
}

// Appends `value` to the live column (keeping at most `limit` samples) and switches the
// channel's colour alert on above `threshold`, off otherwise. Answers (appended, removed).
inline std::pair<int, int> feed_alerted(DashboardState &state, const ChannelDataPtr &column, double value,
                                        double threshold, const std::shared_ptr<ColorAlertAction> &alert,
                                        std::size_t limit = 6000)
{
    const auto counts = gauge_testing::append_samples(column, {value}, limit);
    if (value > threshold)
        state.set_channel_color(column->channel, alert);
    else
        state.clear_channel_color(column->channel, alert);
    return counts;
}

} // namespace brimla::preview
