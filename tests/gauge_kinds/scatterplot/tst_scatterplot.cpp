// The scatter plot made by the registry and fed as its host feeds it, in a window: dots at the
// places of their values in the lap's colour or the heat colour, the square chart with its
// centred grid and rings, minima and maxima on the edges, thinning, the highlight dot of each
// lap, the note of channels without data, and live dots added and dropped.
#include "core/timing/clock.h"
#include "core/util/logger.h"
#include "gauge/registry/gauge_registry.h"
#include "gauge/testing/gauge_testing.h"
#include "gauge_kinds/scatterplot/scatterplot_gauge.h"
#include "gauge_kinds/testing/gauge_kinds_testing.h"
#include "uix/color/color_gradients.h"
#include "uix/color/color_sequence.h"
#include "uix/testing/render_harness.h"

#include <QtTest>

#include <cmath>

using namespace brimla;
using namespace brimla::gauge_testing;
using namespace brimla::testing;

namespace {

const SourceRef LAP1(1, 77);
const SourceRef LAP2(2, 77);
const SourceRef LIVE = SourceRef::live(77);
constexpr int SIZE = 600; // the window; dots 6 px, highlights 30 px

QVariantMap section(const QString &channel, const QVariantMap &overrides = {})
{
    QVariantMap map{{"channel", channel}};
    if (!overrides.isEmpty())
        map.insert("overrides", QVariantMap{{channel, overrides}});
    return map;
}

QVariantMap range(double min, double max, int precision = 0)
{
    return {{"min_value", min}, {"max_value", max}, {"precision", precision}};
}

QColor half_over_black(const QList<double> &rgba, double alpha = 0.5)
{
    return QColor::fromRgbF(float(rgba[0] * alpha), float(rgba[1] * alpha), float(rgba[2] * alpha));
}

} // namespace

class TestScatterplot : public QObject
{
    Q_OBJECT

    ManualClock m_clock;
    std::unique_ptr<RenderHarness> m_harness;
    std::unique_ptr<ColorSequence> m_sequence;
    ScatterplotGaugeBase *m_gauge = nullptr;

    void make_gauge(const QVariantMap &config, QSize size = QSize(SIZE, SIZE))
    {
        m_harness = std::make_unique<RenderHarness>(size, Qt::black);
        QQuickItem *root = m_harness->show(
            QStringLiteral("import QtQuick\nItem { width: %1; height: %2 }").arg(size.width()).arg(size.height()).toUtf8());
        QVERIFY(root);
        BaseGauge *made = gauge_factory_create(QStringLiteral("Scatter Plot"), m_harness->engine());
        m_gauge = qobject_cast<ScatterplotGaugeBase *>(made);
        QVERIFY2(m_gauge, made ? made->metaObject()->className() : "nothing made");
        QVariantMap full = config;
        full.insert("Gauge Type", QVariantMap{{"gauge", "Scatter Plot"}});
        m_gauge->set_gauge_config(ConfigMap::from_variant_map(full));
        m_gauge->set_color_sequence(m_sequence.get());
        m_gauge->setParentItem(root);
        m_gauge->setSize(size);
        m_harness->grab_window();
    }

    // A delivery of one lap as the host makes it, and the redraw 0.2 s later.
    void deliver(const QStringList &channels, const ChannelResults &results, bool redraw = true)
    {
        m_gauge->add_results(channels, results);
        if (redraw)
            m_clock.advance(ScatterplotGaugeBase::REDRAW_TRIGGER);
    }
    void redraw() { m_clock.advance(ScatterplotGaugeBase::REDRAW_TRIGGER); }

    QImage frame()
    {
        m_harness->grab_window();
        QImage shot = m_harness->grab_window();
        if (!qEnvironmentVariableIsEmpty("BRIMLA_SHOT_DIR"))
            shot.save(QDir(qEnvironmentVariable("BRIMLA_SHOT_DIR"))
                          .filePath(QStringLiteral("%1_%2.png").arg(QTest::currentTestFunction(), QTest::currentDataTag())));
        return shot;
    }

