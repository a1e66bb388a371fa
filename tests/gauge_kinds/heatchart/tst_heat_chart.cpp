// The heat chart made by the registry and fed as its host feeds it, in a window: the bands'
// colours read from the screen, six bands of two channels and three laps in order with their
// labels, the thinning of long laps, a short lap ending early in black on the shared scale, the
// mode toggle with its toasts, and the marker moved from elsewhere landing on a sampled index.
#include "core/timing/clock.h"
#include "gauge/registry/gauge_registry.h"
#include "gauge_kinds/heatchart/heat_chart_gauge.h"
#include "gauge_kinds/testing/gauge_kinds_testing.h"
#include "uix/popup/toasts.h"
#include "uix/testing/render_harness.h"
#include "uix/theme/icons.h"

#include <QSignalSpy>
#include <QtTest>

#include <functional>

using namespace brimla;
using namespace brimla::gauge_testing;
using namespace brimla::testing;

namespace {

const SourceRef LAP1(1, 77);
const SourceRef LAP2(2, 77);
const SourceRef LAP3(3, 77);
const QColor BLUE(0, 0, 255);
const QColor MID(127, 255, 0); // half way between the green and the yellow stop
const QColor RED(255, 0, 0);
const QColor BLACK(0, 0, 0);
const QColor BACKGROUND(128, 128, 128);

// A lap of n samples, 1 m and a tenth of a second apart; each channel's value at sample i is
// value(i) on a range of 0..100.
ChannelResults lap(const SourceRef &source, int n, const QMap<QString, std::function<double(int)>> &channels,
                   double metres_per_sample = 1.0)
{
    std::vector<double> times, distances;
    for (int i = 0; i < n; ++i) {
        times.push_back(i * 0.1 / 60);
        distances.push_back(i * metres_per_sample);
    }
    ChannelResults results = make_results({make_column("ElapsedTime", source, times, 0, 3, 3, "min", "Car 7"),
                                           make_column("Distance", source, distances, 0, 10000, 0, "m", "Car 7")});
    for (auto it = channels.begin(); it != channels.end(); ++it) {
        std::vector<double> values;
        for (int i = 0; i < n; ++i)
            values.push_back(it.value()(i));
        results.insert(it.key(), make_column(it.key(), source, values, 0, 100, 1, "", "Car 7"));
    }
    return results;
}

std::function<double(int)> constant(double value)
{
    return [value](int) { return value; };
}

} // namespace

class TestHeatChart : public QObject
{
    Q_OBJECT

    ManualClock m_clock;
    std::unique_ptr<RenderHarness> m_harness;
    HeatChartGaugeBase *m_gauge = nullptr;
    QStringList m_channels;

    void make_gauge(const QStringList &channels)
    {
        m_channels = channels + QStringList{"ElapsedTime", "Distance"};
        m_harness = std::make_unique<RenderHarness>(QSize(600, 300), BACKGROUND);
        QQuickItem *root = m_harness->show("import QtQuick\nItem { width: 600; height: 300 }");
        QVERIFY(root);
        BaseGauge *made = gauge_factory_create(QStringLiteral("Heat Chart"), m_harness->engine());
        m_gauge = qobject_cast<HeatChartGaugeBase *>(made);
        QVERIFY2(m_gauge, made ? made->metaObject()->className() : "nothing made");
        m_gauge->set_gauge_config(ConfigMap::from_variant_map({{"Gauge Type", QVariantMap{{"gauge", "Heat Chart"}}},
                                                               {"Channel", QVariantMap{{"channel", channels}}}}));
        m_gauge->setParentItem(root);
        m_gauge->setSize(QSizeF(600, 300));
    }

    // The laps as the host hands them over, and the rebuild that follows 0.45 s later.
    void feed(const QList<ChannelResults> &laps)
    {
        for (const ChannelResults &results : laps)
            m_gauge->add_results(m_channels, results);
        m_clock.advance(0.44);
        QVERIFY(m_gauge->band_items().isEmpty() || m_gauge->rebuild_pending());
        m_clock.advance(0.01);
        QVERIFY(!m_gauge->rebuild_pending());
    }

    QImage frame()
    {
        m_harness->grab_window();
        return m_harness->grab_window();
    }

