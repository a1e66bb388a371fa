// The time gap chart made by the registry and fed as its host feeds it, in a window: the gap of
// each lap against the first at known distances (identical laps at 0.00 whatever their
// sampling), the marker and its table on the same sample, the read-out, the next lap taking
// over as reference, live growth that keeps the line moving once the lap is full, and the
// line colours by channel for one lap and by lap for several.
#include "core/timing/clock.h"
#include "core/util/logger.h"
#include "gauge/registry/gauge_registry.h"
#include "gauge_kinds/testing/gauge_kinds_testing.h"
#include "gauge_kinds/timegap/time_gap_gauge.h"
#include "uix/color/color_sequence.h"
#include "uix/testing/render_harness.h"

#include <QRegularExpression>
#include <QtTest>

#include <cmath>

using namespace brimla;
using namespace brimla::gauge_testing;
using namespace brimla::testing;

namespace {

const SourceRef LAP1(1, 77);
const SourceRef LAP2(2, 77);
const SourceRef LAP3(3, 77);
const SourceRef LIVE = SourceRef::live(77);
const QStringList CHANNELS{"ElapsedTime", "Distance", "ElapsedTime"};

ChannelResults lap_results(const SourceRef &source, const std::vector<double> &times, const std::vector<double> &distances)
{
    return make_results({make_column("ElapsedTime", source, times, 0, 3, 3, "min", "Car 7"),
                         make_column("Distance", source, distances, 0, 10000, 0, "m", "Car 7")});
}

// A lap of `n` samples 25 m apart from `first_distance`, at 250 m/s from a time of `late`
// seconds at distance 0, each time multiplied by `pace` (1.1: ten per cent slower).
ChannelResults even_lap(const SourceRef &source, int n, double late = 0.0, double pace = 1.0, double first_distance = 0.0)
{
    std::vector<double> times, distances;
    for (int i = 0; i < n; ++i) {
        const double d = first_distance + i * 25.0;
        distances.push_back(d);
        times.push_back((late + pace * d / 250.0) / 60.0);
    }
    return lap_results(source, times, distances);
}

} // namespace

class TestTimeGap : public QObject
{
    Q_OBJECT

    ManualClock m_clock;
    std::unique_ptr<RenderHarness> m_harness;
    std::unique_ptr<ColorSequence> m_sequence;
    TimeGapGaugeBase *m_gauge = nullptr;
    QQuickItem *m_readout = nullptr;

    void make_gauge()
    {
        m_harness = std::make_unique<RenderHarness>(QSize(600, 300), Qt::black);
        QQuickItem *root = m_harness->show("import QtQuick\nItem { width: 600; height: 300 }");
        QVERIFY(root);
        BaseGauge *made = gauge_factory_create(QStringLiteral("Time Gap"), m_harness->engine());
        m_gauge = qobject_cast<TimeGapGaugeBase *>(made);
        QVERIFY2(m_gauge, made ? made->metaObject()->className() : "nothing made");
        m_gauge->set_gauge_config(ConfigMap::from_variant_map({{"Gauge Type", QVariantMap{{"gauge", "Time Gap"}}}}));
        m_gauge->set_color_sequence(m_sequence.get());
        m_gauge->set_data_index_callback([](BaseGauge *, const QList<MarkerEvent> &) {});
        m_gauge->setParentItem(root);
        m_gauge->setSize(QSizeF(600, 300));
        const QList<QQuickItem *> buttons = m_gauge->create_option_buttons();
        QCOMPARE(buttons.size(), 1);
        m_readout = buttons.first();
        m_readout->setParentItem(root);
        m_readout->setVisible(false);
        m_harness->grab_window(); // laid out: the chart's plot area is known
    }

    const LinePlot *line(const SourceRef &source) const
    {
        const ChannelPlot *record = m_gauge->channel_plot(ChannelPlot::key(source, "ElapsedTime"));
        return record ? record->plot.get() : nullptr;
    }

    // The table's value text of the lap's row.
    QString table_value(const SourceRef &source) const
    {
        const QString name = QStringLiteral(" ElapsedTime %1:Car 7").arg(source.lap().toString());
        for (const auto &[row_name, value] : m_gauge->marker_view()->rows())
            if (row_name == name)
                return value;
        return QStringLiteral("no row");
    }

