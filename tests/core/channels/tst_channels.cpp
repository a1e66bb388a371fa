/*
 * Tests the channel catalogue, the runtime view laid over it, recorded channel columns and the
 * sample buffer. The catalogue tests write small JSON catalogues into temporary folders, build
 * objects from them and compare whole records, so a change to any compared field shows. The buffer
 * tests run long series of appends and drops and check the content against a std::deque or
 * computed values. Each test builds its own objects and shares nothing, except that the last one
 * builds the process-wide catalogue instance and moves the working folder for a while.
 */
#include "core/data/channel_data.h"
#include "core/data/system_channels.h"
#include "core/util/logger.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <deque>
#include <string>
#include <type_traits>

using namespace brimla;

namespace {

// A resource folder holding a catalogue file with the given text.
QString write_catalogue(const QTemporaryDir &dir, const QByteArray &text)
{
    // QFile does not create missing folders, so the folder has to exist before the open. The file
    // is closed when f goes out of scope, so the text is on disk by the time a caller builds a
    // catalogue from the returned path.
    QDir(dir.path()).mkpath(QStringLiteral("resource/channel_meta"));
    QFile f(SystemChannels::catalogue_path(dir.path()));
    if (!f.open(QIODevice::WriteOnly))
        qFatal("cannot write catalogue");
    f.write(text);
    return dir.path();
}

} // namespace

// Qt Test runs the private slots in the order they are declared. A slot whose name ends in _data
// is no test itself: it fills the table of rows for the slot of the same name, which then runs
// once per row and reads its columns with QFETCH.
class TestChannels : public QObject
{
    Q_OBJECT

private slots:
    void installed_catalogue_lists_the_standard_channels()
    {
        SystemChannels channels(QStringLiteral(BRIMLA_BASE_DIR));
        const QStringList names = channels.channel_names();
        // These names must be present, but others may be too, so adding a channel to the installed
        // catalogue does not break the test. The name is passed as the failure message to tell
        // which one is missing.
        for (const char *name : {"ElapsedTime", "Distance", "Position", "LapTime", "PredTime", "LapCount", "CurrentLap",
                                 "LapDelta", "SessionTime", "RPM", "Speed", "AccelX", "Yaw", "Latitude", "Longitude",
                                 "EngineTemp", "OilPress", "FuelLevel", "TPressLF", "BrakeTmpRR", "TireTmpLF4", "Battery"})
            QVERIFY2(names.contains(QLatin1String(name)), name);
        // A name listed twice counts twice in channel_names() but once in the map, so equal sizes
        // mean the installed catalogue has no duplicates.
        QCOMPARE(names.size(), channels.channels().size());
        QCOMPARE(channels.find_channel_meta(QStringLiteral("ElapsedTime")).type, SystemChannels::CHANNEL_TYPE_TIME);
        QCOMPARE(channels.find_channel_meta(QStringLiteral("Position")).type, SystemChannels::CHANNEL_TYPE_GPS);
        QCOMPARE(channels.find_channel_meta(QStringLiteral("AccelX")).type, SystemChannels::CHANNEL_TYPE_IMU);
        QCOMPARE(channels.find_channel_meta(QStringLiteral("RPM")), *channels.channels().value(QStringLiteral("RPM")));
    }

