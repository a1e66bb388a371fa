// The lap-time gauge without a window: which time an element shows, the flash at a new lap on
// the injected clock (and no flash from a rebuilt element), the elements it makes per source,
// their titles and the gauge's, and sources that lack a channel.
#include "core/timing/clock.h"
#include "gauge/laptime/lap_time_gauge.h"
#include "gauge/testing/gauge_testing.h"
#include "tests/gauge/support/gauge_test_case.h"
#include "uix/format/formatters.h"

#include <QtTest>

using namespace brimla;
using namespace brimla::gauge_testing;

namespace {

// One column per channel for a single source. The tests fill the members by position, in the order
// elapsed, pred, laptime, current, count, and the values at one position across the vectors make
// up one data index. The columns may differ in length.
struct Lap
{
    std::vector<double> elapsed, pred, laptime, current, count;
};

const QStringList CHANNELS{"ElapsedTime", "PredTime", "LapTime", "CurrentLap", "LapCount"};

// Makes a column for each entry of CHANNELS except the names in `without`. Callers still announce
// the full CHANNELS list to add_results, so the gauge is told of a channel that the results lack.
ChannelResults lap_results(const SourceRef &source, const Lap &lap, const QStringList &without = {})
{
    ChannelResults results;
    // The pointers pair with CHANNELS by position, so a new order in one needs the same order in
    // the other. A mismatch would still compile and put values under the wrong channel.
    const std::vector<double> *columns[] = {&lap.elapsed, &lap.pred, &lap.laptime, &lap.current, &lap.count};
    for (int i = 0; i < 5; ++i)
        if (!without.contains(CHANNELS[i]))
            results.insert(CHANNELS[i], make_column(CHANNELS[i], source, *columns[i]));
    return results;
}

} // namespace

class TestLapTimeGauge : public GaugeTestCase
{
    Q_OBJECT

    const SourceRef m_lap7{7, 42};
    // All three sources carry 42, so only the first number, or being live, tells them apart. The
    // first number is also what a title shows, as in "7 : PredTime".
    const SourceRef m_lap8{8, 42};
    const SourceRef m_live = SourceRef::live(42);

    // A gauge past its first refresh, fed the laps, past the refresh that follows.
    std::unique_ptr<LapTimeGauge> make_gauge(const QList<QPair<SourceRef, Lap>> &laps)
    {
        auto gauge = std::make_unique<LapTimeGauge>();
        // A new gauge has no elements until its first refresh, which runs here before any results
        // arrive.
        m_clock.advance(0.3);
        for (const auto &lap : laps)
            gauge->add_results(CHANNELS, lap_results(lap.first, lap.second));
        // Tests call element_for right after this, and the elements of new sources are made by the
        // delayed refresh, so the clock has to pass it here.
        m_clock.advance(0.3);
        return gauge;
    }

private slots:

    // A lap count of 0 leads to the elapsed time even with a prediction of 1.62 at hand. With a
    // completed lap the prediction wins, and a prediction of 0 counts as none and falls back to
    // the last lap.
    void chosen_time_data()
    {
        QTest::addColumn<double>("elapsed");
        QTest::addColumn<double>("pred");
        QTest::addColumn<double>("laptime");
        QTest::addColumn<double>("count");
        QTest::addColumn<QString>("channel");
        QTest::addColumn<QString>("text");
        QTest::newRow("no lap complete: elapsed") << 1.5 << 1.62 << 1.58 << 0.0 << "ElapsedTime" << format_laptime(1.5);
        QTest::newRow("predicted") << 0.4 << 1.62 << 1.58 << 3.0 << "PredTime" << format_laptime(1.62);
        QTest::newRow("no prediction: last lap") << 0.4 << 0.0 << 1.58 << 3.0 << "LapTime" << format_laptime(1.58);
        // A time of 0 shows as the placeholder text, while the active channel is still
        // ElapsedTime.
        QTest::newRow("elapsed 0") << 0.0 << 0.0 << 0.0 << 0.0 << "ElapsedTime" << NULL_LAP_TIME;
    }

