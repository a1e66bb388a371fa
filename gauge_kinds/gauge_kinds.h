#pragma once

// Brimla.GaugeKinds: the gauge kinds that chart or picture a lap's data (line chart, time gap,
// heat chart, track map, scatter plot, ...) and the chart widgets they share. Each kind is the
// QML type its row of the gauge registry names; the registry makes it through the engine by
// that name, so nothing here is linked from Brimla.Gauge. Executables import the module's
// plugin with gauge_kinds/import_gauge_kinds_plugin.h; tests link brimla_gauge_kinds_testing.
namespace brimla::gauge_kinds {
} // namespace brimla::gauge_kinds