    void callers_change_copies_not_the_catalogue()
    {
        QTemporaryDir dir;
        write_catalogue(dir, R"({"channels": [{"nm": "Oil", "ut": "C", "min": 20, "max": 150, "prec": 1}]})");
        SystemChannels channels(dir.path());
        // What a merge of ranges does with the record it was handed.
        ChannelMeta merged = channels.find_channel_meta("Oil");
        merged.min = -40;
        merged.max = 300;
        merged.units = "F";
        // "Gear" is not in the catalogue, so this is a default record. Setting its maximum to 6
        // must not stick: the second lookup below gives the default 100 again, and the name stays
        // unlisted.
        ChannelMeta unlisted = channels.find_channel_meta("Gear");
        unlisted.max = 6;
        const ChannelMeta expected("Oil", "C", 20, 150, 1);
        QCOMPARE(channels.find_channel_meta("Oil"), expected);
        QCOMPARE(*channels.channels().value("Oil"), expected);
        QCOMPARE(channels.find_channel_meta("Gear").max, 100.0);
        QVERIFY(!channels.has_channel("Gear"));
        // The catalogue's own records cannot be changed through what it hands out.
        static_assert(std::is_same_v<decltype(channels.channels().value("Oil")), ConstChannelMetaPtr>);

        // Runtime metadata works on the view's own copies too.
        RuntimeChannels runtime(&channels);
        OrderedMap<QString, ChannelMetaPtr> incoming;
        incoming.insert("Oil", make_channel_meta(ChannelMeta("Oil", "F", 0, 400, 0)));
        runtime.on_runtime_channel_meta(incoming);
        QCOMPARE(runtime.findChannelMeta("Oil")->max, 400.0);
        // findChannelMeta() hands out a pointer to the record the view holds, so this write
        // changes the view. The catalogue record still has to read 20 to 150 afterwards.
        runtime.findChannelMeta("Oil")->min = -99;
        QCOMPARE(channels.find_channel_meta("Oil"), expected);
    }

    void unknown_channels_get_fresh_default_records()
    {
        SystemChannels channels(QStringLiteral(BRIMLA_BASE_DIR));
        // Taken before the lookups, to show that asking for an unknown name does not add it to the
        // catalogue.
        const QStringList before = channels.channel_names();
        const ChannelMeta a = channels.find_channel_meta(QStringLiteral("NoSuchA"));
        const ChannelMeta b = channels.find_channel_meta(QStringLiteral("NoSuchB"));
        QCOMPARE(a, ChannelMeta(QStringLiteral("NoSuchA")));
        QCOMPARE(b.name, QStringLiteral("NoSuchB"));
        QCOMPARE(b.min, 0.0);
        QCOMPARE(b.max, 100.0);
        QCOMPARE(b.precision, 0);
        QCOMPARE(b.sampleRate, 1);
        QCOMPARE(b.type, 0);
        QCOMPARE(channels.channel_names(), before);
        QVERIFY(!channels.channels().contains(QStringLiteral("NoSuchA")));
    }

