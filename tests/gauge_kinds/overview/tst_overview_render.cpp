// The car overview as a user sees it, rendered in a real window (run under xvfb-run): its grid
// of laps by the window's shape, the engine block coloured by the worst of its sensors (an
// inverted oil pressure among them), a sensor switched off staying grey without text, a corner
// without zones, a sensor value beyond its range written as it is, and options that cannot be
// read leaving the panel unbound.
#include "core/util/logger.h"
#include "gauge_kinds/overview/overview_gauge.h"
#include "tests/gauge_kinds/support/kind_render_test.h"
#include "uix/testing/render_harness.h"

#include <QtTest>

using namespace brimla;
using namespace brimla::gauge_testing;
using brimla::testing::RenderHarness;

namespace {

const QColor BACKGROUND(40, 40, 90);
const QColor GREEN(0, 229, 0);
const QColor YELLOW(229, 229, 0);
const QColor RED(229, 0, 0);
const QColor GREY(128, 128, 128);

// The options as the settings tab writes them: the defaults with `changes` over them.
ConfigMap overview_config(const QVariantMap &changes = {})
{
    QVariantMap options{{"tire_temp_channel_prefix", "TireTmp"}, {"brake_temp_channel_prefix", "BrakeTmp"},
                        {"tire_pressure_channel_prefix", "TPress"}};
    for (const char *corner : {"lf", "rf", "lr", "rr"}) {
        options.insert(QStringLiteral("tire_zones_%1").arg(corner), "4");
        options.insert(QStringLiteral("brake_temp_%1_en").arg(corner), "0");
        options.insert(QStringLiteral("tire_press_%1_en").arg(corner), "1");
    }
    const QList<std::tuple<const char *, const char *, const char *, const char *>> sensors{
        {"engine_temp", "1", "EngineTemp", R"({"warn":210, "alert":230, "inverted":false})"},
        {"coolant_press", "0", "CoolantPres", R"({"warn":10, "alert":5, "inverted":true})"},
        {"oil_temp", "1", "OilTemp", R"({"warn":230, "alert":250, "inverted":false})"},
        {"oil_press", "1", "OilPress", R"({"warn":10, "alert":5, "inverted":true})"},
        {"fuel_level", "1", "FuelLevel", R"({"warn":30, "alert":10, "inverted":true})"}};
    for (const auto &[key, enabled, channel, thresholds] : sensors) {
        options.insert(QStringLiteral("%1_en").arg(key), enabled);
        options.insert(QStringLiteral("%1_channel").arg(key), channel);
        options.insert(QStringLiteral("%1_thresholds").arg(key), thresholds);
    }
    for (auto it = changes.cbegin(); it != changes.cend(); ++it)
        options.insert(it.key(), it.value());
    return ConfigMap::from_variant_map({{"Settings", QVariantMap{{"overview", QVariantMap{{"overview_prefs", options}}}}}});
}

// One lap's columns: each channel with its range and one sample.
struct Channel
{
    QString name;
    double value;
    double min;
    double max;
};
ChannelResults lap(const SourceRef &source, const QList<Channel> &channels, QStringList *names)
{
    ChannelResults results;
    for (const Channel &c : channels) {
        results.insert(c.name, make_column(c.name, source, {c.value}, c.min, c.max, 0, "F"));
        if (names && !names->contains(c.name))
            names->append(c.name);
    }
    return results;
}

} // namespace

class TestOverviewRender : public KindRenderTestOf<OverviewGauge>
{
    Q_OBJECT

    void show_gauge(QSize size = QSize(800, 500))
    {
        show_kind("OverviewGauge", size, BACKGROUND);
    }

    // The refresh 0.25 s after the data, then the panels' binding on the next frame.
    void settle()
    {
        m_clock.advance(0.3);
        m_clock.advance(0);
    }