    // The share of pixels of the colour in a few pixel rows just under a band's top (above its
    // label), between fractions `from` and `to` of its width.
    double share_of(const QImage &shot, int band, const QColor &colour, double from, double to)
    {
        const QRect r = RenderHarness::item_rect(m_gauge->band_items().at(band));
        const QRect strip(r.x() + int(from * r.width()), r.y() + 1, int((to - from) * r.width()), 3);
        return double(RenderHarness::count_color(shot, colour, 3, strip)) / (strip.width() * strip.height());
    }

private slots:
    void initTestCase() { gauge_kinds_testing::import_gauge_kinds_plugins(); }
    void init() { Clock::set_default_clock(&m_clock); }
    void cleanup()
    {
        delete m_gauge;
        m_gauge = nullptr;
        m_harness.reset();
        Clock::set_default_clock(nullptr);
    }

    void a_band_is_coloured_by_its_values_data()
    {
        QTest::addColumn<double>("from");
        QTest::addColumn<double>("to");
        QTest::addColumn<QColor>("colour");
        // The lap's first third at the range's minimum, the second at its middle, the last at
        // its maximum.
        QTest::newRow("minimum: blue") << 0.02 << 0.31 << BLUE;
        QTest::newRow("middle: yellow-green") << 0.36 << 0.64 << MID;
        QTest::newRow("maximum: red") << 0.69 << 0.98 << RED;
    }
    void a_band_is_coloured_by_its_values()
    {
        QFETCH(double, from);
        QFETCH(double, to);
        QFETCH(QColor, colour);
        make_gauge({"Speed"});
        feed({lap(LAP1, 3001, {{"Speed", [](int i) { return i < 1000 ? 0.0 : i < 2000 ? 50.0 : 100.0; }}})});
        QCOMPARE(m_gauge->band_items().size(), 1);
        const QImage shot = frame();
        QVERIFY2(share_of(shot, 0, colour, from, to) > 0.99, qPrintable(QString::number(share_of(shot, 0, colour, from, to))));
    }

    // Two channels and three laps: six bands of equal height, the first channel's laps on top in
    // the order the laps came, each named after its channel.
    void two_channels_and_three_laps_give_six_bands_in_order()
    {
        make_gauge({"Speed", "RPM"});
        feed({lap(LAP1, 500, {{"Speed", constant(0)}, {"RPM", constant(100)}}),
              lap(LAP2, 500, {{"Speed", constant(50)}, {"RPM", constant(0)}}),
              lap(LAP3, 500, {{"Speed", constant(100)}, {"RPM", constant(50)}})});
        const QList<HeatChartBandBase *> bands = m_gauge->band_items();
        QCOMPARE(bands.size(), 6);
        const QList<std::pair<QString, SourceRef>> order{{"Speed", LAP1}, {"Speed", LAP2}, {"Speed", LAP3},
                                                         {"RPM", LAP1},   {"RPM", LAP2},   {"RPM", LAP3}};
        const QList<QColor> colours{BLUE, MID, RED, RED, BLUE, MID};
        const QImage shot = frame();
        for (int i = 0; i < 6; ++i) {
            QCOMPARE(bands[i]->channel(), order[i].first);
            QCOMPARE(*bands[i]->value_channel_data()->source, order[i].second);
            QCOMPARE(RenderHarness::item_rect(bands[i]), QRect(0, 50 * i, 600, 50));
            QVERIFY2(share_of(shot, i, colours[i], 0.5, 0.98) > 0.99, qPrintable(QString::number(i)));
            auto *label = bands[i]->findChild<QQuickItem *>(QStringLiteral("channel_label"));
            QVERIFY(label);
            QCOMPARE(label->property("text").toString(), order[i].first);
            // The name is drawn in white at the band's left end, over its colour.
            const QRect name(0, 50 * i, 90, 50);
            QVERIFY2(RenderHarness::count_color(shot, Qt::white, 40, name) > 20, qPrintable(QString::number(i)));
        }
        if (!qEnvironmentVariableIsEmpty("BRIMLA_SHOT_DIR"))
            shot.save(QDir(qEnvironmentVariable("BRIMLA_SHOT_DIR")).filePath("heat_chart_six_bands.png"));
        // The value table holds a row per band.
        QCOMPARE(m_gauge->marker_view()->rows().size(), 6);
    }

