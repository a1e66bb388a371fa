// The lap selection worker and its lap cache against the dev service: downloads off the main
// thread with the connection's token (only to the service's origin), the cache of 100 laps
// in the order of first download, failed downloads, completions matched to their items, the
// live stream's selection with its register frames, and the worker's end with its owner.
#include "core/live/brimla_livestream.h"
#include "dashboard/selection/dashboard_sources.h"
#include "dashboard/selection/lap_selection_worker.h"
#include "tests/dashboard/common/dashboard_fixture.h"
#include "tools/dev_service/live_telemetry_server.h"
#include "uix/popup/toasts.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QThread>

using namespace brimla;
using namespace brimla::dashboard_testing;

namespace {

// The worker and what it works on, on a manual clock.
struct Selection
{
    // Puts the worker in the state the tests share: it holds the service's token, and device 1 is
    // listed in the sources while device 2 is not. The default timing serves the tests that do not
    // care how long the worker waits for a completion.
    explicit Selection(DevServiceFixture &dev, LapSelectionWorker::Timing timing = {})
        : sources(&clock), worker(&sources, timing, &clock)
    {
        worker.set_service_token(dev.connection->service_token());
        sources.update_listed_eventdevices(dev.eventdevice(1), QStringLiteral("added"));
    }
    // The order of these three members matters. The sources and the worker are built with a
    // pointer to the clock, and the worker with one to the sources, so each must come after what
    // it points to. Destruction runs the other way, so the worker ends while its sources and clock
    // still exist.
    ManualClock clock;
    DashboardSources sources;
    LapSelectionWorker worker;
};

// The lap number comes first, then the event device. The log messages name a source in the same
// order: lap 3 of device 1 reads 3_1.
SourceRef source_of(const BrimlaLap &lap, qint64 eventdevice_id) { return SourceRef(lap.lap_number, eventdevice_id); }

} // namespace

