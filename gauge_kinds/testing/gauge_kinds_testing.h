#pragma once

#include "gauge/testing/gauge_testing.h"

namespace brimla::gauge_kinds_testing {

// Call once (initTestCase, or main) so that the plugin imports of this library are linked:
// Brimla.GaugeKinds with Brimla.Gauge and the toolkit.
void import_gauge_kinds_plugins();

} // namespace brimla::gauge_kinds_testing
