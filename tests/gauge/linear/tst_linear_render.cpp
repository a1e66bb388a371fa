// The linear gauge as a user sees it: rendered in a real window (run under xvfb-run), its needle
// standing over the label of its value (horizontal, mirrored and vertical), a recorded lap and
// the live stream side by side, each in its own element, and the active bar between 0 and the
// needle, tinted by an alert.
#include "core/alerts/alert_action.h"
#include "core/alerts/dashboard_state.h"
#include "core/timing/clock.h"
#include "gauge/linear/linear_gauge.h"
#include "gauge/testing/gauge_testing.h"
#include "uix/geometry/geometry.h"
#include "tests/gauge/support/gauge_test_case.h"
#include "uix/testing/render_harness.h"

#include <QDir>
#include <QtTest>

#include <cmath>

using namespace brimla;
using namespace brimla::gauge_testing;
using brimla::testing::RenderHarness;

namespace {

const QColor BLUE(0, 0, 255);
const QColor GREEN(0, 255, 0);
const QColor RED(255, 0, 0);

bool near(const QColor &c, const QColor &expected, int tolerance)
{
    return qAbs(c.red() - expected.red()) <= tolerance && qAbs(c.green() - expected.green()) <= tolerance &&
           qAbs(c.blue() - expected.blue()) <= tolerance;
}

// The mean position of the pixels of a colour inside an area; nothing when there are none.
std::optional<QPointF> centre_of(const QImage &shot, const QColor &color, const QRect &area, int tolerance = 60)
{
    double sx = 0, sy = 0;
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (near(shot.pixelColor(x, y), color, tolerance)) {
                sx += x + 0.5;
                sy += y + 0.5;
                ++n;
            }
    if (n == 0)
        return std::nullopt;
    return QPointF(sx / n, sy / n);
}

// The centres of the groups of pixels of a colour inside an area, along x (or y): pixels
// closer than `gap` to each other along that axis form one group, as the glyphs of one label.
QList<double> groups_along(const QImage &shot, const QColor &color, const QRect &area, bool along_y, int gap = 8)
{
    QList<int> hits; // positions along the axis that hold the colour
    const int from = along_y ? area.top() : area.left();
    const int to = along_y ? area.bottom() : area.right();
    for (int p = from; p <= to; ++p) {
        bool found = false;
        const int across_from = along_y ? area.left() : area.top();
        const int across_to = along_y ? area.right() : area.bottom();
        for (int q = across_from; q <= across_to && !found; ++q)
            found = near(along_y ? shot.pixelColor(q, p) : shot.pixelColor(p, q), color, 60);
        if (found)
            hits << p;
    }
    QList<double> centres;
    for (qsizetype i = 0; i < hits.size();) {
        qsizetype j = i;
        while (j + 1 < hits.size() && hits[j + 1] - hits[j] <= gap)
            ++j;
        centres << (hits[i] + hits[j] + 1) / 2.0;
        i = j + 1;
    }
    return centres;
}

} // namespace

class TestLinearRender : public GaugeRenderTestOf<LinearGauge>
{
    Q_OBJECT

    const SourceRef m_lap{7, 42};

    // A gauge in a window: grey background, blue needle, green labels, red texts, dark ticks.
    void show_gauge(QSize window, QRect gauge, const QVariantMap &visual)
    {
        show_gauge_scene(window, Qt::black, gauge_in_window("LinearGauge", window, gauge));
        if (!m_gauge)
            return;
        QVariantMap look{{"background_color", QVariantList{0.2, 0.2, 0.2, 1}},
                         {"needle_color", QVariantList{0, 0, 1, 1}},
                         {"label_markers_color", QVariantList{0, 1, 0, 1}},
                         {"major_ticks_color", QVariantList{0.4, 0, 0.4, 1}},
                         {"show_minor_ticks", false},
                         {"show_sweep_line_drawing", false},
                         {"major_ticks_value_interval", 25},
                         {"central_markers_color", QVariantList{QVariantList{1, 0, 0, 1}, QVariantList{1, 0, 0, 1}}}};
        for (auto it = visual.cbegin(); it != visual.cend(); ++it)
            look.insert(it.key(), it.value());
        m_gauge->load_visual_settings(look);
    }

    QImage show_index(const SourceRef &source, int index)
    {
        m_gauge->update_data_index(source, index);
        m_clock.advance(0.3); // past the deferred rebuilds of a new element
        return m_harness->grab_window();
    }

private slots:

