/*
 * Runs page configurations and freeform gauge frames through the functions that check and compute
 * them, comparing results with fixed values. JSON text goes through parse() into
 * validate_page_config(), while the geometry tests pass plain rectangles and points straight to
 * the freeform functions. Where a slot has a partner ending in _data, Qt Test calls the partner
 * first and then runs the slot once per row. The test class has no fields, so no test depends on
 * what another left behind. In the frame tests y grows upward, so the y of a QRectF is the bottom
 * edge.
 */
#include "core/util/json.h"
#include "dashboard/pages/freeform_geometry.h"
#include "dashboard/pages/page_config.h"

#include <QtTest>

using namespace brimla;
using namespace brimla::freeform;

namespace {

QVariant parse(const char *text) { return json::parse(QByteArray(text)); }

// Builds a flowgauge page of any size, to reach the count limits without long literals. With
// gauges_per_row 0 the inner join is empty and each row becomes "[]", so rows can be counted
// without adding gauges.
QString many_rows(int rows, int gauges_per_row)
{
    QStringList out;
    for (int r = 0; r < rows; ++r) {
        QStringList row;
        for (int g = 0; g < gauges_per_row; ++g)
            row << QStringLiteral(R"({"config": {"Gauge Type": {"gauge": "Analog"}}})");
        out << QStringLiteral("[") + row.join(QLatin1Char(',')) + QStringLiteral("]");
    }
    return QStringLiteral(R"({"dash_type": "flowgauge", "gauges": [)") + out.join(QLatin1Char(',')) + QStringLiteral("]}");
}

} // namespace