    void chosen_time()
    {
        QFETCH(double, elapsed);
        QFETCH(double, pred);
        QFETCH(double, laptime);
        QFETCH(double, count);
        auto gauge = make_gauge({{m_lap7, Lap{{elapsed}, {pred}, {laptime}, {1}, {count}}}});
        LapTimeGaugeElement *element = gauge->element_for(m_lap7);
        QVERIFY(element);
        QCOMPARE(element->formatted_value(), NULL_LAP_TIME); // until the first index
        gauge->update_data_index(m_lap7, 0);
        QTEST(element->active_channel(), "channel");
        QTEST(element->formatted_value(), "text");
    }

    // Follows one flash from start to end. The update to index 1 is step 1, the loop's 18 advances
    // are steps 2 to 19, and the single advance after the loop is step 20.
    void flash_at_a_new_lap()
    {
        // Lap count 3 then 4 at index 1, with current lap 5.
        auto gauge = make_gauge({{m_live, Lap{{0.9, 0.05, 0.1}, {0, 0, 0}, {1.40, 1.58, 1.58}, {4, 5, 5}, {3, 4, 4}}}});
        LapTimeGaugeElement *element = gauge->element_for(m_live);
        // The first index only records lap count 3 for later comparison. With no prediction the
        // text is the last lap, 1.40.
        gauge->update_data_index(m_live, 0);
        QCOMPARE(element->formatted_value(), format_laptime(1.40));
        QVERIFY(!element->is_flashing());
        gauge->update_data_index(m_live, 1);
        QVERIFY(element->is_flashing());
        const QString lap = format_laptime(1.58);
        QCOMPARE(element->formatted_value(), lap);
        QCOMPARE(element->active_channel(), QStringLiteral("LapTime"));
        // The text alternates every 0.25 s for 20 steps; indexes in between change nothing.
        for (int step = 1; step < 19; ++step) {
            m_clock.advance(0.25);
            // An odd number of advances leaves the text empty and an even number brings the lap
            // time back: empty after 0.25 s, shown again after 0.5 s.
            QCOMPARE(element->formatted_value(), step % 2 == 0 ? lap : QString());
            // Index 2 has the same lap count as index 1, so it starts no new flash, and the text
            // it would set has to wait until the flash is over.
            gauge->update_data_index(m_live, 2);
            QCOMPARE(element->formatted_value(), step % 2 == 0 ? lap : QString());
            QVERIFY(element->is_flashing());
        }
        m_clock.advance(0.25);
        QVERIFY(!element->is_flashing()); // the 20th step, 4.75 s after the first, left it empty
        QCOMPARE(element->formatted_value(), QString());
        m_clock.advance(1.0);
        QCOMPARE(element->formatted_value(), QString()); // no further step
        gauge->update_data_index(m_live, 2);
        QCOMPARE(element->formatted_value(), lap); // lap count 4, no prediction: the last lap time
        QCOMPARE(element->active_channel(), QStringLiteral("LapTime"));
    }

    // A flash needs the count to rise while the current lap is not 0. Each row breaks one of these
    // conditions: the count goes 4 to 4, then 4 to 0, then 0 to 1 with current lap 0.
    void no_flash_without_a_completed_lap_data()
    {
        QTest::addColumn<std::vector<double>>("current");
        QTest::addColumn<std::vector<double>>("count");
        QTest::newRow("count steady") << std::vector<double>{5, 5} << std::vector<double>{4, 4};
        QTest::newRow("count falls") << std::vector<double>{5, 1} << std::vector<double>{4, 0};
        QTest::newRow("current lap 0") << std::vector<double>{0, 0} << std::vector<double>{0, 1};
    }

    void no_flash_without_a_completed_lap()
    {
        QFETCH(std::vector<double>, current);
        QFETCH(std::vector<double>, count);
        auto gauge = make_gauge({{m_lap7, Lap{{0.2, 0.3}, {0, 0}, {1.5, 1.5}, current, count}}});
        LapTimeGaugeElement *element = gauge->element_for(m_lap7);
        gauge->update_data_index(m_lap7, 0);
        gauge->update_data_index(m_lap7, 1);
        QVERIFY(!element->is_flashing());
    }