    void narrow_gauge_labels_stand_apart()
    {
        // 0 .. 10000 by 1000 in 150 px: eleven five-digit labels cannot all stand side by side.
        const QRect area(20, 0, 150, 120);
        show_gauge(QSize(200, 120), area, {{"major_ticks_value_interval", 1000}});
        m_gauge->add_results({"RPM"}, make_results({make_column("RPM", m_lap, {0, 5000, 10000}, 0, 10000)}));
        const QImage shot = show_index(m_lap, 1);
        if (!qEnvironmentVariableIsEmpty("BRIMLA_SHOT_DIR"))
            shot.save(QDir(qEnvironmentVariable("BRIMLA_SHOT_DIR")).filePath("narrow_linear_gauge.png"));
        // Each label drawn shows inside its own rectangle, and the rectangles stand apart.
        LinearGaugeElement *element = m_gauge->elements().first();
        const QList<QRectF> rects = element->label_rects(); // upward, in the element
        QVERIFY2(rects.size() >= 2 && rects.size() < 11, qPrintable(QString::number(rects.size())));
        const QPointF origin = element->mapToScene(QPointF(0, 0));
        int inside = 0;
        for (qsizetype i = 0; i < rects.size(); ++i) {
            const QRect box = brimla::geometry::to_item_rect(rects[i], element->height())
                                  .translated(origin)
                                  .toAlignedRect();
            const int green = RenderHarness::count_color(shot, GREEN, 60, box);
            QVERIFY2(green > 10, qPrintable(QStringLiteral("label %1 is not drawn").arg(i)));
            inside += green;
            if (i > 0)
                QVERIFY(rects[i].left() >= rects[i - 1].right() + linear::LABEL_GAP);
        }
        const QRect band(area.left(), area.bottom() - 40, area.width(), 41);
        QCOMPARE(RenderHarness::count_color(shot, GREEN, 60, band), inside);
    }

    void needle_stands_over_its_label_data()
    {
        QTest::addColumn<QString>("orientation");
        QTest::addColumn<QString>("direction");
        QTest::addColumn<double>("max");
        QTest::addColumn<double>("interval");
        QTest::addColumn<int>("k"); // the needle at the k-th scale value
        QTest::newRow("25") << "horizontal" << "left-to-right" << 100.0 << 25.0 << 1;
        QTest::newRow("50") << "horizontal" << "left-to-right" << 100.0 << 25.0 << 2;
        QTest::newRow("75") << "horizontal" << "left-to-right" << 100.0 << 25.0 << 3;
        QTest::newRow("25 mirrored") << "horizontal" << "right-to-left" << 100.0 << 25.0 << 1;
        // A scale that does not end on max: 6 stands at 60 %, where the needle shows 6.
        QTest::newRow("0..10 by 3, at 6") << "horizontal" << "left-to-right" << 10.0 << 3.0 << 2;
        QTest::newRow("vertical 25") << "vertical" << "bottom-to-top" << 100.0 << 25.0 << 1;
        QTest::newRow("vertical 75") << "vertical" << "bottom-to-top" << 100.0 << 25.0 << 3;
        QTest::newRow("vertical 25, top to bottom") << "vertical" << "top-to-bottom" << 100.0 << 25.0 << 1;
    }
    void needle_stands_over_its_label()
    {
        QFETCH(QString, orientation);
        QFETCH(QString, direction);
        QFETCH(double, max);
        QFETCH(double, interval);
        QFETCH(int, k);
        const bool vertical = orientation == QLatin1String("vertical");
        const QRect area = vertical ? QRect(50, 50, 200, 500) : QRect(50, 0, 500, 200);
        show_gauge(vertical ? QSize(300, 600) : QSize(600, 200), area,
                   {{"orientation", orientation}, {"movement_direction", direction}, {"major_ticks_value_interval", interval}});
        std::vector<double> values;
        for (double v = 0; v <= max; v += interval)
            values.push_back(v);
        const int labels_count = int(values.size());
        m_gauge->add_results({"Speed"}, make_results({make_column("Speed", m_lap, values, 0, max)}));
        const QImage shot = show_index(m_lap, k);

        // The labels lie along the element's bottom edge: the gauge's bottom when horizontal,
        // its right edge when vertical.
        const QRect band = vertical ? QRect(area.right() - 40, area.top(), 40, area.height())
                                    : QRect(area.left(), area.bottom() - 30, area.width(), 30);
        const QList<double> labels = groups_along(shot, GREEN, band, vertical);
        QCOMPARE(labels.size(), labels_count);
        // Where the label of the value stands, counted from the start of the scale.
        const bool from_far_end = direction == QLatin1String("right-to-left") || direction == QLatin1String("bottom-to-top");
        const double label = labels[from_far_end ? labels_count - 1 - k : k];
        // The needle: the blue marker above the scale.
        const auto needle = centre_of(shot, BLUE, area);
        QVERIFY2(needle, "the needle is drawn");
        const double at = vertical ? needle->y() : needle->x();
        QVERIFY2(std::abs(at - label) <= 3, qPrintable(QStringLiteral("needle at %1, label %2 at %3").arg(at).arg(k).arg(label)));
        // And at its value's place along the element.
        const double fraction = values[std::size_t(k)] / max;
        const double expected = vertical ? (direction == QLatin1String("bottom-to-top")
                                                ? area.bottom() + 1 - fraction * area.height()
                                                : area.top() + fraction * area.height())
                                         : (direction == QLatin1String("left-to-right")
                                                ? area.left() + fraction * area.width()
                                                : area.right() + 1 - fraction * area.width());
        QVERIFY2(std::abs(at - expected) <= 2, qPrintable(QStringLiteral("needle at %1, expected %2").arg(at).arg(expected)));
    }

