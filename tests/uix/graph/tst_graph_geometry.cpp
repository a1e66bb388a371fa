// The plotting widget's maths without a window: ticks, the visible window and its thinning,
// per-plot y ranges, the tessellation of wide lines, tick label formats, and the line plot's
// drawing kept up to date by live growth agreeing with one made from scratch.
#include "uix/graph/graph_geometry.h"
#include "uix/graph/line_plot.h"

#include <QtTest>

#include <cmath>

using namespace brimla;
using namespace brimla::graph;

using Indexes = QList<qsizetype>;
// Makes the list type known to the meta-type system, through which test data columns are stored
// and fetched.
Q_DECLARE_METATYPE(Indexes)

namespace {

// Whether p lies inside one of the triangles.
bool covered(const std::vector<Vertex> &triangles, QPointF p)
{
    // Cross product of a-b and a-c: its sign tells on which side of the line through a and b the
    // point c lies, and it is 0 on the line. For a (0, 0), b (10, 0) and c (5, 1) it is 10 * 1 - 0
    // * 5 = 10.
    auto side = [](QPointF a, QPointF b, QPointF c) {
        return (b.x() - a.x()) * (c.y() - a.y()) - (b.y() - a.y()) * (c.x() - a.x());
    };
    for (std::size_t i = 0; i + 2 < triangles.size(); i += 3) {
        const QPointF a(triangles[i].x, triangles[i].y), b(triangles[i + 1].x, triangles[i + 1].y),
            c(triangles[i + 2].x, triangles[i + 2].y);
        const double d1 = side(a, b, p), d2 = side(b, c, p), d3 = side(c, a, p);
        // The point is outside only if the three signs disagree. This accepts triangles of either
        // winding and counts points on an edge as inside. Comparisons with NaN are false, so a
        // triangle with a NaN corner seems to cover every point, and a check that a point is not
        // covered fails if one gets into the list.
        const bool negative = d1 < 0 || d2 < 0 || d3 < 0;
        const bool positive = d1 > 0 || d2 > 0 || d3 > 0;
        if (!(negative && positive))
            return true;
    }
    return false;
}

// Points whose x is their index, so a window in x can be read as a range of indexes. The y values
// stay within 10 to 90, inside the 0 to 100 that params_for sets.
std::vector<QPointF> index_points(int count)
{
    std::vector<QPointF> points;
    for (int i = 0; i < count; ++i)
        points.emplace_back(i, std::sin(i * 0.01) * 40 + 50);
    return points;
}

PlotParams params_for(double xmin, double xmax)
{
    PlotParams p;
    p.xmin = xmin;
    p.xmax = xmax;
    p.ymin = 0;
    p.ymax = 100;
    // The order is left, bottom, right, top, with y counted upward. The plot area is 598 wide and
    // 298 high.
    p.size = PlotArea{1, 1, 599, 299};
    p.height = 300;
    return p;
}

} // namespace

// Qt Test runs the private slots in the order they are declared and takes a slot's rows from the
// one with _data added to its name. The slots share no fixture: each builds its own plots and
// vertex lists.
class TestGraphGeometry : public QObject
{
    Q_OBJECT

private slots:
    void ticks_data()
    {
        QTest::addColumn<double>("major");
        QTest::addColumn<double>("minor");
        QTest::addColumn<double>("lo");
        QTest::addColumn<double>("hi");
        QTest::addColumn<QList<double>>("values");
        QTest::addColumn<QList<bool>>("majors");
        // Ticks start at lo itself, not at a multiple of the distance: 3, 13, 23, 33. The next,
        // 43, would lie past 40.
        QTest::newRow("counted from the start of the range") << 10.0 << 0.0 << 3.0 << 40.0
                                                             << QList<double>{3, 13, 23, 33}
                                                             << QList<bool>{true, true, true, true};
        // The minor value is the number of parts a major step is cut into, not a distance: 10 in 2
        // parts gives a tick every 5, and every second one is major.
        QTest::newRow("minor parts") << 10.0 << 2.0 << 0.0 << 20.0 << QList<double>{0, 5, 10, 15, 20}
                                     << QList<bool>{true, false, true, false, true};
        QTest::newRow("one minor part is none") << 10.0 << 1.0 << 0.0 << 20.0 << QList<double>{0, 10, 20}
                                                << QList<bool>{true, true, true};
        QTest::newRow("no major distance, no ticks") << 0.0 << 5.0 << 0.0 << 100.0 << QList<double>{}
                                                     << QList<bool>{};
        QTest::newRow("empty range, no ticks") << 10.0 << 0.0 << 50.0 << 50.0 << QList<double>{} << QList<bool>{};
    }
    void ticks()
    {
        QFETCH(double, major);
        QFETCH(double, minor);
        QFETCH(double, lo);
        QFETCH(double, hi);
        QFETCH(QList<double>, values);
        QFETCH(QList<bool>, majors);
        QList<double> got_values;
        QList<bool> got_majors;
        // Values and kinds are split into two lists so that each can be compared whole with its
        // column.
        for (const Tick &t : linear_ticks(major, minor, lo, hi)) {
            got_values << t.value;
            got_majors << t.major;
        }
        QCOMPARE(got_values, values);
        QCOMPARE(got_majors, majors);
    }

