#include "uix/import_qml_plugins.h"

namespace brimla::testing {
// Referenced by the harnesses so that this file, and with it the plugin imports, is linked.
void import_qml_plugins() {}
} // namespace brimla::testing
