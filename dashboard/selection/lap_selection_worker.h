#pragma once

#include "core/lapdata/lap_data.h"
#include "core/live/brimla_livestream.h"
#include "core/net/service_token.h"
#include "core/sources/source_ref.h"
#include "core/util/ordered_map.h"
#include "dashboard/selection/blocking_queue.h"
#include "service_client/brimla_records.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QVariant>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

class QThread;

namespace brimla {

class Clock;
class DashboardSources;

// One tick or untick of the laps list, or the start or end of a followed live stream.
struct LapSelectionItem
{
    BrimlaEventDevice eventdevice;
    std::optional<BrimlaLap> lap; // nothing: the event device's live stream
    bool selected = false;
    quint64 sequence = 0; // the order of the item; its completion carries the same number

    bool is_live() const { return !lap.has_value(); }
    // The lap's source: (lap number, event-device id), or ("live", event-device id).
    SourceRef source() const;
};

// A completion text of the main loop, tagged with the item it completes.
struct LapSelectionCompletion
{
    quint64 sequence = 0;
    QString text;
};

// The dashboard's lap selection: every lap selection goes on a FIFO queue, and one worker
// thread takes them one at a time, downloads a recorded lap's data where needed (one blocking
// request, off the main thread), keeps the last MAX_CACHED_LAPS downloaded laps, and hands
// each change of the selected sources to the main loop (at the next frame of the clock, in
// the order handed). The worker takes the next item once the main loop has completed the
// previous one, or after the completion wait.
//
// A completion is matched to the item it belongs to: a late completion of an earlier item
// never ends the wait of a later one. The worker stops and is joined when this object goes;
// a download in flight is abandoned and nothing it finds reaches the main loop.
//
// Main-thread signals for the owner: lap_added / lap_removed (the page collection's add_lap
// and remove_lap), add_lap_data_playback / remove_lap_data_playback (the playback control),
// lap_selection_failed (the laps list unticks the row).
class LapSelectionWorker : public QObject
{
    Q_OBJECT

public:
    static constexpr int MAX_CACHED_LAPS = 100;

    struct Timing
    {
        double selection_wait = 0.25; // seconds the worker waits for an item at a time
        double completion_wait = 1.0; // seconds it waits for the main loop to complete an item
    };

    // Starts the worker thread (`_start_lap_selection_worker`). Hand-offs run on `clock`
    // (the default clock when null).
    LapSelectionWorker(DashboardSources *sources, Clock *clock = nullptr, QObject *parent = nullptr);
    LapSelectionWorker(DashboardSources *sources, Timing timing, Clock *clock = nullptr, QObject *parent = nullptr);
    // Stops the worker and joins it.
    ~LapSelectionWorker() override;

    // The signed-in connection's token with the one origin it may go to
    // (`BrimlaConnection::service_token()`); set on the main thread before laps are ticked.
    void set_service_token(const ServiceToken &token);
    // Any thread: the token the next download goes with.
    ServiceToken service_token() const;
    // The live-stream client the register and unregister frames go to.
    void set_livestream(BrimlaLivestream *livestream);
    BrimlaLivestream *livestream() const { return m_livestream; }
    Clock *clock() const { return m_clock; }

    // The laps list's lap_selected handler: queues the selection and returns at once. `lap`
    // is a BrimlaLap (as a QVariant) or the text "live".
    void _on_lap_selected(const BrimlaEventDevice &eventdevice, const QVariant &lap, bool selected);
    void queue_selection(const BrimlaEventDevice &eventdevice, const std::optional<BrimlaLap> &lap, bool selected);

    // Sends the register frames for every followed live event device, in the order followed.
    void _register_current_livestreams();

    // The listed devices whose live stream is shown, in the order they were selected.
    QList<BrimlaEventDevice> listed_eventdevices_livestream() const { return m_listed_livestream; }
    // The live-stream handlers drop devices the service no longer lists as streaming.
    void set_listed_eventdevices_livestream(const QList<BrimlaEventDevice> &eventdevices);
    // Ids of the followed live event devices (whose live lap is selected), in order.
    QList<QVariant> livestreaming_eventdevices() const { return m_followed.values(); }

    // The cached laps' sources, oldest first (the worker's own cache, read under its lock).
    QList<SourceRef> cached_sources() const;
    bool is_running() const;
    // Worker threads of this class alive in the process (none once every owner is gone).
    static int running_workers();

signals:
    void lap_added(const brimla::SourceRef &source);
    void lap_removed(const brimla::SourceRef &source);
    void add_lap_data_playback(const brimla::SourceRef &source);
    void remove_lap_data_playback(const brimla::SourceRef &source);
    // A recorded lap's download failed: it is not selected and the toast was shown.
    void lap_selection_failed(const brimla::BrimlaEventDevice &eventdevice, const brimla::SourceRef &source);
    void listed_eventdevices_livestream_changed();
    // The main loop completed an item (text as logged by the worker).
    void selection_step_done(const QString &text);

private:
    void start();
    void stop();
    void run();
    void process(const LapSelectionItem &item);
    void wait_for_completion(quint64 sequence);
    // Runs the step on the main loop at the next frame, after every step handed before it.
    void hand_off(std::function<void()> step);
    void complete(quint64 sequence, const QString &text);

    // Main-loop steps.
    void update_listed_livestream(const BrimlaEventDevice &eventdevice, bool selected);
    void _on_live_lap_selected(const BrimlaEventDevice &eventdevice, bool selected, quint64 sequence);
    void lap_downloaded(const LapSelectionItem &item, const LapDataPtr &lap);
    void lap_download_failed(const LapSelectionItem &item);
    void _deselect_lap(const SourceRef &source, quint64 sequence);

    DashboardSources *m_sources;
    Clock *m_clock;
    Timing m_timing;
    QPointer<BrimlaLivestream> m_livestream;

    BlockingQueue<LapSelectionItem> m_selection_queue;
    BlockingQueue<LapSelectionCompletion> m_selection_complete_queue;
    std::atomic<quint64> m_next_sequence{1};
    std::atomic<bool> m_stop{false};
    QThread *m_thread = nullptr;

    mutable std::mutex m_cache_lock;
    OrderedMap<SourceRef, LapDataPtr> m_lap_data_cache;

    mutable std::mutex m_token_lock;
    ServiceToken m_token;

    // Main thread only.
    OrderedMap<QString, QVariant> m_followed; // id text to id
    QList<BrimlaEventDevice> m_listed_livestream;
};

} // namespace brimla

Q_DECLARE_METATYPE(brimla::LapSelectionItem)
