/*
 * Works through lap selections one at a time on its own thread, so that a download does not block
 * the main loop. For each item it finds or downloads the lap, hands the resulting changes to the
 * main loop as ordered steps, then waits a limited time for the completion with the same sequence
 * number before taking the next. The followed devices and the live list are used without a lock,
 * in main-loop code only; the cache and the token each have their own mutex. Shutdown raises the
 * stop flag, closes both queues and then joins the thread.
 */
#include "dashboard/selection/lap_selection_worker.h"

#include "core/live/brimla_livestream.h"
#include "core/timing/clock.h"
#include "core/util/logger.h"
#include "dashboard/selection/dashboard_sources.h"
#include "uix/popup/toasts.h"

#include <QThread>

#include <exception>

namespace brimla {

namespace {

// Counts threads started but not yet finished. It is raised by the starting thread and lowered by
// the worker thread itself, hence atomic.
std::atomic<int> g_running_workers{0};

const QString LIVE = QStringLiteral("live");

QString lap_text(const BrimlaLap &lap)
{
    return format("BrimlaLap({} {} {})", lap.lap_number, lap.raw_data_uri, lap.lap_time);
}

} // namespace

SourceRef LapSelectionItem::source() const
{
    // An item without a lap stands for the device's live stream.
    if (!lap)
        return SourceRef::live(eventdevice.eventdevice_id);
    return SourceRef(lap->lap_number, eventdevice.eventdevice_id);
}

LapSelectionWorker::LapSelectionWorker(DashboardSources *sources, Clock *clock, QObject *parent)
    : LapSelectionWorker(sources, Timing(), clock, parent)
{
}

LapSelectionWorker::LapSelectionWorker(DashboardSources *sources, Timing timing, Clock *clock, QObject *parent)
    : QObject(parent), m_sources(sources), m_clock(clock ? clock : Clock::default_clock()), m_timing(timing)
{
    // Comes last, because the new thread uses the queues, the timing and m_sources at once.
    start();
}

LapSelectionWorker::~LapSelectionWorker()
{
    // The thread works on this object's members, so it must be joined before they are destroyed.
    stop();
}

void LapSelectionWorker::start()
{
    ++g_running_workers;
    m_thread = QThread::create([this] {
        run();
        --g_running_workers;
    });
    m_thread->setObjectName(QStringLiteral("LapSelectionWorker"));
    m_thread->start();
}

void LapSelectionWorker::stop()
{
    // Makes a second call harmless, such as an explicit stop() followed by the destructor.
    if (!m_thread)
        return;
    // Set before the queues are closed: a get() woken by close() returns nothing, and the loops
    // then look at this flag to tell a stop from a time-out. Items still queued are dropped, since
    // a closed queue hands out nothing.
    m_stop = true;
    m_selection_queue.close();
    m_selection_complete_queue.close();
    // Ends the local event loop of a download in flight, so the join does not wait for its
    // time-out.
    m_thread->requestInterruption();
    m_thread->quit();
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
}

bool LapSelectionWorker::is_running() const
{
    return m_thread && m_thread->isRunning();
}

int LapSelectionWorker::running_workers()
{
    return g_running_workers.load();
}

void LapSelectionWorker::set_service_token(const ServiceToken &token)
{
    std::lock_guard lock(m_token_lock);
    m_token = token;
}

ServiceToken LapSelectionWorker::service_token() const
{
    std::lock_guard lock(m_token_lock);
    return m_token;
}

void LapSelectionWorker::set_livestream(BrimlaLivestream *livestream)
{
    // Null is accepted: the steps that use it check first. Followed ids are recorded even without
    // a livestream, so _register_current_livestreams() can register them later.
    m_livestream = livestream;
}

void LapSelectionWorker::_on_lap_selected(const BrimlaEventDevice &eventdevice, const QVariant &lap, bool selected)
{
    // `lap` carries either a BrimlaLap or the text "live". Anything else is logged and dropped
    // before it gets a sequence number.
    if (lap.metaType() == QMetaType::fromType<BrimlaLap>()) {
        queue_selection(eventdevice, lap.value<BrimlaLap>(), selected);
    } else if (lap.toString() == LIVE) {
        queue_selection(eventdevice, std::nullopt, selected);
    } else {
        log_warning("DashboardScreen: ignoring a lap selection of {}", lap);
    }
}

void LapSelectionWorker::queue_selection(const BrimlaEventDevice &eventdevice, const std::optional<BrimlaLap> &lap,
                                         bool selected)
{
    LapSelectionItem item;
    item.eventdevice = eventdevice;
    item.lap = lap;
    item.selected = selected;
    // Ties the item to its completion: the main-loop step passes this number to complete(), and
    // wait_for_completion() compares it.
    item.sequence = m_next_sequence++;
    m_selection_queue.put(std::move(item));
}

QList<SourceRef> LapSelectionWorker::cached_sources() const
{
    std::lock_guard lock(m_cache_lock);
    return m_lap_data_cache.keys();
}

// --- The worker thread -------------------------------------------------------------------

void LapSelectionWorker::run()
{
    while (!m_stop) {
        std::optional<LapSelectionItem> item = m_selection_queue.get(m_timing.selection_wait);
        if (m_stop)
            break;
        if (!item)
            continue;
        try {
            // An exception leaving the thread's function would end the whole program, so it is
            // caught here and the loop goes on to the next item.
            process(*item);
        } catch (const std::exception &e) {
            log_error("DashboardScreen: Error processing lap selection queue: {}", e.what());
        } catch (...) {
            log_error("DashboardScreen: Error processing lap selection queue: {}", "unknown error");
        }
        if (m_stop)
            break;
        // Keeps selections in step with the main loop. If process() failed before handing over a
        // step that completes the item, this wait ends at its time limit.
        wait_for_completion(item->sequence);
    }
}

void LapSelectionWorker::wait_for_completion(quint64 sequence)
{
    const double deadline = m_timing.completion_wait;
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        // The limit covers the whole wait, not each get(): with a limit of 10 s and a late
        // completion dropped after 4 s, the next get() waits at most 6 s.
        const double left = deadline - double(waited.nsecsElapsed()) / 1e9;
        if (left <= 0) {
            log_debug("DashboardScreen: Lap Selection complete queue empty");
            return;
        }
        std::optional<LapSelectionCompletion> done = m_selection_complete_queue.get(left);
        if (m_stop)
            return;
        if (!done) {
            log_debug("DashboardScreen: Lap Selection complete queue empty");
            return;
        }
        // Suppose item 5 ran out of time and its completion arrives while item 6 is awaited.
        // Without this test it would pass for the completion of 6, and the worker would move on
        // too early.
        if (done->sequence == sequence) {
            log_info("DashboardScreen: Lap selection complete: {}", done->text);
            return;
        }
        // The main loop completed an earlier item after its wait had ended.
        log_debug("DashboardScreen: dropping a late lap selection completion: {}", done->text);
    }
}

