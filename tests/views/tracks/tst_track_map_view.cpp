// The track map's frame, fit and drawing: numbers from the model, pixels from a real window.
#include "core/timing/clock.h"
#include "core/util/logger.h"
#include "uix/testing/render_harness.h"
#include "views/tracks/track_map_model.h"
#include "views/tracks/track_map_view.h"

#include <QTest>

#include <cmath>

using namespace brimla;
using brimla::testing::RenderHarness;

namespace {

// Geographic point whose projection is (x, y) radians.
GeoPoint from_projected(double x, double y)
{
    // Inverse of the Mercator projection, with latitude first in GeoPoint. y = 0 gives 2 * atan(1)
    // - pi/2 = 0, the equator; y = 1 gives about 49.6 degrees. x is simply the longitude in
    // radians, so x = 2 becomes about 114.6 degrees.
    return GeoPoint((2.0 * std::atan(std::exp(y)) - M_PI / 2.0) * 180.0 / M_PI, x * 180.0 / M_PI);
}

// Walks a square counter-clockwise from its south-west corner, half degrees to each side of the
// centre. The default gives 4 * 20 = 80 points, which is why the heat lists below hold 80 values.
// The start is not repeated at the end.
QList<GeoPoint> square(double lat, double lon, double half, int per_side = 20)
{
    QList<GeoPoint> out;
    const double c[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (int side = 0; side < 4; ++side)
        for (int i = 0; i < per_side; ++i) {
            // With 20 points per side t runs from 0 to 0.95, so a corner is emitted once, by the
            // side that starts there. The corner table holds (longitude, latitude) signs, the
            // reverse of GeoPoint's order.
            const double t = double(i) / per_side;
            const double a0 = c[side][0], b0 = c[side][1], a1 = c[(side + 1) % 4][0], b1 = c[(side + 1) % 4][1];
            out.append(GeoPoint(lat + half * (b0 + (b1 - b0) * t), lon + half * (a0 + (a1 - a0) * t)));
        }
    return out;
}

// Substring search over the whole log history. It speaks for the current test only because init()
// empties the history first.
bool logged(const QString &text)
{
    for (const QString &line : Logger::history())
        if (line.contains(text))
            return true;
    return false;
}

// The alias lets the C++ side reach the view through the root's "map" property. The outline is
// pure red so that its pixels can be told from the green and blue laps.
const char *MAP_QML = R"(
import QtQuick
import Brimla.Views
Item {
    width: 500; height: 500
    property alias map: map
    TrackMapView { id: map; anchors.fill: parent; track_color: "#ff0000" }
}
)";

} // namespace

// The fit, thinning, heat and marker tests drive TrackMapModel directly and need no window. The
// last two put a TrackMapView in a RenderHarness and swap the default clock for a manual one. A
// slot ending in _data supplies the rows for the slot of the same name, which runs once per row.
class TestTrackMapView : public QObject
{
    Q_OBJECT

private slots:
    void init() { Logger::clear_history(); }

    void fits_the_frame_into_the_box_data()
    {
        QTest::addColumn<QSizeF>("size");
        QTest::addColumn<QList<GeoPoint>>("outline");
        QTest::addColumn<double>("ratio");
        QTest::addColumn<double>("width_offset");
        QTest::addColumn<double>("height_offset");
        // The box less one pixel on each side is 400 x 200, and the scale is the smaller of 400 /
        // 4 and 200 / 1, so 100. The drawing is then 400 x 100, and centring it leaves (402 - 400)
        // / 2 = 1 and (202 - 100) / 2 = 51.
        QTest::newRow("extent 4 x 1") << QSizeF(402, 202) << QList<GeoPoint>{from_projected(-2, 0), from_projected(2, 1)}
                                      << 100.0 << 1.0 << 51.0;
        // A single point has no extent to scale by: the ratio is 0 and the offsets are half the
        // box.
        QTest::newRow("one point at the centre") << QSizeF(402, 202) << QList<GeoPoint>{GeoPoint(45, 9)} << 0.0
                                                 << 201.0 << 101.0;
        // A zero extent in one direction is enough for ratio 0, although the latitudes here differ
        // by a degree.
        QTest::newRow("no horizontal extent") << QSizeF(300, 100)
                                              << QList<GeoPoint>{GeoPoint(45, 9), GeoPoint(46, 9)} << 0.0 << 150.0
                                              << 50.0;
    }
    void fits_the_frame_into_the_box()
    {
        QFETCH(QSizeF, size);
        QFETCH(QList<GeoPoint>, outline);
        TrackMapModel model;
        model.set_size(size);
        model.setTrackPoints(outline);
        QFETCH(double, ratio);
        QFETCH(double, width_offset);
        QFETCH(double, height_offset);
        QCOMPARE(model.ratio(), ratio);
        QCOMPARE(model.width_offset(), width_offset);
        QCOMPARE(model.height_offset(), height_offset);
    }

