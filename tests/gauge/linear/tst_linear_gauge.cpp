// The linear gauge without a window: its scale, needle, bar and grid geometry, the visual
// settings and what they may carry, one element per data source, the legacy look, the needle
// picture, textures, texts, alert tints and its deferred rebuilds on the injected clock.
#include "core/alerts/alert_action.h"
#include "core/alerts/dashboard_state.h"
#include "core/timing/clock.h"
#include "core/util/fonts_manager.h"
#include "gauge/base/gauge_images.h"
#include "gauge/linear/linear_gauge.h"
#include "gauge/testing/gauge_testing.h"
#include "tests/gauge/support/gauge_test_case.h"
#include "uix/theme/fonts.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QImage>
#include <QSignalSpy>
#include <QtTest>

using namespace brimla;
using namespace brimla::linear;
using namespace brimla::gauge_testing;

namespace {

QImage picture(QSize size, QColor color)
{
    QImage image(size, QImage::Format_ARGB32);
    // A QImage made from a size and a format starts with undefined pixels, so it has to be filled
    // before use.
    image.fill(color);
    return image;
}

// Turns pixel positions into fractions of the width, rounded to three decimals so that they can be
// compared with the literals in the data rows: 5 of 1000 gives 0.005.
QList<double> fractions(const QList<double> &xs, double width)
{
    QList<double> out;
    for (double x : xs)
        out << std::round(x / width * 1000) / 1000;
    return out;
}

} // namespace

class TestLinearGauge : public GaugeTestCase
{
    Q_OBJECT


private slots:

    // Each row gives a range and an interval, then the number of major ticks, their labels and
    // their places. The outermost places are 0.005 and 0.995, not 0 and 1, because a tick at an
    // end is moved inwards to stay inside the width.
    void scale_data()
    {
        QTest::addColumn<double>("min");
        QTest::addColumn<double>("max");
        QTest::addColumn<double>("interval");
        QTest::addColumn<double>("multiplier");
        QTest::addColumn<int>("precision");
        QTest::addColumn<QString>("direction");
        QTest::addColumn<int>("count");
        QTest::addColumn<QStringList>("labels");
        QTest::addColumn<QList<double>>("positions"); // of the major ticks, fractions of the width

        // Each tick stands at its value's place: 9 at 90 %, not at the end where 10 is.
        QTest::newRow("0..10 by 3") << 0.0 << 10.0 << 3.0 << 1.0 << 0 << "left-to-right" << 4
                                    << QStringList{"0", "3", "6", "9"} << QList<double>{0.005, 0.3, 0.6, 0.9};
        // More than 20 ticks: the interval widens and the last tick lands on the end.
        QStringList tens;
        QList<double> tenths;
        for (int v = 0; v <= 100; v += 10) {
            tens << QString::number(v);
            tenths << v / 100.0;
        }
        // The end ticks are moved inwards, so the plain tenths 0 and 1 do not hold for them; the
        // nine ticks between keep their exact places.
        tenths.first() = 0.005;
        tenths.last() = 0.995;
        // An interval of 1 would give 101 ticks. Widened to 10 it gives 11, the last one at 100.
        QTest::newRow("0..100 by 1 widens to 10") << 0.0 << 100.0 << 1.0 << 1.0 << 0 << "left-to-right" << 11
                                                  << tens << tenths;
        // A label shows the decimals its value needs.
        QTest::newRow("0..5000 by 2500, x1000") << 0.0 << 5000.0 << 2500.0 << 1000.0 << 0 << "left-to-right" << 3
                                                << QStringList{"0", "2.5", "5"} << QList<double>{0.005, 0.5, 0.995};
        // Precision is 0 here and the labels still read 0.25 and 0.75: it sets a lower bound for
        // the decimals, not an upper one. Whole values stay without decimals.
        QTest::newRow("0..1 by 0.25") << 0.0 << 1.0 << 0.25 << 1.0 << 0 << "left-to-right" << 5
                                      << QStringList{"0", "0.25", "0.5", "0.75", "1"}
                                      << QList<double>{0.005, 0.25, 0.5, 0.75, 0.995};
        QTest::newRow("-50..50 by 25") << -50.0 << 50.0 << 25.0 << 1.0 << 0 << "left-to-right" << 5
                                       << QStringList{"-50", "-25", "0", "25", "50"}
                                       << QList<double>{0.005, 0.25, 0.5, 0.75, 0.995};
        // Mirroring changes the places only. Ticks and labels stay in the order of their values,
        // so the first entry, 0, stands at 0.995.
        QTest::newRow("right-to-left starts at the right") << 0.0 << 10.0 << 5.0 << 1.0 << 0 << "right-to-left" << 3
                                                           << QStringList{"0", "5", "10"}
                                                           << QList<double>{0.995, 0.5, 0.005};
        // An interval wider than the range: the minimum's tick and one at the end.
        QTest::newRow("interval beyond the range") << 0.0 << 10.0 << 40.0 << 1.0 << 0 << "left-to-right" << 2
                                                   << QStringList{"0"} << QList<double>{0.005, 0.995};
        // A range of zero width would mean a division by zero when values are placed. The scale
        // still has two ticks, one at each end, and a single label for the one value.
        QTest::newRow("min equal to max") << 5.0 << 5.0 << 1.0 << 1.0 << 0 << "left-to-right" << 2
                                          << QStringList{"5"} << QList<double>{0.005, 0.995};
    }
    void scale()
    {
        QFETCH(double, min);
        QFETCH(double, max);
        QFETCH(double, interval);
        QFETCH(double, multiplier);
        QFETCH(int, precision);
        QFETCH(QString, direction);
        const bool reversed = direction == QLatin1String("right-to-left");
        // The count comes from a function of its own, and the list of positions below has as many
        // entries, so the row fails if build_scale and major_ticks_count disagree.
        QTEST(linear::major_ticks_count(min, max, interval), "count");
        // Four minor ticks per gap on a width of 1000, with the end ticks 5 inside the edges. A
        // vertical direction does not occur in these rows, so one comparison is enough to find the
        // mirrored case.
        const Scale scale = build_scale(min, max, interval, 4, multiplier, precision, 1000, 5, reversed);
        QTEST(texts_of(scale.labels), "labels");
        QTEST(fractions(scale.major_x, 1000), "positions");
        // Labels stand at their ticks; four minor ticks between each pair of major ticks.
        for (qsizetype i = 0; i < scale.labels.size(); ++i)
            QCOMPARE(scale.labels[i].x, scale.major_x[i]);
        // Minor ticks fill the gaps between major ticks and do not go past the last one: 0..10 by
        // 3 has 4 major ticks, hence 3 gaps and 12 minor ticks, although the range goes on from 9
        // to 10.
        QCOMPARE(scale.minor_x.size(), (scale.major_x.size() - 1) * 4);
    }