void LapSelectionWorker::process(const LapSelectionItem &item)
{
    const SourceRef source = item.source();
    if (item.is_live()) {
        // Steps capture the item by value, because the original belongs to run() and may be gone
        // when the main loop gets to them after a timed-out wait.
        hand_off([this, item] { update_listed_livestream(item.eventdevice, item.selected); });
        hand_off([this, item] { _on_live_lap_selected(item.eventdevice, item.selected, item.sequence); });
        return;
    }
    if (!item.selected) {
        // Decided on the main loop, after every step handed before it: a lap whose download
        // step has not run yet is still removed.
        hand_off([this, source, sequence = item.sequence] { _deselect_lap(source, sequence); });
        hand_off([this, source] { emit remove_lap_data_playback(source); });
        return;
    }

    const BrimlaLap &lap = *item.lap;
    log_info("DashboardScreen: Selecting lap {}", lap_text(lap));
    LapDataPtr lap_data;
    try {
        // Also refreshes the merged metadata held by the sources, even when the lap then comes
        // from the cache. The returned copy goes into a newly built LapData only.
        const LapData::MetaMap metas = m_sources->rebuild_channel_metas();
        {
            // Held for the lookup alone, not during the download, so cached_sources() on another
            // thread is not blocked for that long.
            std::lock_guard lock(m_cache_lock);
            lap_data = m_lap_data_cache.value(source);
        }
        if (lap_data) {
            log_info("DashboardScreen: Pulling cached lap data for {}", source.to_string());
        } else {
            log_debug("DashboardScreen: fetching lap {}", lap.raw_data_uri);
            auto downloaded = std::make_shared<LapData>(metas, source, lap.raw_data_uri,
                                                        item.eventdevice.name.toString(), service_token());
            // A download that ended during shutdown is neither cached nor handed over.
            if (m_stop)
                return;
            std::lock_guard lock(m_cache_lock);
            m_lap_data_cache.insert(source, downloaded);
            // One insertion can exceed the limit by one at most, so removing one entry is enough.
            // The first key is the lap cached longest ago, as a cache hit does not move its entry.
            // A purged lap that is still selected lives on through the pointer held by the
            // sources.
            if (m_lap_data_cache.size() > MAX_CACHED_LAPS) {
                const SourceRef oldest = m_lap_data_cache.keys().first();
                log_info("DashboardScreen: purging lap cache item {}", oldest.to_string());
                m_lap_data_cache.remove(oldest);
            }
            lap_data = downloaded;
        }
    } catch (const std::exception &e) {
        // stop() interrupts a running download, which can surface here as an exception; it must
        // not be reported to the user as a failed lap.
        if (m_stop) {
            log_debug("DashboardScreen: lap download abandoned: {}", e.what());
            return;
        }
        log_error("DashboardScreen: Error retrieving lap {}: {}", lap.raw_data_uri, e.what());
        hand_off([this, item] { lap_download_failed(item); });
        return;
    }
    // The order matters: lap_downloaded() selects the source, and the playback slot for the second
    // step ignores a source that is not selected.
    hand_off([this, item, lap_data] { lap_downloaded(item, lap_data); });
    hand_off([this, source] { emit add_lap_data_playback(source); });
}

