/*
 * Forwards the plugin import for gauge kinds tests to the gauge_testing helper.
 */
#include "gauge_kinds/testing/gauge_kinds_testing.h"

#include "gauge_kinds/import_gauge_kinds_plugin.h"

namespace brimla::gauge_kinds_testing {

void import_gauge_kinds_plugins() { gauge_testing::import_gauge_plugins(); }

} // namespace brimla::gauge_kinds_testing
