// The line chart made by the registry and fed as its host feeds it, in a window: values stay
// with their times while the lap's own columns stay untouched, one time origin per lap so a
// live line does not jump, gaps, the marker (pointer, other gauges), zoom, pinch and pan, the
// mode toggle with its toasts and read-outs, and channels that draw nothing.
#include "core/timing/clock.h"
#include "core/util/logger.h"
#include "gauge/registry/gauge_registry.h"
#include "gauge_kinds/linechart/line_chart_gauge.h"
#include "gauge_kinds/testing/gauge_kinds_testing.h"
#include "uix/color/color_sequence.h"
#include "uix/popup/toasts.h"
#include "uix/testing/render_harness.h"
#include "uix/theme/icons.h"

#include <QPointingDevice>
#include <QSignalSpy>
#include <QtTest>

#include <cmath>

using namespace brimla;
using namespace brimla::gauge_testing;
using namespace brimla::testing;

namespace {

const SourceRef LAP1(1, 77);
const SourceRef LAP2(2, 77);
const SourceRef LIVE = SourceRef::live(77);
const QStringList CHANNELS{"Speed", "ElapsedTime", "Distance"};

ChannelResults lap_results(const SourceRef &source, const std::vector<double> &times, const std::vector<double> &speeds,
                           const std::vector<double> &distances)
{
    return make_results({make_column("Speed", source, speeds, 0, 200, 1, "mph", "Car 7"),
                         make_column("ElapsedTime", source, times, 0, 3, 3, "min", "Car 7"),
                         make_column("Distance", source, distances, 0, 10000, 0, "m", "Car 7")});
}

// A lap of `n` samples a tenth of a second apart from `start` minutes, 25 m apart.
ChannelResults even_lap(const SourceRef &source, int n, double start = 0.0, double speed = 50.0)
{
    std::vector<double> times, speeds, distances;
    for (int i = 0; i < n; ++i) {
        times.push_back(start + i * 0.1 / 60);
        speeds.push_back(speed + 40 * std::sin(i * 0.05));
        distances.push_back(i * 25.0);
    }
    return lap_results(source, times, speeds, distances);
}

} // namespace

class TestLineChart : public QObject
{
    Q_OBJECT

    ManualClock m_clock;
    std::unique_ptr<RenderHarness> m_harness;
    std::unique_ptr<ColorSequence> m_sequence;
    LineChartGaugeBase *m_gauge = nullptr;
    QList<QList<MarkerEvent>> m_dispatched;

    void make_gauge(const QStringList &channels = {"Speed"})
    {
        m_harness = std::make_unique<RenderHarness>(QSize(600, 300), Qt::black);
        QQuickItem *root = m_harness->show("import QtQuick\nItem { width: 600; height: 300 }");
        QVERIFY(root);
        BaseGauge *made = gauge_factory_create(QStringLiteral("Line Chart"), m_harness->engine());
        m_gauge = qobject_cast<LineChartGaugeBase *>(made);
        QVERIFY2(m_gauge, made ? made->metaObject()->className() : "nothing made");
        m_gauge->set_gauge_config(ConfigMap::from_variant_map(
            {{"Gauge Type", QVariantMap{{"gauge", "Line Chart"}}}, {"Channel", QVariantMap{{"channel", QVariant(channels)}}}}));
        m_gauge->set_color_sequence(m_sequence.get());
        m_gauge->set_data_index_callback(
            [this](BaseGauge *, const QList<MarkerEvent> &events) { m_dispatched << events; });
        m_gauge->setParentItem(root);
        m_gauge->setSize(QSizeF(600, 300));
        m_harness->grab_window(); // laid out: the chart's plot area is known
    }

    const LinePlot *line(const SourceRef &source, const QString &channel) const
    {
        const ChannelPlot *record = m_gauge->channel_plot(ChannelPlot::key(source, channel));
        return record ? record->plot.get() : nullptr;
    }

    static std::vector<QPointF> points_of(const LinePlot *plot)
    {
        return plot ? plot->points().to_vector() : std::vector<QPointF>();
    }

