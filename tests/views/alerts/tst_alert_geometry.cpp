// The alert bar's drawing maths: shapes, colours, width and blinking, without a window.
#include "views/alerts/alert_geometry.h"

#include <QtTest>

#include <cmath>

using namespace brimla;
using namespace brimla::alerts;

namespace {
// The mesh keeps its vertices as one flat list with four numbers each, so vertex i starts at 4 *
// i: vertex 2 is at 8 and 9. The two numbers after x and y are left out here.
QPointF vertex(const AlertShapeMesh &mesh, int i) { return {mesh.vertices[4 * i], mesh.vertices[4 * i + 1]}; }
// An absolute tolerance, because the expected corners come from square roots and would not match
// bit for bit.
bool near(const QPointF &a, const QPointF &b) { return std::abs(a.x() - b.x()) < 1e-9 && std::abs(a.y() - b.y()) < 1e-9; }
} // namespace

// Qt Test calls each private slot as a test of its own. Where a slot has a twin ending in _data,
// the twin fills a table first and the slot then runs once per row, reading the row with QFETCH.
class TestAlertGeometry : public QObject
{
    Q_OBJECT

private slots:
    void triangle_stands_on_its_base_centred_on_the_area()
    {
        // Area 300 x 100: centre (150, 50); side 100.
        const AlertShapeMesh mesh = alert_shape_mesh(QStringLiteral("triangle"), 300, 100);
        QCOMPARE(mesh.indices, (QList<int>{0, 1, 2}));
        QCOMPARE(mesh.vertices.size(), 12);
        // The height is 100 * sqrt(3) / 2, about 86.6. Half of it, 43.3, lies below the centre at
        // 50, so the base is at about 6.7 and the apex at about 93.3.
        const double b = 50 - 100 * std::sqrt(3.0) / 4;
        QVERIFY(near(vertex(mesh, 0), {100, b}));                              // base left
        QVERIFY(near(vertex(mesh, 1), {150, b + 100 * std::sqrt(3.0) / 2}));   // apex
        QVERIFY(near(vertex(mesh, 2), {200, b}));                              // base right
        // QCOMPARE scales its tolerance by the smaller value, so against 0.0 the last two numbers
        // of each vertex must cancel exactly.
        for (int i = 0; i < 3; ++i)
            QCOMPARE(mesh.vertices[4 * i + 2] + mesh.vertices[4 * i + 3], 0.0);
        // Its centre of height is the area's centre: as far below as above.
        QCOMPARE(vertex(mesh, 1).y() - 50, 50 - b);
    }

    void octagon_is_a_square_with_its_corners_cut()
    {
        // Area 300 x 100: the square of side 90 from (105, 5) to (195, 95), cut at 30.
        const AlertShapeMesh mesh = alert_shape_mesh(QStringLiteral("octagon"), 300, 100);
        QCOMPARE(mesh.indices, (QList<int>{0, 1, 2, 3, 4, 5, 6, 7}));
        // The corners follow the outline, starting beside the corner (105, 5): 30 along gives
        // (135, 5), 30 up gives (105, 35). A different order would join the wrong points.
        const QList<QPointF> expected{{135, 5}, {105, 35}, {105, 65}, {135, 95},
                                      {165, 95}, {195, 65}, {195, 35}, {165, 5}};
        for (int i = 0; i < 8; ++i)
            QVERIFY2(near(vertex(mesh, i), expected[i]), qPrintable(QString::number(i)));
    }

    void no_shape_for_none_null_and_other_texts_data()
    {
        // The column holds a QVariant so that a row can stand for a missing shape, which a text
        // column could not tell from an empty text.
        QTest::addColumn<QVariant>("shape");
        QTest::newRow("null") << QVariant();
        QTest::newRow("none") << QVariant("none");
        QTest::newRow("unknown") << QVariant("star");
        QTest::newRow("case matters") << QVariant("Triangle");
    }
    void no_shape_for_none_null_and_other_texts()
    {
        QFETCH(QVariant, shape);
        const std::optional<QString> s = shape.isValid() ? std::optional<QString>(shape.toString()) : std::nullopt;
        const AlertShapeMesh mesh = alert_shape_mesh(s, 300, 100);
        QVERIFY(mesh.vertices.isEmpty());
        QVERIFY(mesh.indices.isEmpty());
    }

