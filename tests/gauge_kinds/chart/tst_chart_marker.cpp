// The chart marker's maths without a window: the lap's x index and its look-ups, where the value
// table stands, wheel and pinch zoom, the pan, and the value texts.
#include "gauge_kinds/chart/chart_marker.h"
#include "gauge_kinds/chart/x_index_map.h"

#include <QtTest>

#include <cmath>

using namespace brimla;
using namespace brimla::chart;

using OptionalIndex = std::optional<std::ptrdiff_t>;
// QTest keeps the data columns in Qt's meta-type system, where addColumn and QFETCH name these
// types. The macro has to stand outside every namespace.
Q_DECLARE_METATYPE(OptionalIndex)
Q_DECLARE_METATYPE(std::optional<double>)
Q_DECLARE_METATYPE(std::optional<Range>)

namespace {

// Elapsed times 0.0, 0.5, 0.4, 0.6, 0.6, 1.0: sample 2 goes back in time and is left out.
XIndexMap lap_index()
{
    // Five pairs of x and sample number result: (0.0, 0), (0.5, 1), (0.6, 3), (0.6, 4), (1.0, 5).
    // An equal x is kept, a smaller one is refused, so sample numbers can have gaps while x never
    // falls.
    XIndexMap map;
    const double times[] = {0.0, 0.5, 0.4, 0.6, 0.6, 1.0};
    for (int i = 0; i < 6; ++i)
        map.append(times[i], i);
    return map;
}

} // namespace

// Qt Test pairs each slot with the one of the same name ending in _data and runs it once for every
// row declared there. The cases build their own input, so they share no state and their order does
// not matter.
class TestChartMarker : public QObject
{
    Q_OBJECT

private slots:
    // index_after gives the sample number of the first entry whose x is strictly greater than the
    // marker's. For 0.55 that is the first 0.6, sample 3; for 0.6 itself both equal entries are
    // passed and sample 5 at 1.0 is the answer.
    void the_sample_under_the_marker_data()
    {
        QTest::addColumn<double>("x");
        QTest::addColumn<OptionalIndex>("index");
        QTest::newRow("before the lap: its first sample") << -1.0 << OptionalIndex(0);
        QTest::newRow("exactly on a sample: the next one") << 0.0 << OptionalIndex(1);
        QTest::newRow("between samples") << 0.55 << OptionalIndex(3);
        QTest::newRow("on a repeated x: past all of it") << 0.6 << OptionalIndex(5);
        QTest::newRow("on the last x: nothing") << 1.0 << OptionalIndex();
        QTest::newRow("beyond the lap: nothing") << 7.0 << OptionalIndex();
    }
    void the_sample_under_the_marker()
    {
        QFETCH(double, x);
        QFETCH(OptionalIndex, index);
        const XIndexMap map = lap_index();
        QCOMPARE(map.size(), std::size_t(5)); // the sample going back in time is not in it
        QCOMPARE(map.index_after(x), index);
    }