    void records_read_from_short_keys()
    {
        QTemporaryDir dir;
        // The rates cover two lenient readings: the text "10" counts as a number, and 12.7 is cut
        // to 12 rather than rounded to 13.
        write_catalogue(dir, R"({"channels": [
            {"nm": "A", "sr": "10"},
            {"nm": "B", "ut": "psi", "min": -1.5, "max": 99, "prec": 2, "sr": 12.7, "type": 1},
            {"nm": "A", "ut": "second"}
        ]})");
        SystemChannels channels(dir.path());
        // A name listed twice stands twice in the names; the later record wins.
        QCOMPARE(channels.channel_names(), (QStringList{"A", "B", "A"}));
        QCOMPARE(channels.channels().keys(), (QStringList{"A", "B"}));
        QCOMPARE(channels.find_channel_meta("A").units, QStringLiteral("second"));
        // The first record for A gave a rate of 10 and the second gave none. The result is the
        // default 1, so a later record replaces the earlier one whole and inherits nothing from
        // it.
        QCOMPARE(channels.find_channel_meta("A").sampleRate, 1);

        QTemporaryDir dir2;
        // The first record for A stands alone here, since in the catalogue above the later one
        // hides its rate.
        write_catalogue(dir2, R"({"channels": [{"nm": "A", "sr": "10"}]})");
        const ChannelMeta a = SystemChannels(dir2.path()).find_channel_meta("A");
        QCOMPARE(a, ChannelMeta("A", "", 0, 100, 0, 10));

        const ChannelMeta b = channels.find_channel_meta("B");
        QCOMPARE(b, ChannelMeta("B", "psi", -1.5, 99, 2, 12, 1));
        QCOMPARE(b.to_string(), QStringLiteral("ChannelMeta - B(psi) min/max (-1.5/99) prec: 2 sr: 12"));
        const QVariantMap form = b.to_dict();
        // QVariantMap keeps its keys sorted, so this is alphabetical order and not the order in
        // which the fields are written.
        QCOMPARE(form.keys(), (QStringList{"max", "min", "nm", "prec", "sr", "type", "ut"}));
        ChannelMeta back;
        back.from_json(form);
        QCOMPARE(back, b);
    }

    void from_json_keeps_fields_not_given()
    {
        ChannelMeta m("X", "V", 0, 20, 2);
        // Only the minimum and the type change. The type comes as text and is read as 5, while
        // name, units, maximum and precision keep their values and the rate stays at its default
        // of 1.
        m.from_json({{"min", 3}, {"type", "5"}});
        QCOMPARE(m, ChannelMeta("X", "V", 3, 20, 2, 1, 5));
        // The dash, the brackets and the degree sign are dropped with nothing put in their place;
        // letters, digits, the space and the underscore stay.
        QCOMPARE(ChannelMeta::filter_name(QStringLiteral("Oil-Temp (°F)_2")), QStringLiteral("OilTemp F_2"));
    }

    void unreadable_catalogue_fails_data()
    {
        QTest::addColumn<QByteArray>("text");
        // An empty text makes the test skip writing, so the folder has no catalogue at all.
        QTest::newRow("missing file") << QByteArray();
        QTest::newRow("not json") << QByteArray("{\"channels\": [");
        QTest::newRow("no channels list") << QByteArray("{\"chans\": []}");
        QTest::newRow("channels not a list") << QByteArray("{\"channels\": {}}");
        // Text is accepted for a rate only when it reads as a number: "10" loads in the short keys
        // test, "ten" fails the whole catalogue.
        QTest::newRow("sr not whole") << QByteArray(R"({"channels": [{"nm": "A", "sr": "ten"}]})");
        QTest::newRow("type null") << QByteArray(R"({"channels": [{"nm": "A", "type": null}]})");
        QTest::newRow("element not an object") << QByteArray(R"({"channels": [3]})");
    }
    void unreadable_catalogue_fails()
    {
        QFETCH(QByteArray, text);
        QTemporaryDir dir;
        if (!text.isEmpty())
            write_catalogue(dir, text);
        Logger::clear_history();
        // Has to be set before the constructor runs. It also makes the test fail if no such
        // message arrives, so a bad catalogue must both log a critical line and throw.
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("^SystemChannels: Error loading system channels: "));
        QVERIFY_THROWS_EXCEPTION(ChannelMetaError, SystemChannels(dir.path()));
    }

    void runtime_channels_merge_runtime_records()
    {
        QTemporaryDir dir;
        write_catalogue(dir, R"({"channels": [{"nm": "A", "max": 10}, {"nm": "B"}]})");
        SystemChannels catalogue(dir.path());
        RuntimeChannels runtime(&catalogue);
        QCOMPARE(runtime.channel_names(), (QStringList{"A", "B"}));
        QCOMPARE(*runtime.findChannelMeta("A"), catalogue.find_channel_meta("A"));
        // Unlike the catalogue, which answers an unknown name with a default record, the runtime
        // view returns a null pointer, so callers have to check before using it.
        QCOMPARE(runtime.findChannelMeta("Z"), ChannelMetaPtr());
        // Until runtime records arrive, the active channels are all those of the catalogue. After
        // the merge below they are only the ones received, A and C, and B drops out though it is
        // still listed.
        QCOMPARE(runtime.get_active_channels().keys(), (QStringList{"A", "B"}));

        OrderedMap<QString, ChannelMetaPtr> incoming;
        incoming.insert("A", make_channel_meta(ChannelMeta("A", "bar", 0, 7, 0, 50)));
        incoming.insert("C", make_channel_meta(ChannelMeta("C", "", 0, 3)));
        runtime.on_runtime_channel_meta(incoming);
        // The new name C goes ahead of the catalogue's names, while A, already known, keeps its
        // place.
        QCOMPARE(runtime.channel_names(), (QStringList{"C", "A", "B"}));
        // The held record took the runtime units and range, not its rate; the catalogue is unchanged.
        QCOMPARE(runtime.findChannelMeta("A")->units, QStringLiteral("bar"));
        QCOMPARE(runtime.findChannelMeta("A")->max, 7.0);
        QCOMPARE(runtime.findChannelMeta("A")->sampleRate, 1);
        QCOMPARE(catalogue.find_channel_meta("A"), ChannelMeta("A", "", 0, 10));
        // The view stores its own copy: a different pointer with equal content. Later changes to
        // the sender's record therefore do not reach it.
        QVERIFY(runtime.findChannelMeta("C") != incoming.value("C"));
        QCOMPARE(*runtime.findChannelMeta("C"), *incoming.value("C"));
        QCOMPARE(runtime.get_active_channels().keys(), (QStringList{"A", "C"}));
    }

    void column_reads_data()
    {
        QTest::addColumn<QList<double>>("values");
        QTest::addColumn<double>("fraction");
        QTest::addColumn<double>("expected");
        const QList<double> ten{10, 11, 12, 13, 14, 15, 16, 17, 18, 19};
        // Half of ten samples reads index 5, which holds 15. It is a stored sample and not the
        // midpoint 14.5, so nothing is interpolated.
        QTest::newRow("half of ten") << ten << 0.5 << 15.0;
        QTest::newRow("start") << ten << 0.0 << 10.0;
        QTest::newRow("just below one") << ten << 0.99 << 19.0;
        // A fraction of one stays on the last sample; taken as index 10 of ten it would lie past
        // the end.
        QTest::newRow("one is the last sample") << ten << 1.0 << 19.0;
        QTest::newRow("one sample at one") << QList<double>{4} << 1.0 << 4.0;
        QTest::newRow("empty column") << QList<double>{} << 0.5 << 0.0;
    }
    void column_reads()
    {
        QFETCH(QList<double>, values);
        QFETCH(double, fraction);
        QFETCH(double, expected);
        ChannelData column;
        column.channel = "RPM";
        for (double v : values)
            column.values.push_back(v);
        QCOMPARE(column.get_value_at_percent(fraction).value, expected);
        QCOMPARE(column.get_first_value().value, values.isEmpty() ? 0.0 : values.first());
        QCOMPARE(column.get_last_value().value, values.isEmpty() ? 0.0 : values.last());
        QCOMPARE(column.has_values(), !values.isEmpty());
    }

    void column_with_empty_first_sample_has_no_values()
    {
        ChannelData column;
        column.values.push_back(ChannelValue::empty_value());
        column.values.push_back(5.0);
        // An empty first sample is enough to make this false, although two samples are stored and
        // the last one holds 5.
        QVERIFY(!column.has_values());
        QCOMPARE(column.get_last_value().value, 5.0);
        ChannelData position;
        position.channel = "Position";
        position.source = SourceRef(7, 42);
        position.values.push_back(ChannelValue(45.5, -122.25));
        QVERIFY(position.get_last_value().is_position());
        QCOMPARE(position.get_last_value().longitude, -122.25);
        // The source prints as its two numbers joined by an underscore. No units, range or
        // precision were set, so the brackets are empty and the numbers are zero.
        QCOMPARE(position.to_string(), QStringLiteral("ChannelData (7_42): Position(): min/max:0/0 prec:0"));
    }

    void live_window_drops_oldest_first()
    {
        // A live column: 6000 samples at most, appended at the back, dropped at the front.
        ChannelData column;
        constexpr int window = 6000;
        for (int i = 0; i < 20000; ++i) {
            // Dropping before the append keeps the column from ever holding more than 6000. After
            // 20000 appends it runs from 14000 to 19999.
            if (column.values.size() == window)
                column.values.pop_front();
            column.values.push_back(double(i));
        }
        QCOMPARE(column.values.size(), size_t(window));
        QCOMPARE(column.get_first_value().value, double(20000 - window));
        QCOMPARE(column.get_last_value().value, 19999.0);
        for (size_t i = 0; i < column.values.size(); ++i)
            QCOMPARE(column.values[i].value, double(20000 - window + int(i)));
        QCOMPARE(column.values.end() - column.values.begin(), std::ptrdiff_t(window));
        column.values.clear();
        QVERIFY(!column.has_values());
    }

    void sample_buffer_keeps_order_through_compaction_and_growth_data()
    {
        QTest::addColumn<int>("pushes");
        QTest::addColumn<int>("pops");
        // Per round: `pushes` appends then `pops` drops, so the buffer slides, grows or shrinks.
        QTest::newRow("sliding window") << 1 << 1;
        QTest::newRow("growing") << 3 << 1;
        QTest::newRow("growing slowly") << 9 << 8;
        // Starting from 500 elements and losing one per round, the buffer runs empty after 500
        // rounds and then keeps emptying and refilling for the rest of the test.
        QTest::newRow("draining") << 1 << 2;
    }

    void sample_buffer_keeps_order_through_compaction_and_growth()
    {
        QFETCH(int, pushes);
        QFETCH(int, pops);
        SampleBuffer<int> buffer;
        // The deque gets the same operations as the buffer and serves as the reference for size,
        // ends and order.
        std::deque<int> expected;
        for (int i = 0; i < 500; ++i)
            buffer.push_back(i), expected.push_back(i);
        int next = 500;
        for (int round = 0; round < 3000; ++round) {
            for (int k = 0; k < pushes; ++k, ++next)
                buffer.push_back(next), expected.push_back(next);
            for (int k = 0; k < pops && !expected.empty(); ++k)
                buffer.pop_front(), expected.pop_front();
            // front() and back() below need at least one element, so an emptied pair gets a fresh
            // value first.
            if (expected.empty())
                buffer.push_back(next), expected.push_back(next++);
            // Done halfway, so that the remaining rounds append and drop on the shrunk storage.
            if (round == 1500)
                buffer.shrink_to_fit();
            QCOMPARE(buffer.size(), expected.size());
            QCOMPARE(buffer.front(), expected.front());
            QCOMPARE(buffer.back(), expected.back());
        }
        QCOMPARE(std::vector<int>(buffer.begin(), buffer.end()), std::vector<int>(expected.begin(), expected.end()));
        // Read through the raw pointer as well, which shows that the elements lie side by side
        // from data() on, even after drops at the front.
        QCOMPARE(std::vector<int>(buffer.data(), buffer.data() + buffer.size()),
                 std::vector<int>(expected.begin(), expected.end()));
    }

    // A live lap's columns slide their window this way: the newest `window` values, in order,
    // in storage of at most half again as many.
    void sample_buffer_slides_a_window_data()
    {
        QTest::addColumn<int>("window");
        QTest::newRow("one") << 1;
        QTest::newRow("seven") << 7;
        QTest::newRow("a live window") << 6000;
    }

    void sample_buffer_slides_a_window()
    {
        QFETCH(int, window);
        SampleBuffer<ChannelValue> buffer;
        std::size_t most_held = 0;
        for (int i = 0; i < 20000; ++i) {
            buffer.push_back_sliding(double(i), std::size_t(window));
            QVERIFY(buffer.size() <= std::size_t(window));
            // Measured after every append, because a peak in the middle of the run would not show
            // in the final capacity.
            most_held = std::max(most_held, buffer.capacity_bytes());
        }
        QCOMPARE(buffer.size(), std::size_t(window));
        for (int k = 0; k < window; ++k)
            QCOMPARE(buffer[std::size_t(k)].value, double(20000 - window + k));
        // Small windows are allowed 16 elements: a window of 7 gives 7 * 3 / 2 + 1 = 11, so 16
        // applies. A window of 6000 gives 9001.
        const std::size_t bound = std::max<std::size_t>(16, std::size_t(window) * 3 / 2 + 1) * sizeof(ChannelValue);
        QVERIFY2(most_held <= bound, qPrintable(QString::number(most_held)));
    }

    // Padding a live column appends a copy of its own newest element; the storage it lies in
    // may be compacted or replaced by that very append. Long texts show a stale copy: a moved
    // or freed text does not hold its characters any more.
    void sample_buffer_appends_its_own_element_data()
    {
        QTest::addColumn<int>("pops");    // oldest elements dropped before the append
        QTest::addColumn<bool>("sliding"); // push_back_sliding instead of push_back
        QTest::newRow("storage grows") << 0 << false;
        QTest::newRow("storage compacted") << 2 << false;
        QTest::newRow("sliding, storage grows") << 0 << true;
        QTest::newRow("sliding, storage compacted") << 2 << true;
    }

    void sample_buffer_appends_its_own_element()
    {
        QFETCH(int, pops);
        QFETCH(bool, sliding);
        // Forty-eight equal letters and then the number, so 27 gives 48 times "b" followed by
        // "27". That is too long for the in-place storage of common std::string implementations,
        // so the characters lie on the heap.
        const auto text = [](int i) { return std::string(48, char('a' + i % 26)) + std::to_string(i); };
        SampleBuffer<std::string> buffer;
        int n = 0;
        buffer.push_back(text(n++));
        // Fills the buffer until its storage has no spare slot, so the next append cannot simply
        // use free room at the back. Here n is both the number of elements and the number of the
        // next text, so the newest is text(n - 1).
        while (buffer.capacity_bytes() > (std::size_t(n) * sizeof(std::string)))
            buffer.push_back(text(n++));
        for (int k = 0; k < pops; ++k)
            buffer.pop_front();
        const std::size_t held = buffer.size();
        // The window is one more than the current size, so this append drops nothing and both
        // variants must end with the same content.
        if (sliding)
            buffer.push_back_sliding(buffer.back(), held + 1);
        else
            buffer.push_back(buffer.back());
        QCOMPARE(buffer.size(), held + 1);
        QCOMPARE(buffer.back(), text(n - 1));
        // The source element is checked as well as its copy: it must still hold its text, not have
        // been moved from.
        QCOMPARE(buffer[held - 1], text(n - 1));
        QCOMPARE(buffer.front(), text(pops));
    }

    void gauge_config_names_the_standard_channels()
    {
        // These names are also among those the first test requires of the installed catalogue, so
        // a rename has to be made in both.
        QCOMPARE(GaugeConfig::time_channel, QStringLiteral("ElapsedTime"));
        QCOMPARE(GaugeConfig::distance_channel, QStringLiteral("Distance"));
        QCOMPARE(GaugeConfig::position_channels, QStringList{"Position"});
    }

    // Runs last: it builds the process-wide catalogue.
    void process_wide_catalogue_is_built_once()
    {
        QTemporaryDir broken;
        QTemporaryDir first;
        QTemporaryDir second;
        write_catalogue(first, R"({"channels": [{"nm": "FirstOnly"}]})");
        write_catalogue(second, R"({"channels": [{"nm": "SecondOnly"}]})");
        // The working folder belongs to the whole process, so it is kept here and put back before
        // the comparisons below.
        const QString cwd = QDir::currentPath();

        // A failed build leaves it unbuilt, so the next call tries again.
        QDir::setCurrent(broken.path());
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("^SystemChannels: Error loading system channels: "));
        QVERIFY_THROWS_EXCEPTION(ChannelMetaError, SystemChannels::get_instance());

        QDir::setCurrent(first.path()); // without a folder the path is relative to the working folder
        SystemChannels *instance = SystemChannels::get_instance();
        QDir::setCurrent(cwd);
        QCOMPARE(instance->channel_names(), QStringList{"FirstOnly"});
        // Once the instance exists, the folder argument is ignored: the same pointer comes back
        // and still lists only the first folder's channel.
        QCOMPARE(SystemChannels::get_instance(second.path()), instance);
        QCOMPARE(SystemChannels::get_instance(second.path())->channel_names(), QStringList{"FirstOnly"});
    }
};

// Supplies a main() with a QCoreApplication and no GUI, so the tests run without a display. The
// moc output is included below because the Q_OBJECT class is declared in a source file and not in
// a header.
QTEST_GUILESS_MAIN(TestChannels)
#include "tst_channels.moc"
