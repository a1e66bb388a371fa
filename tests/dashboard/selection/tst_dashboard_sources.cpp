// The dashboard's sources: merged channel metadata of the listed devices, data requests of the
// pages answered by reference at the next frame, and the playback control fed with the recorded
// laps the worker adds (blocked while a live device is listed).
#include "core/data/system_channels.h"
#include "dashboard/playback/data_playback_control.h"
#include "dashboard/selection/dashboard_sources.h"
#include "dashboard/selection/lap_selection_wiring.h"
#include "dashboard/selection/lap_selection_worker.h"
#include "tests/dashboard/common/dashboard_fixture.h"

#include <QSignalSpy>
#include <QTest>

using namespace brimla;
using namespace brimla::dashboard_testing;

namespace {

// Builds a channel record in the map form that a device carries. A null QVariant for min, max or
// precision stands for a value the device leaves out.
QVariantMap channel(const QString &name, const QVariant &min, const QVariant &max, const QVariant &precision,
                    const QString &units)
{
    return {{"name", name}, {"min", min}, {"max", max}, {"precision", precision}, {"units", units}};
}

// Sets just the id and the channels, which is what the merging tests depend on; the other fields
// keep their defaults.
BrimlaEventDevice device(int id, const QVariantList &channels)
{
    BrimlaEventDevice d;
    d.eventdevice_id = id;
    d.channels = channels;
    return d;
}

// The lap gets metadata for each named channel but no samples, so tests can compare its column
// names and columns without loading anything.
LapDataPtr lap_with(const SourceRef &source, const QStringList &channels)
{
    LapData::MetaMap meta;
    for (const QString &name : channels)
        meta.insert(name, make_channel_meta(ChannelMeta(name)));
    return std::make_shared<LapData>(meta, source);
}

} // namespace

// The tests that need sources build their own DashboardSources, but the channel catalogue and the
// log history are shared by the whole process, hence the two set-up slots.
class TestDashboardSources : public QObject
{
    Q_OBJECT

private slots:
    // The catalogue must be seeded first, because the merge test expects its values where a device
    // sends nulls. The logger is installed so that later tests can count messages.
    void initTestCase()
    {
        SystemChannels::seed_instance(QStringLiteral(BRIMLA_BASE_DIR));
        Logger::install();
    }

    // 12, 12.0 and "12" must give the same key, so a record is matched whichever type its id
    // arrives in.
    void record_id_keys_data()
    {
        QTest::addColumn<QVariant>("id");
        QTest::addColumn<QString>("key");
        QTest::newRow("whole number") << QVariant(12) << QStringLiteral("12");
        QTest::newRow("whole double") << QVariant(12.0) << QStringLiteral("12");
        QTest::newRow("text") << QVariant(QStringLiteral("12")) << QStringLiteral("12");
        QTest::newRow("fraction") << QVariant(1.5) << QStringLiteral("1.5");
        // No integer type holds 1e300, and casting such a double to one is undefined in C++, so
        // the key has to be the variant's own text. The same goes for NaN below.
        QTest::newRow("far outside the integers") << QVariant(1e300) << QVariant(1e300).toString();
        QTest::newRow("not a number") << QVariant(std::nan("")) << QVariant(std::nan("")).toString();
    }

    void record_id_keys()
    {
        QFETCH(QVariant, id);
        QFETCH(QString, key);
        QCOMPARE(record_id_key(id), key);
    }
    // Qt Test runs this before each test function and data row, so a log count covers just the
    // messages of the current one.
    void init() { Logger::clear_history(); }

    // Ranges widen over the devices: RPM 0..8000 and 0..10000 give 0..10000, Oil 10..50 and -5..40
    // give -5..50. Units and precision stay those of the device listed first.
    void listed_devices_merge_their_channels()
    {
        DashboardSources sources;
        const QVariant null;
        sources.update_listed_eventdevices(device(1, {channel("RPM", 0, 8000, 0, "rpm"),
                                                      channel("Oil", 10, 50, 1, "C")}), "added");
        sources.update_listed_eventdevices(device(2, {channel("RPM", 0, 10000, 2, "1/min"),
                                                      channel("Oil", -5, 40, 3, "F"),
                                                      channel("Mystery", null, null, null, "x"),
                                                      channel("LapDelta", null, 9, null, "s")}), "added");
        // The id decides what counts as listed. Were the entry replaced by this empty one, Mystery
        // and LapDelta would vanish from the keys below.
        sources.update_listed_eventdevices(device(2, {}), "added"); // listed already: ignored
        QCOMPARE(sources.listed_eventdevices().size(), 2);

        const LapData::MetaMap metas = sources.channel_metas();
        // The keys come in the order in which the channels were first met, not alphabetically.
        QCOMPARE(metas.keys(), QStringList({"RPM", "Oil", "Mystery", "LapDelta"}));
        const ChannelMeta rpm = *metas.value("RPM");
        QCOMPARE(rpm.min, 0.0);
        QCOMPARE(rpm.max, 10000.0);
        QCOMPARE(rpm.units, QStringLiteral("rpm"));
        QCOMPARE(rpm.precision, 0);
        QCOMPARE(metas.value("Oil")->min, -5.0);
        QCOMPARE(metas.value("Oil")->max, 50.0);
        // Unknown to the catalogue: its default record.
        QCOMPARE(metas.value("Mystery")->min, 0.0);
        QCOMPARE(metas.value("Mystery")->max, 100.0);
        QCOMPARE(metas.value("Mystery")->precision, 0);
        // Known to it: the nulls from the catalogue, the given max kept.
        const ChannelMeta delta = SystemChannels::get_instance()->find_channel_meta("LapDelta");
        // Pins the catalogue's own minimum, so the next check shows where the merged -5 came from.
        QCOMPARE(delta.min, -5.0);
        QCOMPARE(metas.value("LapDelta")->min, -5.0);
        QCOMPARE(metas.value("LapDelta")->max, 9.0);
        QCOMPARE(metas.value("LapDelta")->precision, 2);
        QCOMPARE(sources.get_channel_list().size(), 4);
        // Copies: changing one changes nothing in the sources.
        metas.value("RPM")->max = 1;
        QCOMPARE(sources.channel_metas().value("RPM")->max, 10000.0);

        sources.update_listed_eventdevices(device(2, {}), "removed");
        // A rebuild starts from the devices still listed, so ranges can shrink again: without
        // device 2 the RPM maximum falls from 10000 to 8000.
        QCOMPARE(sources.rebuild_channel_metas().keys(), QStringList({"RPM", "Oil"}));
        QCOMPARE(sources.channel_metas().value("RPM")->max, 8000.0);
    }