    // The look-up the other way takes a sample number, not a place in the index. Sample 2 has no
    // entry, so the nearest kept sample before it answers with 0.5; numbers outside 0 to 5 give
    // nothing.
    void the_x_of_a_sample_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<std::optional<double>>("x");
        QTest::newRow("a sample of the index") << 3 << std::optional<double>(0.6);
        QTest::newRow("a sample left out: the one before") << 2 << std::optional<double>(0.5);
        QTest::newRow("the last") << 5 << std::optional<double>(1.0);
        QTest::newRow("past the lap") << 6 << std::optional<double>();
        QTest::newRow("before the lap") << -1 << std::optional<double>();
    }
    void the_x_of_a_sample()
    {
        QFETCH(int, index);
        QFETCH(std::optional<double>, x);
        QCOMPARE(lap_index().x_of(index), x);
    }

    // Dropping samples from the front also renumbers those that stay. Samples 3, 4 and 5 become 1,
    // 2 and 3, and the left-out sample 2 still counts as one, becoming the missing 0.
    void dropped_samples_shift_the_indexes()
    {
        XIndexMap map = lap_index();
        map.drop_samples(2); // samples 0 and 1 left the live lap
        QCOMPARE(map.size(), std::size_t(3));
        QCOMPARE(map.first_key(), 0.6);
        QCOMPARE(map.index(0), std::ptrdiff_t(1)); // sample 3 is now sample 1
        QCOMPARE(map.index_after(0.6), OptionalIndex(3));
        QCOMPARE(map.x_of(3), std::optional<double>(1.0));
        // New samples are numbered in the shifted count: 1.0 is now sample 3, so the next one is
        // 4. append reports whether it took the sample, and 0.9 is refused because the last kept x
        // is 1.2.
        QVERIFY(map.append(1.2, 4)); // the next live sample
        QCOMPARE(map.index_after(1.1), OptionalIndex(4));
        QVERIFY(!map.append(0.9, 5)); // back in time: left out
    }

    // Heights count upwards from the bottom, and a margin of 5 is kept at the edges: with a gauge
    // 200 high and a table of 40, y stays between 5 and 155.
    void where_the_value_table_stands_data()
    {
        QTest::addColumn<double>("x");
        QTest::addColumn<std::optional<double>>("y");
        QTest::addColumn<double>("offset");
        QTest::addColumn<QPointF>("position");
        QTest::addColumn<bool>("right_side");
        // A gauge of 400 x 200, a table of 100 x 40, now at height 50.
        QTest::newRow("left half: 5 right of the marker") << 100.0 << std::optional<double>(80.0) << 0.0
                                                         << QPointF(105, 80) << true;
        // Left of the marker the table's own width counts too: 300 - 5 - 100 = 195.
        QTest::newRow("right half: 5 left of it") << 300.0 << std::optional<double>(80.0) << 0.0 << QPointF(195, 80)
                                                 << false;
        QTest::newRow("held above the bottom") << 100.0 << std::optional<double>(1.0) << 0.0 << QPointF(105, 5)
                                              << true;
        QTest::newRow("held below the top") << 100.0 << std::optional<double>(190.0) << 0.0 << QPointF(105, 155)
                                           << true;
        QTest::newRow("no height: it keeps its own") << 100.0 << std::optional<double>() << 0.0 << QPointF(105, 50)
                                                    << true;
        QTest::newRow("a phone: 60 above the finger") << 100.0 << std::optional<double>(50.0) << 60.0
                                                     << QPointF(105, 110) << true;
        // Raised by 60 the table would stand at 190, over the limit of 155, so it goes under the
        // finger by the same distance plus its height: 130 - 60 - 40 = 30.
        QTest::newRow("a phone near the top: below the finger") << 100.0 << std::optional<double>(130.0) << 60.0
                                                               << QPointF(105, 30) << true;
        // A marker at exactly half the width still gets its table on the right. 205 + 250 would
        // pass the edge at 400, so the table moves back to 400 - 250 - 5 = 145.
        QTest::newRow("wider than the room right of it: held inside") << 200.0 << std::optional<double>(80.0)
                                                                      << 0.0 << QPointF(145, 80) << true;
        // Here 220 - 5 - 250 is negative, so the left margin of 5 holds. right_side stays false
        // although the table now covers the marker.
        QTest::newRow("wider than the room left of it: held inside") << 220.0 << std::optional<double>(80.0)
                                                                     << 0.0 << QPointF(5, 80) << false;
    }
    void where_the_value_table_stands()
    {
        QFETCH(double, x);
        QFETCH(std::optional<double>, y);
        QFETCH(double, offset);
        QFETCH(QPointF, position);
        QFETCH(bool, right_side);
        // The last rows put a table of 250 into the gauge of 400.
        const bool wide = QByteArray(QTest::currentDataTag()).startsWith("wider");
        // The table's width comes from the row's name, not from a column, so a row renamed to or
        // from "wider" changes what is tested.
        const QSizeF table = wide ? QSizeF(250, 40) : QSizeF(100, 40);
        const TablePlace place = place_value_table(x, y, QSizeF(400, 200), table, 50, offset);
        QCOMPARE(place.position, position);
        QCOMPARE(place.right_side, right_side);
    }

    // The two edges move by different amounts so that the marker keeps its share of the range. At
    // 0.25 the left edge moves 1 / 0.75 and the right one 1 / 0.25, which leaves the marker at 25
    // in both ranges.
    void the_wheel_zooms_around_the_marker_data()
    {
        QTest::addColumn<Range>("range");
        QTest::addColumn<double>("pct");
        QTest::addColumn<bool>("widen");
        QTest::addColumn<std::optional<Range>>("result");
        // max_x 100: steps of 1, shared by the marker's place.
        QTest::newRow("narrowed around the middle") << Range{0, 100} << 0.5 << false
                                                    << std::optional<Range>(Range{2, 98});
        QTest::newRow("narrowed near the left edge") << Range{0, 100} << 0.25 << false
                                                     << std::optional<Range>(Range{4.0 / 3.0, 96});
        // Both edges would move out by 2, to -1 and 101, and are held at 0 and 100.
        QTest::newRow("widened, held within the data") << Range{1, 99} << 0.5 << true
                                                       << std::optional<Range>(Range{0, 100});
        QTest::newRow("an empty range narrows no further") << Range{50, 50} << 0.5 << false
                                                           << std::optional<Range>(Range{50, 50});
        // With the marker on an edge one of the two divisions would be by zero, so no range comes
        // back. That differs from the empty range above, which comes back unchanged.
        QTest::newRow("the marker at an edge: no step") << Range{0, 100} << 0.0 << false << std::optional<Range>();
        QTest::newRow("at the other edge: no step") << Range{0, 100} << 1.0 << true << std::optional<Range>();
    }
    void the_wheel_zooms_around_the_marker()
    {
        QFETCH(Range, range);
        QFETCH(double, pct);
        QFETCH(bool, widen);
        QFETCH(std::optional<Range>, result);
        const auto got = wheel_zoom(range, 100, pct, widen, 0.01);
        // Comparing has_value first also makes it sound to read result below, since got and result
        // are then both set or both empty.
        QCOMPARE(got.has_value(), result.has_value());
        if (got) {
            QVERIFY(std::abs(got->offset - result->offset) < 1e-9);
            QVERIFY(std::abs(got->x - result->x) < 1e-9);
        }
    }

    // A positive delta narrows the range and a negative one widens it. With the centre at 0.5 a
    // delta of 10 moves each edge by 20, and the opposite delta brings the first range back.
    void a_pinch_zooms_between_the_fingers()
    {
        // max_x 100, scaling 1e-4: s = 0.01; a gauge 100 wide; fingers 10 further apart: delta 10.
        const auto spread = pinch_zoom(Range{0, 100}, 100, 1e-4, 10, 100, 0.5);
        QVERIFY(spread);
        QCOMPARE(*spread, (Range{20, 80}));
        const auto pinched = pinch_zoom(Range{20, 80}, 100, 1e-4, -10, 100, 0.5);
        QVERIFY(pinched);
        QCOMPARE(*pinched, (Range{0, 100})); // held within the data
        // Spread so far that the range would turn over: it stays, within the data.
        QVERIFY(!pinch_zoom(Range{0, 100}, 100, 1e-4, 100, 100, 0.5));
        // A centre on the very edge gives no range, as with the wheel.
        QVERIFY(!pinch_zoom(Range{0, 100}, 100, 1e-4, 10, 100, 0.0));
    }

    // A step is the pointer's way as a share of the plot, times the units shown: 100 / 500 * 10 =
    // 2. A pan moves both edges alike, so the width of the range stays 10.
    void a_pan_follows_the_pointer_within_the_data()
    {
        // 100 px over a plot 500 wide showing 10 units: 2 units.
        QCOMPARE(pan_step(100, Range{2, 12}, 500), 2.0);
        QCOMPARE(pan(Range{2, 12}, 20, 2.0), std::optional<Range>(Range{4, 14}));
        QCOMPARE(pan(Range{2, 12}, 20, -2.0), std::optional<Range>(Range{0, 10}));
        // A pan that would leave the data is refused whole, not shortened: -3 gives nothing,
        // although -2 would still fit.
        QCOMPARE(pan(Range{2, 12}, 20, -3.0), std::optional<Range>()); // left edge below 0
        QCOMPARE(pan(Range{2, 12}, 13, 2.0), std::optional<Range>());  // right edge past max_x
    }

    // Plain numbers always show a decimal part, so 12 reads "12.0". The exponent form drops it and
    // has a sign and at least two digits, as in "1e+16" and "1e-07"; 0.0001 is still written
    // plainly.
    void value_texts_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole keeps .0") << 12.0 << "12.0";
        QTest::newRow("engine speed") << 4500.0 << "4500.0";
        QTest::newRow("a tenth") << 0.1 << "0.1";
        QTest::newRow("negative") << -3.25 << "-3.25";
        QTest::newRow("many digits") << 123456.789 << "123456.789";
        QTest::newRow("small") << 0.0001 << "0.0001";
        QTest::newRow("smaller: exponent") << 1e-07 << "1e-07";
        QTest::newRow("large: exponent") << 1.5e20 << "1.5e+20";
        QTest::newRow("16 digits: exponent") << 1e16 << "1e+16";
        QTest::newRow("zero") << 0.0 << "0.0";
    }
    void value_texts()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(format_marker_value(value), text);
    }
};

// Only a core application is created, so the test runs without a display. The moc include has to
// follow because the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestChartMarker)
#include "tst_chart_marker.moc"
