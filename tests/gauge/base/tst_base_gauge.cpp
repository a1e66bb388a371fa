// The gauge base: overrides, the formatter by channel type, the value label, the coalesced
// refresh on the injected clock, and the columns held by reference.
#include "core/settings/brimla_user_prefs.h"
#include "core/timing/clock.h"
#include "gauge/base/base_gauge.h"
#include "gauge/testing/gauge_testing.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace brimla;
using namespace brimla::gauge_testing;

Q_DECLARE_METATYPE(std::optional<double>)

namespace {

// Counts the hooks the base calls.
class CountingGauge : public BaseGauge
{
public:
    int refreshes = 0;
    // Holds one clock time per refresh, in call order, so a test can check when a refresh ran as
    // well as how many there were.
    QList<double> refreshed_at;
    int value_refreshes = 0;
    void refresh_view() override
    {
        ++refreshes;
        // The time comes from the gauge's own clock, so under a ManualClock it is test time and
        // can be compared with exact sums of the advances.
        refreshed_at << clock()->now();
    }
    void refresh_value() override { ++value_refreshes; }
};

// Goes into a QList<double> column. QtTest matches the type of a cell with the type of its column,
// so Rgba has to stay that same list type.
const Rgba WHITE{1, 1, 1, 1};

} // namespace

// The tests are table driven where many inputs share one check: a slot named like the test with
// _data added fills the rows, and QtTest runs the test once per row. Gauges are locals of the
// slots, so no state passes from one row to the next.
class TestBaseGauge : public QObject
{
    Q_OBJECT

private slots:
    // A new gauge has a value and a precision of 0, not an empty optional. Its colour is
    // half-transparent white until held channels give it another one, which
    // colour_follows_the_held_pairs relies on.
    void defaults()
    {
        BaseGauge gauge;
        QCOMPARE(gauge.minval(), 0.0);
        QCOMPARE(gauge.maxval(), 100.0);
        QCOMPARE(gauge.precision(), std::optional<int>(0));
        QCOMPARE(gauge.value(), std::optional<double>(0.0));
        QCOMPARE(gauge.color(), (QList<double>{1, 1, 1, 0.5}));
        QCOMPARE(gauge.title(), QString());
        QVERIFY(!gauge.has_gauge_config());
        QVERIFY(!gauge.data_index_callback());
        QVERIFY(gauge.channel_values().isEmpty());
        QVERIFY(gauge.create_option_buttons().isEmpty());
    }