    // One step of the mouse wheel at a place of the window.
    void wheel(const QPoint &at, int angle)
    {
        QWheelEvent event(QPointF(at), m_harness->window()->mapToGlobal(QPointF(at)), QPoint(), QPoint(0, angle),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(m_harness->window(), &event);
    }

    // The pointer moved over the chart at the x value (in the window).
    void hover_at(double x)
    {
        const double px = m_gauge->chart()->position_of(x);
        QTest::mouseMove(m_harness->window(), QPoint(int(std::lround(px)) + 3, 150));
        QTest::mouseMove(m_harness->window(), QPoint(int(std::lround(px)), 150));
    }

private slots:
    void initTestCase()
    {
        gauge_kinds_testing::import_gauge_kinds_plugins();
        Logger::install();
    }
    void init()
    {
        Clock::set_default_clock(&m_clock);
        m_sequence = std::make_unique<ColorSequence>();
        m_dispatched.clear();
        Logger::clear_history();
    }
    void cleanup()
    {
        delete m_gauge;
        m_gauge = nullptr;
        m_harness.reset();
        m_sequence.reset();
        Clock::set_default_clock(nullptr);
    }

    // Elapsed time 0.0, 0.5, 0.4, 0.6 minutes: the sample at 0.4 goes back in time. It stays in
    // the lap's column; the chart leaves it out of its own index, and with it its value, so
    // every other value keeps its own time.
    void values_stay_with_their_times()
    {
        make_gauge();
        const ChannelResults results = lap_results(LAP1, {0.0, 0.5, 0.4, 0.6}, {10, 20, 30, 40}, {0, 10, 9, 20});
        m_gauge->add_results(CHANNELS, results);
        QCOMPARE(results.value("ElapsedTime")->values.size(), std::size_t(4)); // the dashboard's own
        QCOMPARE(results.value("ElapsedTime")->values[2].value, 0.4);
        QCOMPARE(points_of(line(LAP1, "Speed")), (std::vector<QPointF>{{0, 10}, {0.5, 20}, {0.6, 40}}));
        const auto index = m_gauge->x_index(LAP1);
        QCOMPARE(index->size(), std::size_t(3));
        QCOMPARE(index->index(2), std::ptrdiff_t(3));
        // The hidden channels draw no line; the marker looks up by the lap's elapsed time.
        QVERIFY(m_gauge->channel_plot(ChannelPlot::key(LAP1, "ElapsedTime")));
        QVERIFY(!line(LAP1, "ElapsedTime") && !line(LAP1, "Distance"));

        // The pointer between 0.5 and 0.6: the lap's sample 3, whose speed the table shows.
        hover_at(0.55);
        QVERIFY(!m_dispatched.isEmpty());
        QCOMPARE(m_dispatched.last().size(), 1);
        QCOMPARE(m_dispatched.last().first().sourceref, LAP1);
        QCOMPARE(m_dispatched.last().first().data_index, std::optional<int>(3));
        QCOMPARE(m_gauge->marker_view()->rows().first().second, QStringLiteral(" 40.0 "));
        // Another gauge moving the marker to the left-out sample puts it at the one before.
        m_gauge->update_data_index(LAP1, 2);
        QCOMPARE(m_gauge->chart()->marker_x(), std::optional<double>(0.5));
        QCOMPARE(m_gauge->marker_view()->rows().first().second, QStringLiteral(" 30.0 "));
    }

    void a_marker_past_a_lap_gives_that_lap_no_index()
    {
        make_gauge();
        m_gauge->add_results(CHANNELS, even_lap(LAP1, 600));
        m_gauge->add_results(CHANNELS, even_lap(LAP2, 300));
        const double x = 400 * 0.1 / 60; // sample 400 of lap 1, beyond lap 2's end
        hover_at(x);
        QVERIFY(!m_dispatched.isEmpty());
        const QList<MarkerEvent> events = m_dispatched.last();
        QCOMPARE(events.size(), 2);
        QVERIFY(events[0].data_index && std::abs(*events[0].data_index - 400) <= 2);
        QCOMPARE(events[1].data_index, std::optional<int>());
        // While the pointer is over it the read-out shows the marker's time.
        QCOMPARE(m_gauge->chart()->marker_x().has_value(), true);
    }

    void the_value_table_stands_beside_the_marker_within_the_chart()
    {
        make_gauge();
        m_gauge->add_results(CHANNELS, even_lap(LAP1, 600));
        m_gauge->add_results(CHANNELS, even_lap(LAP2, 600));
        m_harness->grab_window();
        m_clock.advance(0.5);
        LineChartMarkerValueViewBase *table = m_gauge->marker_view();
        QVERIFY(table->width() > 50);
        // Before any move it waits at the bottom left.
        QCOMPARE(table->x(), 5.0);
        QCOMPARE(table->y() + table->height(), 295.0);
        // Right of the middle it stands left of the marker, wholly inside the chart, also once a
        // wider value has widened it.
        hover_at(0.9 * m_gauge->chart()->xmax());
        m_harness->grab_window();
        const double marker = m_gauge->chart()->position_of(*m_gauge->chart()->marker_x());
        QVERIFY(!table->right_side());
        QVERIFY2(std::abs(table->x() + table->width() - (marker - 5)) < 1.5,
                 qPrintable(QString("%1 %2 %3").arg(table->x()).arg(table->width()).arg(marker)));
        QVERIFY(table->x() >= 0 && table->y() >= 0 && table->y() + table->height() <= 300);
        // Left of the middle it stands right of the marker.
        hover_at(0.2 * m_gauge->chart()->xmax());
        QVERIFY(table->right_side());
        QVERIFY(std::abs(table->x() - (m_gauge->chart()->position_of(*m_gauge->chart()->marker_x()) + 5)) < 1.5);
    }

    void each_lap_runs_from_its_own_origin_and_a_live_line_does_not_jump()
    {
        make_gauge();
        m_gauge->add_results(CHANNELS, even_lap(LAP1, 900, 2.0));
        QCOMPARE(m_gauge->time_origin(LAP1), std::optional<double>(2.0));
        QCOMPARE(points_of(line(LAP1, "Speed")).front().x(), 0.0);

        // The live lap arrives empty and fills sample by sample from elapsed time 10.
        const ChannelResults live = lap_results(LIVE, {}, {}, {});
        m_gauge->add_results(CHANNELS, live);
        auto grow = [&](int i) {
            const double t = 10.0 + i * 0.1 / 60;
            append_samples(live.value("Speed"), {50.0 + i % 10});
            append_samples(live.value("Distance"), {i * 25.0});
            const auto [appended, removed] = append_samples(live.value("ElapsedTime"), {t});
            m_gauge->update_data(LIVE, appended, removed);
        };
        for (int i = 0; i < 6000; ++i)
            grow(i);
        QCOMPARE(m_gauge->time_origin(LIVE), std::optional<double>(10.0));
        const LinePlot *live_line = line(LIVE, "Speed");
        QCOMPARE(live_line->points().size(), std::size_t(6000));
        QCOMPARE(live_line->points().front().x(), 0.0);
        const double newest = live_line->points().back().x();
        QVERIFY(std::abs(newest - 5999 * 0.1 / 60) < 1e-9);
        // Full: the oldest sample drops, the line keeps its length and nothing moves.
        grow(6000);
        QCOMPARE(live_line->points().size(), std::size_t(6000));
        QVERIFY(std::abs(live_line->points().front().x() - 0.1 / 60) < 1e-9);
        QVERIFY(std::abs(live_line->points().back().x() - 6000 * 0.1 / 60) < 1e-9);
        QCOMPARE(m_gauge->x_index(LIVE)->size(), std::size_t(6000));
        QCOMPARE(m_gauge->x_index(LIVE)->index(0), std::ptrdiff_t(0));
        // The visible range runs over both laps.
        QCOMPARE(m_gauge->chart()->xmin(), 0.0);
        QVERIFY(std::abs(m_gauge->chart()->xmax() - 6000 * 0.1 / 60) < 1e-9);
        // The recorded lap keeps its points, the live line was extended, not drawn anew.
        m_harness->grab_window();
        QVERIFY2(live_line->full_rebuilds() < 40, qPrintable(QString::number(live_line->full_rebuilds())));

        // A new live lap starts its own origin.
        live.value("ElapsedTime")->values.clear();
        live.value("Speed")->values.clear();
        live.value("Distance")->values.clear();
        m_gauge->clear_data(LIVE);
        QVERIFY(live_line->points().empty());
        grow(7000);
        QCOMPARE(m_gauge->time_origin(LIVE), std::optional<double>(10.0 + 7000 * 0.1 / 60));
        QCOMPARE(live_line->points().front().x(), 0.0);
    }

    void a_gap_breaks_the_line_and_it_goes_on()
    {
        make_gauge();
        std::vector<double> times, speeds, distances;
        for (int i = 0; i < 300; ++i) {
            times.push_back(i * 0.01);
            speeds.push_back(i >= 100 && i < 200 ? std::nan("") : 100.0);
            distances.push_back(i);
        }
        m_gauge->add_results(CHANNELS, lap_results(LAP1, times, speeds, distances));
        const QColor colour = m_gauge->channel_plot(ChannelPlot::key(LAP1, "Speed"))->plot->color();
        const QImage shot = m_harness->grab_window();
        const double a = m_gauge->chart()->position_of(0.5), b = m_gauge->chart()->position_of(2.5);
        const double gap_start = m_gauge->chart()->position_of(1.05), gap_end = m_gauge->chart()->position_of(1.95);
        QVERIFY(RenderHarness::count_color(shot, colour, 30, QRect(int(a) - 20, 0, 40, 300)) > 20);
        QVERIFY(RenderHarness::count_color(shot, colour, 30, QRect(int(b) - 20, 0, 40, 300)) > 20);
        QCOMPARE(RenderHarness::count_color(shot, colour, 30, QRect(int(gap_start), 0, int(gap_end - gap_start), 300)), 0);
    }

    void channels_that_draw_nothing()
    {
        make_gauge({"Position", "Speed"});
        ChannelResults results = even_lap(LAP1, 50);
        auto position = std::make_shared<ChannelData>();
        position->channel = QStringLiteral("Position");
        position->source = LAP1;
        std::vector<ChannelValue> fixes(50, ChannelValue(45.0, 7.0));
        position->values.assign(fixes);
        results.insert(QStringLiteral("Position"), position);
        m_gauge->add_results({"Position", "Speed", "ElapsedTime", "Distance"}, results);
        QVERIFY(line(LAP1, "Position") && line(LAP1, "Position")->points().empty());
        QCOMPARE(line(LAP1, "Speed")->points().size(), std::size_t(50));
        bool warned = false;
        for (const QString &entry : Logger::history())
            warned = warned || entry.contains("LineChartGauge: invalid type for channel Position");
        QVERIFY(warned);
    }

    void the_mode_toggle_reloads_with_its_toasts_and_read_outs()
    {
        make_gauge();
        QSignalSpy toasts(&Toasts::instance(), &Toasts::toast_requested);
        QSignalSpy reloads(m_gauge, &BaseGauge::reload_data);
        const QList<QQuickItem *> buttons = m_gauge->create_option_buttons();
        QCOMPARE(buttons.size(), 2);
        for (QQuickItem *button : buttons)
            button->setParentItem(m_gauge);
        m_clock.advance(0);
        QCOMPARE(toasts.last().first().toString(), QStringLiteral("Time")); // a new chart says so
        QCOMPARE(buttons[0]->property("text").toString(), icons::glyph_text(fa::FA_CLOCK));

        // Time mode: nothing at 0, a lap time at 1.5 minutes.
        m_gauge->add_results(CHANNELS, even_lap(LAP1, 1200));
        QCOMPARE(buttons[1]->property("text").toString(), QStringLiteral("--:--.---"));
        m_gauge->update_data_index(LAP1, 900);
        QCOMPARE(buttons[1]->property("text").toString(), QStringLiteral("1:30.00"));

        // The read-out toggles: the host reloads; laps without distance warn, then fall back.
        QMetaObject::invokeMethod(buttons[1], "press");
        QCOMPARE(reloads.size(), 1);
        QCOMPARE(m_gauge->line_chart_mode(), LineChartMode::DISTANCE);
        m_clock.advance(0);
        QCOMPARE(toasts.last().first().toString(), QStringLiteral("Distance"));
        QCOMPARE(buttons[0]->property("text").toString(), icons::glyph_text(fa::FA_LONG_ARROW_ALT_RIGHT));
        for (const QString &channel : CHANNELS)
            m_gauge->remove_channel(channel, LAP1);
        m_gauge->add_results(CHANNELS, even_lap(LAP1, 1200));
        m_gauge->update_data_index(LAP1, 4);
        QCOMPARE(buttons[1]->property("text").toString(), QStringLiteral("100.00"));
        QCOMPARE(m_gauge->chart()->x_ticks_major(), 0.5);
        const ChannelResults no_distance = lap_results(LAP2, {0.0, 0.5, 1.0}, {1, 2, 3}, {0, 0, 0});
        m_gauge->add_results(CHANNELS, no_distance);
        QCOMPARE(toasts.last().first().toString(),
                 QStringLiteral("Warning: one or more selected laps have missing distance data"));
        QCOMPARE(m_gauge->line_chart_mode(), LineChartMode::DISTANCE);
        m_gauge->add_results(CHANNELS, lap_results(SourceRef(3, 77), {0.0, 0.0, 0.0}, {1, 2, 3}, {5, 6, 7}));
        QCOMPARE(m_gauge->line_chart_mode(), LineChartMode::TIME); // a total time of 0: no distance
        m_clock.advance(0);
        QCOMPARE(toasts.last().first().toString(), QStringLiteral("Time"));
        // Distance mode writes two decimals.
        QCOMPARE(LineChartMode::format_value(LineChartMode::DISTANCE, 2.346), QStringLiteral("2.35"));
        qDeleteAll(buttons);
    }

    void the_wheel_zooms_around_the_marker_and_a_drag_pans()
    {
        make_gauge();
        m_gauge->add_results(CHANNELS, even_lap(LAP1, 1201)); // 0 .. 2 minutes
        QCOMPARE(m_gauge->chart()->xmax(), 2.0);
        hover_at(1.0);
        const QPoint at(int(std::lround(m_gauge->chart()->position_of(1.0))), 150);
        wheel(at, 120); // away from the user: narrower
        // Steps of 0.02 minutes shared by the marker's place (the middle): 0.04 a side.
        QVERIFY(std::abs(m_gauge->chart()->xmin() - 0.04) < 0.005);
        QVERIFY(std::abs(m_gauge->chart()->xmax() - 1.96) < 0.005);
        // A left-button drag to the left moves the range right as far as the pointer went, and
        // stops at the end of the data (within one step of the drag).
        const double width_before = m_gauge->chart()->xmax() - m_gauge->chart()->xmin();
        const double xmin_before = m_gauge->chart()->xmin();
        auto drag = [this, at](int pixels) {
            QTest::mousePress(m_harness->window(), Qt::LeftButton, {}, at);
            for (int dx = 2; dx <= pixels; dx += 2)
                QTest::mouseMove(m_harness->window(), at - QPoint(dx, 0));
            QTest::mouseRelease(m_harness->window(), Qt::LeftButton, {}, at - QPoint(pixels, 0));
        };
        drag(6);
        const double step = 2 * width_before / m_gauge->chart()->plot_area().width();
        QVERIFY2(std::abs(m_gauge->chart()->xmin() - xmin_before - 2 * step) < 1e-6,
                 qPrintable(QString::number(m_gauge->chart()->xmin() - xmin_before)));
        QCOMPARE(m_gauge->chart()->xmax() - m_gauge->chart()->xmin(), width_before);
        drag(60);
        QVERIFY(m_gauge->chart()->xmax() <= 2.0 + 1e-9);
        QVERIFY(m_gauge->chart()->xmax() > 2.0 - step - 1e-9);
        // New data resets the range to the whole lap.
        m_gauge->add_results(CHANNELS, even_lap(LAP2, 601));
        QCOMPARE(m_gauge->chart()->xmin(), 0.0);
        QCOMPARE(m_gauge->chart()->xmax(), 2.0);
    }

    void a_pinch_waits_for_five_two_finger_moves()
    {
        make_gauge();
        m_gauge->add_results(CHANNELS, even_lap(LAP1, 6001)); // 0 .. 10 minutes
        static QPointingDevice *screen = QTest::createTouchDevice();
        QTest::touchEvent(m_harness->window(), screen).press(0, QPoint(250, 150)).press(1, QPoint(350, 150));
        for (int i = 1; i <= 5; ++i) {
            QTest::touchEvent(m_harness->window(), screen)
                .move(0, QPoint(250 - 10 * i, 150))
                .move(1, QPoint(350 + 10 * i, 150));
            QCOMPARE(m_gauge->chart()->xmax(), 10.0);
        }
        QTest::touchEvent(m_harness->window(), screen).move(0, QPoint(190, 150)).move(1, QPoint(410, 150));
        QVERIFY(m_gauge->chart()->xmax() < 10.0);
        QVERIFY(m_gauge->chart()->xmin() > 0.0);
        QTest::touchEvent(m_harness->window(), screen).release(0, QPoint(190, 150)).release(1, QPoint(410, 150));
    }
};

// Every touch move reaches the gauge as it comes (the window would merge moves between frames).
static const bool g_touch_moves_one_by_one = qputenv("QML_NO_TOUCH_COMPRESSION", "1");

QTEST_MAIN(TestLineChart)
#include "tst_line_chart.moc"