    // Latitudes beyond the projection's range are clamped: the poles project like its edge and
    // keep the drawing inside the box, with nothing logged.
    void clamps_latitudes_to_the_projection_data()
    {
        QTest::addColumn<double>("latitude");
        QTest::addColumn<double>("same_as");
        QTest::newRow("north pole") << 90.0 << track_projection::MAX_LATITUDE;
        QTest::newRow("south pole") << -90.0 << -track_projection::MAX_LATITUDE;
        QTest::newRow("past the south pole") << -120.0 << -track_projection::MAX_LATITUDE;
        QTest::newRow("inside the range") << 60.0 << 60.0;
    }
    void clamps_latitudes_to_the_projection()
    {
        QFETCH(double, latitude);
        QFETCH(double, same_as);
        const QPointF p = track_projection::project(GeoPoint(latitude, 10));
        QVERIFY(std::isfinite(p.y()));
        QCOMPARE(p.y(), track_projection::project(GeoPoint(same_as, 10)).y());
        // The allowed projected range is pi to either side of the equator; 1e-9 leaves room for
        // rounding at the edge.
        QVERIFY(std::abs(p.y()) <= M_PI + 1e-9);

        TrackMapModel model;
        model.set_size(QSizeF(200, 200));
        // The two points differ in both latitude and longitude in every row, so the frame has an
        // extent each way and the ratio must be positive.
        model.setTrackPoints({GeoPoint(0.5, 9), GeoPoint(latitude, 11)});
        QVERIFY(model.ratio() > 0);
        for (const QPointF &px : model.scene().layers.first().strokes.first().points) {
            QVERIFY2(px.x() >= 0 && px.x() <= 200 && px.y() >= 0 && px.y() <= 200, qPrintable(QString::number(px.y())));
        }
        QVERIFY(!logged("Failed to project point"));
    }

    void thins_paths_and_keeps_their_scale()
    {
        TrackMapModel model;
        model.set_size(QSizeF(400, 400));
        // Ten points 1.5e-6 rad apart: every second one reaches the thinning distance.
        QList<GeoPoint> points;
        for (int i = 0; i < 10; ++i)
            points.append(from_projected(0.1 + i * 1.5e-6, 0.5));
        model.add_path("lap", points, {0, 1, 0, 1});
        // Points 0, 2, 4, 6 and 8 stay: neighbours are 1.5e-6 apart, below the thinning distance,
        // and the next but one is 3e-6 away. The scale of 2.0 matches 10 points given over 5 kept.
        QCOMPARE(model.get_path("lap")->path.size(), 5);
        QCOMPARE(model.get_path("lap")->path_scale, 2.0);
    }