    void a_rebuilt_element_does_not_flash()
    {
        // A recorded lap whose lap count is already 2 (current lap 3): its first index only
        // seeds the count, on a new gauge and after every rebuild.
        const Lap lap{{0.5, 0.6, 0.1}, {0, 0, 0}, {1.7, 1.7, 1.6}, {3, 3, 4}, {2, 2, 3}};
        auto gauge = make_gauge({{m_lap7, lap}});
        gauge->update_data_index(m_lap7, 0);
        // The element is looked up afresh for each check, because a rebuild replaces the elements
        // and a pointer kept from before it could not be used.
        QVERIFY(!gauge->element_for(m_lap7)->is_flashing());
        QCOMPARE(gauge->element_for(m_lap7)->formatted_value(), format_laptime(1.7));
        gauge->update_data_index(m_lap7, 1);
        QVERIFY(!gauge->element_for(m_lap7)->is_flashing());

        // A second source arrives: every element is made anew.
        gauge->add_results(CHANNELS, lap_results(m_lap8, lap));
        m_clock.advance(0.3);
        QCOMPARE(gauge->elements_count(), 2);
        // The new elements hold no earlier count, so count 2 at index 1 must become their starting
        // point and not pass for a rise from 0.
        gauge->update_data_index(m_lap7, 1);
        gauge->update_data_index(m_lap8, 1);
        QVERIFY(!gauge->element_for(m_lap7)->is_flashing());
        QVERIFY(!gauge->element_for(m_lap8)->is_flashing());
        QCOMPARE(gauge->element_for(m_lap7)->formatted_value(), format_laptime(1.7));

        // A real new lap still flashes.
        gauge->update_data_index(m_lap7, 2);
        QVERIFY(gauge->element_for(m_lap7)->is_flashing());
        QCOMPARE(gauge->element_for(m_lap7)->formatted_value(), format_laptime(1.6));
        // Lap 8 is still at index 1. The count is compared per element, so a new lap on one source
        // leaves the other steady.
        QVERIFY(!gauge->element_for(m_lap8)->is_flashing());
    }

    void titles_follow_the_sources()
    {
        auto gauge = make_gauge({{m_lap7, Lap{{0.5}, {1.62}, {1.6}, {4}, {3}}}});
        QVERIFY(gauge->simple_view());
        LapTimeGaugeElement *alone = gauge->element_for(m_lap7);
        QCOMPARE(alone->simple_view(), std::optional<bool>(true));
        // Alone, the element has no title and the time gets its whole height. Beside a second
        // source the time keeps 0.7 of it, which leaves room for the title.
        QCOMPARE(alone->time_share(), 1.0);
        gauge->update_data_index(m_lap7, 0);
        QCOMPARE(alone->title(), QString());
        QCOMPARE(gauge->title(), QStringLiteral("PredTime"));

        gauge->add_results(CHANNELS, lap_results(m_live, Lap{{0.25}, {0}, {0}, {1}, {0}}));
        m_clock.advance(0.3);
        QVERIFY(!gauge->simple_view());
        QCOMPARE(gauge->elements_count(), 2);
        // The arrival of a second source made the elements anew, so both need an index before
        // their titles can name the channel shown.
        gauge->update_data_index(m_lap7, 0);
        gauge->update_data_index(m_live, 0);
        QCOMPARE(gauge->element_for(m_lap7)->title(), QStringLiteral("7 : PredTime"));
        QCOMPARE(gauge->element_for(m_live)->title(), QStringLiteral("live : ElapsedTime"));
        QCOMPARE(gauge->element_for(m_live)->time_share(), 0.7);
        QCOMPARE(gauge->title(), QString());
        QCOMPARE(gauge->elements().first(), gauge->element_for(m_lap7)); // in the order of arrival

        // Removing one of the two laps leaves the other, shown alone.
        for (const QString &channel : CHANNELS)
            gauge->remove_channel(channel, m_live);
        m_clock.advance(0.3);
        QCOMPARE(gauge->elements_count(), 1);
        QVERIFY(gauge->element_for(m_lap7));
        QVERIFY(!gauge->element_for(m_live));
        QVERIFY(gauge->simple_view());
        gauge->update_data_index(m_lap7, 0);
        QCOMPARE(gauge->title(), QStringLiteral("PredTime"));
        QCOMPARE(gauge->element_for(m_lap7)->title(), QString());
        gauge->update_data_index(m_live, 0); // a source without an element is ignored
    }

