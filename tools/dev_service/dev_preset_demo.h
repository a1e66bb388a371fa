#pragma once

namespace brimla::dev {

class DevData;

// More presets for the preset lists of the running application: fourteen dashboard page
// presets of two users (some with an aspect ratio), enough for a second page of the shared
// list, and gauge presets of other users, each with a preview picture and ratings. Not part of
// the generated data that tests rely on: the program brimla-dev-service and the tests that
// want them add them.
void add_preset_demo(DevData &data);

} // namespace brimla::dev