    // Heat bands: one run per heat, each band 5 px narrower than the one before.
    void draws_heat_bands()
    {
        TrackMapModel model;
        model.set_size(QSizeF(400, 400));
        model.setTrackPoints(square(45, 9, 0.01));
        model.add_path("a", square(45, 9, 0.01), {1, 1, 1, 1});
        model.add_path("b", square(45, 9, 0.009), {1, 1, 1, 1});
        model.add_path("c", square(45, 9, 0.008), {1, 1, 1, 1});
        model.add_heat_values("a", QList<double>(80, 30.0));
        QList<double> rising;
        // The step from 0 to 100 halfway round makes exactly two runs, coloured for the two ends
        // of the range.
        for (int i = 0; i < 80; ++i)
            rising.append(i < 40 ? 0.0 : 100.0);
        model.add_heat_values("c", rising);
        const TrackMapScene scene = model.draw_current_map();
        // The outline comes first, then the three paths in the order they were added, so "a", "b"
        // and "c" are layers 1, 2 and 3.
        QCOMPARE(scene.layers.size(), 4);
        const auto &a = scene.layers[1].strokes;
        QCOMPARE(a.size(), 1); // constant values: one band in one colour
        QCOMPARE(a.first().width, 14.0);
        // The colour is taken on the scale 0 to 100, even though the values of "a" itself never
        // leave 30.
        QCOMPARE(a.first().color, TrackMapModel::heat_color(30, 0, 100));
        QCOMPARE(scene.layers[2].strokes.first().width, 1.0); // the plain path between them
        const auto &c = scene.layers[3].strokes;
        QCOMPARE(c.size(), 2);
        // One step down from 14. The plain path "b" lies between the two heat paths but does not
        // use up a step.
        QCOMPARE(c[0].width, 9.0);
        QCOMPARE(c[0].color, TrackMapModel::heat_color(0, 0, 100));
        QCOMPARE(c[1].color, TrackMapModel::heat_color(100, 0, 100));
        QCOMPARE(c[1].points.first(), c[0].points.last()); // the runs join
        // The points go round a square, yet a heat run stays open; closing it would draw a chord
        // across the half it covers.
        QVERIFY(!scene.layers[3].strokes.first().closed);
    }

    void markers_and_appends_follow_their_keys()
    {
        TrackMapModel model;
        model.set_size(QSizeF(400, 400));
        model.setTrackPoints(square(45, 9, 0.01));
        // An unknown key yields an empty result instead of creating a marker.
        QVERIFY(!model.update_marker("none", GeoPoint(45, 9)));
        model.add_marker("car", {0, 0, 1, 1});
        model.draw_current_map();
        // This is the outline's north-east corner, so it lands on the right edge of the drawing.
        // Height limits the fit at this latitude, which leaves about 59 px at each side and puts x
        // near 341. y is 400 less the one pixel margin: the model's y grows upwards from the
        // bottom of the box.
        const auto moved = model.update_marker("car", GeoPoint(45.01, 9.01));
        QVERIFY(moved);
        QCOMPARE(std::round(moved->x()), std::round(400 - model.width_offset()));
        QCOMPARE(std::round(moved->y()), 399.0);

        model.add_path("heat", square(45, 9, 0.005), {1, 1, 1, 1});
        model.add_heat_values("heat", QList<double>(80, 1.0));
        model.draw_current_map();
        const qsizetype before = model.get_path("heat")->path.size();
        // A path with heat values refuses new points: the call reports failure, logs the key and
        // leaves the stored points as they were.
        QVERIFY(!model.append_path("heat", {GeoPoint(45.002, 9.002)}));
        QVERIFY(logged("Trackmap: cannot append path for heat"));
        QCOMPARE(model.get_path("heat")->path.size(), before);

        // clear_path keeps the key, and the next append keeps its first point.
        model.add_path("live", {GeoPoint(45, 9)}, {1, 1, 1, 1});
        model.clear_path("live");
        QVERIFY(model.append_path("live", {GeoPoint(45.001, 9.001)}));
        QCOMPARE(model.get_path("live")->path.size(), 1);
    }

