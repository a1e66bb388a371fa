// The analog gauge as a user sees it: rendered in a real window (run under xvfb-run), its
// needle at min, mid and max, an alert colour tinting it, and the value labels of a 0..100 and
// a 0..0.5 range on screen.
#include "core/alerts/alert_action.h"
#include "core/timing/clock.h"
#include "gauge/analog/analog_gauge.h"
#include "gauge/testing/gauge_testing.h"
#include "tests/gauge/support/gauge_test_case.h"
#include "uix/testing/render_harness.h"

#include <QtTest>

#include <cmath>

using namespace brimla;
using namespace brimla::gauge_testing;
using brimla::testing::RenderHarness;

namespace {

const QColor GREY(51, 51, 51);
const QColor BLUE(0, 0, 255);
const QColor GREEN(0, 255, 0);
const QColor WHITE(255, 255, 255);

constexpr double D = 300;
const QPointF CENTER(200, 150); // the gauge stands at x 50 .. 350 of a 400 x 300 window

// The mean direction of the pixels of a colour between two distances from the centre, as an
// angle clockwise from 12 o'clock in [0, 360); nothing when there are none.
std::optional<double> direction_of(const QImage &shot, const QColor &color, double from, double to, int *count)
{
    double sx = 0, sy = 0;
    int n = 0;
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x) {
            const QColor c = shot.pixelColor(x, y);
            if (qAbs(c.red() - color.red()) > 40 || qAbs(c.green() - color.green()) > 40 ||
                qAbs(c.blue() - color.blue()) > 40)
                continue;
            const double dx = x + 0.5 - CENTER.x(), dy = y + 0.5 - CENTER.y();
            const double r = std::hypot(dx, dy);
            if (r < from || r > to)
                continue;
            sx += dx / r;
            sy += -dy / r;
            ++n;
        }
    }
    if (count)
        *count = n;
    if (n == 0)
        return std::nullopt;
    double angle = std::atan2(sx, sy) * 180.0 / M_PI;
    if (angle < 0)
        angle += 360;
    return angle;
}

double angle_distance(double a, double b)
{
    const double d = std::fmod(std::abs(a - b), 360.0);
    return qMin(d, 360 - d);
}

} // namespace

class TestAnalogRender : public GaugeRenderTestOf<AnalogGauge>
{
    Q_OBJECT

    const SourceRef m_lap{7, 42};

    // A gauge in a window with the given visual settings and a lap of RPM over [min, max].
    void show_gauge(const QVariantMap &visual, double min, double max, const std::vector<double> &values)
    {
        show_gauge_scene(QSize(400, 300), Qt::black, gauge_in_window("AnalogGauge", QSize(400, 300), QRect(50, 0, 300, 300)));
        if (!m_gauge)
            return;
        QVariantMap look{{"background_color", QVariantList{0.2, 0.2, 0.2, 1}},
                         {"needle_color", QVariantList{0, 0, 1, 1}},
                         {"show_sweep_line_drawing", false},
                         {"central_markers_color", QVariantList{QVariantList{1, 0, 0, 1}, QVariantList{1, 0, 0, 1}}}};
        for (auto it = visual.cbegin(); it != visual.cend(); ++it)
            look.insert(it.key(), it.value());
        m_gauge->load_visual_settings(look);
        m_gauge->add_results({"RPM"}, make_results({make_column("RPM", m_lap, values, min, max, 0, "rpm")}));
        m_clock.advance(0.3); // the deferred rebuilds of a new gauge
        QCOMPARE(m_gauge->major_ticks_count() >= 2, true);
    }

