#pragma once

#include "core/sources/source_ref.h"

#include <functional>
#include <optional>

namespace brimla {

class DashboardSources;
class DataPlaybackControl;
class LapSelectionWorker;
class LapsListView;

// Connects the laps list to the lap selection: every tick and untick (and every live mark)
// is queued for the worker, the listed devices feed the merged channel metadata, and a lap
// whose download failed is unticked again (so it does not count toward the three).
void wire_lap_selection(LapsListView *laps, LapSelectionWorker *worker, DashboardSources *sources);

// Connects the playback control: a recorded lap added by the worker gives the control its
// sorted "ElapsedTime" values (read through the data source, at the next frame), a removed
// one takes them away; every position update calls `update_index_mark` for each recorded
// lap with its own index (live sources never enter the playback). While a listed device
// streams live the control is blocked, and the followed live devices are registered again;
// the decision is taken at once and applied at the next frame.
void wire_playback(LapSelectionWorker *worker, DashboardSources *sources, DataPlaybackControl *control,
                   std::function<void(const SourceRef &, std::optional<int>)> update_index_mark);

} // namespace brimla