    void dense_ticks_are_widened_by_powers_of_ten_data()
    {
        QTest::addColumn<double>("major");
        QTest::addColumn<double>("range");
        QTest::addColumn<double>("pixels");
        QTest::addColumn<double>("drawn");
        // Eight ticks over 600 pixels stand 75 pixels apart, so the distance is kept.
        QTest::newRow("half a kilometre over four") << 0.5 << 4.0 << 600.0 << 0.5;
        // A distance of 0.5 would put 8000 ticks in 600 pixels. Ten and a hundred times that still
        // leave 0.75 and 7.5 pixels between ticks; a thousand times, 500, gives 75.
        QTest::newRow("half a metre over four thousand") << 0.5 << 4000.0 << 600.0 << 500.0;
        // A distance larger than the whole range is left alone: it is widened when too dense,
        // never narrowed to fit.
        QTest::newRow("one line per lap in minutes") << 10000.0 << 1.5 << 600.0 << 10000.0;
        QTest::newRow("no ticks stay none") << 0.0 << 100.0 << 600.0 << 0.0;
    }
    void dense_ticks_are_widened_by_powers_of_ten()
    {
        QFETCH(double, major);
        QFETCH(double, range);
        QFETCH(double, pixels);
        QFETCH(double, drawn);
        QCOMPARE(readable_major(major, range, pixels), drawn);
    }