    // Three requests are queued and two are answered: the source that was never selected gets a
    // log message and no callback.
    void data_requests_are_answered_at_the_next_frame()
    {
        ManualClock clock;
        DashboardSources sources(&clock);
        const SourceRef source(3, 1);
        const LapDataPtr lap = lap_with(source, {"ElapsedTime", "RPM", "Speed"});
        sources.select(source, lap);

        QList<LapData::ColumnMap> answers;
        auto keep = [&](const LapData::ColumnMap &columns) { answers << columns; };
        sources.get_channel_data(source, {"*"}, keep);
        sources.get_channel_data(source, {"Speed", "Missing", "RPM"}, keep);
        sources.get_channel_data(SourceRef(4, 1), {"*"}, keep);
        QVERIFY(answers.isEmpty());
        // Advancing by zero still runs the pending frame; until then the answers must stay empty.
        clock.advance(0);
        QCOMPARE(answers.size(), 2);
        QCOMPARE(answers[0].keys(), QStringList({"ElapsedTime", "RPM", "Speed"}));
        // A request by name is answered in the order asked, not in the lap's order, and the
        // unknown channel is left out without failing the rest.
        QCOMPARE(answers[1].keys(), QStringList({"Speed", "RPM"}));
        // The lap's own columns.
        QCOMPARE(answers[1].value("RPM"), lap->channel_data().value("RPM"));
        QCOMPARE(log_count("DashboardScreen: Channel Missing not found for source_ref 3_1"), 1);
        QCOMPARE(log_count("DashboardScreen: could not find channel data for source_ref 4_1"), 1);
    }

    // Follows one recorded lap from the worker through the wiring into the control and out again,
    // with the live lap ticked and unticked in between.
    void playback_gets_the_recorded_laps()
    {
        DevServiceFixture dev(40);
        ManualClock clock;
        DashboardSources sources(&clock);
        LapSelectionWorker worker(&sources, &clock);
        worker.set_service_token(dev.connection->service_token());
        sources.update_listed_eventdevices(dev.eventdevice(1), "added");
        DataPlaybackControl control(&clock);
        QList<QPair<QString, std::optional<int>>> marks;
        // The callback records each source and sample index the playback marks, so the seek below
        // can be checked.
        wire_playback(&worker, &sources, &control, [&](const SourceRef &source, std::optional<int> index) {
            marks.append({source.to_string(), index});
        });

        const BrimlaLap lap = dev.laps(1).at(0);
        worker._on_lap_selected(dev.eventdevice(1), QVariant::fromValue(lap), true);
        // The lap arrives asynchronously, so the clock and events are pumped until the control
        // holds it.
        QVERIFY(pump_until(clock, [&] { return control.laps_elapsed_times().size() == 1; }));
        const std::vector<double> &times = control.laps_elapsed_times().value(SourceRef(1, 1));
        QCOMPARE(times.size(), std::size_t(40));
        QVERIFY(std::is_sorted(times.begin(), times.end()));
        QVERIFY(control.is_ready());

        // The live lap never enters the playback; its listing blocks the control.
        worker._on_lap_selected(dev.eventdevice(1), QStringLiteral("live"), true);
        QVERIFY(pump_until(clock, [&] { return control.blocked(); }));
        QCOMPARE(control.laps_elapsed_times().size(), 1);
        // Drops earlier marks, so that the count below belongs to this seek alone.
        marks.clear();
        // A direct seek still marks the recorded lap while the control is blocked, and the live
        // lap gets no mark.
        control.seek(0.03);
        QCOMPARE(marks.size(), 1);
        QCOMPARE(marks.first().first, QStringLiteral("1_1"));
        QVERIFY(marks.first().second.has_value());

        // Live is unticked first, to show that the block lifts while the recorded lap is still
        // loaded. Removing that lap then leaves the control empty and no longer ready.
        worker._on_lap_selected(dev.eventdevice(1), QStringLiteral("live"), false);
        QVERIFY(pump_until(clock, [&] { return !control.blocked(); }));
        worker._on_lap_selected(dev.eventdevice(1), QVariant::fromValue(lap), false);
        QVERIFY(pump_until(clock, [&] { return control.laps_elapsed_times().isEmpty(); }));
        QVERIFY(!control.is_ready());
    }
};

QTEST_GUILESS_MAIN(TestDashboardSources)
#include "tst_dashboard_sources.moc"