    void colours_of_the_background_and_the_shape_data()
    {
        QTest::addColumn<QVariant>("shape");
        QTest::addColumn<bool>("dimmed");
        QTest::addColumn<bool>("draws");
        QTest::newRow("triangle") << QVariant("triangle") << true << true;
        QTest::newRow("octagon") << QVariant("octagon") << true << true;
        QTest::newRow("none") << QVariant("none") << false << false;
        QTest::newRow("null") << QVariant() << false << false;
        // An unknown shape separates the two decisions: the background is dimmed as for a drawn
        // shape, yet nothing is drawn.
        QTest::newRow("unknown") << QVariant("star") << true << false;
    }
    void colours_of_the_background_and_the_shape()
    {
        QFETCH(QVariant, shape);
        QFETCH(bool, dimmed);
        QFETCH(bool, draws);
        const std::optional<QString> s = shape.isValid() ? std::optional<QString>(shape.toString()) : std::nullopt;
        const Rgba color{0.8, 0.4, 0.2, 0.6};
        const AlertColors colors = alert_colors(color, s);
        QCOMPARE(colors.shape, color);
        QCOMPARE(colors.draws_shape, draws);
        // Dimming halves red, green and blue and makes the bar opaque: (0.8, 0.4, 0.2, 0.6)
        // becomes (0.4, 0.2, 0.1, 1.0). Without it the colour stays as it is, alpha included.
        QCOMPARE(colors.background, dimmed ? (Rgba{0.4, 0.2, 0.1, 1.0}) : color);
    }

    void width_fits_the_longest_message_within_the_window_data()
    {
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<double>("window");
        QTest::addColumn<double>("width");
        const QString twenty(20, QLatin1Char('x'));
        QTest::newRow("none") << QStringList{} << 1920.0 << 600.0;
        QTest::newRow("short") << QStringList{"Oil"} << 1920.0 << 600.0;
        QTest::newRow("20 characters") << QStringList{"Oil", twenty} << 1920.0 << 1200.0;
        QTest::newRow("narrow window") << QStringList{twenty} << 1000.0 << 1000.0;
        QTest::newRow("window narrower than the minimum") << QStringList{} << 500.0 << 500.0;
        // A window width of 0 sets no limit, so the 1200 wanted by 20 characters stands. In a real
        // window the limit also beats the minimum of 600, as the row with 500 shows.
        QTest::newRow("no window") << QStringList{twenty} << 0.0 << 1200.0;
    }
    void width_fits_the_longest_message_within_the_window()
    {
        QFETCH(QStringList, messages);
        QFETCH(double, window);
        QFETCH(double, width);
        QCOMPARE(alert_bar_width(messages, window), width);
    }

    void blink_cycle_of_0_8_seconds()
    {
        // The later samples check the repeat: 0.9 is 0.1 in the second cycle, 1.1 is 0.3, and 8.5
        // is 0.5 after ten full cycles.
        const QList<QPair<double, double>> samples{{0.0, 1.0}, {0.1, 0.5}, {0.2, 0.0}, {0.3, 0.0}, {0.5, 0.5},
                                                   {0.6, 1.0}, {0.7, 1.0}, {0.9, 0.5}, {1.1, 0.0}, {8.5, 0.5}};
        for (const auto &[t, alpha] : samples)
            QVERIFY2(std::abs(blink_text_alpha(t) - alpha) < 1e-9, qPrintable(QString::number(t)));
    }

    void a_question_ends_with_a_question_mark()
    {
        QVERIFY(is_question("Box now?"));
        QVERIFY(!is_question("Box now"));
        QVERIFY(!is_question("Box? now"));
        QVERIFY(!is_question(""));
    }
};

QTEST_APPLESS_MAIN(TestAlertGeometry)
#include "tst_alert_geometry.moc"