    void recorded_lap_and_live_stream_side_by_side()
    {
        show_gauge(QSize(600, 200), QRect(50, 0, 500, 200), {});
        DashboardState state;
        m_gauge->set_dashboard_state(&state);
        m_gauge->add_results({"Speed"}, make_results({make_column("Speed", m_lap, {0, 25, 50, 75, 100}, 0, 100)}));
        const SourceRef live = SourceRef::live(42);
        const auto stream = make_column("Speed", live, {}, 0, 100);
        m_gauge->add_results({"Speed"}, make_results({stream}));
        QCOMPARE(m_gauge->elements_count(), 2);
        m_gauge->update_data_index(m_lap, 1); // the lap at 25
        append_samples(stream, {10, 20, 90});
        QImage shot = show_index(live, 2); // the stream at 90
        // Two elements of 245 pixels: the lap's on the left, the stream's on the right.
        const QRect left(50, 0, 245, 200), right(305, 0, 245, 200);
        auto needle_fraction = [&](const QRect &element) -> double {
            const auto centre = centre_of(shot, BLUE, element);
            return centre ? (centre->x() - element.left()) / element.width() : -1;
        };
        QVERIFY2(std::abs(needle_fraction(left) - 0.25) < 0.02, qPrintable(QString::number(needle_fraction(left))));
        QVERIFY2(std::abs(needle_fraction(right) - 0.9) < 0.02, qPrintable(QString::number(needle_fraction(right))));
        // The stream goes on; the lap's element keeps its value.
        append_samples(stream, {55});
        shot = show_index(live, 3);
        QVERIFY2(std::abs(needle_fraction(left) - 0.25) < 0.02, qPrintable(QString::number(needle_fraction(left))));
        QVERIFY2(std::abs(needle_fraction(right) - 0.55) < 0.02, qPrintable(QString::number(needle_fraction(right))));
        // Each element writes its own value.
        QCOMPARE(m_gauge->element_for(m_lap)->value_text(), QStringLiteral("25"));
        QCOMPARE(m_gauge->element_for(live)->value_text(), QStringLiteral("55"));
    }

    void active_bar_between_zero_and_the_needle()
    {
        show_gauge(QSize(600, 200), QRect(50, 0, 500, 200),
                   {{"show_sweep_line_drawing", true},
                    {"show_needle", false},
                    {"show_label_markers", false},
                    {"show_major_ticks", false},
                    {"channel_alert_element", "sweep"},
                    {"sweep_line_properties",
                     QVariantList{QVariantList{0.2, 0.2, 0.2, 1}, QVariantList{0, 1, 0, 1}, false, 0.2, 0.2}}});
        DashboardState state;
        m_gauge->set_dashboard_state(&state);
        m_gauge->add_results({"G"}, make_results({make_column("G", m_lap, {20, -20}, -50, 50)}));
        // The bar: 40 pixels thick (0.2 of the height), its bottom 40 pixels above the bottom.
        const QRect bar(50, 200 - 40 - 40 + 5, 500, 30);
        auto span = [&](const QImage &shot, const QColor &color) {
            const QRect bounds = RenderHarness::color_bounds(shot.copy(bar), color, 30);
            return bounds.isEmpty() ? QPair<double, double>(-1, -1)
                                    : QPair<double, double>(bounds.left() / 500.0, (bounds.right() + 1) / 500.0);
        };
        QImage shot = show_index(m_lap, 0);
        auto green = span(shot, GREEN);
        QVERIFY2(std::abs(green.first - 0.5) < 0.01 && std::abs(green.second - 0.7) < 0.01,
                 qPrintable(QStringLiteral("%1 .. %2").arg(green.first).arg(green.second)));
        shot = show_index(m_lap, 1);
        green = span(shot, GREEN);
        QVERIFY2(std::abs(green.first - 0.3) < 0.01 && std::abs(green.second - 0.5) < 0.01,
                 qPrintable(QStringLiteral("%1 .. %2").arg(green.first).arg(green.second)));
        // An alert on the channel tints the active part only.
        auto alert = std::make_shared<ColorAlertAction>(QList<double>{1, 0, 0, 1});
        state.set_channel_color(QStringLiteral("G"), alert);
        shot = show_index(m_lap, 1);
        const auto red = span(shot, RED);
        QVERIFY2(std::abs(red.first - 0.3) < 0.01 && std::abs(red.second - 0.5) < 0.01,
                 qPrintable(QStringLiteral("%1 .. %2").arg(red.first).arg(red.second)));
        QCOMPARE(RenderHarness::count_color(shot.copy(bar), GREEN, 30), 0);
        QVERIFY(RenderHarness::count_color(shot.copy(bar), QColor(51, 51, 51), 10) > 500); // the rest of the bar
    }
};

QTEST_MAIN(TestLinearRender)
#include "tst_linear_render.moc"