    void long_laps_are_thinned_data()
    {
        QTest::addColumn<int>("samples");
        QTest::addColumn<int>("step");
        QTest::newRow("6000 samples: every 3rd") << 6000 << 3;
        QTest::newRow("1500 samples: every one") << 1500 << 1;
    }
    void long_laps_are_thinned()
    {
        QFETCH(int, samples);
        QFETCH(int, step);
        make_gauge({"Speed"});
        feed({lap(LAP1, samples, {{"Speed", [](int i) { return double(i % 100); }}})});
        const HeatChartBandBase *band = m_gauge->band_items().at(0);
        QCOMPARE(band->step(), step);
        QCOMPARE(band->x_index_map().size(), qsizetype(samples / step));
        QCOMPARE(band->x_index()->size(), std::size_t(samples / step));
        for (int i = 0; i < 2 * step; ++i)
            QCOMPARE(band->x_index_map().contains(i), i % step == 0);
        QCOMPARE(band->x_index_map().value(step), double(step));
        QCOMPARE(band->picture().width(), HeatChartBandBase::MAX_SAMPLES_TO_DISPLAY);
    }

    void a_shorter_lap_ends_early_in_black_data()
    {
        QTest::addColumn<QList<double>>("metres_per_sample");
        QTest::addColumn<int>("band");
        QTest::addColumn<double>("length");
        // 1001 samples: 1000 m, 500 m, and 0.25 m (shorter than the smallest scale, 1.0).
        QTest::newRow("half as long as the other lap") << QList<double>{1.0, 0.5} << 1 << 0.5;
        QTest::newRow("shorter than one unit") << QList<double>{0.00025} << 0 << 0.25;
    }
    void a_shorter_lap_ends_early_in_black()
    {
        QFETCH(QList<double>, metres_per_sample);
        QFETCH(int, band);
        QFETCH(double, length);
        make_gauge({"Speed"});
        QList<ChannelResults> laps;
        for (int i = 0; i < metres_per_sample.size(); ++i)
            laps << lap(SourceRef(i + 1, 77), 1001, {{"Speed", constant(100)}}, metres_per_sample[i]);
        feed(laps);
        const QImage shot = frame();
        QVERIFY(share_of(shot, band, RED, 0.02, length - 0.02) > 0.99);
        QVERIFY(share_of(shot, band, BLACK, length + 0.02, 0.99) > 0.99);
        QVERIFY(share_of(shot, 0, RED, 0.02, metres_per_sample.size() > 1 ? 0.99 : length - 0.02) > 0.99);
    }

    void the_mode_toggle_rebuilds_and_says_which_mode()
    {
        make_gauge({"Speed"});
        QSignalSpy toasts(&Toasts::instance(), &Toasts::toast_requested);
        const QList<QQuickItem *> buttons = m_gauge->create_option_buttons();
        QCOMPARE(buttons.size(), 2);
        for (QQuickItem *button : buttons)
            button->setParentItem(m_gauge);
        m_clock.advance(0);
        QCOMPARE(toasts.last().first().toString(), QStringLiteral("Distance")); // a new chart says so
        QCOMPARE(buttons[0]->property("text").toString(), icons::glyph_text(fa::FA_LONG_ARROW_ALT_RIGHT));
        QCOMPARE(buttons[0]->width(), 30.0);
        feed({lap(LAP1, 1201, {{"Speed", constant(50)}})});
        QCOMPARE(m_gauge->band_items().at(0)->x_channel_data()->channel, QStringLiteral("Distance"));

        // The read-out and the toggle flip the mode; the bands are rebuilt at once.
        const struct
        {
            QQuickItem *pressed;
            int mode;
            QString x_channel, toast, glyph, readout;
        } presses[] = {
            {buttons[1], HeatChartMode::TIME, "ElapsedTime", "Time", icons::glyph_text(fa::FA_CLOCK), "1:30.00"},
            {buttons[0], HeatChartMode::DISTANCE, "Distance", "Distance", icons::glyph_text(fa::FA_LONG_ARROW_ALT_RIGHT),
             "900.00"},
        };
        for (const auto &press : presses) {
            QMetaObject::invokeMethod(press.pressed, "press");
            QCOMPARE(m_gauge->heat_chart_mode(), press.mode);
            QCOMPARE(m_gauge->min_suggested_x(), 1.0);
            QCOMPARE(m_gauge->band_items().size(), 1);
            QCOMPARE(m_gauge->band_items().at(0)->x_channel_data()->channel, press.x_channel);
            m_clock.advance(0);
            QCOMPARE(toasts.last().first().toString(), press.toast);
            QCOMPARE(buttons[0]->property("text").toString(), press.glyph);
            m_gauge->update_data_index(LAP1, 901);
            QCOMPARE(buttons[1]->property("text").toString(), press.readout);
        }
        qDeleteAll(buttons);
    }

