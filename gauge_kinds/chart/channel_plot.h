#pragma once

#include "core/sources/source_ref.h"
#include "gauge/base/gauge_overrides.h"
#include "gauge_kinds/chart/x_index_map.h"
#include "uix/graph/line_plot.h"

#include <QString>

#include <memory>
#include <optional>

namespace brimla {

// One plotted line of a chart gauge: one channel of one lap. `plot` is the line on the gauge's
// Graph, or nothing for a hidden channel (one that only serves as x axis or look-up);
// `chart_x_index` is the lap's x index, shared by every record of the lap. The gauges key their
// records by the text form and their marker events by the record itself (its address).
struct ChannelPlot
{
    std::unique_ptr<LinePlot> plot;
    QString channel;
    std::optional<GaugeOverrides> overrides;
    SourceRef sourceref;
    std::shared_ptr<XIndexMap> chart_x_index;

    // The lap's text form and the channel, joined by an underscore: 3_1234_Speed.
    QString to_string() const { return sourceref.to_string() + QLatin1Char('_') + channel; }
    static QString key(const SourceRef &source, const QString &channel)
    {
        return source.to_string() + QLatin1Char('_') + channel;
    }
};

} // namespace brimla