// A column's name and type in a _data slot must match the QFETCH in its test, and values in a row
// must follow the order of the addColumn calls.
class TestPageRules : public QObject
{
    Q_OBJECT

private slots:
    void validator_data()
    {
        QTest::addColumn<QString>("config");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("error"); // a part of the message

        // A flowgauge page nests its gauges in rows, a list of lists, and the empty second row is
        // valid. The freeform rows below use one flat list, in which the frame members sit beside
        // "config".
        QTest::newRow("grouped, two rows") << R"({"locked": false, "dash_type": "flowgauge", "dash_name": "Main",
            "gauges": [[{"config": {"Gauge Type": {"gauge": "Analog"}, "Splitter height": 300}}], []]})" << true << "";
        QTest::newRow("free-form") << R"({"dash_type": "freeform", "dash_aspect_ratio": "4:3", "gauges": [
            {"center_x": 0.5, "center_y": 0.5, "size_hint_x": 0.5, "size_hint_y": 0.5, "config": {}}]})" << true << "";
        QTest::newRow("no gauges") << R"({"dash_type": "freeform"})" << true << "";
        QTest::newRow("gauge without type") << R"({"dash_type": "flowgauge", "gauges": [[{"config": {}}]]})" << true << "";
        // A retired gauge name still passes, while the unknown "Rocket" below is refused, so
        // dropping a retired name from the accepted ones breaks this row.
        QTest::newRow("retired type") << R"({"dash_type": "flowgauge", "gauges": [[{"config": {"Gauge Type": {"gauge": "Tiny Digital"}}}]]})" << true << "";
        // The validator accepts a ratio that aspect_fit_size() does not know; aspect_size covers
        // the fallback for the same text, "5:4".
        QTest::newRow("unknown ratio passes") << R"({"dash_type": "flowgauge", "dash_aspect_ratio": "5:4"})" << true << "";

        QTest::newRow("not a map") << R"([1, 2])" << false << "not a map";
        QTest::newRow("no type") << R"({"gauges": []})" << false << "no \"dash_type\"";
        QTest::newRow("unknown type") << R"({"dash_type": "grid"})" << false << "unknown dash_type 'grid'";
        QTest::newRow("locked text") << R"({"dash_type": "flowgauge", "locked": "yes"})" << false << "\"locked\" is not a boolean";
        QTest::newRow("name number") << R"({"dash_type": "flowgauge", "dash_name": 3})" << false << "\"dash_name\" is not a text";
        QTest::newRow("gauges map") << R"({"dash_type": "flowgauge", "gauges": {}})" << false << "\"gauges\" is not a list";
        QTest::newRow("row not list") << R"({"dash_type": "flowgauge", "gauges": [{"config": {}}]})" << false << "row 1 is not a list";
        // Positions in messages count from 1: the first entry of the first row is "row 1, gauge
        // 1".
        QTest::newRow("entry without config") << R"({"dash_type": "flowgauge", "gauges": [[{}]]})" << false << "row 1, gauge 1: the entry has no \"config\"";
        QTest::newRow("unknown gauge") << R"({"dash_type": "flowgauge", "gauges": [[{"config": {"Gauge Type": {"gauge": "Rocket"}}}]]})" << false << "unknown gauge type 'Rocket'";
        QTest::newRow("type not text") << R"({"dash_type": "flowgauge", "gauges": [[{"config": {"Gauge Type": {"gauge": 7}}}]]})" << false << "the gauge type is not a text";
        // This row and the next probe both ends of the height range, and both expect the same
        // message.
        QTest::newRow("negative height") << R"({"dash_type": "flowgauge", "gauges": [[{"config": {"Splitter height": -5}}]]})" << false << "\"Splitter height\" must be";
        QTest::newRow("huge height") << R"({"dash_type": "flowgauge", "gauges": [[{"config": {"Splitter height": 1e9}}]]})" << false << "\"Splitter height\" must be";
        QTest::newRow("frame missing member") << R"({"dash_type": "freeform", "gauges": [
            {"center_x": 0.5, "center_y": 0.5, "size_hint_x": 0.5, "config": {}}]})" << false << "gauge 1: the entry has no \"size_hint_y\"";
        QTest::newRow("frame size zero") << R"({"dash_type": "freeform", "gauges": [
            {"center_x": 0.5, "center_y": 0.5, "size_hint_x": 0, "size_hint_y": 0.5, "config": {}}]})" << false << "\"size_hint_x\" must be";
        QTest::newRow("frame size above 1") << R"({"dash_type": "freeform", "gauges": [
            {"center_x": 0.5, "center_y": 0.5, "size_hint_x": 0.5, "size_hint_y": 1.5, "config": {}}]})" << false << "\"size_hint_y\" must be";
        QTest::newRow("frame centre text") << R"({"dash_type": "freeform", "gauges": [
            {"center_x": "middle", "center_y": 0.5, "size_hint_x": 0.5, "size_hint_y": 0.5, "config": {}}]})" << false << "\"center_x\" must be";
        // Bare Infinity is not standard JSON, so the row reaches the message about center_y only
        // if json::parse lets it through.
        QTest::newRow("frame centre infinite") << R"({"dash_type": "freeform", "gauges": [
            {"center_x": 0.5, "center_y": Infinity, "size_hint_x": 0.5, "size_hint_y": 0.5, "config": {}}]})" << false << "\"center_y\" must be";
        QTest::newRow("frame config list") << R"({"dash_type": "freeform", "gauges": [
            {"center_x": 0.5, "center_y": 0.5, "size_hint_x": 0.5, "size_hint_y": 0.5, "config": []}]})" << false << "the gauge configuration is not a map";
        // The gauge limit is for the whole page, not per row: 2 x 51 = 102 is refused and 2 x 50 =
        // 100 passes. The 101 rows further down hold no gauges, so only the row limit can refuse
        // them.
        QTest::newRow("too many gauges") << many_rows(2, 51) << false << "at most 100 gauges";
        QTest::newRow("as many gauges as allowed") << many_rows(2, 50) << true << "";
        QTest::newRow("too many rows") << many_rows(101, 0) << false << "at most 100 rows";
    }

    void validator()
    {
        QFETCH(QString, config);
        QFETCH(bool, ok);
        QFETCH(QString, error);
        // The temporary from toUtf8() lives until the end of this statement, and parse() copies
        // the bytes within it. Storing the constData() pointer first would leave it dangling.
        const PageConfigCheck check = validate_page_config(parse(config.toUtf8().constData()));
        QCOMPARE(check.ok, ok);
        // The message is compared only for refused pages. Such a row needs a real fragment,
        // because contains() accepts an empty one for any message.
        if (!ok)
            QVERIFY2(check.error.contains(error), qPrintable(check.error));
    }

    void clamp_centre_data()
    {
        QTest::addColumn<double>("center");
        QTest::addColumn<double>("size");
        QTest::addColumn<double>("expected");
        // The centre must stay half a size away from both edges: size 0.5 allows 0.25 to 0.75, so
        // 0.1 becomes 0.25 and 0.9 becomes 0.75. At size 1.0 only 0.5 is left.
        QTest::newRow("left of the page") << 0.1 << 0.5 << 0.25;
        QTest::newRow("right of the page") << 0.9 << 0.5 << 0.75;
        QTest::newRow("inside") << 0.4 << 0.5 << 0.4;
        QTest::newRow("whole page") << 0.2 << 1.0 << 0.5;
    }

    void clamp_centre()
    {
        QFETCH(double, center);
        QFETCH(double, size);
        QFETCH(double, expected);
        QCOMPARE(clamp_center(center, size), expected);
    }

    void aspect_size_data()
    {
        QTest::addColumn<QString>("ratio");
        QTest::addColumn<QSizeF>("parent");
        QTest::addColumn<QSizeF>("expected");
        QTest::addColumn<bool>("known");
        // The tighter side decides. Here the height limits: 500 x 4 / 3 = 666.67 fits into 1000.
        // For 16:9 in 800x900 the width limits, giving 800 x 9 / 16 = 450.
        QTest::newRow("4:3 in 1000x500") << "4:3" << QSizeF(1000, 500) << QSizeF(2000.0 / 3.0, 500) << true;
        QTest::newRow("9:16 in 1000x500") << "9:16" << QSizeF(1000, 500) << QSizeF(281.25, 500) << true;
        QTest::newRow("16:9 in 1000x500") << "16:9" << QSizeF(1000, 500) << QSizeF(500 * 16.0 / 9.0, 500) << true;
        QTest::newRow("16:9 in 800x900") << "16:9" << QSizeF(800, 900) << QSizeF(800, 450) << true;
        QTest::newRow("3:4 in 300x1000") << "3:4" << QSizeF(300, 1000) << QSizeF(300, 400) << true;
        QTest::newRow("unconstrained") << "unconstrained" << QSizeF(1000, 500) << QSizeF(1000, 500) << true;
        // An unknown ratio yields the full parent size, as "unconstrained" does; only the flag
        // tells the two apart.
        QTest::newRow("unknown text") << "5:4" << QSizeF(1000, 500) << QSizeF(1000, 500) << false;
    }

    void aspect_size()
    {
        QFETCH(QString, ratio);
        QFETCH(QSizeF, parent);
        QFETCH(QSizeF, expected);
        QFETCH(bool, known);
        // Starts as the opposite of the expected flag, so the last comparison passes only if
        // aspect_fit_size() really writes it.
        bool is_known = !known;
        const QSizeF size = aspect_fit_size(parent, ratio, &is_known);
        QCOMPARE(size.width(), expected.width());
        QCOMPARE(size.height(), expected.height());
        QCOMPARE(is_known, known);
    }

    void corner_points_data()
    {
        QTest::addColumn<QString>("corner");
        QTest::addColumn<QPointF>("right_angle"); // the vertex at the handle's own corner
        QTest::newRow("tl") << "tl" << QPointF(0, 20);
        QTest::newRow("tr") << "tr" << QPointF(20, 20);
        QTest::newRow("bl") << "bl" << QPointF(0, 0);
        QTest::newRow("br") << "br" << QPointF(20, 0);
    }

    void corner_points()
    {
        QFETCH(QString, corner);
        QFETCH(QPointF, right_angle);
        const auto c = corner_from_text(corner);
        // Ends the test here when the text gives no corner, before the optional is dereferenced
        // below.
        QVERIFY(c);
        const auto pts = drag_corner_points(*c, QRectF(0, 0, 20, 20));
        // The three vertices are corners of the square: every corner but the one opposite.
        const QPointF opposite(20 - right_angle.x(), 20 - right_angle.y());
        // A corner must be among the vertices exactly when it is not the opposite one. For "tl"
        // the right angle is at (0, 20), so (20, 0) must be absent.
        for (const QPointF &square_corner : {QPointF(0, 0), QPointF(20, 0), QPointF(0, 20), QPointF(20, 20)})
            QCOMPARE(std::find(pts.begin(), pts.end(), square_corner) != pts.end(), square_corner != opposite);
        // Half the square: the triangle's area is 200.
        const double area = std::abs((pts[1].x() - pts[0].x()) * (pts[2].y() - pts[0].y()) -
                                     (pts[2].x() - pts[0].x()) * (pts[1].y() - pts[0].y())) / 2.0;
        QCOMPARE(area, 200.0);
        QVERIFY(!corner_from_text("middle"));
    }

    void hit_corner_order()
    {
        const QRectF frame(100, 100, 200, 100); // upward
        // The frame spans x 100 to 300 and y 100 to 200, so (295, 105) is 5 units from the right
        // and bottom edges. The centre, (200, 150), is too far from every corner and gives no hit.
        QCOMPARE(hit_corner(frame, {295, 105}, 20), std::optional<Corner>(Corner::BottomRight));
        QCOMPARE(hit_corner(frame, {295, 195}, 20), std::optional<Corner>(Corner::TopRight));
        QCOMPARE(hit_corner(frame, {105, 195}, 20), std::optional<Corner>(Corner::TopLeft));
        QCOMPARE(hit_corner(frame, {105, 105}, 20), std::optional<Corner>(Corner::BottomLeft));
        QCOMPARE(hit_corner(frame, {200, 150}, 20), std::nullopt);
        // A frame as small as two handles: the bottom right wins where squares meet.
        QCOMPARE(hit_corner(QRectF(0, 0, 20, 20), {10, 10}, 20), std::optional<Corner>(Corner::BottomRight));
    }

    void resize_keeps_opposite_corner_data()
    {
        QTest::addColumn<QString>("corner");
        QTest::addColumn<QPointF>("grab");
        QTest::addColumn<QPointF>("to");
        QTest::addColumn<QRectF>("expected");
        // Frame (100, 100) 200 x 100 on a 1000 x 500 page; drag by (+50, -30) or (-50, +30).
        QTest::newRow("br") << "br" << QPointF(290, 110) << QPointF(340, 80) << QRectF(100, 70, 250, 130);
        QTest::newRow("tr") << "tr" << QPointF(290, 190) << QPointF(340, 220) << QRectF(100, 100, 250, 130);
        QTest::newRow("tl") << "tl" << QPointF(110, 190) << QPointF(60, 220) << QRectF(50, 100, 250, 130);
        QTest::newRow("bl") << "bl" << QPointF(110, 110) << QPointF(60, 80) << QRectF(50, 70, 250, 130);
    }

    void resize_keeps_opposite_corner()
    {
        QFETCH(QString, corner);
        QFETCH(QPointF, grab);
        QFETCH(QPointF, to);
        QFETCH(QRectF, expected);
        const QRectF frame(100, 100, 200, 100);
        // DragStart takes the press point, its offset within the frame and the frame size at the
        // press. With y upward, topLeft() is the bottom left corner, so the "br" offset is (190,
        // 10).
        const DragStart start{grab, grab - frame.topLeft(), frame.size()};
        // The optional is dereferenced unchecked, so a new row must use tl, tr, bl or br.
        const QRectF out = resize_by_corner(*corner_from_text(corner), frame, start, to, {1000, 500}, 50);
        QCOMPARE(out, expected);
    }

    void resize_stops_at_limits()
    {
        const QRectF frame(100, 100, 200, 100);
        const QPointF grab(290, 110);
        const DragStart start{grab, grab - frame.topLeft(), frame.size()};
        // Narrower than the minimum: the width keeps its last accepted value, the height follows.
        QRectF out = resize_by_corner(Corner::BottomRight, frame, start, {100, 90}, {1000, 500}, 50);
        QCOMPARE(out.width(), 200.0);
        QCOMPARE(out.height(), 120.0);
        // Beyond the page's right edge: the width stays, and the bottom below the page stays too.
        out = resize_by_corner(Corner::BottomRight, QRectF(100, 100, 250, 100), start, {990, -50}, {900, 500}, 50);
        QCOMPARE(out, QRectF(100, 100, 250, 100));
        // The last step that passed holds: an accepted step then a refused one.
        QRectF step = resize_by_corner(Corner::TopLeft, frame, {QPointF(110, 190), QPointF(10, 90), frame.size()},
                                       {30, 190}, {1000, 500}, 50);
        QCOMPARE(step, QRectF(20, 100, 280, 100));
        // The pointer has now gone 150 left of the press, which would put the left edge at -50.
        // The frame passed in is the previous step, while the drag start is unchanged, so the
        // result holds at 20 and does not jump back to 100.
        step = resize_by_corner(Corner::TopLeft, step, {QPointF(110, 190), QPointF(10, 90), frame.size()}, {-40, 190},
                                {1000, 500}, 50);
        QCOMPARE(step, QRectF(20, 100, 280, 100));
    }

    void move_and_fractions()
    {
        const QRectF frame(100, 100, 200, 100);
        const QPointF grab(150, 120);
        const DragStart start{grab, grab - frame.topLeft(), frame.size()};
        // The pointer keeps its offset of (50, 20) in the frame: 900 - 50 = 850 and 120 - 20 =
        // 100.
        const QRectF moved = move_frame(frame, start, {900, 120});
        QCOMPARE(moved, QRectF(850, 100, 200, 100)); // sticks out while dragged
        const RelativeFrame r = to_relative(moved, {1000, 500});
        QCOMPARE(r.size_hint_x, 0.2);
        QCOMPARE(r.size_hint_y, 0.2);
        // The raw centre is 950 / 1000 = 0.95, but a width of 0.2 allows at most 0.9. Converting
        // back therefore gives x 800, not the dragged 850.
        QCOMPARE(r.center_x, 0.9); // back against the right edge
        QCOMPARE(r.center_y, 0.3);
        QCOMPARE(from_relative(r, {1000, 500}), QRectF(800, 100, 200, 100));
        QCOMPARE(limit_frame_size({10, 900}, QSizeF(1000, 500), 50), QSizeF(50, 500));
        // Without a page size only the minimum applies, so the height of 900 stays.
        QCOMPARE(limit_frame_size({10, 900}, std::nullopt, 50), QSizeF(50, 900));
        // Both values fit the larger of 50 and twice the argument: 2 x 20 = 40 gives 50, 2 x 30 =
        // 60 gives 60.
        QCOMPARE(min_frame_size(20), 50.0);
        QCOMPARE(min_frame_size(30), 60.0);
    }
};

// Runs under a QCoreApplication, so no display is needed. The .moc include after it is required
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestPageRules)
#include "tst_page_rules.moc"