// Each test builds its own service and worker, but the log history, the toasts and the count of
// running workers belong to the whole process. That is why the history is cleared before every
// test, and why the worker count is compared with its value at the start of the test.
class TestLapSelection : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        Logger::install();
        // The tests compare exact numbers of log messages, so the history must be long enough that
        // no message of a test is pushed out before it is counted.
        Logger::set_history_limit(200000);
    }
    void init() { Logger::clear_history(); }

    void ticked_lap_is_downloaded_then_shown_and_removed()
    {
        DevServiceFixture dev;
        Selection s(dev);
        QSignalSpy added(&s.worker, &LapSelectionWorker::lap_added);
        QSignalSpy removed(&s.worker, &LapSelectionWorker::lap_removed);
        QSignalSpy playback_added(&s.worker, &LapSelectionWorker::add_lap_data_playback);
        QSignalSpy playback_removed(&s.worker, &LapSelectionWorker::remove_lap_data_playback);
        // Two separate spies cannot tell which signal came first, so both slots write to one list.
        // They run in the test's thread because of their context object, so the list needs no
        // lock.
        QStringList order;
        connect(&s.worker, &LapSelectionWorker::lap_added, this, [&] { order << "add_lap"; });
        connect(&s.worker, &LapSelectionWorker::add_lap_data_playback, this, [&] { order << "playback"; });

        const BrimlaEventDevice device = dev.eventdevice(1);
        const BrimlaLap lap = dev.laps(1).at(2);
        const SourceRef source = source_of(lap, 1);
        s.worker._on_lap_selected(device, QVariant::fromValue(lap), true);
        // The playback signal is the later of the two, so once it has arrived the checks below can
        // count lap_added without another wait.
        QVERIFY(pump_until(s.clock, [&] { return playback_added.size() == 1; }));

        QVERIFY(s.sources.is_selected(source));
        QCOMPARE(added.size(), 1);
        QCOMPARE(added.first().first().value<SourceRef>(), source);
        QCOMPARE(order, QStringList({"add_lap", "playback"}));
        const LapDataPtr data = s.sources.selected_lap(source);
        QVERIFY(data);
        QCOMPARE(data->get_len(QStringLiteral("Speed")), std::optional<int>(5));
        QCOMPARE(data->name(), device.name.toString());
        // The token went with the request to the service.
        const auto requests = dev.lap_data_requests();
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests.first().path, QUrl(lap.raw_data_uri).path());
        QCOMPARE(requests.first().header("Authorization"), QByteArray("Bearer ") + dev.token.token.toUtf8());
        QCOMPARE(requests.first().header("User-Agent"), QByteArray("Brimla App"));
        // The worker logs the completion after the main loop's step, so the message may come later
        // than the signals and needs its own wait. The lap at index 2 is lap number 3, hence 3_1.
        QVERIFY(pump_until(s.clock, [&] { return log_count("Lap selection complete: existing lap selected 3_1") == 1; }));

        s.worker._on_lap_selected(device, QVariant::fromValue(lap), false);
        QVERIFY(pump_until(s.clock, [&] { return playback_removed.size() == 1; }));
        QVERIFY(!s.sources.is_selected(source));
        QCOMPARE(removed.size(), 1);
        QCOMPARE(removed.first().first().value<SourceRef>(), source);
        QVERIFY(pump_until(s.clock, [&] { return log_count("Lap selection complete: deselect lap 3_1") == 1; }));
        // Nothing of this logged the token.
        QCOMPARE(log_count(dev.token.token), 0);
    }

    // Three items are queued before the clock is pumped and are worked off in order: tick, untick,
    // tick. Both ticks emit lap_added, but only the first sends a request. Unticking takes the lap
    // out of the selection and leaves its data in the cache, where the second tick finds it.
    void ticking_a_cached_lap_sends_no_request()
    {
        DevServiceFixture dev;
        Selection s(dev);
        QSignalSpy added(&s.worker, &LapSelectionWorker::lap_added);
        const BrimlaEventDevice device = dev.eventdevice(1);
        const BrimlaLap lap = dev.laps(1).at(0);
        s.worker._on_lap_selected(device, QVariant::fromValue(lap), true);
        s.worker._on_lap_selected(device, QVariant::fromValue(lap), false);
        s.worker._on_lap_selected(device, QVariant::fromValue(lap), true);
        QVERIFY(pump_until(s.clock, [&] { return added.size() == 2; }));
        QVERIFY(s.sources.is_selected(source_of(lap, 1)));
        QCOMPARE(dev.lap_data_requests().size(), 1);
        QCOMPARE(log_count("DashboardScreen: Pulling cached lap data for 1_1"), 1);
        QCOMPARE(s.worker.cached_sources(), QList<SourceRef>({source_of(lap, 1)}));
    }

    void hundred_and_first_download_drops_the_first()
    {
        DevServiceFixture dev(2);
        dev.add_laps(1, 101);
        Selection s(dev);
        QSignalSpy added(&s.worker, &LapSelectionWorker::lap_added);
        const BrimlaEventDevice device = dev.eventdevice(1);
        const QList<BrimlaLap> laps = dev.laps(1);
        QCOMPARE(laps.size(), 101);

        // Lap 1 stays ticked all along; it is ticked again (a cache hit) after later laps.
        for (int i = 0; i < 100; ++i)
            s.worker._on_lap_selected(device, QVariant::fromValue(laps[i]), true);
        // This hit must not move lap 1 to the back of the cache. If it did, the next download
        // would drop lap 2 instead, and the checks below on the first entry would fail.
        s.worker._on_lap_selected(device, QVariant::fromValue(laps[0]), true);
        // 100 downloads and one cache hit make 101 lap_added signals for 100 requests. The longer
        // time-out allows for that many downloads in a row.
        QVERIFY(pump_until(s.clock, [&] { return added.size() == 101; }, 60000));
        QCOMPARE(dev.lap_data_requests().size(), 100);
        QCOMPARE(s.worker.cached_sources().size(), 100);
        QCOMPARE(s.worker.cached_sources().first(), source_of(laps[0], 1));
        const LapDataPtr first_data = s.sources.selected_lap(source_of(laps[0], 1));

        // The 101st different lap exceeds the limit by one, so one entry goes: lap 1, the oldest
        // download. The cache then runs from lap 2 to lap 101.
        s.worker._on_lap_selected(device, QVariant::fromValue(laps[100]), true);
        QVERIFY(pump_until(s.clock, [&] { return added.size() == 102; }));
        const QList<SourceRef> cached = s.worker.cached_sources();
        QCOMPARE(cached.size(), LapSelectionWorker::MAX_CACHED_LAPS);
        QVERIFY(!cached.contains(source_of(laps[0], 1)));
        QCOMPARE(cached.first(), source_of(laps[1], 1));
        QCOMPARE(cached.last(), source_of(laps[100], 1));
        QCOMPARE(log_count("DashboardScreen: purging lap cache item 1_1"), 1);
        // The dropped lap is still shown, with the same data.
        QVERIFY(s.sources.is_selected(source_of(laps[0], 1)));
        // The selection keeps hold of the lap data by itself, so dropping the cache entry neither
        // empties nor replaces what is on show.
        QCOMPARE(s.sources.selected_lap(source_of(laps[0], 1)), first_data);

        // Ticked again after it left the cache, it is downloaded again.
        s.worker._on_lap_selected(device, QVariant::fromValue(laps[0]), false);
        s.worker._on_lap_selected(device, QVariant::fromValue(laps[0]), true);
        QVERIFY(pump_until(s.clock, [&] { return added.size() == 103; }));
        // The requests add up to 102: 100 for the first laps, one for lap 101 and one for lap 1
        // again. Lap 1 now counts as the newest download and pushes out lap 2, which had become
        // the oldest.
        QCOMPARE(dev.lap_data_requests().size(), 102);
        QCOMPARE(s.worker.cached_sources().last(), source_of(laps[0], 1));
        QVERIFY(!s.worker.cached_sources().contains(source_of(laps[1], 1)));
    }

    void failed_download_is_reported_and_not_kept()
    {
        DevServiceFixture dev;
        Selection s(dev);
        QSignalSpy added(&s.worker, &LapSelectionWorker::lap_added);
        QSignalSpy failed(&s.worker, &LapSelectionWorker::lap_selection_failed);
        QSignalSpy toasts(&Toasts::instance(), &Toasts::toast_requested);
        const BrimlaEventDevice device = dev.eventdevice(1);
        // This is a copy taken before the lap is erased below, so it still carries the address to
        // ask for. Index 4 is lap number 5.
        const BrimlaLap lap = dev.laps(1).at(4);
        // The service no longer holds the lap: its raw data answers 404.
        for (auto it = dev.service.data().laps.begin(); it != dev.service.data().laps.end(); ++it)
            if (it->eventdevice_id == 1 && it->lap_number == 5) {
                dev.service.data().laps.erase(it);
                // Erasing invalidates the iterator, so the loop must stop here and not step on.
                break;
            }

        s.worker._on_lap_selected(device, QVariant::fromValue(lap), true);
        QVERIFY(pump_until(s.clock, [&] { return failed.size() == 1; }));
        // The failure signal carries the source as its second argument, so it is read at index 1,
        // whereas lap_added has it first.
        QCOMPARE(failed.first().at(1).value<SourceRef>(), source_of(lap, 1));
        QCOMPARE(toasts.size(), 1);
        QCOMPARE(toasts.first().first().toString(), QStringLiteral("Error selecting lap"));
        QVERIFY(!s.sources.is_selected(source_of(lap, 1)));
        QVERIFY(s.worker.cached_sources().isEmpty());
        QCOMPARE(log_count("DashboardScreen: Error retrieving lap " + lap.raw_data_uri), 1);
        // A failed lap also sends a completion, with the error text in place of the selected one.
        // The worker waits for a completion after each item, so without it the next lap would be
        // held up until the wait ran out.
        QVERIFY(pump_until(s.clock, [&] { return log_count("Lap selection complete: existing lap selection error 5_1") == 1; }));

        // Unticking it removes nothing; the worker goes on and a later lap downloads.
        QSignalSpy removed(&s.worker, &LapSelectionWorker::lap_removed);
        // Queued ahead of the next tick, so once that lap has been added this untick has been
        // dealt with and a count of zero removals means something.
        s.worker._on_lap_selected(device, QVariant::fromValue(lap), false);
        const BrimlaLap other = dev.laps(1).at(0);
        s.worker._on_lap_selected(device, QVariant::fromValue(other), true);
        QVERIFY(pump_until(s.clock, [&] { return added.size() == 1; }));
        QCOMPARE(removed.size(), 0);
        QCOMPARE(added.size(), 1);
        // Ticked again, the failed lap is tried again.
        s.worker._on_lap_selected(device, QVariant::fromValue(lap), true);
        QVERIFY(pump_until(s.clock, [&] { return failed.size() == 2; }));
        // One request each for the failed lap, the other lap and the second try. Had the failure
        // been cached, the last tick would have sent none.
        QCOMPARE(dev.lap_data_requests().size(), 3);
    }

    void token_goes_only_to_the_service_origin()
    {
        DevServiceFixture dev;
        // A second service with its own base URL is a different origin. It answers the same lap
        // path, so the only thing that differs between the two downloads is where they go.
        dev::DevService other;
        other.add_route(
            "GET", QStringLiteral("/event/(\\d+)/device/(\\d+)/lap/(\\d+)"),
            [](dev::DevCall &call) {
                dev::LapStreamOptions options;
                // The limit of three lines marks the data: a Speed channel of length 3 at the end
                // shows that the lap was read from this service.
                options.max_lines = 3;
                dev::DevResponse response;
                response.content_type = "application/x-json-stream";
                response.body = dev::generate_lap_stream(int(call.id(1)), int(call.id(2)), int(call.id(3)), options);
                return response;
            },
            false);
        QVERIFY(other.listen());
        Selection s(dev);
        QSignalSpy added(&s.worker, &LapSelectionWorker::lap_added);
        const BrimlaEventDevice device = dev.eventdevice(1);
        BrimlaLap lap = dev.laps(1).at(0);
        BrimlaLap elsewhere = dev.laps(1).at(1);
        // Keeps the path of the lap's address and replaces the origin, so the worker cannot tell
        // the laps apart by path.
        elsewhere.raw_data_uri = other.base_url() + QUrl(elsewhere.raw_data_uri).path();

        s.worker._on_lap_selected(device, QVariant::fromValue(lap), true);
        s.worker._on_lap_selected(device, QVariant::fromValue(elsewhere), true);
        QVERIFY(pump_until(s.clock, [&] { return added.size() == 2; }));
        QCOMPARE(dev.lap_data_requests().size(), 1);
        QCOMPARE(dev.lap_data_requests().first().header("Authorization"), QByteArray("Bearer ") + dev.token.token.toUtf8());
        QCOMPARE(other.requests().size(), 1);
        QVERIFY(!other.requests().first().has_header("Authorization"));
        QCOMPARE(s.sources.selected_lap(source_of(elsewhere, 1))->get_len(QStringLiteral("Speed")), std::optional<int>(3));
        QCOMPARE(log_count(dev.token.token), 0);
    }

    void late_completion_does_not_end_the_next_wait()
    {
        DevServiceFixture dev;
        LapSelectionWorker::Timing quick;
        // A short wait lets the worker give up on the first completion within the test, which is
        // the state this test needs.
        quick.completion_wait = 0.2;
        Selection s(dev, quick);
        QSignalSpy added(&s.worker, &LapSelectionWorker::lap_added);
        const BrimlaEventDevice device = dev.eventdevice(1);
        const QList<BrimlaLap> laps = dev.laps(1);

        // The main loop is busy while the worker waits for the first completion.
        s.worker._on_lap_selected(device, QVariant::fromValue(laps[0]), true);
        // This wait handles Qt events but does not advance the manual clock, so the step that adds
        // the lap stays pending while the worker's wait runs out. The count of zero on the next
        // line confirms it.
        QTRY_VERIFY(log_count("DashboardScreen: Lap Selection complete queue empty") >= 1);
        QCOMPARE(added.size(), 0);
        s.worker._on_lap_selected(device, QVariant::fromValue(laps[1]), true);
        // Pumping now runs the steps of both laps. The completion of lap 1 arrives when the worker
        // has moved on to lap 2. It is matched by item and dropped, so lap 2's wait ends on its
        // own completion, and lap 1's is never logged as complete.
        QVERIFY(pump_until(s.clock, [&] { return log_count("Lap selection complete: existing lap selected 2_1") == 1; }));
        QCOMPARE(added.size(), 2);
        QCOMPARE(log_count("dropping a late lap selection completion: existing lap selected 1_1"), 1);
        QCOMPARE(log_count("Lap selection complete: existing lap selected 1_1"), 0);
    }

    void untick_right_after_a_tick_leaves_the_lap_unselected()
    {
        DevServiceFixture dev;
        LapSelectionWorker::Timing quick;
        quick.completion_wait = 0.1;
        Selection s(dev, quick);
        QSignalSpy added(&s.worker, &LapSelectionWorker::lap_added);
        QSignalSpy removed(&s.worker, &LapSelectionWorker::lap_removed);
        const BrimlaEventDevice device = dev.eventdevice(1);
        const BrimlaLap lap = dev.laps(1).at(0);

        // Both are worked off before the main loop runs the download's step.
        s.worker._on_lap_selected(device, QVariant::fromValue(lap), true);
        s.worker._on_lap_selected(device, QVariant::fromValue(lap), false);
        QTRY_VERIFY(log_count("DashboardScreen: Lap Selection complete queue empty") >= 1);
        // Gives the worker real time to take up the untick as well, still without advancing the
        // clock, so both steps are pending when the pump starts.
        QTest::qWait(300);
        QVERIFY(pump_until(s.clock, [&] { return added.size() == 1; }));
        // Goes on pumping after the add has been seen, so that the removal, or a second add coming
        // too late, would show in the counts below. The expected result is one add followed by one
        // removal.
        pump_for(s.clock, 200);
        QVERIFY(!s.sources.is_selected(source_of(lap, 1)));
        QCOMPARE(added.size(), 1);
        QCOMPARE(removed.size(), 1);
    }

    void live_stream_selection_follows_the_device()
    {
        DevServiceFixture dev;
        dev::LiveTelemetryServer live;
        QVERIFY(live.listen());
        // Declared before the selection so that it outlives the worker, which is given a pointer
        // to it.
        BrimlaLivestream stream;
        stream.open_connection(live.url().toString(), {});
        // Opening the connection sends frames of its own. They are awaited and cleared so that the
        // later comparisons see only what the selection sends.
        QTRY_VERIFY(live.received_frames().size() >= 2);
        live.clear_received_frames();

        Selection s(dev);
        s.worker.set_livestream(&stream);
        QSignalSpy added(&s.worker, &LapSelectionWorker::lap_added);
        QSignalSpy removed(&s.worker, &LapSelectionWorker::lap_removed);
        QSignalSpy listed(&s.worker, &LapSelectionWorker::listed_eventdevices_livestream_changed);
        const BrimlaEventDevice device = dev.eventdevice(1);
        const QStringList kinds = {"event.", "sensorData.", "overviewData.", "alertmessage.", "alertmsgAck."};
        // Builds the five expected frames for device 1, such as the one for event.1, in the order
        // of the list. The tests compare whole lists, so the order in which the worker sends them
        // counts too.
        auto frames = [&](const QString &type) {
            QStringList out;
            for (const QString &kind : kinds)
                out << QString::fromUtf8(BrimlaLivestream::registration_frame(type, kind + "1"));
            return out;
        };

        // The same slot takes either a lap or the text live as its second argument; the text
        // selects the device's stream, and nothing is downloaded.
        s.worker._on_lap_selected(device, QStringLiteral("live"), true);
        // The signal and the frames arrive by different ways, one through the main loop and one
        // through the socket, so either may be last and both are awaited.
        QVERIFY(pump_until(s.clock, [&] { return added.size() == 1 && live.received_frames().size() >= 5; }));
        QCOMPARE(live.received_frames(), frames("register"));
        QCOMPARE(added.first().first().value<SourceRef>(), SourceRef::live(1));
        QCOMPARE(listed.size(), 1);
        QCOMPARE(s.worker.listed_eventdevices_livestream().size(), 1);
        QCOMPARE(s.worker.livestreaming_eventdevices(), QList<QVariant>({device.eventdevice_id}));
        const LapDataPtr lap = s.sources.selected_lap(SourceRef::live(1));
        QVERIFY(lap);
        QVERIFY(lap->channel_data().contains(QStringLiteral("Speed")));
        // The live lap starts with its channels in place but no samples: Speed is there with
        // length 0.
        QCOMPARE(lap->get_len(QStringLiteral("Speed")), std::optional<int>(0));

        // Selected again: the frames go again, nothing is added.
        live.clear_received_frames();
        s.worker._on_lap_selected(device, QStringLiteral("live"), true);
        QVERIFY(pump_until(s.clock, [&] { return live.received_frames().size() >= 5; }));
        QVERIFY(pump_until(s.clock, [&] { return log_count("Lap selection complete: live lap selected") == 2; }));
        QCOMPARE(added.size(), 1);
        QCOMPARE(s.sources.selected_lap(SourceRef::live(1)), lap);

        // The followed devices are registered again (after a reconnection).
        live.clear_received_frames();
        // Called directly and not through the queue. The frames arrive without the manual clock
        // being pumped, so a plain retry is enough.
        s.worker._register_current_livestreams();
        QTRY_COMPARE(live.received_frames(), frames("register"));

        live.clear_received_frames();
        s.worker._on_lap_selected(device, QStringLiteral("live"), false);
        QVERIFY(pump_until(s.clock, [&] { return removed.size() == 1 && live.received_frames().size() >= 5; }));
        QCOMPARE(live.received_frames(), frames("unregister"));
        QVERIFY(!s.sources.is_selected(SourceRef::live(1)));
        QVERIFY(s.worker.listed_eventdevices_livestream().isEmpty());
        QVERIFY(s.worker.livestreaming_eventdevices().isEmpty());

        // A device never followed: its frames go, nothing is removed.
        s.worker._on_lap_selected(dev.eventdevice(2), QStringLiteral("live"), false);
        // Selecting and unselecting a stream log the same completion text, so the count is 4 by
        // now: two selections, the unselection of device 1 and this one.
        QVERIFY(pump_until(s.clock, [&] { return log_count("Lap selection complete: live lap selected") == 4; }));
        QCOMPARE(removed.size(), 1);
        // The list changed twice, when device 1 was added and when it was removed. The repeated
        // selection and the unselection of device 2 did not touch it.
        QCOMPARE(listed.size(), 2);
        stream.close_connection();
    }

    void worker_ends_with_its_owner_during_a_download()
    {
        DevServiceFixture dev;
        // A server that takes the connection and never answers.
        QTcpServer stall;
        QVERIFY(stall.listen(QHostAddress::LocalHost));
        QList<QTcpSocket *> held;
        connect(&stall, &QTcpServer::newConnection, this, [&] {
            // One newConnection signal may stand for several waiting connections, so all of them
            // are taken. Holding the sockets keeps the requests open and lets the test look at
            // their state at the end.
            while (stall.hasPendingConnections())
                held << stall.nextPendingConnection();
        });
        const int before = LapSelectionWorker::running_workers();
        bool reached_main_loop = false;
        {
            ManualClock clock;
            DashboardSources sources(&clock);
            // Held by pointer so the test can end the worker at a chosen moment while the sources
            // and the clock live on.
            auto worker = std::make_unique<LapSelectionWorker>(&sources, &clock);
            QVERIFY(worker->is_running());
            QCOMPARE(LapSelectionWorker::running_workers(), before + 1);
            connect(worker.get(), &LapSelectionWorker::lap_added, this, [&] { reached_main_loop = true; });
            connect(worker.get(), &LapSelectionWorker::lap_selection_failed, this, [&] { reached_main_loop = true; });
            BrimlaLap lap = dev.laps(1).at(0);
            lap.raw_data_uri = QStringLiteral("http://127.0.0.1:%1/event/1/device/1/lap/1").arg(stall.serverPort());
            worker->_on_lap_selected(dev.eventdevice(1), QVariant::fromValue(lap), true);
            // Waits until the server has the connection, so the worker is ended in the middle of a
            // request and not before it began.
            QTRY_VERIFY(!held.isEmpty());
            worker.reset();
            // Checked with no wait in between: the worker must already be off the count when its
            // destructor returns.
            QCOMPARE(LapSelectionWorker::running_workers(), before);
            // Runs whatever the worker may have left on the clock. A step that still reached the
            // main loop would set the flag through one of the two signals.
            pump_for(clock, 100);
        }
        QVERIFY(!reached_main_loop);
        // Abandoned at once, not ended by its time-out.
        QTRY_COMPARE(log_count("DashboardScreen: lap download abandoned"), 1);
        QCOMPARE(log_count("timed out"), 0);
        // The abandoned request's connection is closed.
        QTRY_VERIFY(held.first()->state() == QAbstractSocket::UnconnectedState || !held.first()->isValid());
    }
};

// The worker needs an event loop but no window, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestLapSelection)
#include "tst_lap_selection.moc"