    // Thinning indexes as a table: points whose x equals their index.
    void window_and_thinning_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<double>("xmin");
        QTest::addColumn<double>("xmax");
        QTest::addColumn<int>("first_index");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        QTest::addColumn<int>("stride");
        QTest::addColumn<Indexes>("head"); // the first drawn indexes
        QTest::addColumn<qsizetype>("drawn");
        QTest::addColumn<qsizetype>("last");
        // The window takes in one point before xmin, so start is 999, and end is inclusive. With a
        // stride of 2 only even indexes are drawn, which skips 999 and leaves 1000 to 3000, or
        // 1001 points.
        QTest::newRow("window 1000 to 3000") << 3500 << 1000.0 << 3000.0 << 0 << 999 << 3000 << 2
                                             << Indexes{1000, 1002, 1004} << qsizetype(1001) << qsizetype(3000);
        QTest::newRow("up to 2000 points drawn whole") << 1999 << 0.0 << 5000.0 << 0 << 0 << 1998 << 1
                                                       << Indexes{0, 1, 2} << qsizetype(1999) << qsizetype(1998);
        // 6000 points at a stride of 5 leave 1200. The last drawn index is 5995, so the final
        // point, 5999, is not drawn.
        QTest::newRow("a long lap every 5th") << 6000 << 0.0 << 5999.0 << 0 << 0 << 5999 << 5 << Indexes{0, 5, 10}
                                              << qsizetype(1200) << qsizetype(5995);
        QTest::newRow("right of all points: the last one") << 100 << 200.0 << 300.0 << 0 << 99 << 99 << 1
                                                           << Indexes{99} << qsizetype(1) << qsizetype(99);
        QTest::newRow("left of all points: the first one") << 100 << -50.0 << -10.0 << 0 << 0 << 0 << 1
                                                           << Indexes{0} << qsizetype(1) << qsizetype(0);
        // first_index is the number of the first point held, here 1 as after dropping one point.
        // The stride is counted on index plus first_index, so index 999, which is point 1000, is
        // drawn. The same points thus stay chosen while the front of the data is dropped, instead
        // of the line flickering between two selections.
        QTest::newRow("counted from the first point given") << 3500 << 1000.0 << 3000.0 << 1 << 999 << 3000 << 2
                                                            << Indexes{999, 1001, 1003} << qsizetype(1001)
                                                            << qsizetype(2999);
        // With an inclusive end, no points are expressed as an end before the start: 0 and -1.
        QTest::newRow("no points") << 0 << 0.0 << 100.0 << 0 << 0 << -1 << 1 << Indexes{} << qsizetype(0)
                                   << qsizetype(-1);
    }
    void window_and_thinning()
    {
        QFETCH(int, count);
        QFETCH(double, xmin);
        QFETCH(double, xmax);
        QFETCH(int, first_index);
        QFETCH(int, start);
        QFETCH(int, end);
        QFETCH(int, stride);
        QFETCH(Indexes, head);
        QFETCH(qsizetype, drawn);
        QFETCH(qsizetype, last);
        // The window search gets x through a callable, so the table needs no stored points.
        const Window w = visible_window(std::size_t(count), [](std::size_t i) { return double(i); }, xmin, xmax);
        QCOMPARE(w.start, std::ptrdiff_t(start));
        QCOMPARE(w.end, std::ptrdiff_t(end));
        QCOMPARE(thinning_stride(w), std::ptrdiff_t(stride));
        const std::vector<std::ptrdiff_t> indexes = thinned_indexes(w, first_index);
        QCOMPARE(qsizetype(indexes.size()), drawn);
        for (qsizetype i = 0; i < head.size(); ++i)
            QCOMPARE(qsizetype(indexes[std::size_t(i)]), head[i]);
        // back() needs a non-empty vector, so the -1 in the row without points is never compared.
        if (!indexes.empty())
            QCOMPARE(qsizetype(indexes.back()), last);
    }

    void each_plot_keeps_its_own_y_range_data()
    {
        QTest::addColumn<QVariant>("own_min");
        QTest::addColumn<QVariant>("own_max");
        QTest::addColumn<double>("lo");
        QTest::addColumn<double>("hi");
        // Zero is a set value here. Testing the limits for being non-zero rather than for being
        // present would fall back to 0 to 100.
        QTest::newRow("0 to 0 is a range of its own") << QVariant(0.0) << QVariant(0.0) << 0.0 << 0.0;
        QTest::newRow("0 to 50") << QVariant(0.0) << QVariant(50.0) << 0.0 << 50.0;
        QTest::newRow("none: the graph's") << QVariant() << QVariant() << 0.0 << 100.0;
        // Each end falls back on its own: the missing bottom comes from the graph, the top stays
        // 20.
        QTest::newRow("only a top of its own") << QVariant() << QVariant(20.0) << 0.0 << 20.0;
    }
    void each_plot_keeps_its_own_y_range()
    {
        QFETCH(QVariant, own_min);
        QFETCH(QVariant, own_max);
        QFETCH(double, lo);
        QFETCH(double, hi);
        LinePlot plot;
        plot.set_ymin_variant(own_min);
        plot.set_ymax_variant(own_max);
        // The last two arguments are the graph's own range, used for an end the plot leaves unset.
        const auto range = plot_y_range(plot.ymin(), plot.ymax(), 0, 100);
        QCOMPARE(range.first, lo);
        QCOMPARE(range.second, hi);
        // An empty range draws with a scale of 1 rather than dividing by nothing.
        AxisMap axis{range.first, range.second, false, 10, 110};
        QVERIFY(std::isfinite(axis.to_pos(7)));
    }

    void a_straight_segment_is_a_band_of_the_width()
    {
        std::vector<Vertex> out;
        tessellate_polyline({QPointF(0, 0), QPointF(10, 0)}, 2.0, out);
        // One segment is a rectangle of two triangles, so six vertices, with nothing added for
        // joins or ends.
        QCOMPARE(out.size(), std::size_t(6));
        QVERIFY(covered(out, QPointF(5, 0.9)));
        QVERIFY(covered(out, QPointF(5, -0.9)));
        // Width 2 reaches 1 to either side of the centre line, so 0.9 is inside and 1.1 outside.
        QVERIFY(!covered(out, QPointF(5, 1.1)));
        QVERIFY(!covered(out, QPointF(10.2, 0))); // no caps
    }

    void turns_are_joined_round_on_their_outer_side()
    {
        std::vector<Vertex> out;
        tessellate_polyline({QPointF(0, 0), QPointF(10, 0), QPointF(10, 10)}, 2.0, out);
        // Within the width around the corner, beyond what a bevel reaches.
        QVERIFY(covered(out, QPointF(10.6, -0.6)));
        // The offset (0.6, -0.6) is 0.85 from the corner, inside the radius of 1, while a bevel
        // from (11, 0) to (10, -1) stops at (0.5, -0.5). The offset (0.8, -0.8) is 1.13 away,
        // outside the round.
        QVERIFY(!covered(out, QPointF(10.8, -0.8))); // outside the round
        // Every vertex of the fan lies on the circle of half the width around the corner.
        for (const Vertex &v : out) {
            const double d = std::hypot(v.x - 10.0, v.y - 0.0);
            // Keeps only vertices in the outer quadrant, right of the corner and below y 0. Other
            // corners of the bands, such as (11, 10), rightly lie off the circle.
            if (v.x > 10.01 && v.y < -0.01)
                QVERIFY2(std::abs(d - 1.0) < 1e-4, qPrintable(QString::number(d)));
        }
    }

    void repeated_points_add_nothing_and_gaps_break_the_line()
    {
        std::vector<Vertex> plain, repeated;
        tessellate_polyline({QPointF(0, 0), QPointF(10, 0), QPointF(20, 5)}, 2.0, plain);
        tessellate_polyline({QPointF(0, 0), QPointF(10, 0), QPointF(10, 0), QPointF(20, 5)}, 2.0, repeated);
        // A repeated point makes a segment of no length and so no direction. It must be skipped,
        // adding neither a band nor a join.
        QCOMPARE(repeated.size(), plain.size());

        std::vector<Vertex> broken;
        const double nan = std::nan("");
        // The NaN point takes both segments touching it away, so nothing is drawn between x 10 and
        // 20.
        tessellate_polyline({QPointF(0, 0), QPointF(10, 0), QPointF(15, nan), QPointF(20, 0), QPointF(30, 0)}, 2.0,
                            broken);
        QVERIFY(covered(broken, QPointF(5, 0)));
        QVERIFY(covered(broken, QPointF(25, 0))); // the line goes on after the gap
        QVERIFY(!covered(broken, QPointF(15, 0)));
    }

    void tick_label_formats_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("text");
        QTest::newRow("general") << "%g" << "2.5";
        QTest::newRow("fixed") << "%.2f" << "2.50";
        QTest::newRow("with a unit") << "%.1f s" << "2.5 s";
        // A doubled percent sign prints a plain one and reads no argument, so it does not count as
        // a second conversion.
        QTest::newRow("percent sign") << "%g%%" << "2.5%";
        // A refused format falls back to the plain text of the number. The formats refused here
        // would make a printf-style call read its one double as another type, or read an argument
        // that was not passed.
        QTest::newRow("a text conversion is refused") << "%s" << "2.5";
        QTest::newRow("a write conversion is refused") << "%n%g" << "2.5";
        QTest::newRow("two conversions are refused") << "%g %g" << "2.5";
        QTest::newRow("an integer conversion is refused") << "%d" << "2.5";
    }
    void tick_label_formats()
    {
        QFETCH(QString, format);
        QFETCH(QString, text);
        QCOMPARE(format_tick_label(format, 2.5), text);
    }

    void a_plot_yields_its_window_in_graph_coordinates_and_breaks_at_gaps()
    {
        LinePlot plot;
        std::vector<QPointF> points{{0, 0}, {25, 50}, {50, std::nan("")}, {75, 50}, {100, 100}};
        plot.set_points(points);
        PlotParams p;
        // Only the area is set, so the ranges stay at their defaults, which the results show to be
        // 0 to 100 on both axes. The point (25, 50) lands at x 10 + 0.25 * 100 = 35 and y 20 + 0.5
        // * 200 = 120.
        p.size = PlotArea{10, 20, 110, 220};
        plot.update(p);
        const std::vector<Run> runs = plot.iterate_points();
        // The NaN at x 50 ends the first run and belongs to neither.
        QCOMPARE(runs.size(), std::size_t(2));
        QCOMPARE(runs[0].points, (std::vector<QPointF>{{10, 20}, {35, 120}}));
        QCOMPARE(runs[1].points, (std::vector<QPointF>{{85, 120}, {110, 220}}));
    }

    // A live plot: points appended one by one, the oldest dropped once 6000 are held, the
    // visible range following the data. Its drawing, kept up to date step by step, is the one
    // made from scratch for the same points, and it is made whole only a few times.
    void live_growth_draws_what_a_fresh_drawing_shows()
    {
        LinePlot live;
        std::vector<QPointF> all = index_points(7000);
        std::vector<QPointF> start(all.begin(), all.begin() + 5000);
        live.set_points(start);
        live.update(params_for(0, 4999));
        live.draw();
        // The first drawing has nothing to build on, so it counts as a full one.
        QCOMPARE(live.full_rebuilds(), 1);
        std::size_t dropped = 0;
        for (std::size_t i = 5000; i < all.size(); ++i) {
            live.append_points({all[i]});
            // First true when point 6000 arrives; from then on each step adds one point and drops
            // one, so 1000 are dropped by the end.
            if (live.points().size() > 6000) {
                live.drop_front(1);
                ++dropped;
            }
            // Both ends follow the points held: x equals the index, so the range runs from dropped
            // to i.
            live.update(params_for(all[dropped].x(), all[i].x()));
            live.draw();
        }
        // 2000 drawings were made in the loop, so the bound proves that nearly all of them reused
        // earlier work.
        QVERIFY2(live.full_rebuilds() < 60, qPrintable(QString::number(live.full_rebuilds())));

        LinePlot fresh;
        fresh.set_points(all);
        // The fresh plot gets all 7000 points and then drops the same 1000, rather than being
        // given the last 6000, so its points are numbered as in the live plot and thinning picks
        // the same ones.
        fresh.drop_front(dropped);
        fresh.update(live.params());
        fresh.draw();
        // The same points drawn at the same places...
        const std::vector<Run> a = live.drawn_runs();
        const std::vector<Run> b = fresh.drawn_runs();
        QCOMPARE(a.size(), b.size());
        // The points hold no gaps, so the first run is the whole line.
        QCOMPARE(a.front().points.size(), b.front().points.size());
        for (std::size_t i = 0; i < a.front().points.size(); ++i) {
            const QPointF d = a.front().points[i] - b.front().points[i];
            QVERIFY2(std::hypot(d.x(), d.y()) < 1e-3, qPrintable(QString::number(i)));
        }
        // ...and the line covers the middle of every segment of the fresh drawing.
        std::vector<Vertex> triangles;
        // Chunk vertices are stored in a space of their own and placed by one scale and offset per
        // axis. They have to be mapped through this transform before they can be compared with
        // points in graph coordinates.
        const LinePlot::Transform t = live.drawing_transform();
        for (const auto &[number, chunk] : live.chunks())
            for (const Vertex &v : chunk.vertices)
                triangles.push_back({float(t.kx * v.x + t.tx), float(t.ky * v.y + t.ty)});
        const std::vector<QPointF> &line = b.front().points;
        for (std::size_t i = 1; i < line.size(); ++i)
            QVERIFY2(covered(triangles, (line[i - 1] + line[i]) / 2), qPrintable(QString::number(i)));
        // Nothing is left of the samples that were dropped.
        for (const Vertex &v : triangles)
            QVERIFY2(v.x >= line.front().x() - live.line_width(), qPrintable(QString::number(v.x)));
    }
};

// No window or GUI application is needed: the plots are only asked for their computed points and
// vertices.
QTEST_GUILESS_MAIN(TestGraphGeometry)
#include "tst_graph_geometry.moc"