    // The pointer reports every band's sample under it; past a lap's end that lap has none.
    // The wheel does not zoom.
    void the_pointer_reports_each_bands_sample_and_nothing_zooms()
    {
        make_gauge({"Speed"});
        QList<QList<MarkerEvent>> dispatched;
        m_gauge->set_data_index_callback([&](BaseGauge *, const QList<MarkerEvent> &events) { dispatched << events; });
        const QList<QQuickItem *> buttons = m_gauge->create_option_buttons();
        feed({lap(LAP1, 6001, {{"Speed", constant(10)}}), lap(LAP2, 2001, {{"Speed", constant(20)}})});
        QCOMPARE(m_gauge->max_x(), 6000.0);
        QTest::mouseMove(m_harness->window(), QPoint(303, 20));
        QTest::mouseMove(m_harness->window(), QPoint(300, 20));
        QVERIFY(!dispatched.isEmpty());
        const QList<MarkerEvent> events = dispatched.last();
        QCOMPARE(events.size(), 2);
        QCOMPARE(events[0].sourceref, LAP1);
        QCOMPARE(events[0].data_index, std::optional<int>(3003)); // the first sampled x above 3000
        QCOMPARE(events[1].sourceref, LAP2);
        QCOMPARE(events[1].data_index, std::optional<int>());
        QCOMPARE(buttons[1]->property("text").toString(), QStringLiteral("3000.00"));
        QCOMPARE(m_gauge->marker_view()->rows().first().second, QStringLiteral(" 10.0 "));

        QWheelEvent wheel(QPointF(300, 20), m_harness->window()->mapToGlobal(QPointF(300, 20)), QPoint(), QPoint(0, 120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(m_harness->window(), &wheel);
        QCOMPARE(m_gauge->visible_range(), (chart::Range{0.0, 6000.0}));
        qDeleteAll(buttons);
    }

    void a_marker_from_elsewhere_takes_the_sampled_index_below_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("sampled"); // -1: the marker stays
        // 6000 samples, every 3rd coloured; the marker stands at the sample before the index.
        QTest::newRow("between sampled indexes") << 5 << 3;
        QTest::newRow("just after a sampled one") << 4 << 3;
        QTest::newRow("the one before is sampled") << 7 << 6;
        QTest::newRow("the first sample") << 1 << 0;
        QTest::newRow("on a sampled index: the one below") << 3 << 0;
        QTest::newRow("nothing before the first") << 0 << -1;
        QTest::newRow("far past the lap's end") << 7000 << -1;
    }
    void a_marker_from_elsewhere_takes_the_sampled_index_below()
    {
        QFETCH(int, index);
        QFETCH(int, sampled);
        make_gauge({"Speed"});
        const QList<QQuickItem *> buttons = m_gauge->create_option_buttons();
        feed({lap(LAP1, 6000, {{"Speed", [](int i) { return double(i); }}})});
        QCOMPARE(m_gauge->max_x(), 5999.0);
        m_gauge->update_data_index(LAP1, 3000); // somewhere else first
        const double before = m_gauge->marker_pct();
        m_gauge->update_data_index(LAP1, index);
        if (sampled < 0) {
            QCOMPARE(m_gauge->marker_pct(), before);
        } else {
            QCOMPARE(m_gauge->marker_pct(), sampled / 5999.0);
            QCOMPARE(buttons[1]->property("text").toString(), QString::number(sampled, 'f', 2));
            // The table shows the value at the index itself.
            QCOMPARE(m_gauge->marker_view()->rows().first().second, QStringLiteral(" %1.0 ").arg(index));
        }
        qDeleteAll(buttons);
    }
};

QTEST_MAIN(TestHeatChart)
#include "tst_heat_chart.moc"