    // Where the chart's point (fx, fy), fractions from its bottom left, is in the window.
    QPoint at(double fx, double fy) const
    {
        const QRect chart = RenderHarness::item_rect(m_gauge->chart());
        return QPoint(chart.left() + int(std::lround(fx * chart.width())),
                      chart.top() + int(std::lround((1 - fy) * chart.height())));
    }
    static int around(const QImage &shot, const QPoint &p, const QColor &color, int half = 2, int tolerance = 12)
    {
        return RenderHarness::count_color(shot, color, tolerance, QRect(p - QPoint(half, half), QSize(2 * half + 1, 2 * half + 1)));
    }

    QQuickItem *part(const char *name) const { return m_gauge->findChild<QQuickItem *>(QString::fromLatin1(name)); }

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
        m_harness.reset();
        m_sequence.reset();
        Clock::set_default_clock(nullptr);
    }

    // Dots where their values are, in the colour of the X-Y pair for one lap, or in the heat
    // colour under the Heat overrides: 50 blue and 150 red, the legend reading 50 and 150.
    void dots_at_their_values_data()
    {
        QTest::addColumn<bool>("heat");
        QTest::newRow("lap colour") << false;
        QTest::newRow("heat overrides 50..150") << true;
    }
    void dots_at_their_values()
    {
        QFETCH(bool, heat);
        QVariantMap config{{"X Axis", section("RPM")}, {"Y Axis", section("Speed")}};
        if (heat)
            config.insert("Heat", section("Temp", range(50, 150)));
        make_gauge(config);
        QStringList channels{"RPM", "Speed"};
        QList<ChannelDataPtr> columns{make_column("RPM", LAP1, {2000, 6000}, 0, 8000),
                                      make_column("Speed", LAP1, {50, 150}, 0, 200)};
        if (heat) {
            channels << "Temp";
            columns << make_column("Temp", LAP1, {50, 150}, 0, 300);
        }
        ChannelResults results;
        for (const auto &c : columns)
            results.insert(c->channel, c);
        deliver(channels, results);

        QCOMPARE(m_gauge->dot_diameter(), 6.0);
        const QImage shot = frame();
        const QList<double> pair = m_sequence->get_color(ColorKey::combined({ColorKey("RPM"), ColorKey("Speed")}));
        const QColor low = heat ? QColor(0, 0, 128) : half_over_black(pair);
        const QColor high = heat ? QColor(128, 0, 0) : half_over_black(pair);
        if (heat) { // the gradient's ends are the colours the user knows
            QCOMPARE(HeatColorGradient().get_color_value(0), (Rgba{0, 0, 1, 1}));
            QCOMPARE(HeatColorGradient().get_color_value(1), (Rgba{1, 0, 0, 1}));
        }
        QVERIFY2(around(shot, at(0.25, 0.25), low) >= 16, "the first dot");
        QVERIFY2(around(shot, at(0.75, 0.75), high) >= 16, "the second dot");
        QCOMPARE(around(shot, at(0.75, 0.25), low, 4) + around(shot, at(0.75, 0.25), high, 4), 0);
        // Only the two dots have the colour: about 2 x 28 pixels.
        const int all = RenderHarness::count_color(shot, low, 12) + (heat ? RenderHarness::count_color(shot, high, 12) : 0);
        QVERIFY2(all >= 40 && all <= 80, qPrintable(QString::number(all)));

        QCOMPARE(m_gauge->x_axis_label(), QStringLiteral("0    RPM    8000"));
        QCOMPARE(m_gauge->y_axis_label(), QStringLiteral("0    Speed    200"));
        QCOMPARE(part("x_axis_label")->property("text").toString(), m_gauge->x_axis_label());
        QQuickItem *legend = m_gauge->legend();
        QCOMPARE(legend != nullptr, heat);
        if (heat) {
            QCOMPARE(named_text(legend, "max_label"), QStringLiteral("150"));
            QCOMPARE(named_text(legend, "min_label"), QStringLiteral("50"));
            QCOMPARE(named_text(legend, "title_label"), QStringLiteral("Temp"));
            QVERIFY(RenderHarness::item_rect(legend).right() < RenderHarness::item_rect(m_gauge->chart()).right());
        }
    }

    // Both axes across zero: a square chart, the grid through its centre and four rings; the
    // minimum on the left and bottom edges, the maximum on the right and top. An axis from 1000
    // to 8000 keeps the full size and the grid from the bottom left.
    void edges_and_grid_data()
    {
        QTest::addColumn<double>("min");
        QTest::addColumn<double>("max");
        QTest::addColumn<bool>("square");
        QTest::newRow("-2..2") << -2.0 << 2.0 << true;
        QTest::newRow("1000..8000") << 1000.0 << 8000.0 << false;
    }
    void edges_and_grid()
    {
        QFETCH(double, min);
        QFETCH(double, max);
        QFETCH(bool, square);
        // 805 wide: no line of the plain grid runs through the middle.
        make_gauge({{"X Axis", section("LatG", range(min, max, 2))}, {"Y Axis", section("LonG", range(min, max))}},
                   QSize(805, 600));
        deliver({"LatG", "LonG"}, make_results({make_column("LatG", LAP1, {min, max}, -10, 10000),
                                                make_column("LonG", LAP1, {min, max}, -10, 10000)}));
        redraw(); // after the chart took its shape
        const QRectF chart(m_gauge->chart()->position(), m_gauge->chart()->size());
        QCOMPARE(m_gauge->plus_minus_chart(), square);
        QCOMPARE(chart.size(), square ? QSizeF(600, 600) : QSizeF(805, 600));
        QVERIFY(std::abs(chart.center().x() - 402.5) <= 1 && chart.center().y() == 300);
        QCOMPARE(m_gauge->x_axis_label(),
                 QStringLiteral("%1    LatG    %2").arg(QString::number(min, 'f', 2), QString::number(max, 'f', 2)));

        const QImage shot = frame();
        const QColor dot = half_over_black(m_sequence->get_color(ColorKey::combined({ColorKey("LatG"), ColorKey("LonG")})));
        const QRect c = RenderHarness::item_rect(m_gauge->chart());
        const QColor line = to_qcolor(ColorScheme::get_medium_background());
        const QColor dot_on_line(dot.red() + line.red() / 2, dot.green() + line.green() / 2,
                                 dot.blue() + line.blue() / 2);
        const auto dot_pixels = [&](const QRect &r) {
            return RenderHarness::count_color(shot, dot, 12, r) + RenderHarness::count_color(shot, dot_on_line, 12, r);
        };
        // A quarter of each dot shows inside the corner; nothing of it outside the chart.
        QVERIFY(dot_pixels(QRect(c.left(), c.bottom() - 2, 3, 3)) >= 4);
        QVERIFY(dot_pixels(QRect(c.right() - 2, c.top(), 3, 3)) >= 4);
        if (square)
            QCOMPARE(dot_pixels(QRect(c.left() - 4, c.bottom() - 4, 4, 8)), 0);

        // The grid picture: the lines through the centre and the rings, or the lines from the
        // bottom left.
        const QImage grid = m_gauge->grid()->picture().convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(grid.size(), c.size());
        const auto grid_at = [&](double fx, double fy) {
            const QPoint p(int(fx * (grid.width() - 1)), int((1 - fy) * (grid.height() - 1)));
            return around(grid, p, line, 1, 30) > 0;
        };
        QCOMPARE(grid_at(0.5, 0.35), square);   // the centre's vertical line
        QCOMPARE(grid_at(0.0, 0.35), !square);  // the left edge's
        QCOMPARE(grid_at(0.33, 0.0), !square);  // the bottom's
        for (double r : {0.5, 0.375, 0.25, 0.125}) // the rings on the diagonal
            QCOMPARE(grid_at(0.5 + r * std::sqrt(0.5), 0.5 + r * std::sqrt(0.5)), square);
        // The picture is on screen, under the dots: the centre line of the square chart.
        const QPoint centre = at(0.5, 0.35);
        QCOMPARE(around(shot, centre, line, 1, 30) > 0, square);
    }

    // The same channel on both axes: one channel held, nothing drawn.
    void same_channel_on_both_axes_draws_nothing()
    {
        make_gauge({{"X Axis", section("Speed")}, {"Y Axis", section("Speed")}});
        deliver({"Speed", "Speed"}, make_results({make_column("Speed", LAP1, {20, 50, 80}, 0, 100)}));
        QCOMPARE(m_gauge->dots()->lap_count(), 0);
        const QImage shot = frame();
        const QColor dot = half_over_black(m_sequence->get_color(ColorKey::combined({ColorKey("Speed"), ColorKey("Speed")})));
        QCOMPARE(RenderHarness::count_color(shot, dot, 12), 0);
        QVERIFY(m_gauge->grid()->picture().isNull());
    }

    // A lap of N samples draws every step-th one, step being N / 3000 to the nearest whole
    // number, a half going to the even one; the highlight of the last index on the last dot.
    void thinning_data()
    {
        QTest::addColumn<int>("samples");
        QTest::addColumn<int>("step");
        QTest::addColumn<int>("dots");
        QTest::newRow("4500") << 4500 << 2 << 2250;
        QTest::newRow("6000") << 6000 << 2 << 3000;
        QTest::newRow("7500") << 7500 << 2 << 3750;
        QTest::newRow("10500") << 10500 << 4 << 2625;
        QTest::newRow("2999") << 2999 << 1 << 2999;
    }
    void thinning()
    {
        QFETCH(int, samples);
        QFETCH(int, step);
        QFETCH(int, dots);
        make_gauge({{"X Axis", section("X")}, {"Y Axis", section("Y")}});
        std::vector<double> xs, ys;
        for (int i = 0; i < samples; ++i) {
            xs.push_back(double(i) / samples * 100);
            ys.push_back(50 + 40 * std::sin(i * 0.01));
        }
        deliver({"X", "Y"}, make_results({make_column("X", LAP1, xs), make_column("Y", LAP1, ys)}));
        QCOMPARE(m_gauge->lap_step(LAP1), step);
        const int layer = m_gauge->dots_layer(LAP1);
        QCOMPARE(m_gauge->dots()->dot_count(layer), dots);
        // Dot k is sample k x step.
        const QPointF second = m_gauge->dots()->dot(layer, 1).centre;
        QCOMPARE(second.x(), xs[std::size_t(step)] / 100 * SIZE);
        QVERIFY(Logger::history_text().contains(
            QStringLiteral("ScatterplotGauge: %1 samples; downsampling interval %2").arg(samples).arg(step)));

        m_gauge->update_data_index(LAP1, samples - 1);
        const double shift = m_gauge->highlight_diameter() / 4 - m_gauge->dot_diameter() / 2;
        const QPointF last = m_gauge->dots()->dot(layer, (samples - 1) / step).centre;
        QCOMPARE(m_gauge->dots()->highlight(layer).centre, last + QPointF(shift, -shift));
        QCOMPARE((samples - 1) / step, dots - 1);
    }

    // Two laps: each highlight is invisible until its own lap's index moves, then white at 0.8
    // over that lap's dot (an index past the dots on the last one); it stays after later moves.
    void highlight_shows_once_its_index_moves()
    {
        make_gauge({{"X Axis", section("X")}, {"Y Axis", section("Y")}});
        deliver({"X", "Y"}, make_results({make_column("X", LAP1, {20, 40}), make_column("Y", LAP1, {20, 40})}), false);
        deliver({"X", "Y"}, make_results({make_column("X", LAP2, {60, 80}), make_column("Y", LAP2, {60, 80})}));
        const QColor white = QColor::fromRgbF(0.8f, 0.8f, 0.8f);
        // The highlight's centre, three quarters of a dot up and right of the dot's.
        const auto highlight_place = [&](double v) { return at(v / 100 + 4.5 / SIZE, v / 100 + 4.5 / SIZE); };
        // Nowhere yet: not at the dots, nor in the bottom left corner where the hidden ones wait.
        QImage shot = frame();
        for (double v : {40, 80})
            QCOMPARE(around(shot, highlight_place(v), white, 8, 40), 0);
        QCOMPARE(around(shot, at(15.0 / SIZE, 15.0 / SIZE), QColor(225, 225, 225), 8, 40), 0); // one or two

        m_gauge->update_data_index(LAP2, 99); // past its two dots: the last one
        shot = frame();
        QVERIFY(around(shot, highlight_place(80), white, 8, 40) >= 150);
        QCOMPARE(around(shot, highlight_place(40), white, 8, 40), 0);

        m_gauge->update_data_index(LAP1, 1);
        m_gauge->update_data_index(LAP2, 0);
        shot = frame();
        QVERIFY(around(shot, highlight_place(40), white, 8, 40) >= 150);
        QVERIFY(around(shot, highlight_place(60), white, 8, 40) >= 150);
        QCOMPARE(around(shot, highlight_place(80), white, 8, 40), 0);
    }

    // A lap whose column is empty is named in the note while the other lap still draws.
    void channels_without_data_are_named()
    {
        make_gauge({{"X Axis", section("X")}, {"Y Axis", section("Y")}, {"Heat", section("")}});
        deliver({"X", "Y"}, make_results({make_column("X", LAP1, {33}), make_column("Y", LAP1, {33})}), false);
        deliver({"X", "Y"}, make_results({make_column("X", LAP2, {}), make_column("Y", LAP2, {})}));
        QCOMPARE(m_gauge->gauge_note(), QStringLiteral("No data for X,Y"));
        QCOMPARE(part("note")->property("text").toString(), QStringLiteral("No data for X,Y"));
        const QImage shot = frame();
        QVERIFY(around(shot, at(0.33, 0.33), half_over_black(m_sequence->get_color(LAP1)), 2) >= 16);
        QVERIFY(!m_gauge->legend());

        // A delivery lacking a requested channel adds nothing.
        deliver({"X", "Y"}, make_results({make_column("X", LIVE, {10})}));
        QCOMPARE(m_gauge->dots_layer(LIVE), -1);
    }

    // Live samples add single dots on top (heat under the Heat overrides, as at a refresh); the
    // lap's oldest dots leave with the samples that left. The dashboard's columns stay as they are.
    void live_dots_added_and_oldest_removed()
    {
        make_gauge({{"X Axis", section("X")}, {"Y Axis", section("Y")}, {"Heat", section("T", range(50, 150))}});
        const ChannelDataPtr x = make_column("X", LIVE, {12, 22, 32}), y = make_column("Y", LIVE, {12, 22, 32}),
                             t = make_column("T", LIVE, {100, 100, 100}, 0, 300);
        deliver({"X", "Y", "T"}, make_results({x, y, t}));
        const int layer = m_gauge->dots_layer(LIVE);
        QCOMPARE(m_gauge->dots()->dot_count(layer), 3);

        append_samples(t, {150, 50}, 4);
        append_samples(y, {72, 33}, 4);
        const auto [appended, removed] = append_samples(x, {72, 92}, 4);
        QCOMPARE(removed, 1);
        m_gauge->dots()->reset_uploaded_meshes();
        m_gauge->update_data(LIVE, appended, removed);
        QCOMPARE(m_gauge->dots()->dot_count(layer), 4);
        QCOMPARE(m_gauge->dots()->dot(layer, 0).centre, QPointF(0.22 * SIZE, 0.78 * SIZE)); // 12 left
        QCOMPARE(m_gauge->dots()->dot(layer, 3).centre, QPointF(0.92 * SIZE, 0.67 * SIZE));
        QCOMPARE(x->values.size(), std::size_t(4));
        QCOMPARE(x->values.front().value, 22.0);

        const QImage shot = frame();
        QVERIFY(around(shot, at(0.72, 0.72), QColor(128, 0, 0)) >= 16); // 150: red
        QVERIFY(around(shot, at(0.92, 0.33), QColor(0, 0, 128)) >= 16); // 50: blue
        QCOMPARE(around(shot, at(0.12, 0.12), half_over_black(HeatColorGradient().get_color_value(0.5)), 4, 20), 0);
        QVERIFY(around(shot, at(0.22, 0.22), half_over_black(HeatColorGradient().get_color_value(0.5)), 2, 20) >= 16);
        // Only the ends of the drawing were uploaded again, not every dot.
        QVERIFY(m_gauge->dots()->uploaded_meshes() <= 2);

        // A new live lap redraws everything from the columns 0.2 s later.
        m_gauge->clear_data(LIVE);
        redraw();
        QCOMPARE(m_gauge->dots()->dot_count(m_gauge->dots_layer(LIVE)), 4);
    }

private:
    static QString named_text(QQuickItem *item, const char *name)
    {
        QQuickItem *label = item->findChild<QQuickItem *>(QString::fromLatin1(name));
        return label ? label->property("text").toString() : QStringLiteral("<none>");
    }
};

QTEST_MAIN(TestScatterplot)
#include "tst_scatterplot.moc"