    // The window row where a gap value is drawn (the lines share one y range).
    double row_of(double gap) const
    {
        const LinePlot *plot = line(m_gauge->laps().first());
        const graph::PlotArea area = m_gauge->chart()->plot_area();
        const double lo = *plot->ymin(), hi = *plot->ymax();
        return m_gauge->chart()->height() - (area.bottom + (gap - lo) / (hi - lo) * area.height());
    }

    QImage frame()
    {
        m_harness->grab_window();
        return m_harness->grab_window();
    }

    // Another gauge moved the marker to a sample: the host hands the index to every lap.
    void move_marker_to(int index)
    {
        for (const SourceRef &lap : m_gauge->laps())
            m_gauge->update_data_index(lap, index);
    }

    void remove_lap(const SourceRef &source)
    {
        m_gauge->remove_channel("ElapsedTime", source);
        m_gauge->remove_channel("Distance", source);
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
        Logger::clear_history();
    }
    void cleanup()
    {
        delete m_gauge;
        m_gauge = nullptr;
        delete m_readout;
        m_readout = nullptr;
        m_harness.reset();
        m_sequence.reset();
        Clock::set_default_clock(nullptr);
    }

    void one_lap_is_a_flat_line_at_zero_in_the_elapsed_time_colour()
    {
        make_gauge();
        const ChannelResults results = even_lap(LAP1, 400);
        m_gauge->add_results(CHANNELS, results);
        const std::vector<QPointF> points = line(LAP1)->points().to_vector();
        QCOMPARE(points.size(), std::size_t(400));
        QCOMPARE(points[399], QPointF(399 * 25.0, 0.0));
        for (const QPointF &p : points)
            QCOMPARE(p.y(), 0.0);
        m_gauge->update_data_index(LAP1, 200);
        QCOMPARE(table_value(LAP1), QStringLiteral(" 0.00 "));

        const QColor colour = to_qcolor(m_sequence->get_color(ColorKey(QStringLiteral("ElapsedTime"))));
        QCOMPARE(line(LAP1)->color(), colour);
        QCOMPARE(m_gauge->marker_view()->row_color("ElapsedTime", LAP1), colour);
        // Drawn across the chart at the height of 0, inside the plot area.
        const QImage shot = frame();
        const int y = int(std::lround(row_of(0.0)));
        const graph::PlotArea area = m_gauge->chart()->plot_area();
        QVERIFY(y > 20 && y < 280);
        QVERIFY(area.width() > 400);
        const int on_line = RenderHarness::count_color(shot, colour, 40, QRect(int(area.left), y - 3, int(area.width()), 7));
        QVERIFY2(on_line > int(area.width() * 0.8), qPrintable(QString::number(on_line)));
        // The dashboard's columns stay as they came.
        QCOMPARE(results.value("ElapsedTime")->values.size(), std::size_t(400));
    }

    void the_gap_at_a_known_distance_data()
    {
        QTest::addColumn<double>("late");
        QTest::addColumn<double>("first_distance");
        QTest::addColumn<QString>("expected");
        // The same pace as the reference reads 0.00 also where the samples fall between the
        // reference's (interpolated, not the time of the next sample).
        QTest::newRow("identical") << 0.0 << 0.0 << " 0.00 ";
        QTest::newRow("same pace, other samples") << 0.0 << 12.5 << " 0.00 ";
        QTest::newRow("ahead") << -1.25 << 12.5 << " 1.25 ";
        QTest::newRow("behind") << 0.5 << 0.0 << " -0.50 ";
    }
    void the_gap_at_a_known_distance()
    {
        QFETCH(double, late);
        QFETCH(double, first_distance);
        QFETCH(QString, expected);
        make_gauge();
        m_gauge->add_results(CHANNELS, even_lap(LAP1, 400));
        m_gauge->add_results(CHANNELS, even_lap(LAP2, 400, late, 1.0, first_distance));
        move_marker_to(200);
        QCOMPARE(table_value(LAP2), expected);
        QCOMPARE(table_value(LAP1), QStringLiteral(" 0.00 "));
        const double gap = expected.trimmed().toDouble();
        QVERIFY(std::abs(line(LAP2)->points()[200].y() - gap) < 1e-6);
        // Beyond the reference's end its last time is taken: a later lap stays ahead or behind.
        m_gauge->add_results(CHANNELS, even_lap(LAP3, 500, late, 1.0, first_distance));
        // The reference ends at 9975 m (39.9 s): the last sample of lap 3, further on, is
        // compared with that time, and is the lap's largest gap behind.
        const double last_gap = 39.9 - (late + (first_distance + 499 * 25.0) / 250.0);
        QVERIFY(m_gauge->track(LAP3)->diff_ymin());
        QVERIFY2(std::abs(*m_gauge->track(LAP3)->diff_ymin() - last_gap) < 1e-6,
                 qPrintable(QString::number(*m_gauge->track(LAP3)->diff_ymin())));
    }