    void a_source_without_a_channel_shows_the_warning()
    {
        auto gauge = make_gauge({{m_lap7, Lap{{0.5}, {0}, {1.6}, {4}, {3}}}});
        QCOMPARE(gauge->warning_message(), QString());
        gauge->add_results(CHANNELS, lap_results(m_lap8, Lap{{0.5}, {0}, {1.6}, {4}, {3}}, {"PredTime"}));
        // The warning is there as soon as add_results returns, before the clock moves, whereas the
        // elements wait for the refresh.
        QCOMPARE(gauge->warning_message(), QStringLiteral("No Data"));
        m_clock.advance(0.3);
        QCOMPARE(gauge->elements_count(), 1);
        QVERIFY(!gauge->element_for(m_lap8));
        gauge->update_data_index(m_lap7, 0);
        QCOMPARE(gauge->element_for(m_lap7)->formatted_value(), format_laptime(1.6));
        // A complete source clears the message.
        gauge->add_results(CHANNELS, lap_results(m_lap8, Lap{{0.5}, {0}, {1.6}, {4}, {3}}));
        QCOMPARE(gauge->warning_message(), QString());
    }

    void an_empty_gauge_shows_the_default_element()
    {
        // Built without make_gauge, which would already have moved the clock past the state
        // without elements that is checked first.
        LapTimeGauge gauge;
        QCOMPARE(gauge.elements_count(), 0);
        m_clock.advance(0.3);
        QCOMPARE(gauge.elements_count(), 1);
        LapTimeGaugeElement *element = gauge.elements().first();
        QCOMPARE(element->formatted_value(), NULL_LAP_TIME);
        QCOMPARE(element->title(), QStringLiteral("LapTime"));
        QCOMPARE(element->active_color(), (QList<double>{1, 1, 1, 0.2}));
    }

    void an_index_beyond_a_column_stops_there()
    {
        // LapTime is one sample shorter than the others.
        auto gauge = make_gauge({{m_lap7, Lap{{0.5, 0.6}, {1.62, 1.63}, {1.6}, {4, 4}, {3, 3}}}});
        gauge->update_data_index(m_lap7, 0);
        const QString shown = gauge->element_for(m_lap7)->formatted_value();
        // Index 1 exists in four of the five columns, yet the short LapTime column makes the whole
        // update throw. deliver_data_index reports the same case by returning false.
        QVERIFY_THROWS_EXCEPTION(GaugeIndexError, gauge->update_data_index(m_lap7, 1));
        QVERIFY(!gauge->deliver_data_index(m_lap7, 1));
        // Lap count 3 with a prediction makes the shown time 1.62. An index 1 applied in part
        // could show 1.63 instead.
        QCOMPARE(gauge->element_for(m_lap7)->formatted_value(), shown);
    }

    void elements_are_transparent_and_aligned()
    {
        auto gauge = make_gauge({{m_lap7, Lap{{0.5}, {0}, {1.6}, {4}, {3}}}});
        LapTimeGaugeElement *element = gauge->element_for(m_lap7);
        QCOMPARE(element->active_color(), LapTimeGauge::LAPTIME_GAUGE_COLOR);
        QCOMPARE(element->value_align(), QStringLiteral("center"));
        gauge->set_value_align("right");
        m_clock.advance(0.3);
        // Looked up again after the refresh, since the element fetched above may have been
        // replaced by then.
        QCOMPARE(gauge->element_for(m_lap7)->value_align(), QStringLiteral("right"));
    }
};

QTEST_MAIN(TestLapTimeGauge)
#include "tst_lap_time_gauge.moc"
