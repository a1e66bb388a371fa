/*
 * Joins the laps list, the selection worker, the data sources and the playback control through
 * signals and callbacks, and keeps no state of its own. Ticks flow from the list to the worker,
 * and the worker's results flow back to the list or on to the playback control. Each call adds new
 * connections, so calling a function twice for the same objects would run the slots twice.
 */
#include "dashboard/selection/lap_selection_wiring.h"

#include "core/data/channel_data.h"
#include "core/timing/clock.h"
#include "dashboard/laps/laps_list_view.h"
#include "dashboard/playback/data_playback_control.h"
#include "dashboard/selection/dashboard_sources.h"
#include "dashboard/selection/lap_selection_worker.h"

#include <QPointer>

#include <vector>

namespace brimla {

void wire_lap_selection(LapsListView *laps, LapSelectionWorker *worker, DashboardSources *sources)
{
    QObject::connect(laps, &LapsListView::lap_selected, worker,
                     [worker](const BrimlaEventDevice &eventdevice, const QVariant &lap, bool selected) {
                         worker->_on_lap_selected(eventdevice, lap, selected);
                     });
    // The callback is a plain std::function, which Qt does not disconnect when the sources are
    // destroyed; the QPointer turns null then, and the call does nothing.
    const QPointer<DashboardSources> held(sources);
    laps->listed_eventdevices_callback = [held](const BrimlaEventDevice &eventdevice, const QString &action) {
        if (held)
            held->update_listed_eventdevices(eventdevice, action);
    };
    QObject::connect(worker, &LapSelectionWorker::lap_selection_failed, laps,
                     [laps](const BrimlaEventDevice &, const SourceRef &source) { laps->untick_lap(source); });
}

void wire_playback(LapSelectionWorker *worker, DashboardSources *sources, DataPlaybackControl *control,
                   std::function<void(const SourceRef &, std::optional<int>)> update_index_mark)
{
    // Needed by the callbacks that run a frame later, when the control may already be gone.
    const QPointer<DataPlaybackControl> held(control);
    QObject::connect(worker, &LapSelectionWorker::add_lap_data_playback, control, [sources, held](const SourceRef &source) {
        // The lap may have been deselected, or its selection may have failed, before this signal
        // came. Returning here also avoids the error that get_channel_data logs for an unselected
        // source.
        if (source.is_live() || !sources->is_selected(source))
            return;
        sources->get_channel_data(source, {GaugeConfig::time_channel}, [held, source](const LapData::ColumnMap &columns) {
            const std::optional<ChannelDataPtr> column = columns.find(GaugeConfig::time_channel);
            if (!held || !column || !*column)
                return;
            // Empty samples are skipped: 0.0, empty, 0.2 gives {0.0, 0.2}. The reserved size is
            // therefore an upper bound.
            std::vector<double> times;
            times.reserve((*column)->values.size());
            for (const ChannelValue &value : (*column)->values)
                if (!value.is_empty())
                    times.push_back(value.value);
            held->set_lap_elapsed_times(source, std::move(times));
        });
    });
    QObject::connect(worker, &LapSelectionWorker::remove_lap_data_playback, control,
                     [control](const SourceRef &source) { control->remove_lap_elapsed_times(source); });
    QObject::connect(control, &DataPlaybackControl::current_laps_indexes_changed, control,
                     [control, update_index_mark = std::move(update_index_mark)] {
                         if (!update_index_mark)
                             return;
                         // The signal carries no positions, so the current index of every lap is
                         // read back from the control each time.
                         const auto &indexes = control->current_laps_indexes();
                         for (const SourceRef &source : indexes.keys())
                             update_index_mark(source, indexes.value(source));
                     });
    QObject::connect(worker, &LapSelectionWorker::listed_eventdevices_livestream_changed, control, [worker, held] {
        // Captured by value, so the later step applies the state as it was at this change, even if
        // the list changes again before the frame. That further change schedules a step of its
        // own.
        const bool live = !worker->listed_eventdevices_livestream().isEmpty();
        worker->clock()->schedule(0, worker, [worker, held, live] {
            if (!held)
                return;
            held->set_blocked(live);
            if (live)
                worker->_register_current_livestreams();
        });
    });
}

} // namespace brimla