    // The marker moved by another gauge and by the pointer: the line and the table show one
    // sample, the read-out the marker's distance with two decimals.
    void the_marker_the_table_and_the_read_out_show_one_sample()
    {
        make_gauge();
        m_gauge->add_results(CHANNELS, even_lap(LAP1, 400));
        // Ten per cent slower: the gap at sample k is -0.01 k s, averaged over the first 20.
        m_gauge->add_results(CHANNELS, even_lap(LAP2, 400, 0.0, 1.1));
        m_gauge->update_data_index(LAP2, 10);
        QCOMPARE(m_gauge->chart()->marker_x(), std::optional<double>(250.0));
        QCOMPARE(table_value(LAP2), QStringLiteral(" -0.05 "));
        QCOMPARE(m_readout->property("text").toString(), QStringLiteral("250.00"));
        // Index 0 is a sample too.
        m_gauge->update_data_index(LAP2, 0);
        QCOMPARE(m_gauge->chart()->marker_x(), std::optional<double>(0.0));
        QCOMPARE(table_value(LAP2), QStringLiteral(" 0.00 "));

        // The pointer at 40 % of the chart.
        const double at = m_gauge->chart()->position_of(0.4 * m_gauge->chart()->xmax());
        QTest::mouseMove(m_harness->window(), QPoint(int(at) + 3, 150));
        QTest::mouseMove(m_harness->window(), QPoint(int(at), 150));
        QVERIFY(m_gauge->chart()->marker_x());
        const double marker = *m_gauge->chart()->marker_x();
        QVERIFY(std::abs(marker - 0.4 * 399 * 25) < 30);
        const QString text = m_readout->property("text").toString();
        QVERIFY2(QRegularExpression("^\\d+\\.\\d\\d$").match(text).hasMatch(), qPrintable(text));
        QCOMPARE(text, QString::number(marker, 'f', 2));
        const QList<MarkerEvent> events = m_gauge->marker_events();
        QCOMPARE(events.size(), 2);
        QVERIFY(events[1].data_index);
        QCOMPARE(table_value(LAP2), QStringLiteral(" %1 ").arg(*m_gauge->track(LAP2)->gap_at(*events[1].data_index), 0, 'f', 2));
        QVERIFY(table_value(LAP2).trimmed().toDouble() < -0.5);
    }

    void removing_the_reference_compares_with_the_next_lap()
    {
        make_gauge();
        m_gauge->add_results(CHANNELS, even_lap(LAP1, 400));
        m_gauge->add_results(CHANNELS, even_lap(LAP2, 400, 0.5));
        m_gauge->add_results(CHANNELS, even_lap(LAP3, 400, 1.25));
        move_marker_to(100);
        QCOMPARE(table_value(LAP2), QStringLiteral(" -0.50 "));
        QCOMPARE(table_value(LAP3), QStringLiteral(" -1.25 "));
        const QColor lap2_colour = line(LAP2)->color();

        remove_lap(LAP1);
        QCOMPARE(m_gauge->laps(), (QList<SourceRef>{LAP2, LAP3}));
        QVERIFY(!line(LAP1));
        move_marker_to(100);
        QCOMPARE(table_value(LAP2), QStringLiteral(" 0.00 "));
        QCOMPARE(table_value(LAP3), QStringLiteral(" -0.75 "));
        QCOMPARE(line(LAP2)->points()[300].y(), 0.0);
        QCOMPARE(line(LAP2)->color(), lap2_colour);
        QCOMPARE(m_gauge->marker_events().size(), 2);
    }