    // The column in select_overrides is built with min -10, max 9000 and precision 2, so a row
    // that expects these numbers says that the column's own value was kept. An empty base_color is
    // never compared: those rows set sequence_colour, and the colour comes from the sequence.
    void select_overrides_data()
    {
        QTest::addColumn<QVariantMap>("config");
        QTest::addColumn<double>("minval");
        QTest::addColumn<double>("maxval");
        QTest::addColumn<int>("precision");
        QTest::addColumn<bool>("autoselect");
        QTest::addColumn<bool>("sequence_colour");
        QTest::addColumn<QList<double>>("base_color");

        const QList<double> none;
        const QVariantMap overrides_of = {};
        // Wraps one entry in the nesting that select_overrides walks: section "Channel", then
        // "overrides", then the channel name "RPM".
        auto with_entry = [](const QVariantMap &entry) {
            return QVariantMap{{"Channel", QVariantMap{{"overrides", QVariantMap{{"RPM", entry}}}}}};
        };
        QTest::newRow("no section") << QVariantMap{} << -10.0 << 9000.0 << 2 << true << true << none;
        QTest::newRow("no overrides") << QVariantMap{{"Channel", QVariantMap{{"channel", "RPM"}}}} << -10.0
                                      << 9000.0 << 2 << true << true << none;
        QTest::newRow("no entry for the channel")
            << QVariantMap{{"Channel", QVariantMap{{"overrides", QVariantMap{{"Speed", QVariantMap{{"min_value", 5}}}}}}}}
            << -10.0 << 9000.0 << 2 << true << true << none;
        QTest::newRow("all overridden") << with_entry({{"min_value", 1000}, {"max_value", 8000}, {"precision", 1}})
                                        << 1000.0 << 8000.0 << 1 << true << true << none;
        // Zero is a real override. A reader that took 0 for "not set" would fall back to the
        // column's -10 here.
        QTest::newRow("min 0 stays 0") << with_entry({{"min_value", 0}}) << 0.0 << 9000.0 << 2 << true << true
                                       << none;
        // A whole number may arrive as a double, so 3.0 has to be read as the int 3 and not be
        // dropped for its type.
        QTest::newRow("precision 3.0 is 3") << with_entry({{"precision", 3.0}}) << -10.0 << 9000.0 << 3 << true
                                            << true << none;
        QTest::newRow("null min counts as none") << with_entry({{"min_value", QVariant::fromValue(nullptr)}})
                                                 << -10.0 << 9000.0 << 2 << true << true << none;
        QTest::newRow("a text is no number") << with_entry({{"max_value", "lots"}}) << -10.0 << 9000.0 << 2 << true
                                             << true << none;
        // With autoselect off the sequence is not used, so an entry without a base_color gets
        // opaque white as a fixed fallback.
        QTest::newRow("no autoselect, no colour: white")
            << with_entry({{"autoselect_color", false}}) << -10.0 << 9000.0 << 2 << false << false << WHITE;
        QTest::newRow("no autoselect, own colour")
            << with_entry({{"autoselect_color", false}, {"base_color", QVariantList{0.5, 0.25, 0, 1}}}) << -10.0
            << 9000.0 << 2 << false << false << QList<double>{0.5, 0.25, 0, 1};
        // A stored base_color counts only while autoselect is off. Here both are present, and the
        // sequence colour is expected.
        QTest::newRow("autoselect wins over a colour")
            << with_entry({{"autoselect_color", true}, {"base_color", QVariantList{0.5, 0.25, 0, 1}}}) << -10.0
            << 9000.0 << 2 << true << true << none;
    }

    void select_overrides()
    {
        QFETCH(QVariantMap, config);
        QFETCH(double, minval);
        QFETCH(double, maxval);
        QFETCH(int, precision);
        QFETCH(bool, autoselect);
        QFETCH(bool, sequence_colour);
        QFETCH(QList<double>, base_color);

        // Declared before the gauge, which is given its address, so it is destroyed after the
        // gauge.
        ColorSequence sequence;
        BaseGauge gauge;
        // Kept in a local of its own so that the last check can compare it with a fresh map built
        // from the same config. A default written into it during the lookup would show there.
        const ConfigMap map = ConfigMap::from_variant_map(config);
        gauge.set_gauge_config(map);
        gauge.set_color_sequence(&sequence);
        const auto column = make_column("RPM", SourceRef(7, 42), {1, 2}, -10, 9000, 2);
        const GaugeOverrides o = gauge.select_overrides(*column, QStringLiteral("Channel"));
        QCOMPARE(o.minval, minval);
        QCOMPARE(o.maxval, maxval);
        QCOMPARE(o.precision, precision);
        QCOMPARE(o.autoselect_color, autoselect);
        QVERIFY(o.base_color.has_value());
        // Asking the sequence again for "RPM" has to return the colour the gauge was given a
        // moment ago. The check therefore also relies on the sequence keeping one colour per name.
        if (sequence_colour)
            QCOMPARE(*o.base_color, sequence.get_color(QStringLiteral("RPM")));
        else
            QCOMPARE(*o.base_color, base_color);
        // Nothing is written back.
        QCOMPARE(map, ConfigMap::from_variant_map(config));
    }

    void overrides_range_and_sign_data()
    {
        QTest::addColumn<double>("minval");
        QTest::addColumn<double>("maxval");
        QTest::addColumn<double>("range");
        QTest::addColumn<bool>("plus_minus");
        QTest::newRow("0..100") << 0.0 << 100.0 << 100.0 << false;
        QTest::newRow("-1..1") << -1.0 << 1.0 << 2.0 << true;
        // A range of 0 would make a division by it meaningless, so equal bounds give the tiny
        // constant instead.
        QTest::newRow("min equal to max") << 5.0 << 5.0 << GaugeOverrides::VERY_SMALL_NUMBER << false;
        // Plus-minus needs a minimum below zero and a maximum above it. -5..0 only touches zero,
        // so it is an ordinary gauge with range 5.
        QTest::newRow("-5..0") << -5.0 << 0.0 << 5.0 << false;
    }