    QImage show_index(int index)
    {
        m_gauge->update_data_index(m_lap, index);
        m_clock.advance(0.05);
        return m_harness->grab_window();
    }

private slots:
    void needle_angle_data()
    {
        QTest::addColumn<QVariantMap>("visual");
        QTest::addColumn<double>("max");
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("angle");
        QTest::newRow("min") << QVariantMap{} << 100.0 << 0.0 << 0.0;
        QTest::newRow("mid") << QVariantMap{} << 100.0 << 50.0 << 135.0;
        QTest::newRow("max") << QVariantMap{} << 100.0 << 100.0 << 270.0;
        QTest::newRow("beyond max stops at the end") << QVariantMap{} << 100.0 << 120.0 << 270.0;
        QTest::newRow("a dial from -135 to 135, mid")
            << QVariantMap{{"angle_start", -135}, {"angle_end", 135}} << 100.0 << 50.0 << 0.0;
        // A range narrower than one unit brings the needle to the end of the arc at its max.
        QTest::newRow("0..0.5 without ticks, at 0.5")
            << QVariantMap{{"show_major_ticks", false}, {"show_label_markers", false}} << 0.5 << 0.5 << 270.0;
        // More than 20 ticks: the widened interval still puts max at the end of the arc.
        QTest::newRow("0..100 by 1, at 100") << QVariantMap{{"major_ticks_value_interval", 1}} << 100.0 << 100.0
                                             << 270.0;
    }

    void needle_angle()
    {
        QFETCH(QVariantMap, visual);
        QFETCH(double, max);
        QFETCH(double, value);
        QFETCH(double, angle);
        show_gauge(visual, 0, max, {0, value});
        const QImage shot = show_index(1);
        int count = 0;
        const auto seen = direction_of(shot, BLUE, 0.15 * D, 0.5 * D, &count);
        QVERIFY2(seen, "no needle on screen");
        QVERIFY2(count > 300, qPrintable(QString::number(count)));
        QVERIFY2(angle_distance(*seen, angle) < 3.0, qPrintable(QStringLiteral("needle at %1, expected %2").arg(*seen).arg(angle)));
        // The dial itself is there: the background sector fills most of its square.
        QVERIFY(RenderHarness::count_color(shot, GREY, 6) > 40000);
    }

    void alert_colour_tints_the_chosen_element()
    {
        DashboardState state;
        auto alert = std::make_shared<ColorAlertAction>(QList<double>{0, 1, 0, 1});
        show_gauge({}, 0, 100, {10, 20});
        m_gauge->set_dashboard_state(&state);
        QImage shot = show_index(0);
        QCOMPARE(RenderHarness::count_color(shot, GREEN, 30), 0);
        // A new gauge tints its background.
        state.set_channel_color(QStringLiteral("RPM"), alert);
        shot = show_index(1);
        QVERIFY2(RenderHarness::count_color(shot, GREEN, 30) > 40000,
                 qPrintable(QString::number(RenderHarness::count_color(shot, GREEN, 30))));
        QCOMPARE(RenderHarness::count_color(shot, GREY, 6), 0);
        QVERIFY(direction_of(shot, BLUE, 0.15 * D, 0.5 * D, nullptr)); // the needle keeps its colour
        state.clear_channel_color(QStringLiteral("RPM"), alert);
        shot = show_index(0);
        QCOMPARE(RenderHarness::count_color(shot, GREEN, 30), 0);
        QVERIFY(RenderHarness::count_color(shot, GREY, 6) > 40000);

        // With "needle" as the alert element, the needle takes the colour and the background stays.
        m_gauge->set_display_property(QStringLiteral("channel_alert_element"), QStringLiteral("needle"));
        state.set_channel_color(QStringLiteral("RPM"), alert);
        shot = show_index(1);
        QVERIFY(RenderHarness::count_color(shot, GREY, 6) > 40000);
        int green = 0;
        const auto needle = direction_of(shot, GREEN, 0.15 * D, 0.5 * D, &green);
        QVERIFY2(needle && green > 300, qPrintable(QString::number(green)));
        QVERIFY(angle_distance(*needle, 270.0 * 20 / 100) < 3.0);
        QVERIFY(!direction_of(shot, BLUE, 0.15 * D, 0.5 * D, nullptr));
    }