void LapSelectionWorker::hand_off(std::function<void()> step)
{
    // Queued to this object's (the main) thread, then to the next frame of the clock: both keep
    // the order of the hand-offs. Nothing runs once this object is gone.
    QMetaObject::invokeMethod(
        this, [this, step = std::move(step)]() mutable { m_clock->schedule(0, this, std::move(step)); },
        Qt::QueuedConnection);
}

void LapSelectionWorker::complete(quint64 sequence, const QString &text)
{
    // Queued before the signal, so the worker can go on without waiting for the slots of
    // selection_step_done.
    m_selection_complete_queue.put({sequence, text});
    emit selection_step_done(text);
}

// --- Steps on the main loop ---------------------------------------------------------------

void LapSelectionWorker::update_listed_livestream(const BrimlaEventDevice &eventdevice, bool selected)
{
    const QString id = record_id_key(eventdevice.eventdevice_id);
    qsizetype at = -1;
    for (qsizetype i = 0; i < m_listed_livestream.size(); ++i)
        if (record_id_key(m_listed_livestream[i].eventdevice_id) == id)
            at = i;
    // Ticking a device already in the list, or unticking one that is not, changes nothing and
    // emits nothing.
    if (selected && at < 0) {
        m_listed_livestream.append(eventdevice);
        emit listed_eventdevices_livestream_changed();
    } else if (!selected && at >= 0) {
        m_listed_livestream.removeAt(at);
        emit listed_eventdevices_livestream_changed();
    }
}

void LapSelectionWorker::set_listed_eventdevices_livestream(const QList<BrimlaEventDevice> &eventdevices)
{
    QStringList before, after;
    for (const BrimlaEventDevice &d : m_listed_livestream)
        before.append(record_id_key(d.eventdevice_id));
    for (const BrimlaEventDevice &d : eventdevices)
        after.append(record_id_key(d.eventdevice_id));
    m_listed_livestream = eventdevices;
    // The new records are stored in any case, but the signal depends on the ids alone: the same
    // ids in the same order stay silent, while a different order counts as a change.
    if (before != after)
        emit listed_eventdevices_livestream_changed();
}

void LapSelectionWorker::_on_live_lap_selected(const BrimlaEventDevice &eventdevice, bool selected, quint64 sequence)
{
    const QVariant id = eventdevice.eventdevice_id;
    const SourceRef live = SourceRef::live(id);
    try {
        if (selected) {
            // Keyed by the normalised id, with the id as it arrived for the value, since that form
            // is what the livestream is given.
            m_followed.insert(record_id_key(id), id);
            if (m_livestream)
                m_livestream->register_sensor_data(id);
            // A live source ticked again keeps the lap data it already has instead of being
            // replaced by a new, empty LapData.
            if (!m_sources->is_selected(live)) {
                auto lap = std::make_shared<LapData>(m_sources->channel_metas(), live);
                m_sources->select(live, lap);
                emit lap_added(live);
            }
        } else {
            m_followed.remove(record_id_key(id));
            if (m_livestream)
                m_livestream->unregister_sensor_data(id);
            if (m_sources->deselect(live))
                emit lap_removed(live);
        }
    } catch (const std::exception &e) {
        log_error("DashboardScreen: !!!Error selecting live lap {} {}", e.what(), "std::exception");
    }
    // Stands outside the try block so that a failed step also releases the worker, which would
    // otherwise wait out its full time limit.
    complete(sequence, QStringLiteral("live lap selected"));
}

void LapSelectionWorker::lap_downloaded(const LapSelectionItem &item, const LapDataPtr &lap)
{
    const SourceRef source = item.source();
    try {
        log_debug("DashboardScreen: lap data for {}: {}", item.lap ? item.lap->raw_data_uri : QString(),
                  source.to_string());
        // Selected before lap_added is emitted, so a directly connected slot can already read the
        // lap from the sources.
        m_sources->select(source, lap);
        emit lap_added(source);
    } catch (const std::exception &e) {
        log_error("Error processing lap retrieval {} {}", source.to_string(), e.what());
    }
    complete(item.sequence, QStringLiteral("existing lap selected ") + source.to_string());
}

void LapSelectionWorker::lap_download_failed(const LapSelectionItem &item)
{
    const SourceRef source = item.source();
    // The worker is released first; the toast and the signal that unticks the lap in the list need
    // nothing more from it.
    complete(item.sequence, QStringLiteral("existing lap selection error ") + source.to_string());
    toast(QStringLiteral("Error selecting lap"));
    emit lap_selection_failed(item.eventdevice, source);
}

void LapSelectionWorker::_deselect_lap(const SourceRef &source, quint64 sequence)
{
    if (m_sources->deselect(source))
        emit lap_removed(source);
    // Sent even when the source was not selected, for instance after a failed download, because
    // the worker waits for this sequence number either way.
    complete(sequence, QStringLiteral("deselect lap ") + source.to_string());
}

void LapSelectionWorker::_register_current_livestreams()
{
    if (!m_livestream)
        return;
    // Registers each followed id again, including those already registered when they were ticked.
    for (const QVariant &id : m_followed.values())
        m_livestream->register_sensor_data(id);
}

} // namespace brimla