    static QQuickItem *part(QQuickItem *item, const char *name) { return named_part(item, name); }

private slots:
    void laps_fill_a_grid_by_the_window_shape_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<int>("laps");
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("rows");
        QTest::newRow("three laps, landscape") << QSize(900, 400) << 3 << 3 << 1;
        QTest::newRow("three laps, portrait") << QSize(400, 900) << 3 << 1 << 3;
        QTest::newRow("two laps, portrait") << QSize(400, 900) << 2 << 1 << 2;
        QTest::newRow("four sources") << QSize(900, 600) << 4 << 2 << 2;
    }

    void laps_fill_a_grid_by_the_window_shape()
    {
        QFETCH(QSize, window);
        QFETCH(int, laps);
        QFETCH(int, columns);
        QFETCH(int, rows);
        show_gauge(window);
        m_gauge->set_gauge_config(overview_config());
        QList<SourceRef> sources;
        for (int i = 0; i < laps; ++i)
            sources << (i == 3 ? SourceRef::live(9) : SourceRef(i + 1, 9));
        for (const SourceRef &source : sources)
            m_gauge->add_results({"EngineTemp"}, lap(source, {{"EngineTemp", 100, 0, 300}}, nullptr));
        settle();
        QCOMPARE(m_gauge->panels_count(), laps);
        QCOMPARE(m_gauge->grid_columns(), columns);
        QCOMPARE(m_gauge->grid_rows(), rows);
        // Laps in order, row by row, each in a cell of its own.
        for (int i = 0; i < laps; ++i) {
            const QRectF cell = m_gauge->panel_for(sources[i])->mapRectToItem(
                m_gauge, QRectF(0, 0, m_gauge->panel_for(sources[i])->width(), m_gauge->panel_for(sources[i])->height()));
            QVERIFY(qAbs(cell.width() - (window.width() - 5.0 * (columns - 1)) / columns) < 1);
            QVERIFY(qAbs(cell.height() - (window.height() - 5.0 * (rows - 1)) / rows) < 1);
            QVERIFY(qAbs(cell.x() - (i % columns) * (cell.width() + 5)) < 1);
            QVERIFY(qAbs(cell.y() - (i / columns) * (cell.height() + 5)) < 1);
        }
        // Every lap taken away: one unbound panel in the first cell of a 2 x 2 grid.
        for (const SourceRef &source : sources)
            m_gauge->remove_channel("EngineTemp", source);
        settle();
        QCOMPARE(m_gauge->panels_count(), 1);
        QCOMPARE(m_gauge->grid_columns(), 2);
        QCOMPARE(m_gauge->grid_rows(), 2);
        QVERIFY(m_gauge->panels().first()->data_ctxs().isEmpty());
        QCOMPARE(m_gauge->panels().first()->position(), QPointF(0, 0));
        QVERIFY(m_gauge->panels().first()->width() < window.width() / 2);
    }

    void the_engine_block_takes_the_worst_of_its_sensors_data()
    {
        QTest::addColumn<double>("oil_press");
        QTest::addColumn<double>("engine_temp");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("oil pressure fine") << 50.0 << 100.0 << GREEN;
        QTest::newRow("oil pressure low: warning") << 8.0 << 100.0 << YELLOW;
        QTest::newRow("oil pressure very low: alert") << 3.0 << 100.0 << RED;
        QTest::newRow("engine temperature fine") << 50.0 << 200.0 << GREEN;
        QTest::newRow("engine temperature: warning") << 50.0 << 220.0 << YELLOW;
        QTest::newRow("engine temperature: alert") << 50.0 << 240.0 << RED;
        QTest::newRow("the worst wins") << 8.0 << 240.0 << RED;
    }

    void the_engine_block_takes_the_worst_of_its_sensors()
    {
        QFETCH(double, oil_press);
        QFETCH(double, engine_temp);
        QFETCH(QColor, colour);
        show_gauge();
        m_gauge->set_gauge_config(overview_config({{"oil_temp_en", "0"}}));
        const SourceRef source(4, 9);
        QStringList names;
        const ChannelResults results =
            lap(source, {{"OilPress", oil_press, 0, 100}, {"EngineTemp", engine_temp, 0, 300}, {"OilTemp", 200, 0, 300}},
                &names);
        m_gauge->add_results(names, results);
        settle();
        m_gauge->update_data_index(source, 0);
        const QImage shot = frame();
        OverviewPanelBase *panel = m_gauge->panel_for(source);
        QVERIFY(panel);
        const QRect engine = RenderHarness::item_rect(part(panel, "engine"));
        QVERIFY(!engine.isEmpty());
        const int pixels = RenderHarness::count_color(shot, colour, 25, engine);
        // The picture fills the block's width, its aspect kept (a square).
        QVERIFY2(pixels > engine.width() * engine.width() / 3, qPrintable(QString::number(pixels)));
        // The sensors write their values; oil temperature is off: no text.
        QCOMPARE(part(part(panel, "oil_press"), "value_label")->property("text").toString(),
                 QString::asprintf("%.0f F", oil_press));
        QCOMPARE(part(part(panel, "engine_temp"), "value_label")->property("text").toString(),
                 QString::asprintf("%.0f F", engine_temp));
        QCOMPARE(part(part(panel, "oil_temp"), "value_label")->property("text").toString(), QString());
    }

    void sensors_switched_off_and_a_corner_without_zones()
    {
        show_gauge();
        // The engine pair off, the left front without zones, fuel beyond its range.
        m_gauge->set_gauge_config(
            overview_config({{"engine_temp_en", "0"}, {"tire_zones_lf", "None"}, {"tire_zones_rr", ""}}));
        const SourceRef source(4, 9);
        QStringList names;
        QList<Channel> channels{{"EngineTemp", 220, 0, 300}, {"FuelLevel", 140, 0, 100}};
        for (const char *corner : {"LF", "RF"})
            for (int zone = 1; zone <= 4; ++zone)
                channels.append({QStringLiteral("TireTmp%1%2").arg(corner).arg(zone), 120, 0, 300});
        m_gauge->add_results(names, lap(source, channels, &names));
        settle();
        m_gauge->update_data_index(source, 0);
        const QImage shot = frame();
        OverviewPanelBase *panel = m_gauge->panel_for(source);
        // The engine: grey, no text, no glyph over the pair.
        QQuickItem *engine = part(panel, "engine");
        QVERIFY(RenderHarness::count_color(shot, GREY, 20, RenderHarness::item_rect(engine)) > 500);
        QCOMPARE(RenderHarness::count_color(shot, GREEN, 25, RenderHarness::item_rect(engine)), 0);
        QCOMPARE(part(part(panel, "engine_temp"), "value_label")->property("text").toString(), QString());
        // Fuel beyond its range: written as it is, in the colour of the range's end (fine, since
        // low fuel is the danger).
        QCOMPARE(part(part(panel, "fuel_level"), "value_label")->property("text").toString(), QStringLiteral("140 F"));
        QVERIFY(RenderHarness::count_color(shot, GREEN, 25, RenderHarness::item_rect(part(panel, "fuel_level"))) > 300);
        // The left front without zones: a grey tyre without labels; the right front has its four.
        QCOMPARE(part(panel, "corner_lf")->property("tire_zones").toInt(), 0);
        QCOMPARE(part(panel, "corner_rf")->property("tire_zones").toInt(), 4);
        // An emptied number of a settings panel reads as no zones too.
        QCOMPARE(part(panel, "corner_rr")->property("tire_zones").toInt(), 0);
        const QRect lf_tyre = RenderHarness::item_rect(part(part(panel, "corner_lf"), "tire"));
        QVERIFY(RenderHarness::count_color(shot, GREY, 20, lf_tyre) > lf_tyre.width() * lf_tyre.height() / 3);
        auto *rf = part(panel, "corner_rf")->findChild<TireCornerBase *>();
        QVERIFY(rf);
        QCOMPARE(rf->label_texts(), QStringList(4, QStringLiteral("120 F")));
    }

    // A damaged option (a shared preset is outside input) is logged and takes its default; the
    // rest of the panel is bound as usual.
    void damaged_options_take_their_defaults_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("zones_rf");
        QTest::addColumn<bool>("pressure_lf");
        QTest::addColumn<bool>("engine_enabled");
        QTest::newRow("zone count in words") << "tire_zones_rf" << "four" << 4 << true << true;
        QTest::newRow("zone count with a fraction") << "tire_zones_rf" << "2.5" << 4 << true << true;
        QTest::newRow("corner enable not whole") << "tire_press_lf_en" << "yes" << 4 << true << true;
        QTest::newRow("sensor enable not whole") << "engine_temp_en" << "on" << 4 << true << true;
        QTest::newRow("sensor switched off, for contrast") << "engine_temp_en" << "0" << 4 << true << false;
    }
    void damaged_options_take_their_defaults()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(int, zones_rf);
        QFETCH(bool, pressure_lf);
        QFETCH(bool, engine_enabled);
        Logger::install();
        Logger::clear_history();
        show_gauge();
        m_gauge->set_gauge_config(overview_config({{key, value}}));
        const SourceRef source(4, 9);
        QStringList names;
        m_gauge->add_results(names, lap(source, {{"TireTmpLF1", 100, 0, 300}, {"TPressLF", 30, 0, 50},
                                                 {"EngineTemp", 100, 0, 300}}, &names));
        settle();
        OverviewPanelBase *panel = m_gauge->panel_for(source);
        QVERIFY(panel);
        QCOMPARE(panel->data_ctxs().size(), 3);
        QCOMPARE(panel->corner_rf()->property("tire_zones").toInt(), zones_rf);
        QCOMPARE(panel->corner_lf()->property("tire_pressure_enabled").toBool(), pressure_lf);
        QObject *engine = qvariant_cast<QObject *>(part(panel, "car")->property("data_contexts").toMap().value("engine_temp"));
        QVERIFY(engine);
        QCOMPARE(engine->property("enabled").toBool(), engine_enabled);
        bool logged = false;
        for (const QString &line : Logger::history())
            logged = logged || line.contains(QStringLiteral("OverviewPanel: option %1 is no whole number").arg(key));
        QCOMPARE(logged, engine_enabled);
    }

    // Without the options section nothing is bound.
    void no_options_bind_nothing()
    {
        show_gauge();
        m_gauge->set_gauge_config(overview_config({}));
        const SourceRef source(4, 9);
        QStringList names;
        m_gauge->add_results(names, lap(source, {{"TireTmpLF1", 100, 0, 300}, {"EngineTemp", 100, 0, 300}}, &names));
        settle();
        OverviewPanelBase *panel = m_gauge->panel_for(source);
        QVERIFY(panel);
        QVERIFY(!panel->data_ctxs().isEmpty());
        m_gauge->set_gauge_config(ConfigMap());
        m_clock.advance(0);
        QVERIFY(panel->data_ctxs().isEmpty());
    }
};

QTEST_MAIN(TestOverviewRender)
#include "tst_overview_render.moc"