    void tick_labels_data()
    {
        QTest::addColumn<double>("max");
        QTest::addColumn<double>("interval");
        QTest::addColumn<QStringList>("labels");
        QTest::newRow("0..100") << 100.0 << 10.0
                                << QStringList{"0", "10", "20", "30", "40", "50", "60", "70", "80", "90", "100"};
        QTest::newRow("0..0.5") << 0.5 << 0.1 << QStringList{"0", "0.1", "0.2", "0.3", "0.4", "0.5"};
        QTest::newRow("0..100 by 1 widens")
            << 100.0 << 1.0 << QStringList{"0", "10", "20", "30", "40", "50", "60", "70", "80", "90", "100"};
    }

    void tick_labels()
    {
        QFETCH(double, max);
        QFETCH(double, interval);
        QFETCH(QStringList, labels);
        show_gauge({{"major_ticks_value_interval", interval},
                    {"label_markers_color", QVariantList{1, 1, 1, 1}},
                    {"label_markers_font_size_pct", 0.08},
                    {"show_major_ticks", false},
                    {"show_minor_ticks", false},
                    {"show_needle", false},
                    {"show_central_value_label", false},
                    {"show_central_channel_name", false}},
                   0, max, {0});
        const QImage shot = show_index(0);
        QStringList texts;
        for (const auto &label : m_gauge->labels())
            texts << label.text;
        QCOMPARE(texts, labels);
        // Every label is on screen at its place on the rim, and there is no white elsewhere.
        int inside = 0;
        QList<int> widths;
        for (const auto &label : m_gauge->labels()) {
            const QPointF at = m_gauge->label_position(label) + QPointF(50, 0);
            const QRect box(int(at.x()) - 30, int(at.y()) - 16, 60, 32);
            const int white = RenderHarness::count_color(shot, WHITE, 60, box);
            QVERIFY2(white > 8, qPrintable(label.text + QStringLiteral(": ") + QString::number(white)));
            inside += white;
            widths << RenderHarness::color_bounds(shot.copy(box), WHITE, 60).width();
        }
        QCOMPARE(RenderHarness::count_color(shot, WHITE, 60), inside);
        // The last label stands at the end of the arc (270 degrees: 9 o'clock).
        const QPointF last = m_gauge->label_position(m_gauge->labels().last()) + QPointF(50, 0);
        QVERIFY(last.x() < CENTER.x() - 80 && qAbs(last.y() - CENTER.y()) < 2);
        // "0.5" is drawn wider than "0": the decimals are on screen.
        QVERIFY2(widths.last() > widths.first(), qPrintable(QStringLiteral("%1 vs %2").arg(widths.last()).arg(widths.first())));
    }

    void no_data_until_a_lap_arrives()
    {
        m_harness = std::make_unique<RenderHarness>(QSize(400, 300), Qt::black);
        QQuickItem *root = m_harness->show(R"(
import QtQuick
import Brimla.Gauge
Item {
    width: 400; height: 300
    AnalogGauge { objectName: "gauge"; x: 50; y: 0; width: 300; height: 300 }
}
)");
        QVERIFY(root);
        m_gauge = root->findChild<AnalogGauge *>(QStringLiteral("gauge"));
        m_clock.advance(0.3);
        QCOMPARE(m_gauge->value_text(), QStringLiteral("No data"));
        const QImage shot = m_harness->grab_window();
        // The default look: a white dial with black ticks and a red "No data" in its upper half.
        QVERIFY(RenderHarness::count_color(shot, WHITE, 10) > 30000);
        const QRect text = m_gauge->value_text_rect().translated(50, 0).toAlignedRect();
        QVERIFY(text.center().y() < CENTER.y());
        QVERIFY2(RenderHarness::count_color(shot, QColor(255, 0, 0), 60, text) > 40,
                 qPrintable(QString::number(RenderHarness::count_color(shot, QColor(255, 0, 0), 60, text))));
    }
};

QTEST_MAIN(TestAnalogRender)
#include "tst_analog_render.moc"