    void live_growth_appends_and_a_full_lap_keeps_moving()
    {
        make_gauge();
        m_gauge->add_results(CHANNELS, even_lap(LAP1, 7000));
        const ChannelResults live = lap_results(LIVE, {}, {});
        m_gauge->add_results(CHANNELS, live);
        QVERIFY(line(LIVE)->points().empty());
        // Half a second behind the reference at every distance.
        auto grow = [&](int i) {
            append_samples(live.value("Distance"), {i * 25.0});
            const auto [appended, removed] = append_samples(live.value("ElapsedTime"), {(0.5 + i * 0.1) / 60.0});
            m_gauge->update_data(LIVE, appended, removed);
        };
        for (int i = 0; i < 100; ++i)
            grow(i);
        const LinePlot *plot = line(LIVE);
        QCOMPARE(plot->points().size(), std::size_t(100));
        QCOMPARE(plot->points().back(), QPointF(99 * 25.0, -0.5));
        m_gauge->update_data_index(LIVE, 99);
        QCOMPARE(table_value(LIVE), QStringLiteral(" -0.50 "));
        QCOMPARE(m_gauge->chart()->xmax(), 6999 * 25.0);

        for (int i = 100; i < 6000; ++i)
            grow(i);
        QCOMPARE(plot->points().size(), std::size_t(6000));
        // Full: the oldest sample leaves, the newest joins, the line moves on.
        grow(6000);
        grow(6001);
        QCOMPARE(live.value("Distance")->values.size(), std::size_t(6000));
        QCOMPARE(plot->points().size(), std::size_t(6000));
        QCOMPARE(plot->points().front().x(), 2 * 25.0);
        QCOMPARE(plot->points().back(), QPointF(6001 * 25.0, -0.5));
        m_gauge->update_data_index(LIVE, 5999);
        QCOMPARE(m_gauge->chart()->marker_x(), std::optional<double>(6001 * 25.0));
        QCOMPARE(table_value(LIVE), QStringLiteral(" -0.50 "));

        // A new live lap starts again from its first sample.
        live.value("Distance")->values.clear();
        live.value("ElapsedTime")->values.clear();
        m_gauge->clear_data(LIVE);
        QVERIFY(plot->points().empty());
        grow(0);
        QCOMPARE(plot->points().size(), std::size_t(1));
        QCOMPARE(plot->points().front(), QPointF(0.0, -0.5));
    }

    void lines_take_the_channel_colour_for_one_lap_and_the_lap_colours_for_more()
    {
        // Colours are kept per key for the whole process, laps and channel names turning
        // rotations of their own: laps of this case only, after one other lap, take colours
        // other than the channel's.
        m_sequence = std::make_unique<ColorSequence>(QStringList{"#ff4040", "#40ff40", "#4080ff"});
        const SourceRef first(41, 78), second(42, 78);
        const QColor channel_colour = to_qcolor(m_sequence->get_color(ColorKey(QStringLiteral("ElapsedTime"))));
        m_sequence->get_color(ColorKey(SourceRef(40, 78)));
        make_gauge();
        m_gauge->add_results(CHANNELS, even_lap(first, 400));
        QVERIFY(RenderHarness::count_color(frame(), channel_colour, 40) > 300);

        // A second lap ahead: the lines in their laps' colours, the second above the first.
        m_gauge->add_results(CHANNELS, even_lap(second, 400, -1.0));
        const QColor lap1 = to_qcolor(m_sequence->get_color(ColorKey(first)));
        const QColor lap2 = to_qcolor(m_sequence->get_color(ColorKey(second)));
        QVERIFY2(lap1 != lap2 && lap1 != channel_colour && lap2 != channel_colour,
                 qPrintable(lap1.name() + lap2.name() + channel_colour.name()));
        QCOMPARE(m_gauge->marker_view()->row_color("ElapsedTime", second), lap2);
        const QImage shot = frame();
        const int zero = int(std::lround(row_of(0.0)));
        const int ahead = int(std::lround(row_of(1.0)));
        QVERIFY(ahead < zero - 20);
        QVERIFY(RenderHarness::count_color(shot, lap1, 40, QRect(0, zero - 3, 600, 7)) > 300);
        QVERIFY(RenderHarness::count_color(shot, lap2, 40, QRect(0, ahead - 3, 600, 7)) > 200);
        QCOMPARE(RenderHarness::count_color(shot, channel_colour, 40), 0);
    }
};

QTEST_MAIN(TestTimeGap)
#include "tst_time_gap.moc"