    // The value is divided by the multiplier first. A whole result is shown without decimals
    // whatever the precision, and any other result gets the decimals it needs, at least as many as
    // the precision and at most 6.
    void label_texts_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("multiplier");
        QTest::addColumn<int>("precision");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole") << 30.0 << 1.0 << 2 << "30";
        QTest::newRow("2.5 with precision 0") << 2.5 << 1.0 << 0 << "2.5";
        QTest::newRow("precision beyond the value's decimals") << 2.5 << 1.0 << 2 << "2.50";
        QTest::newRow("divided") << 2500.0 << 1000.0 << 0 << "2.5";
        // 5000 / 1000 is exactly 5, so precision 1 adds no ".0".
        QTest::newRow("divided, whole") << 5000.0 << 1000.0 << 1 << "5";
        QTest::newRow("negative") << -0.2 << 1.0 << 0 << "-0.2";
        // In binary floating point this sum is slightly more than 0.3. The label must round that
        // away and not count it as more decimals to show.
        QTest::newRow("sum of tenths") << 0.1 + 0.2 << 1.0 << 0 << "0.3";
        QTest::newRow("a third, at most 6 decimals") << 1.0 / 3 << 1.0 << 0 << "0.333333";
    }
    void label_texts()
    {
        QFETCH(double, value);
        QFETCH(double, multiplier);
        QFETCH(int, precision);
        QTEST(label_text(value, multiplier, precision), "text");
    }

    // The needle and both ends of the bar are given as fractions of the width. The bar runs
    // between the place of 0 and the place of the value, and 0 is held to the nearer end when it
    // lies outside the range.
    void needle_and_bar_data()
    {
        QTest::addColumn<double>("min");
        QTest::addColumn<double>("max");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("direction");
        QTest::addColumn<double>("needle");
        QTest::addColumn<double>("from");
        QTest::addColumn<double>("to");
        // The value 20 stands at (20 + 50) / 100 = 0.7 and 0 at 50 / 100 = 0.5, so the bar covers
        // 0.5 to 0.7.
        QTest::newRow("spanning 0, positive") << -50.0 << 50.0 << 20.0 << "left-to-right" << 0.7 << 0.5 << 0.7;
        QTest::newRow("spanning 0, negative") << -50.0 << 50.0 << -20.0 << "left-to-right" << 0.3 << 0.3 << 0.5;
        // 0 lies below the range and is held to its start, so the bar begins at 0.0. The needle
        // stands at (60 - 20) / 80 = 0.5.
        QTest::newRow("0 before the range") << 20.0 << 100.0 << 60.0 << "left-to-right" << 0.5 << 0.0 << 0.5;
        QTest::newRow("0 before, mirrored") << 20.0 << 100.0 << 60.0 << "right-to-left" << 0.5 << 0.5 << 1.0;
        QTest::newRow("beyond max stops at the end") << 0.0 << 100.0 << 150.0 << "left-to-right" << 1.0 << 0.0 << 1.0;
        QTest::newRow("below min") << 0.0 << 100.0 << -10.0 << "left-to-right" << 0.0 << 0.0 << 0.0;
        // Handled as a reversed scale: 25 % of the range becomes 1 - 0.25 = 0.75, and the bar
        // reaches from there to 1.0, where 0 is.
        QTest::newRow("top-to-bottom") << 0.0 << 100.0 << 25.0 << "top-to-bottom" << 0.75 << 0.75 << 1.0;
        // Without a range the needle stays at 0 even though the scale is reversed; mirroring it
        // would give 1.
        QTest::newRow("no range: the origin") << 5.0 << 5.0 << 5.0 << "right-to-left" << 0.0 << 0.0 << 0.0;
    }
    void needle_and_bar()
    {
        QFETCH(double, min);
        QFETCH(double, max);
        QFETCH(double, value);
        QFETCH(QString, direction);
        // Only whether the scale is reversed reaches the geometry. The turn of a vertical gauge is
        // a separate step, tested in sizes_and_placement.
        const bool reversed = direction == QLatin1String("right-to-left") || direction == QLatin1String("top-to-bottom");
        QTEST(needle_x(value, min, max, 200, reversed) / 200, "needle");
        const SweepGeometry sweep = sweep_geometry(QSizeF(200, 100), min, max, value, reversed, SweepLineProperties());
        // The extent comes back with the smaller x first, whichever side of 0 the value is on; the
        // row for -20 expects 0.3 to 0.5.
        const auto [from, to] = active_extent(sweep);
        QTEST(from / 200, "from");
        QTEST(to / 200, "to");
        // The bar: half-width max(1, T / 2) with T = 0.02 of the height, centred T / 2 above the
        // offset of 0.4 of the height; glow widens the active stroke's edge to 20 dp.
        QCOMPARE(sweep.half_width, 1.0);
        // With a height of 100, T is 2 and the offset is 40, so the centre lies at 40 + 2 / 2 =
        // 41.
        QCOMPARE(sweep.center_y, 41.0);
        QCOMPARE(sweep.fringe, 20.0);
    }

    // The grid measures 400 x 200 with gaps of 10. Two columns are (400 - 10) / 2 = 195 wide, the
    // second starting at 205, and two rows are (200 - 10) / 2 = 95 high, the second starting at
    // 105.
    void grid_data()
    {
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("count");
        QTest::addColumn<QList<QRectF>>("cells");
        QTest::newRow("one fills the grid") << 2 << 2 << 1 << QList<QRectF>{{0, 0, 400, 200}};
        QTest::newRow("two side by side") << 2 << 2 << 2 << QList<QRectF>{{0, 0, 195, 200}, {205, 0, 195, 200}};
        QTest::newRow("three: a second row")
            << 2 << 2 << 3 << QList<QRectF>{{0, 0, 195, 95}, {205, 0, 195, 95}, {0, 105, 195, 95}};
        // Only the rows in use share the height. Two elements in a layout of four rows get 95
        // each, not a quarter of the grid.
        QTest::newRow("1 x 4") << 1 << 4 << 2 << QList<QRectF>{{0, 0, 400, 95}, {0, 105, 400, 95}};
        QTest::newRow("more than the cells add rows")
            << 1 << 1 << 2 << QList<QRectF>{{0, 0, 400, 95}, {0, 105, 400, 95}};
    }
    void grid()
    {
        QFETCH(int, columns);
        QFETCH(int, rows);
        QFETCH(int, count);
        // A single element gets a gap of 0 and covers the whole grid; the gap of 10 applies from
        // two elements on.
        QTEST(grid_cells(QSizeF(400, 200), columns, rows, count, count > 1 ? 10 : 0), "cells");
    }

    // Checks the sizes derived from an element of 400 x 100 with five major ticks, then the
    // helpers that place texts, labels and the needle and turn the grid of a vertical gauge.
    void sizes_and_placement()
    {
        LinearVisualSettings v;
        const ElementSizes s = element_sizes(QSizeF(400, 100), v, 5);
        QCOMPARE(s.major_length, 22.0);
        QCOMPARE(s.major_thickness, 4.0); // width x 0.05 / 5
        QCOMPARE(s.major_offset, 18.0);
        // Worked out, 2 x 400 / 25 is 32, times 0.02 is 0.64, and half of that is 0.32. The
        // expression is kept in this form so that the result has the same rounding.
        QCOMPARE(s.minor_thickness, 2 * 400 / 25.0 * 0.02 / 2);
        QCOMPARE(s.needle_size, QSizeF(19, 17));
        QCOMPARE(s.needle_offset, 63.0);
        QCOMPARE(s.value_font_size, 17.0); // of the smaller side
        // The needle is centred on its x, 100 - 19 / 2 = 90.5, while its y is taken as it is.
        QCOMPARE(needle_rect(100, 63, QSizeF(19, 17)), QRectF(90.5, 63, 19, 17));
        // Central texts: (1, 1) puts the text in the top right corner.
        QCOMPARE(central_text_origin(QSizeF(400, 100), QSizeF(40, 20), QPointF(1, 1)), QPointF(360, 80));
        // The room left over is shared out by the fraction, counted from the bottom left: (100 -
        // 20) x 0.5 = 40.
        QCOMPARE(central_text_origin(QSizeF(400, 100), QSizeF(40, 20), QPointF(0, 0.5)), QPointF(0, 40));
        QCOMPARE(label_bottom(100, 20, 30, 0), 30.0);
        // A bottom at 95 would put the top of a label 20 high at 115, so it is held to 100 - 20 =
        // 80. The case below would end at 30 - 40 = -10 and is held to 0.
        QCOMPARE(label_bottom(100, 20, 95, 0), 80.0); // never above the top
        QCOMPARE(label_bottom(100, 20, 30, 40), 0.0);
        // A vertical gauge turns its grid: a grid point (x, y) lands on (width - y, x).
        QCOMPARE(grid_size(QSizeF(120, 300), true), QSizeF(300, 120));
        // With a width of 120, the point (10, 0) lands on (120 - 0, 10).
        QCOMPARE(grid_to_gauge(QPointF(10, 0), QSizeF(120, 300), true), QPointF(120, 10));
        QCOMPARE(drawing_size(QSizeF(20, 20)), QSizeF(50, 50));
    }

    // The kept indexes depend on one even step between labels, chosen so that neighbours are at
    // least 4 apart, and on both ends staying labelled where there is room for two.
    void labels_do_not_touch_data()
    {
        QTest::addColumn<QList<double>>("lefts"); // labels 10 wide
        QTest::addColumn<QList<qsizetype>>("kept");
        QTest::newRow("room for all") << QList<double>{0, 20, 40, 60} << QList<qsizetype>{0, 1, 2, 3};
        // Labels 10 wide at a distance of 8 overlap. Every second one starts 16 after the last,
        // which leaves a gap of 6.
        QTest::newRow("every other one") << QList<double>{0, 8, 16, 24, 32} << QList<qsizetype>{0, 2, 4};
        // Every second label would keep 0 and 2, but label 2 covers 16 to 26 and the last one
        // starts at 24. The end of the scale matters more, so 2 goes and 3 stays.
        QTest::newRow("the end replaces the one it touches") << QList<double>{0, 8, 16, 24} << QList<qsizetype>{0, 3};
        // The labels do not overlap, but the first ends at 10 and the second starts at 13: a gap
        // of 3 is less than the 4 asked for.
        QTest::newRow("gap counts") << QList<double>{0, 13, 27} << QList<qsizetype>{0, 2};
        QTest::newRow("room for one: the first") << QList<double>{0, 2} << QList<qsizetype>{0};
        QTest::newRow("one label") << QList<double>{5} << QList<qsizetype>{0};
        // Here the spans run from right to left, as on a mirrored scale, so the spacing has to be
        // measured without relying on rising positions.
        QTest::newRow("reversed scale") << QList<double>{24, 16, 8, 0} << QList<qsizetype>{0, 3};
        QTest::newRow("reversed, room for all") << QList<double>{60, 40, 20, 0} << QList<qsizetype>{0, 1, 2, 3};
    }

    void labels_do_not_touch()
    {
        QFETCH(QList<double>, lefts);
        QList<std::pair<double, double>> spans;
        for (double left : lefts)
            spans.append({left, left + 10});
        QTEST(spaced_labels(spans, 4), "kept");
    }

    void narrow_element_thins_its_labels()
    {
        // 0 .. 10000 every 500: 21 labels of up to five digits.
        LinearGauge gauge;
        gauge.setSize(QSizeF(400, 100));
        gauge.set_display_property("major_ticks_value_interval", 500);
        const auto column = make_column("RPM", SourceRef(1, 1), {1000}, 0, 10000);
        gauge.add_results({"RPM"}, make_results({column}));
        // Three seconds take the gauge past its start-up phase and let the scale be built at the
        // full width, which gives the count to compare with.
        m_clock.advance(3);
        LinearGaugeElement *element = gauge.elements().first();
        // Taken as a number now, because the change of size below makes the element build another
        // scale.
        const int wide_labels = int(element->scale().labels.size());
        gauge.setSize(QSizeF(160, 100));
        m_clock.advance(3);
        const QList<QRectF> rects = element->label_rects();
        // At least two labels are required, since the loop below checks neighbours and would pass
        // without testing anything on a single one.
        QVERIFY2(rects.size() >= 2 && rects.size() < wide_labels, qPrintable(QString::number(rects.size())));
        for (qsizetype i = 1; i < rects.size(); ++i)
            QVERIFY2(rects[i].left() >= rects[i - 1].right() + LABEL_GAP,
                     qPrintable(QStringLiteral("label %1 touches the one before").arg(i)));
        // Both ends of the scale stay labelled, the labels in step with their rectangles.
        QCOMPARE(element->scale().labels.size(), rects.size());
        QCOMPARE(element->scale().labels.first().text, QStringLiteral("0"));
        QCOMPARE(element->scale().labels.last().text, QStringLiteral("10000"));
    }

    // Follows the elements as sources come, repeat and go: the placeholder is taken over by the
    // first source, later sources get elements of their own, and a fresh placeholder returns once
    // the last source is removed.
    void one_element_per_source()
    {
        LinearGauge gauge;
        gauge.setSize(QSizeF(400, 200));
        QCOMPARE(gauge.elements_count(), 1); // the placeholder
        LinearGaugeElement *placeholder = gauge.elements().first();
        QCOMPARE(placeholder->value_text(), QStringLiteral("No data"));
        const SourceRef lap7(7, 42), lap8(8, 42), live = SourceRef::live(42);
        gauge.add_results({"Speed"}, make_results({make_column("Speed", SourceRef(6, 42), {}, 0, 300)}));
        QCOMPARE(gauge.element_map().size(), 0); // a recorded lap without samples is not shown

        const auto first = make_column("Speed", lap7, {100, 200}, 0, 300, 0, "km/h");
        gauge.add_results({"Speed"}, make_results({first}));
        QCOMPARE(gauge.elements_count(), 1);
        QCOMPARE(gauge.element_for(lap7), placeholder); // the first source takes the placeholder
        // The element holds the same column object as the results, not a copy. This is what lets
        // samples appended to a live column show up later without another add_results.
        QCOMPARE(placeholder->channel_values().get(), first.get()); // by reference
        QVERIFY(placeholder->single_element());

        const auto second = make_column("Speed", lap8, {50, 60}, 0, 300, 0, "km/h");
        gauge.add_results({"Speed"}, make_results({second}));
        QCOMPARE(gauge.elements_count(), 2);
        QVERIFY(!placeholder->single_element());

        // The live stream takes an element of its own: the laps' elements keep their data.
        const auto stream = make_column("Speed", live, {}, 0, 300, 0, "km/h");
        // An empty column is accepted for the live stream, whose samples are still to come,
        // although the same thing was refused for a recorded lap above.
        gauge.add_results({"Speed"}, make_results({stream}));
        QCOMPARE(gauge.elements_count(), 3);
        QVERIFY(gauge.element_for(live) != gauge.element_for(lap8));
        QCOMPARE(gauge.element_for(lap8)->channel_values().get(), second.get());
        QCOMPARE(gauge.element_for(live)->value_text(), QStringLiteral("0")); // the formatter's text for 0
        // The samples must be in the column before the index moves; index 1 would otherwise lie
        // beyond its end.
        append_samples(stream, {120, 130});
        gauge.update_data_index(live, 1);
        gauge.update_data_index(lap8, 1);
        QCOMPARE(gauge.element_for(live)->current_channel_value(), 130.0);
        QCOMPARE(gauge.element_for(lap8)->current_channel_value(), 60.0);

        // The same source again: its own element shows the new column.
        LinearGaugeElement *of_lap8 = gauge.element_for(lap8);
        // The new column for lap 8 holds one sample where the old one held two, so the element
        // must let go of the old column and not merge the two.
        const auto again = make_column("Speed", lap8, {70}, 0, 300, 0, "km/h");
        gauge.add_results({"Speed"}, make_results({again}));
        QCOMPARE(gauge.elements_count(), 3);
        QCOMPARE(gauge.element_for(lap8), of_lap8);
        QCOMPARE(of_lap8->channel_values().get(), again.get());

        // Lap 7 has two samples, so index 2 is the first one past the end. update_data_index
        // throws there, while deliver_data_index reports failure by its result.
        QVERIFY_THROWS_EXCEPTION(GaugeIndexError, gauge.update_data_index(lap7, 2));
        QVERIFY(!gauge.deliver_data_index(lap7, 5));
        // The source decides which element goes: the count falls from 3 to 2 although the channel
        // name given is not the one shown.
        gauge.remove_channel(QStringLiteral("whatever"), lap7);
        gauge.remove_channel(QStringLiteral("Speed"), SourceRef(99, 1)); // never held: ignored
        QCOMPARE(gauge.elements_count(), 2);
        gauge.remove_channel(QStringLiteral("Speed"), lap8);
        QCOMPARE(gauge.elements_count(), 1);
        // The remaining element is told that it is alone again; the flag follows removals as well
        // as arrivals.
        QVERIFY(gauge.element_for(live)->single_element());
        gauge.remove_channel(QStringLiteral("Speed"), live);
        // A fresh element with default values.
        QCOMPARE(gauge.elements_count(), 1);
        QVERIFY(gauge.element_map().isEmpty());
        QVERIFY(!gauge.elements().first()->channel_values());
        QCOMPARE(gauge.elements().first()->current_channel_value(), 0.0);
    }

    // Overrides from the configuration win over what the results say. The results give 0 to 10
    // with precision 1, the overrides 2 to 8 with precision 2, and the second set has to reach
    // both the gauge and its element.
    void range_precision_and_colours_from_the_results()
    {
        LinearGauge gauge;
        ColorSequence sequence;
        gauge.set_color_sequence(&sequence);
        ConfigMap config = ConfigMap::from_variant_map(QVariantMap{
            {"Settings", QVariantMap{{"visual_settings", QVariantMap{{"major_ticks_value_interval", 10}}}}},
            {"Channel",
             QVariantMap{{"overrides", QVariantMap{{"Oil", QVariantMap{{"min_value", 2}, {"max_value", 8}, {"precision", 2}}}}}}}});
        gauge.set_gauge_config(config);
        QVERIFY(!gauge.legacy_mode());
        const SourceRef a(7, 42), b(8, 42);
        gauge.add_results({"Oil"}, make_results({make_column("Oil", a, {3.25}, 0, 10, 1, "bar")}));
        QCOMPARE(gauge.min_channel_value(), 2.0);
        QCOMPARE(gauge.max_channel_value(), 8.0);
        QCOMPARE(gauge.precision(), std::optional<int>(2));
        // The interval of 10 is wider than the range 2 to 8, which leaves the tick at the minimum
        // and the one at the end.
        QCOMPARE(gauge.major_ticks_count(), 2);
        LinearGaugeElement *element = gauge.element_for(a);
        QCOMPARE(element->min_channel_value(), 2.0);
        QCOMPARE(element->style().precision, 2);
        gauge.update_data_index(a, 0);
        QCOMPARE(element->value_text(), QStringLiteral("3.25"));
        // One element: the bar's secondary colour; several: each source's own colour.
        QCOMPARE(element->sweep_active_color(), gauge.visual().sweep_line_properties.secondary_color);
        // A second source changes the colour of the first one's element too, so adding a source
        // must update the elements that are already there.
        gauge.add_results({"Oil"}, make_results({make_column("Oil", b, {4}, 0, 10, 1, "bar")}));
        QCOMPARE(element->sweep_active_color(), sequence.get_color(BaseGauge::lap_color_key(a)));
        QCOMPARE(gauge.element_for(b)->sweep_active_color(), sequence.get_color(BaseGauge::lap_color_key(b)));
        // This colour is looked up by the channel's name, unlike the colours above, which are
        // looked up by source.
        QCOMPARE(gauge.legacy_sweep_active_color(), sequence.get_color(QStringLiteral("Oil")));
    }

    void legacy_look()
    {
        LinearGauge gauge;
        QSignalSpy spy(&gauge, &LinearGauge::legacy_mode_changed);
        // The configuration has a gauge type but no visual settings, and that is what turns the
        // legacy look on.
        gauge.set_gauge_config(ConfigMap::from_variant_map(QVariantMap{{"Gauge Type", "Bargraph"}}));
        QVERIFY(gauge.legacy_mode());
        QCOMPARE(spy.count(), 1);
        const LinearVisualSettings &v = gauge.visual();
        QVERIFY(!v.show_needle);
        QVERIFY(!v.show_major_ticks);
        QVERIFY(v.needle_encoded_image.isEmpty());
        QCOMPARE(v.gauge_grouping_layout, (QList<int>{1, 4}));
        QCOMPARE(v.central_markers_offsets_pct.value(0), QPointF(0, 0.5));
        QCOMPARE(v.sweep_line_properties.thickness_pct, 1.0);
        // The channel's base colour becomes the bar's colour.
        const Rgba orange{1, 0.5, 0, 1};
        gauge.set_gauge_config(ConfigMap::from_variant_map(QVariantMap{
            {"Channel", QVariantMap{{"overrides", QVariantMap{{"Oil", QVariantMap{{"autoselect_color", false},
                                                                                  {"base_color", QVariantList{1, 0.5, 0, 1}}}}}}}}}));
        gauge.add_results({"Oil"}, make_results({make_column("Oil", SourceRef(7, 42), {3}, 0, 10)}));
        QCOMPARE(gauge.legacy_sweep_active_color(), orange);
        QCOMPARE(gauge.visual().sweep_line_properties.secondary_color, orange);
        // Reads the stored form of the settings: the bar's properties are a plain list whose
        // second entry is the secondary colour, so the order of that list is part of what is
        // saved.
        QCOMPARE(to_plain(gauge.legacy_mode_visual_settings().value("sweep_line_properties")).toList().value(1).toList(),
                 (QVariantList{1.0, 0.5, 0.0, 1.0}));
        QCOMPARE(gauge.legacy_mode_visual_settings().keys(), visual_setting_keys());
        // Setting legacy mode again, while it is on, undoes any change of the look.
        gauge.set_display_property("show_major_ticks", true);
        QVERIFY(gauge.visual().show_major_ticks);
        gauge.set_legacy_mode(true);
        // The count has gone from 1 to 3 while the mode stayed on. The signal also tells that the
        // look was applied again, so a receiver must not take it for a switch of the mode.
        QCOMPARE(spy.count(), 3);
        QVERIFY(!gauge.visual().show_major_ticks);
        // An empty visual-settings map counts as none.
        LinearGauge other;
        other.set_gauge_config(ConfigMap::from_variant_map(QVariantMap{{"Settings", QVariantMap{{"visual_settings", QVariantMap{}}}}}));
        QVERIFY(other.legacy_mode());
    }

    // An accepted value has to differ from the gauge's default, because the test expects the
    // property to change exactly when the value is accepted. Keep this in mind when adding a row
    // or changing a default.
    void visual_settings_are_checked_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("orientation") << "orientation" << QVariant("vertical") << true;
        QTest::newRow("orientation unknown") << "orientation" << QVariant("diagonal") << false;
        QTest::newRow("direction") << "movement_direction" << QVariant("top-to-bottom") << true;
        QTest::newRow("multiplier") << "channel_value_multiplier" << QVariant(1000) << true;
        QTest::newRow("multiplier 7") << "channel_value_multiplier" << QVariant(7) << false;
        QTest::newRow("colour") << "background_color" << QVariant(QVariantList{0.1, 0.2, 0.3, 1}) << true;
        QTest::newRow("colour of three") << "background_color" << QVariant(QVariantList{0.1, 0.2, 0.3}) << false;
        QTest::newRow("layout") << "gauge_grouping_layout" << QVariant(QVariantList{4, 1}) << true;
        QTest::newRow("layout of 1000 columns") << "gauge_grouping_layout" << QVariant(QVariantList{1000, 1}) << false;
        QTest::newRow("minor ticks") << "minor_ticks_count" << QVariant(3) << true;
        // A count with a fraction is refused, not cut down to 2.
        QTest::newRow("minor ticks 2.5") << "minor_ticks_count" << QVariant(2.5) << false;
        QTest::newRow("minor ticks a million") << "minor_ticks_count" << QVariant(1000000) << false;
        // The bar's properties are taken as a whole: two colours, a flag and two numbers. The row
        // below leaves out the last number and is refused, so no default is filled in for it.
        QTest::newRow("sweep") << "sweep_line_properties"
                               << QVariant(QVariantList{QVariantList{1, 1, 1, 1}, QVariantList{1, 0, 0, 1}, false, 0.1, 0.2})
                               << true;
        QTest::newRow("sweep of four") << "sweep_line_properties"
                                       << QVariant(QVariantList{QVariantList{1, 1, 1, 1}, QVariantList{1, 0, 0, 1}, false, 0.1})
                                       << false;
        QTest::newRow("tick length far beyond the element") << "major_ticks_length_pct" << QVariant(500) << false;
        // A text is not converted to a boolean, even one that spells it out.
        QTest::newRow("boolean as text") << "show_needle" << QVariant("true") << false;
        QTest::newRow("alert element") << "channel_alert_element" << QVariant("needle") << true;
        QTest::newRow("alert element unknown") << "channel_alert_element" << QVariant("title") << false;
        QTest::newRow("offsets") << "central_markers_offsets_pct"
                                 << QVariant(QVariantList{QVariantList{0.5, 0.5}, QVariantList{0, 1}}) << true;
        QTest::newRow("unknown key") << "needle_angle" << QVariant(3) << false;
    }
    void visual_settings_are_checked()
    {
        QFETCH(QString, key);
        QFETCH(QVariant, value);
        QFETCH(bool, accepted);
        LinearGauge gauge;
        const QVariant before = gauge.display_property(key);
        // Qt Test fails a test whose announced message does not arrive, so the warning is
        // announced only for refused values, and before the call that causes it.
        if (!accepted)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^LinearGauge: Refusing display property"));
        QCOMPARE(gauge.set_display_property(key, value), accepted);
        // One comparison covers both cases: an accepted value must change the property and a
        // refused one must leave it as it was.
        QCOMPARE(gauge.display_property(key) == before, !accepted);
    }

    void stored_images_have_two_layers()
    {
        LinearGauge gauge;
        const QString needle = png_base64(picture(QSize(8, 8), Qt::red));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^LinearGauge: Refusing visual setting mask_encoded_image"));
        // One call with a good picture, a bad one, an unknown key and a plain setting. The bad
        // entries must not keep the good ones from being applied.
        gauge.load_visual_settings(QVariantMap{{"needle_encoded_image", stored_layers(needle)},
                                               {"mask_encoded_image", "not base64!"},
                                               {"no_such_key", 1},
                                               {"show_minor_ticks", false}});
        // The stored form wraps the base64 text once more. After loading, the property holds the
        // inner text, the same form that set_display_property takes.
        QCOMPARE(gauge.display_property("needle_encoded_image").toString(), needle);
        QVERIFY(gauge.display_property("mask_encoded_image").toString().isEmpty());
        QCOMPARE(gauge.display_property("show_minor_ticks"), QVariant(false));
        QCOMPARE(gauge.visual_settings().size(), 42); // the 40 keys of the look and the embedded font's two
    }

    void switching_the_needle_keeps_its_picture()
    {
        LinearGauge gauge;
        QCOMPARE(gauge.visual().needle_encoded_image, LinearGauge::NEEDLE_ENCODED_IMAGE());
        QVERIFY(!LinearGauge::NEEDLE_ENCODED_IMAGE().isEmpty());
        const QString custom = png_base64(picture(QSize(6, 6), Qt::green));
        gauge.set_display_property("needle_encoded_image", custom);
        // Hiding the needle must not clear its picture, or showing it again would bring the
        // default in place of the custom one.
        gauge.set_display_property("show_needle", false);
        gauge.set_display_property("show_needle", true);
        QCOMPARE(gauge.visual().needle_encoded_image, custom);
        // From a look without a needle picture, switching it on brings the default one.
        gauge.set_legacy_mode(true);
        QVERIFY(gauge.visual().needle_encoded_image.isEmpty());
        gauge.set_display_property("show_needle", true);
        QCOMPARE(gauge.visual().needle_encoded_image, LinearGauge::NEEDLE_ENCODED_IMAGE());
    }

    // Follows the textures from the stored text to the elements: the setters only ask for a
    // rebuild, the next frame decodes and shrinks the pictures, and a later change of size waits
    // until the size has settled.
    void textures_from_the_images()
    {
        LinearGauge gauge;
        gauge.setSize(QSizeF(200, 100));
        QSignalSpy rebuilt(&gauge, &LinearGauge::textures_rebuilt);
        const QString large = png_base64(picture(QSize(400, 400), Qt::blue));
        const QString small = png_base64(picture(QSize(10, 20), Qt::red));
        // Valid base64 of bytes that are no picture.
        const QString broken = QString::fromLatin1(QByteArray("\x89PNG not really a picture").toBase64());
        gauge.set_display_property("mask_encoded_image", large);
        gauge.set_display_property("background_encoded_image", broken);
        gauge.set_display_property("needle_encoded_image", small);
        // Three pictures have been set and nothing is decoded yet, so a group of settings costs
        // one rebuild.
        QCOMPARE(rebuilt.count(), 0);
        // The broken picture is accepted as a setting, since its base64 is valid, and causes a
        // warning only when the texture is made. The message must therefore be announced before
        // the clock runs.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^LinearGauge: No background texture: "));
        m_clock.advance(0); // on the next frame
        QCOMPARE(rebuilt.count(), 1);
        // Shrunk to fit the gauge, never enlarged; the broken one is left out, the others stand.
        QCOMPARE(gauge.mask_texture().size(), QSize(100, 100));
        QCOMPARE(gauge.needle_texture().size(), QSize(10, 20));
        QVERIFY(gauge.background_texture().isNull());
        // Equal cache keys mean that the images share their pixels, so elements do not hold copies
        // of their own.
        for (LinearGaugeElement *element : gauge.elements())
            QCOMPARE(element->style().mask_texture.cacheKey(), gauge.mask_texture().cacheKey());
        // A change of size makes them again 0.5 s after the last change.
        gauge.setSize(QSizeF(300, 60));
        m_clock.advance(0.3);
        // Starts the wait again. After the next advance 0.6 s have gone by since the first change
        // but only 0.3 s since this one, so there is no rebuild yet; 0.25 s more makes 0.55 s and
        // brings it.
        gauge.setSize(QSizeF(300, 50));
        m_clock.advance(0.3);
        QCOMPARE(rebuilt.count(), 1);
        m_clock.advance(0.25);
        QCOMPARE(rebuilt.count(), 2);
        // The 400 x 400 picture is fitted to 300 x 50, where the height is the tighter limit.
        QCOMPARE(gauge.mask_texture().size(), QSize(50, 50));
    }

    void central_texts()
    {
        LinearGauge gauge;
        gauge.setSize(QSizeF(400, 200));
        const SourceRef lap(7, 42);
        gauge.add_results({"[b]Oil[/b]"},
                          make_results({make_column("[b]Oil[/b]", lap, {3.25}, 0, 10, 2, "bar", "Car 9")}));
        LinearGaugeElement *element = gauge.element_for(lap);
        // A channel name from outside never becomes markup.
        QCOMPARE(element->name_text(), QStringLiteral("&bl;b&br;Oil&bl;/b&br; (bar)"));
        // Takes the " (bar)" off the name. The texts are read right after the setters, with no
        // move of the clock in between.
        gauge.set_display_property("show_central_channel_unit", false);
        gauge.set_display_property("channel_value_multiplier", 1000);
        // The multiplier on a second line at half the name's font size (0.1 x 200 / 2).
        QCOMPARE(element->name_text(), QStringLiteral("&bl;b&br;Oil&bl;/b&br;\n[size=10]x1000[/size]"));
        gauge.set_display_property("show_central_channel_name", false);
        QCOMPARE(element->name_text(), QString());
        gauge.update_data_index(lap, 0);
        // The multiplier of 1000 applies to the labels of the scale; the central value stays 3.25
        // and is not divided.
        QCOMPARE(element->value_text(), QStringLiteral("3.25"));
        gauge.set_display_property("show_central_value_label", false);
        QCOMPARE(element->value_text(), QString());
    }

    void alert_tints_the_chosen_part_data()
    {
        QTest::addColumn<QString>("target");
        QTest::newRow("background") << "background";
        QTest::newRow("needle") << "needle";
        QTest::newRow("sweep") << "sweep";
    }
    // Only the part named by channel_alert_element may take the alert's colour. The two others are
    // compared with their earlier tints, so a colour that spreads too far fails the test as well.
    void alert_tints_the_chosen_part()
    {
        QFETCH(QString, target);
        LinearGauge gauge;
        gauge.set_display_property("channel_alert_element", target);
        const SourceRef lap(7, 42);
        gauge.add_results({"RPM"}, make_results({make_column("RPM", lap, {1, 2})}));
        LinearGaugeElement *element = gauge.element_for(lap);
        // Read before the dashboard state is attached, as the colours that have to return once the
        // alert is cleared.
        const Rgba background = element->background_tint(), needle = element->needle_tint(),
                   sweep = element->sweep_active_color();
        DashboardState state;
        gauge.set_dashboard_state(&state);
        const Rgba red{1, 0, 0, 1};
        auto alert = std::make_shared<ColorAlertAction>(QList<double>{1, 0, 0, 1});
        state.set_channel_color(QStringLiteral("RPM"), alert);
        gauge.update_data_index(lap, 1);
        QCOMPARE(gauge.alert_color(), std::optional<Rgba>(red));
        QCOMPARE(element->background_tint(), target == "background" ? red : background);
        QCOMPARE(element->needle_tint(), target == "needle" ? red : needle);
        QCOMPARE(element->sweep_active_color(), target == "sweep" ? red : sweep);
        // Cleared with the same action object that was set. The index update after it comes before
        // the tints are read again.
        state.clear_channel_color(QStringLiteral("RPM"), alert);
        gauge.update_data_index(lap, 0);
        QVERIFY(!gauge.alert_color());
        QCOMPARE(element->background_tint(), background);
        QCOMPARE(element->needle_tint(), needle);
        QCOMPARE(element->sweep_active_color(), sweep);
    }

    // Checks three timings: changes soon after creation wait for a pause, later ones are built
    // before the next frame, and the bar keeps up with values that arrive without a pause.
    void rebuilds_are_coalesced()
    {
        LinearGauge gauge;
        gauge.setSize(QSizeF(400, 100));
        LinearGaugeElement *element = gauge.elements().first();
        QSignalSpy spy(element, &LinearGaugeElement::scale_rebuilt);
        m_clock.advance(0.3);
        QCOMPARE(spy.count(), 1);
        // In the first 2.5 s: 0.25 s after the last of a burst of changes.
        for (int i = 0; i < 3; ++i) {
            // The changes fall at 0.3, 0.4 and 0.5 s, less than 0.25 s apart, so each one puts the
            // rebuild off. At 0.6 s there is still none, and by 0.8 s the last change is 0.3 s
            // old.
            gauge.set_display_property("major_ticks_value_interval", 10 + i);
            m_clock.advance(0.1);
        }
        QCOMPARE(spy.count(), 1);
        m_clock.advance(0.2);
        QCOMPARE(spy.count(), 2);
        QCOMPARE(element->scale().major_x.size(), 2); // -3 .. 1 by 12: the minimum's tick and the end
        // Later: before the next frame.
        m_clock.advance(3);
        gauge.set_display_property("major_ticks_value_interval", 1);
        QCOMPARE(spy.count(), 2);
        m_clock.advance(0);
        QCOMPARE(spy.count(), 3);
        // -3 to 1 by 1 gives the labels -3, -2, -1, 0 and 1.
        QCOMPARE(element->scale().labels.size(), 5);

        // The bar follows a stream of new values without waiting for the stream to pause.
        LinearGauge fresh;
        fresh.setSize(QSizeF(400, 100));
        const SourceRef live = SourceRef::live(1);
        const auto column = make_column("RPM", live, {}, 0, 100);
        fresh.add_results({"RPM"}, make_results({column}));
        // Twenty values, 0.05 s apart, fill one second. A delay that began anew with every value
        // would not run out once in that time.
        for (int i = 1; i <= 20; ++i) {
            append_samples(column, {double(i)});
            fresh.update_data_index(live, i - 1);
            m_clock.advance(0.05);
        }
        QVERIFY(fresh.element_for(live)->sweep());
        // The range is 0 to 100 on a width of 400, so 40 is the place of value 10 and the last
        // value, 20, stands at 80. The bar may lag behind the stream but has to be past its
        // middle.
        QVERIFY(fresh.element_for(live)->sweep()->needle_x > 0.1 * 400);
    }

    // Tests two rules in turn: font_file_path accepts only an existing, regular .ttf file within
    // the size limit, and the gauge also demands that the file lies in the application's fonts
    // folder.
    void font_names_are_checked()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString font = FontRegistry::font_file(QStringLiteral("fa_otf.ttf"));
        QVERIFY2(!font.isEmpty(), "the icon font is installed");
        QVERIFY(QFile::copy(font, dir.filePath("own.ttf")));
        // A folder whose name ends like a font file, so that the ending alone is not enough to be
        // accepted.
        QVERIFY(QDir(dir.path()).mkdir("folder.ttf"));
        QFile huge(dir.filePath("huge.ttf"));
        // One byte over the limit. Resizing sets the length without writing the content.
        QVERIFY(huge.open(QIODevice::WriteOnly) && huge.resize(gauge_images::MAX_FONT_BYTES + 1));
        huge.close();
        QFile other(dir.filePath("font.otf"));
        QVERIFY(other.open(QIODevice::WriteOnly));
        other.close();

        QCOMPARE(font_file_path(dir.filePath("own.ttf"), QString()), dir.filePath("own.ttf"));
        QCOMPARE(font_file_path("own.ttf", dir.path()), dir.filePath("own.ttf")); // under the resource folder
        // A relative name needs a resource folder to be looked up in; without one the result is
        // empty.
        QCOMPARE(font_file_path("own.ttf", QString()), QString());
        // A device, not a regular file: reading it to the end would not finish.
        QCOMPARE(font_file_path("/dev/zero", QString()), QString());
        QCOMPARE(font_file_path(dir.filePath("folder.ttf"), QString()), QString());
        QCOMPARE(font_file_path(dir.filePath("huge.ttf"), QString()), QString());
        QCOMPARE(font_file_path(dir.filePath("font.otf"), QString()), QString());
        QCOMPARE(font_file_path(dir.filePath("missing.ttf"), QString()), QString());

        // A stored name opens a font only inside the application's fonts folder.
        QTemporaryDir data;
        // Points the fonts folder into a temporary directory, so the copy below does not touch the
        // user's own data.
        FontsManager::set_data_dir(data.path());
        QVERIFY(QFile::copy(font, QDir(FontsManager::font_dir()).filePath("own.ttf")));
        LinearGauge gauge;
        QVERIFY(gauge.font_family().isEmpty()); // the default: the application's text font
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^LinearGauge: Font /dev/zero is not used"));
        gauge.set_display_property("label_markers_font_name", "/dev/zero");
        QVERIFY(gauge.font_family().isEmpty());
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^LinearGauge: Font .*own.ttf is not used .*outside"));
        // font_file_path accepted this very file above. The gauge refuses it for its place, not
        // its content, and the copy inside the fonts folder is loaded below.
        gauge.set_display_property("label_markers_font_name", dir.filePath("own.ttf"));
        QVERIFY(gauge.font_family().isEmpty());
        gauge.set_display_property("label_markers_font_name", QDir(FontsManager::font_dir()).filePath("own.ttf"));
        QVERIFY(!gauge.font_family().isEmpty());
        // The elements draw with the font family in their style, so the gauge has to pass a new
        // family on to them.
        QCOMPARE(gauge.elements().first()->style().font_family, gauge.font_family());
    }
};

QTEST_MAIN(TestLinearGauge)
#include "tst_linear_gauge.moc"