    void overrides_range_and_sign()
    {
        QFETCH(double, minval);
        QFETCH(double, maxval);
        GaugeOverrides o;
        o.minval = minval;
        o.maxval = maxval;
        QTEST(o.minmax_range(), "range");
        QTEST(o.is_plus_minus_gauge(), "plus_minus");
    }

    // The type decides how the number is written, and the precision matters only to the types that
    // format plainly. The rows with types 4 and 7 pass precisions that leave no trace in the
    // expected text.
    void formatter_by_type_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("precision");
        QTest::addColumn<double>("sample");
        QTest::addColumn<QString>("text");
        QTest::newRow("ordinary, 1 decimal") << 1 << 1 << 12.345 << "12.3";
        QTest::newRow("ordinary, no decimals") << 1 << 0 << 12.345 << "12";
        // The formatter pads to the full precision, 3.1 becoming "3.10". Trimming the zero is a
        // later step that belongs to the value label.
        QTest::newRow("unknown type, 2 decimals") << 0 << 2 << 3.1 << "3.10";
        // The sample is in minutes: 1.5 is 1 minute and 30 seconds. The seconds have two decimals
        // although the precision is 3.
        QTest::newRow("time in minutes") << 4 << 3 << 1.5 << "1:30.00";
        QTest::newRow("GPS") << 7 << 6 << 51.5 << "---";
        QTest::newRow("GPS, any sample") << 7 << 0 << -3.0 << "---";
        QTest::newRow("stats type formats plainly") << 5 << 1 << 7.24 << "7.2";
    }

    void formatter_by_type()
    {
        QFETCH(int, type);
        QFETCH(int, precision);
        QFETCH(double, sample);
        QTEST(value_formatter_for_type(type, precision)(sample), "text");
    }

    // Asks for the same channel before and after the settings are attached. The number stays 1.5,
    // so the change from "1.50" to "1:30.00" can only come from the type found through the
    // settings.
    void formatter_from_the_catalogue()
    {
        // Declared before the settings that work in this directory, so it is removed only after
        // they are gone.
        QTemporaryDir dir;
        SystemSettings settings(dir.path(), QStringLiteral(BRIMLA_BASE_DIR), &BrimlaUserPrefs::create_instance);
        BaseGauge gauge;
        // Without settings every channel is an ordinary one.
        QCOMPARE(gauge.get_value_formatter(QStringLiteral("LapTime"), 2)(1.5), QStringLiteral("1.50"));
        gauge.set_settings(&settings);
        QCOMPARE(gauge.get_value_formatter(QStringLiteral("LapTime"), 2)(1.5), QStringLiteral("1:30.00"));
        QCOMPARE(gauge.get_value_formatter(QStringLiteral("Position"), 2)(51.5), QStringLiteral("---"));
        // A time of 0 is shown as a placeholder and not as midnight.
        QCOMPARE(gauge.get_value_formatter(QStringLiteral("Utc"), 0)(0), QStringLiteral("--:--:--"));
        // A name without a catalogue entry falls back to plain formatting at the given precision,
        // so 2.24 becomes "2.2".
        QCOMPARE(gauge.get_value_formatter(QStringLiteral("NotInTheCatalogue"), 1)(2.24), QStringLiteral("2.2"));
    }

    // The percentage is the value's distance from the minimum over the range, held to 0..100. For
    // 50 in 0..200 that is 50 / 200, or 25.
    void value_to_percent_data()
    {
        QTest::addColumn<double>("minval");
        QTest::addColumn<double>("maxval");
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("percent");
        QTest::newRow("middle") << 0.0 << 200.0 << 50.0 << 25.0;
        // Here both the distance and the range are 0. The answer has to be 0 and not the NaN that
        // 0 / 0 would give.
        QTest::newRow("min = max = value") << 5.0 << 5.0 << 5.0 << 0.0;
        QTest::newRow("below min") << 10.0 << 20.0 << 0.0 << 0.0;
        // Unclamped, this would be (99 - 10) / 10, or 890 percent.
        QTest::newRow("above max") << 10.0 << 20.0 << 99.0 << 100.0;
        // The distance counts from the minimum and not from zero: 0 lies 50 above -50 in a range
        // of 100.
        QTest::newRow("negative range") << -50.0 << 50.0 << 0.0 << 50.0;
    }

    void value_to_percent()
    {
        QFETCH(double, minval);
        QFETCH(double, maxval);
        QFETCH(double, value);
        BaseGauge gauge;
        gauge.set_minval(minval);
        gauge.set_maxval(maxval);
        gauge.set_value(value);
        QTEST(gauge.value_to_percent(), "percent");
    }

    // The label is the formatter's text with trailing decimal zeros removed, so "3.10" becomes
    // "3.1" and "12.00" becomes "12".
    void value_label_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QVariant>("precision");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("label");
        QTest::newRow("3.10 with precision 2") << 1 << QVariant(2) << 3.1 << "3.1";
        QTest::newRow("12.00 with precision 2") << 1 << QVariant(2) << 12.0 << "12";
        QTest::newRow("-0.50 with precision 2") << 1 << QVariant(2) << -0.5 << "-0.5";
        // The zero in "30" belongs to the whole part. Only zeros behind a decimal point may be
        // cut, or this label would read "3".
        QTest::newRow("precision 0 keeps 30") << 1 << QVariant(0) << 30.0 << "30";
        QTest::newRow("no precision counts as 0") << 1 << QVariant() << 30.0 << "30";
        // A clock text is no decimal number: nothing is cut from it.
        QTest::newRow("lap time keeps its zeros") << 4 << QVariant(2) << 1.5 << "1:30.00";
        QTest::newRow("GPS keeps its dashes") << 7 << QVariant(2) << 1.0 << "---";
    }

    // Precision and formatter are set before the value because the label is built when the value
    // changes. A new gauge starts at 0.0 and no row uses that number, so set_value is a real
    // change in each of them.
    void value_label()
    {
        QFETCH(int, type);
        QFETCH(QVariant, precision);
        QFETCH(double, value);
        CountingGauge gauge;
        gauge.set_precision_variant(precision);
        // An invalid QVariant gives 0 from toInt(), so the row without a precision gets a
        // formatter with no decimals.
        gauge.set_value_formatter(value_formatter_for_type(type, precision.toInt()));
        QSignalSpy label(&gauge, &BaseGauge::formatted_value_changed);
        gauge.set_value(value);
        QTEST(gauge.formatted_value(), "label");
        QCOMPARE(gauge.value_refreshes, 1); // on_value: refresh_value, then the label
    }

    // Only a plain decimal number is trimmed. "1:30.00" also ends in zeros behind a point, but its
    // colon marks it as a time, and cutting it would change how a lap time reads.
    void clock_texts_are_never_cut_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("stripped");
        QTest::newRow("clock") << "12:30:00" << "12:30:00";
        QTest::newRow("lap time") << "1:30.00" << "1:30.00";
        QTest::newRow("dashes") << "---" << "---";
        QTest::newRow("decimal") << "12.50" << "12.5";
        // When all decimals are zero the point goes with them, and the cut stops there: "100.000"
        // becomes "100", not "1".
        QTest::newRow("whole decimal") << "100.000" << "100";
        QTest::newRow("no point: kept") << "1200" << "1200";
        QTest::newRow("signed") << "+7.10" << "+7.1";
    }

    void clock_texts_are_never_cut()
    {
        QFETCH(QString, text);
        QTEST(strip_trailing_zeros(text), "stripped");
        // Through the value label too, with a formatter that answers the text.
        BaseGauge gauge;
        gauge.set_precision(2);
        // Captures the text by value and ignores the number, so the label step receives exactly
        // the row's text whatever the gauge's value is.
        gauge.set_value_formatter([text](double) { return text; });
        gauge.set_value(1.0);
        QTEST(gauge.formatted_value(), "stripped");
    }

    // Each request restarts a 0.25 s wait. The requests come at 0, 0.1 and 0.2 s, so the single
    // refresh is due at 0.45 s, and the first two requests never draw on their own.
    void refresh_is_coalesced_on_the_clock()
    {
        ManualClock clock;
        // Installed before the gauge is made, so that the gauge's waits run on this clock, which
        // moves only when advance is called.
        Clock::set_default_clock(&clock);
        {
            // The gauge lives in an inner block so that it is gone before the default clock is
            // reset and the manual clock is destroyed.
            CountingGauge gauge;
            gauge.schedule_refresh_view();
            clock.advance(0.1);
            gauge.schedule_refresh_view();
            clock.advance(0.1);
            gauge.schedule_refresh_view();
            // Brings the time to 0.44 s, just short of the due time. A wait counted from the first
            // or second request would have fired by now.
            clock.advance(0.24);
            QCOMPARE(gauge.refreshes, 0);
            clock.advance(0.02);
            QCOMPARE(gauge.refreshes, 1);
            // The clock has already moved to 0.46 s, yet the refresh saw 0.45: during an advance a
            // callback runs at its due time and not at the end of the step.
            QVERIFY(qAbs(gauge.refreshed_at.first() - 0.45) < 1e-9); // 0.25 s after the third
            // A further second without a request brings no refresh, so the wait does not repeat.
            clock.advance(1.0);
            QCOMPARE(gauge.refreshes, 1);
        }
        // The default is a pointer to a local, so it has to be cleared before that local goes out
        // of scope.
        Clock::set_default_clock(nullptr);
    }

    // Columns are shared with whoever delivered them. The gauge holds the same object under its
    // channel and source pair, so appended samples appear without a new delivery, and the gauge
    // must not modify what it holds.
    void columns_are_held_by_reference()
    {
        CountingGauge gauge;
        const SourceRef lap(7, 42);
        const auto rpm = make_column("RPM", lap, {1000, 2000});
        const auto speed = make_column("Speed", lap, {10, 20});
        // "Gear" is asked for but has no column in the results. It leaves no empty entry behind,
        // as the key list below shows.
        gauge.add_results({"RPM", "Speed", "Gear"}, make_results({rpm, speed}));
        QCOMPARE(gauge.refreshes, 1); // drawn at once, not through the trigger
        QCOMPARE(gauge.channel_values().keys(),
                 (QList<ChannelKey>{{QStringLiteral("RPM"), lap}, {QStringLiteral("Speed"), lap}}));
        // The very column, not a copy: a live append shows through it.
        const ChannelColumn held = gauge.channel_values().value({QStringLiteral("RPM"), SourceRef(7, 42)});
        QCOMPARE(held.get(), rpm.get());
        // Appends through the test's own handle. The gauge's entry must then count three samples,
        // which a copy taken at delivery would not.
        append_samples(rpm, {3000});
        QCOMPARE(held->values.size(), std::size_t(3));
        // A later delivery replaces the entry and keeps its place.
        const auto rpm2 = make_column("RPM", lap, {5});
        gauge.add_results({"RPM"}, make_results({rpm2}));
        QCOMPARE(gauge.channel_values().keys().first().first, QStringLiteral("RPM"));
        QCOMPARE(gauge.channel_values().value({QStringLiteral("RPM"), lap}).get(), rpm2.get());
        // The gauge never changed the dashboard's column.
        QCOMPARE(rpm->values.size(), std::size_t(3));
        // The old column is still intact after rpm2 took its place: replacing an entry swaps the
        // pointer and does not write into the column.
        QCOMPARE(rpm->values[0].value, 1000.0);
    }

    // The colour is looked up from the ordered list of channel and source pairs the gauge holds,
    // so it depends neither on the samples nor on which column objects carry them.
    void colour_follows_the_held_pairs()
    {
        // One sequence serves all three gauges. With a sequence each, equal or different colours
        // would say nothing about the pairs.
        ColorSequence sequence;
        BaseGauge a, b, c;
        for (BaseGauge *g : {&a, &b, &c})
            g->set_color_sequence(&sequence);
        const auto rpm = make_column("RPM", SourceRef(901, 1), {1});
        const auto speed = make_column("Speed", SourceRef(901, 1), {1});
        a.add_results({}, make_results({rpm, speed}));
        // New column objects with other samples but the same pairs in the same order, so an equal
        // colour cannot come from shared pointers or data.
        b.add_results({}, make_results({make_column("RPM", SourceRef(901, 1), {2}),
                                        make_column("Speed", SourceRef(901, 1), {2})}));
        c.add_results({}, make_results({speed, rpm}));
        // The same pairs in the same order give the same colour; another order another one.
        QCOMPARE(a.color(), b.color());
        QVERIFY(a.color() != c.color());
        // Rules out that the colours above were equal only because both gauges still had the
        // default.
        QVERIFY(a.color() != (QList<double>{1, 1, 1, 0.5}));
        const QList<double> before = a.color();
        // RPM is already held, so this delivery replaces its column in place. The ordered pairs
        // stay the same, and so must the colour.
        a.add_results({}, make_results({rpm}));
        QCOMPARE(a.color(), before);
    }

    void append_channel_data()
    {
        const auto rpm = make_column("RPM", SourceRef(1, 1), {1});
        const auto rpm_other = make_column("RPM", SourceRef(1, 1), {1});
        QList<ChannelColumn> columns;
        BaseGauge::append_channel_data(columns, rpm);
        QCOMPARE(BaseGauge::append_channel_data(columns, rpm).size(), 1);
        QCOMPARE(BaseGauge::append_channel_data(columns, rpm_other).size(), 2);
    }

    // deliver_data_index returns true only if update_data_index ran to its end. An index error
    // from the gauge or a missing index becomes false, so one gauge that refuses an index does not
    // throw into its host.
    void host_helpers()
    {
        class Refusing : public BaseGauge
        {
        public:
            QList<int> shown;
            void update_data_index(const SourceRef &, int index) override
            {
                // Throws before the index is recorded, so a refused index leaves no trace in
                // shown.
                if (index > 3)
                    throw GaugeIndexError("out of range");
                shown << index;
            }
        } gauge;
        QVERIFY(gauge.deliver_data_index(SourceRef(1, 1), 2));
        QVERIFY(!gauge.deliver_data_index(SourceRef(1, 1), 9)); // swallowed
        QVERIFY(!gauge.deliver_data_index(SourceRef(1, 1), std::nullopt)); // nothing: dropped
        QCOMPARE(gauge.shown, QList<int>{2});

        QList<MarkerEvent> received;
        gauge.set_data_index_callback([&received](BaseGauge *, const QList<MarkerEvent> &events) { received = events; });
        // Calls the stored callback the way a gauge would, with itself and a list of events. This
        // source is built from a text and a number, while the other tests use two numbers.
        gauge.data_index_callback()(&gauge, {MarkerEvent{5, SourceRef("live", 3)}});
        QCOMPARE(received.size(), 1);
        QCOMPARE(received.first().sourceref, SourceRef("live", 3));
    }

    // A ConfigMap is a handle to shared data, so a gauge sees later writes made through another
    // handle. Setting the same map again is no change and does not call the hook again.
    void configuration_is_the_shared_map()
    {
        class Reacting : public BaseGauge
        {
        public:
            int reactions = 0;
            void on_gauge_config() override { ++reactions; }
        } gauge;
        ConfigMap config;
        gauge.set_gauge_config(config);
        gauge.set_gauge_config(config); // the same map: no second reaction
        QCOMPARE(gauge.reactions, 1);
        // Written through the test's handle after the gauge took the map. The next line reads it
        // back through the gauge, which a copied map would fail.
        config.set_value(QStringLiteral("Gauge Type"), QStringLiteral("Analog"));
        QCOMPARE(gauge.gauge_config().value(QStringLiteral("Gauge Type")).toString(), QStringLiteral("Analog"));
        QSignalSpy reload(&gauge, &BaseGauge::reload_data);
        emit gauge.reload_data();
        QCOMPARE(reload.count(), 1);
    }
};

// Supplies main() with an application object. The moc output has to be included below because the
// Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestBaseGauge)
#include "tst_base_gauge.moc"