    // Two laps: the first on the outline, the second reaching below and left of everything so
    // far. After the refit the first lap still lies on the outline, and the second lap, a "U",
    // is not closed back to its start.
    void second_lap_that_extends_the_bounds_refits_the_drawing()
    {
        ManualClock clock;
        // The default clock is replaced before the harness and view exist. The inner block
        // destroys both before the default is put back, so neither outlives the clock.
        Clock::set_default_clock(&clock);
        {
            RenderHarness h(QSize(500, 500));
            QQuickItem *root = h.show(MAP_QML);
            QVERIFY2(root, qPrintable(h.errors().join('\n')));
            auto *map = root->property("map").value<TrackMapView *>();
            map->setTrackPoints(square(45, 9, 0.01));
            map->add_path("lap1", square(45, 9, 0.01), {0, 1, 0, 1});
            // A U: up the left side far below and left of the outline, across, and down again.
            QList<GeoPoint> u;
            // The outline spans 44.99 to 45.01 and 8.99 to 9.01. This leg starts 0.02 degrees
            // below and to the left of it and rises to its top edge, so the frame must grow on two
            // sides.
            for (int i = 0; i <= 40; ++i)
                u.append(GeoPoint(44.97 + 0.04 * i / 40.0, 8.97));
            for (int i = 0; i <= 40; ++i)
                u.append(GeoPoint(45.01, 8.97 + 0.03 * i / 40.0));
            for (int i = 0; i <= 40; ++i)
                u.append(GeoPoint(45.01 - 0.04 * i / 40.0, 9.0));
            map->add_path("lap2", u, {0, 0, 1, 1});
            const QImage shot = h.grab_window();

            const QRect red = RenderHarness::color_bounds(shot, Qt::red, 60);
            const QRect green = RenderHarness::color_bounds(shot, Qt::green, 60);
            const QRect blue = RenderHarness::color_bounds(shot, Qt::blue, 60);
            QVERIFY2(RenderHarness::count_color(shot, Qt::green, 60) > 200, "the first lap is drawn");
            QVERIFY(!red.isEmpty() && !blue.isEmpty());
            // The first lap lies on the outline: same box within the outline's width.
            QVERIFY2(std::abs(green.left() - red.left()) <= 5 && std::abs(green.right() - red.right()) <= 5
                         && std::abs(green.top() - red.top()) <= 5 && std::abs(green.bottom() - red.bottom()) <= 5,
                     qPrintable(QStringLiteral("outline %1,%2 %3x%4, lap %5,%6 %7x%8")
                                    .arg(red.x()).arg(red.y()).arg(red.width()).arg(red.height())
                                    .arg(green.x()).arg(green.y()).arg(green.width()).arg(green.height())));
            // The whole drawing fits the box.
            QVERIFY2(blue.bottom() >= 494 && red.top() <= 5, qPrintable(QStringLiteral("lap %1..%2, outline from %3")
                                                                   .arg(blue.top()).arg(blue.bottom()).arg(red.top())));
            // The lap starts 0.02 degrees west of the outline. After the refit 0.04 degrees of
            // latitude fill 498 px, which makes that gap about 176 px, so 20 is a loose bound.
            QVERIFY(blue.left() < red.left() - 20);
            // Open: no line along the bottom between the U's two feet.
            const int foot_y = blue.bottom() - 1;
            // The feet are about 264 px apart. The strip begins 10 px right of the left foot and
            // is about 88 px wide, so it misses both legs, while a closing line along the bottom
            // would cross it.
            const QRect between(blue.left() + 10, foot_y - 3, blue.width() / 3, 6);
            QCOMPARE(RenderHarness::count_color(shot, Qt::blue, 60, between), 0);
        }
        Clock::set_default_clock(nullptr);
    }

    // A resize refits 0.2 s after the last change.
    void refits_after_a_resize()
    {
        ManualClock clock;
        Clock::set_default_clock(&clock);
        {
            RenderHarness h(QSize(500, 500));
            QQuickItem *root = h.show(MAP_QML);
            QVERIFY2(root, qPrintable(h.errors().join('\n')));
            auto *map = root->property("map").value<TrackMapView *>();
            map->setTrackPoints(square(45, 9, 0.01));
            const double before = map->model().ratio();
            // The map fills its parent, so narrowing the root narrows the map.
            root->setWidth(250);
            // Only 0.1 s has passed, so the old ratio must still hold; the next step brings the
            // total to 0.25 s, past the delay.
            clock.advance(0.1);
            QCOMPARE(map->model().ratio(), before);
            clock.advance(0.15);
            // Width now limits the fit instead of height. The ratio drops to about 0.7 of the old
            // one, since 248 px must hold what 498 px of height allowed about 352 px for.
            QVERIFY(map->model().ratio() < before * 0.8);
            const QImage shot = h.grab_window();
            QVERIFY(RenderHarness::color_bounds(shot, Qt::red, 60).right() <= 250);
        }
        Clock::set_default_clock(nullptr);
    }
};

QTEST_MAIN(TestTrackMapView)
#include "tst_track_map_view.moc"
