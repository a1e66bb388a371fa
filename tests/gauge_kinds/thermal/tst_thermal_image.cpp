// The thermal image gauge made by the registry's "Thermal Image" row and fed as its host feeds
// it, in a real window (run under xvfb-run): the packed pixels of 2, 3 and 4 pixels per channel
// coloured on the heat range, the heat legend, each lap at its own sample, the message of
// missing channels, damaged options falling back to their defaults, and a live lap whose oldest
// samples drop out.
#include "core/settings/brimla_user_prefs.h"
#include "core/settings/system_settings.h"
#include "core/timing/clock.h"
#include "core/util/logger.h"
#include "gauge/registry/gauge_registry.h"
#include "gauge/testing/gauge_testing.h"
#include "gauge_kinds/testing/gauge_kinds_testing.h"
#include "gauge_kinds/thermal/thermal_customization.h"
#include "gauge_kinds/thermal/thermal_image_gauge.h"
#include "uix/testing/render_harness.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <memory>

using namespace brimla;
using namespace brimla::gauge_testing;
using brimla::testing::RenderHarness;

namespace {

const QColor BLUE(0, 0, 255);
const QColor MID(127, 255, 0); // the heat gradient at 50 %
const QColor RED(255, 0, 0);
const QColor BLACK(0, 0, 0);
const QColor MESSAGE(0x31, 0x31, 0x31); // the colour scheme's dark primary text

// One expected image pixel: column, row counted from the bottom, colour.
struct Cell
{
    int col;
    int row;
    QColor color;
};
using Cells = QList<Cell>;
using Values = QMap<QString, QList<double>>; // channel -> samples

// The gauge configuration the settings tab writes, with the given options over the defaults.
ConfigMap thermal_config(const QVariantMap &options)
{
    QVariantMap prefs{{"thermalimage_prefix", "Therm"}, {"rows", "1"},
                      {"cols", "1"}, {"pixels_per_channel", "1"},
                      {"channel_overrides", R"({"min_value": 0, "max_value": 255})"},
                      {"thermal_scale_enabled", "0"}};
    for (auto it = options.begin(); it != options.end(); ++it)
        prefs.insert(it.key(), it.value());
    return ConfigMap::from_variant_map(
        {{"Gauge Type", QVariantMap{{"gauge", "Thermal Image"}}},
         {"Settings", QVariantMap{{"thermalimage", QVariantMap{{"thermalimage_prefs", prefs}}}}}});
}

// A lap's delivery: every channel of `values` (and the zero-filled rest up to `zero_channels`).
ChannelResults lap_of(const SourceRef &lap, const Values &values, int zero_channels = 0, const QString &name = "Car",
                      const QStringList &left_out = {})
{
    ChannelResults results;
    const int samples = values.isEmpty() ? 1 : int(values.first().size());
    for (int j = 1; j <= qMax(zero_channels, int(values.size())); ++j) {
        const QString channel = QStringLiteral("Therm%1").arg(j);
        if (left_out.contains(channel))
            continue;
        const QList<double> list = values.value(channel, QList<double>(samples, 0.0));
        results.insert(channel, make_column(channel, lap, std::vector<double>(list.begin(), list.end()), 0, 255, 0,
                                            QString(), name));
    }
    for (auto it = values.begin(); it != values.end(); ++it)
        if (!results.contains(it.key()))
            results.insert(it.key(), make_column(it.key(), lap, std::vector<double>(it->begin(), it->end()), 0, 255,
                                                 0, QString(), name));
    return results;
}

// The "channel" list of a settings section.
QStringList channel_list(const ConfigMap &section)
{
    QStringList names;
    if (const std::optional<ConfigList> list = section.list("channel"))
        for (const QVariant &name : list->items())
            names << name.toString();
    return names;
}

} // namespace

class TestThermalImage : public QObject
{
    Q_OBJECT

    ManualClock m_clock;
    QTemporaryDir m_dir;
    std::unique_ptr<SystemSettings> m_settings;
    std::unique_ptr<RenderHarness> m_harness;
    ThermalImageGauge *m_gauge = nullptr;

    // The registry's "Thermal Image" row makes the gauge in a 600 x 300 window.
    void make_gauge(const QVariantMap &options, QSize size = QSize(600, 300))
    {
        m_harness = std::make_unique<RenderHarness>(size, Qt::black);
        QQuickItem *root = m_harness->show(
            QStringLiteral("import QtQuick\nItem { width: %1; height: %2 }").arg(size.width()).arg(size.height()).toUtf8());
        QVERIFY(root);
        BaseGauge *made = gauge_factory_create(QStringLiteral("Thermal Image"), m_harness->engine());
        m_gauge = qobject_cast<ThermalImageGauge *>(made);
        QVERIFY2(m_gauge, made ? made->metaObject()->className() : "nothing made");
        m_gauge->set_gauge_config(thermal_config(options));
        m_gauge->setParentItem(root);
        m_gauge->setSize(QSizeF(size));
    }

    // Delivers the lap (every channel the tab would list) and lets the refresh run.
    void deliver(const ChannelResults &results)
    {
        m_gauge->add_results(results.keys(), results);
        m_clock.advance(0.3);
    }

    QImage frame()
    {
        m_harness->grab_window();
        return m_harness->grab_window();
    }

    // Pixels of `color` in a 9 x 9 box at the middle of an image cell of the view.
    static int at_cell(const QImage &shot, ThermalImageView *view, int col, int row, const QColor &color)
    {
        const QRect r = RenderHarness::item_rect(view);
        const int x = r.left() + int((col + 0.5) * r.width() / view->cols());
        const int y = r.top() + int((view->rows() - 1 - row + 0.5) * r.height() / view->rows());
        return RenderHarness::count_color(shot, color, 8, QRect(x - 4, y - 4, 9, 9));
    }

private slots:
    void initTestCase()
    {
        gauge_kinds_testing::import_gauge_kinds_plugins();
        Logger::install();
        m_settings = std::make_unique<SystemSettings>(m_dir.path(), QStringLiteral(BRIMLA_BASE_DIR),
                                                      &BrimlaUserPrefs::create_instance);
    }
    void cleanupTestCase() { m_settings.reset(); }
    void init() { Clock::set_default_clock(&m_clock); }
    void cleanup()
    {
        delete m_gauge;
        m_gauge = nullptr;
        m_harness.reset();
        Clock::set_default_clock(nullptr);
    }

    void packed_pixels_are_drawn_data()
    {
        QTest::addColumn<QVariantMap>("options");
        QTest::addColumn<int>("channels");
        QTest::addColumn<Values>("values");
        QTest::addColumn<Cells>("cells");
        const QVariantMap square{{"rows", "8"}, {"cols", "8"}, {"channel_overrides", R"({"min_value": 0, "max_value": 2})"}};
        auto with = [](QVariantMap map, const char *key, const QVariant &value) {
            map.insert(key, value);
            return map;
        };
        // 513 = 2 x 256 + 1: pixel 0 is 1 and pixel 1 is 2, at the left end of the bottom row;
        // channel 5 starts the second row from the bottom.
        QTest::newRow("2 per channel") << with(square, "pixels_per_channel", "2") << 32
                                       << Values{{"Therm1", {513}}, {"Therm5", {2}}}
                                       << Cells{{0, 0, MID}, {1, 0, RED}, {2, 0, BLUE}, {0, 1, RED}, {0, 7, BLUE}};
        // 22 channels; the last carries only pixel 63 (top right), its bytes 1 and 2 ignored.
        QTest::newRow("3 per channel") << with(square, "pixels_per_channel", "3") << 22
                                       << Values{{"Therm1", {0x020100}}, {"Therm22", {0xFFFF02}}}
                                       << Cells{{0, 0, BLUE}, {1, 0, MID}, {2, 0, RED}, {7, 7, RED}, {6, 7, BLUE}};
        // 16 channels; the 16th carries pixels 60..63 of the top row.
        QTest::newRow("4 per channel") << with(square, "pixels_per_channel", "4") << 16
                                       << Values{{"Therm16", {double(0x02000100)}}}
                                       << Cells{{4, 7, BLUE}, {5, 7, MID}, {6, 7, BLUE}, {7, 7, RED}, {0, 0, BLUE}};
        QTest::newRow("only the lowest byte: 300 is 44")
            << QVariantMap{{"channel_overrides", R"({"min_value": 0, "max_value": 88})"}} << 1
            << Values{{"Therm1", {300}}} << Cells{{0, 0, MID}};
        QTest::newRow("range 20 to 40: 10, 30 and 50")
            << QVariantMap{{"cols", "3"}, {"channel_overrides", R"({"min_value": 20, "max_value": 40})"}} << 3
            << Values{{"Therm1", {10}}, {"Therm2", {30}}, {"Therm3", {50}}} << Cells{{0, 0, BLUE}, {1, 0, MID}, {2, 0, RED}};
        QTest::newRow("a fraction is cut, a negative value is two's complement")
            << QVariantMap{{"cols", "2"}, {"channel_overrides", R"({"min_value": 0, "max_value": 4})"}} << 2
            << Values{{"Therm1", {2.9}}, {"Therm2", {-254}}} << Cells{{0, 0, MID}, {1, 0, MID}};
        QTest::newRow("an empty range draws blue")
            << QVariantMap{{"channel_overrides", R"({"min_value": 5, "max_value": 5})"}} << 1
            << Values{{"Therm1", {200}}} << Cells{{0, 0, BLUE}};
    }

    void packed_pixels_are_drawn()
    {
        QFETCH(QVariantMap, options);
        QFETCH(int, channels);
        QFETCH(Values, values);
        QFETCH(Cells, cells);
        make_gauge(options);
        const SourceRef lap(3, 77);
        deliver(lap_of(lap, values, channels));
        ThermalImageView *view = m_gauge->view_for(lap);
        QVERIFY(view);
        QCOMPARE(view->missing_channels(), QStringList());
        // Black until the first index move.
        QImage shot = frame();
        for (const Cell &cell : cells)
            QCOMPARE(at_cell(shot, view, cell.col, cell.row, BLACK), 81);
        m_gauge->update_data_index(lap, 0);
        shot = frame();
        shot.save(QStringLiteral("thermal_%1.png").arg(QString::fromLatin1(QTest::currentDataTag()).left(12)));
        for (const Cell &cell : cells)
            QVERIFY2(at_cell(shot, view, cell.col, cell.row, cell.color) == 81,
                     qPrintable(QStringLiteral("cell %1,%2: %3 of 81").arg(cell.col).arg(cell.row)
                                    .arg(at_cell(shot, view, cell.col, cell.row, cell.color))));
    }

    void the_legend_shows_the_range_data()
    {
        QTest::addColumn<QString>("enabled");
        QTest::addColumn<bool>("shown");
        QTest::newRow("on") << "1" << true;
        QTest::newRow("off") << "0" << false;
    }

    void the_legend_shows_the_range()
    {
        QFETCH(QString, enabled);
        QFETCH(bool, shown);
        make_gauge({{"thermal_scale_enabled", enabled},
                    {"channel_overrides", R"({"min_value": 10, "max_value": 12.5})"}});
        const SourceRef lap(3, 77);
        deliver(lap_of(lap, {{"Therm1", {11}}})); // the image: 40 %, neither red nor blue
        m_gauge->update_data_index(lap, 0);
        const QImage shot = frame();
        shot.save(QStringLiteral("thermal_legend_%1.png").arg(enabled));
        QCOMPARE(m_gauge->show_thermal_scale(), shown);
        auto *legend = m_gauge->findChild<QQuickItem *>(QStringLiteral("legend"));
        QVERIFY(legend);
        auto *bar = legend->findChild<QQuickItem *>(QStringLiteral("heat_legend"));
        QVERIFY(bar);
        // 180 x 100 at the right edge, vertically centred, 30 dp clear of the edge.
        const QRect row = RenderHarness::item_rect(legend->parentItem());
        QCOMPARE(row, QRect(420, 100, 180, 100));
        const QRect b = RenderHarness::item_rect(bar);
        QCOMPARE(b.right(), 600 - 30 - 1);
        QCOMPARE(b.width(), 20);
        const QRect top(b.left(), b.top(), b.width(), 3), bottom(b.left(), b.bottom() - 2, b.width(), 3);
        if (shown) {
            QVERIFY(RenderHarness::count_color(shot, RED, 30, top) > 40);
            QVERIFY(RenderHarness::count_color(shot, BLUE, 30, bottom) > 40);
            QCOMPARE(legend->findChild<QQuickItem *>(QStringLiteral("max_label"))->property("text").toString(), "12.5");
            QCOMPARE(legend->findChild<QQuickItem *>(QStringLiteral("min_label"))->property("text").toString(), "10");
        } else {
            QCOMPARE(RenderHarness::count_color(shot, RED, 30, top), 0);
            QCOMPARE(RenderHarness::count_color(shot, BLUE, 30, bottom), 0);
            // Nothing of the legend: its whole row shows the image.
            const QColor image(thermal_pixel_color(11, 10, 12.5));
            QCOMPARE(RenderHarness::count_color(shot, image, 8, row), row.width() * row.height());
        }
    }

    // Two laps side by side, each titled with its lap and showing its own sample; an index
    // outside a lap leaves its picture.
    void each_lap_shows_its_sample()
    {
        make_gauge({});
        const SourceRef first(3, 77), second(5, 77);
        deliver(lap_of(first, {{"Therm1", {0, 255}}}, 1, "Miata"));
        deliver(lap_of(second, {{"Therm1", {255, 0}}}, 1, "Civic"));
        QCOMPARE(m_gauge->views_count(), 2);
        ThermalImageView *a = m_gauge->view_for(first), *b = m_gauge->view_for(second);
        QVERIFY(a && b);
        QCOMPARE(a->title(), QStringLiteral("3 : Miata"));
        QCOMPARE(b->title(), QStringLiteral("5 : Civic"));
        frame();
        const QRect ra = RenderHarness::item_rect(a), rb = RenderHarness::item_rect(b);
        QCOMPARE(ra, QRect(0, 0, 300, 300));
        QCOMPARE(rb, QRect(300, 0, 300, 300));
        QCOMPARE(a->findChild<QQuickItem *>(QStringLiteral("title_label"))->property("text").toString(), a->title());

        m_gauge->update_data_index(first, 1);
        QImage shot = frame();
        QCOMPARE(at_cell(shot, a, 0, 0, RED), 81);
        QCOMPARE(at_cell(shot, b, 0, 0, BLACK), 81);
        m_gauge->update_data_index(second, 1);
        m_gauge->update_data_index(first, 0);
        m_gauge->update_data_index(first, 2); // past the lap: the picture stays
        shot = frame();
        QCOMPARE(at_cell(shot, a, 0, 0, BLUE), 81);
        QCOMPARE(at_cell(shot, b, 0, 0, BLUE), 81);

        // The lap taken away: one view left, filling the gauge.
        m_gauge->remove_channel(QStringLiteral("Therm1"), first);
        m_clock.advance(0.3);
        QCOMPARE(m_gauge->views_count(), 1);
        QVERIFY(m_gauge->view_for(second) && !m_gauge->view_for(first));
    }

    void missing_channels_are_named_data()
    {
        QTest::addColumn<QStringList>("left_out");
        QTest::addColumn<QString>("message");
        QTest::newRow("the 5th") << QStringList{"Therm5"} << "Missing channels:\r\nTherm5";
        QTest::newRow("three") << QStringList{"Therm7", "Therm5", "Therm16"}
                               << "Missing channels:\r\nTherm5\r\n...and 2 more";
    }

    void missing_channels_are_named()
    {
        QFETCH(QStringList, left_out);
        QFETCH(QString, message);
        make_gauge({{"rows", "8"}, {"cols", "8"}, {"pixels_per_channel", "4"}});
        const SourceRef lacking(3, 77), whole(4, 77);
        deliver(lap_of(lacking, {{"Therm1", {255}}}, 16, "Car", left_out));
        deliver(lap_of(whole, {{"Therm1", {255}}}, 16));
        ThermalImageView *view = m_gauge->view_for(lacking);
        QVERIFY(view);
        QCOMPARE(view->message(), message);
        m_gauge->update_data_index(lacking, 0);
        m_gauge->update_data_index(whole, 0);
        const QImage shot = frame();
        auto *label = view->findChild<QQuickItem *>(QStringLiteral("message_label"));
        QVERIFY(label);
        QCOMPARE(label->property("text").toString(), QString(message).replace("\r\n", "\n"));
        const QRect r = RenderHarness::item_rect(view);
        QVERIFY(RenderHarness::count_color(shot, MESSAGE, 12, r) > 50);
        // No image: the bottom left stays black; the other lap draws.
        QCOMPARE(at_cell(shot, view, 0, 0, BLACK), 81);
        QCOMPARE(at_cell(shot, m_gauge->view_for(whole), 0, 0, RED), 81);
    }

    void damaged_options_take_their_defaults_data()
    {
        QTest::addColumn<QVariantMap>("options");
        QTest::addColumn<QString>("logged");
        QTest::addColumn<double>("max_value");
        QTest::newRow("rows beyond 128") << QVariantMap{{"rows", "100000000"}} << "'rows'" << 255.0;
        QTest::newRow("cols not a number") << QVariantMap{{"cols", "wide"}} << "'cols'" << 255.0;
        QTest::newRow("cols infinite") << QVariantMap{{"cols", "1e400"}} << "'cols'" << 255.0;
        QTest::newRow("no pixels per channel") << QVariantMap{{"pixels_per_channel", "0"}} << "'pixels_per_channel'"
                                               << 255.0;
        QTest::newRow("pixels beyond a sample") << QVariantMap{{"pixels_per_channel", "9"}} << "'pixels_per_channel'"
                                                << 255.0;
        QTest::newRow("overrides not JSON") << QVariantMap{{"channel_overrides", "{min: 1"}} << "not a JSON map" << 255.0;
        QTest::newRow("a bound not a number")
            << QVariantMap{{"channel_overrides", R"({"min_value": "low", "max_value": 254})"}} << "'min_value'" << 254.0;
        QTest::newRow("None counts as 1") << QVariantMap{{"rows", "None"}, {"cols", "None"}} << "" << 255.0;
    }

    // A damaged option is logged and takes its default: a 1 x 1 image of Therm1 on 0..255.
    void damaged_options_take_their_defaults()
    {
        QFETCH(QVariantMap, options);
        QFETCH(QString, logged);
        QFETCH(double, max_value);
        if (logged.isEmpty())
            QTest::failOnWarning(QRegularExpression("ThermalImageGauge"));
        else
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("ThermalImageGauge: .*" + QRegularExpression::escape(logged)));
        make_gauge(options);
        const SourceRef lap(3, 77);
        deliver(lap_of(lap, {{"Therm1", {255}}}));
        QCOMPARE(m_gauge->rows(), 1);
        QCOMPARE(m_gauge->cols(), 1);
        QCOMPARE(m_gauge->pixels_per_channel(), 1);
        QCOMPARE(m_gauge->min_value(), 0.0);
        QCOMPARE(m_gauge->max_value(), max_value);
        ThermalImageView *view = m_gauge->view_for(lap);
        QVERIFY(view);
        m_gauge->update_data_index(lap, 0);
        const QImage shot = frame();
        QCOMPARE(at_cell(shot, view, 0, 0, RED), 81);
    }

    void the_settings_tab_writes_options_and_channels_data()
    {
        QTest::addColumn<QString>("rows");
        QTest::addColumn<QString>("cols");
        QTest::addColumn<QString>("per_channel");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<int>("channels");
        QTest::newRow("8 x 8, 4 per channel") << "8" << "8" << "4" << "Therm" << 16;
        QTest::newRow("8 x 8, 3 per channel") << "8" << "8" << "3" << "IR" << 22;
        QTest::newRow("None counts as 1") << "None" << "5" << "None" << "T" << 5;
    }

    // The registry's "Settings" tab of the kind: an empty section takes the defaults and the
    // channel list at once; each change rewrites both, and the gauge reads what it wrote.
    void the_settings_tab_writes_options_and_channels()
    {
        QFETCH(QString, rows);
        QFETCH(QString, cols);
        QFETCH(QString, per_channel);
        QFETCH(QString, prefix);
        QFETCH(int, channels);
        m_harness = std::make_unique<RenderHarness>(QSize(500, 600), Qt::black);
        QQuickItem *root = m_harness->show("import QtQuick\nItem { width: 500; height: 600 }");
        QVERIFY(root);
        const QList<CustomizationBuilder> tabs = gauge_factory_get_config_screen_builders(QStringLiteral("Thermal Image"));
        QCOMPARE(tabs.size(), 1);
        QCOMPARE(tabs.first().title, QStringLiteral("Settings"));
        std::unique_ptr<QQuickItem> item(tabs.first().builder(m_harness->engine()));
        auto *tab = qobject_cast<ThermalImageCustomizationLogic *>(item.get());
        QVERIFY2(tab, item ? item->metaObject()->className() : "nothing made");
        tab->setParentItem(root);
        tab->setSize(QSizeF(500, 600));
        tab->set_settings(m_settings.get());
        ConfigMap section;
        tab->set_gauge_config(section);
        const auto stored = [&] { return section.map("thermalimage").value_or(ConfigMap()).map("thermalimage_prefs"); };
        QVERIFY(stored());
        QCOMPARE(stored()->value("thermalimage_prefix").toString(), QStringLiteral("Therm"));
        QCOMPARE(stored()->value("rows").toString(), QStringLiteral("1"));
        QCOMPARE(stored()->value("channel_overrides").toString(), QStringLiteral(R"({"min_value": 0, "max_value": 255})"));
        QCOMPARE(stored()->value("thermal_scale_enabled").toString(), QStringLiteral("1"));
        QCOMPARE(channel_list(section), QStringList{"Therm1"});

        // The panel shows the six options (its rows are made on the next turn of the loop).
        const auto shown_keys = [&] {
            QStringList keys;
            const std::function<void(QQuickItem *)> collect = [&](QQuickItem *item) {
                for (QQuickItem *row : item->childItems()) {
                    if (row->isVisible() && row->width() > 0 && !row->property("key").toString().isEmpty())
                        keys << row->property("key").toString();
                    collect(row);
                }
            };
            collect(tab);
            return keys;
        };
        QTRY_COMPARE(shown_keys(), (QStringList{"thermalimage_prefix", "rows", "cols", "pixels_per_channel",
                                                "channel_overrides", "thermal_scale_enabled"}));
        frame().save("thermal_tab.png");

        EnhancedConfigParser &parser = tab->config()->parser();
        const QString prefs = QStringLiteral("thermalimage_prefs");
        parser.set(prefs, "rows", rows);
        parser.set(prefs, "cols", cols);
        parser.set(prefs, "pixels_per_channel", per_channel);
        parser.set(prefs, "thermalimage_prefix", prefix);
        tab->setting_changed(prefs, "thermalimage_prefix", prefix);
        const QStringList names = channel_list(section);
        QCOMPARE(names.size(), channels);
        QCOMPARE(names.first(), prefix + "1");
        QCOMPARE(names.last(), prefix + QString::number(channels));
        QCOMPARE(stored()->value("rows").toString(), rows);

        // The gauge reads the section the tab wrote.
        const ThermalOptions options = read_thermal_options(
            ConfigMap::from_variant_map({{"Settings", QVariant::fromValue(section)}}), 0, 255);
        QCOMPARE(options.channel_count(), channels);
        QCOMPARE(options.prefix, prefix);
    }

    // Without the tab's options, or with a side of 0, the gauge draws nothing.
    void no_options_no_image()
    {
        make_gauge({{"rows", "0"}});
        const SourceRef lap(3, 77);
        deliver(lap_of(lap, {{"Therm1", {255}}}));
        QCOMPARE(m_gauge->views_count(), 0);
        m_gauge->update_data_index(lap, 0);
        QCOMPARE(RenderHarness::count_color(frame(), RED, 30), 0);
    }

    // A live lap whose oldest samples drop out: each index shows its own sample's image, and a
    // long lap keeps a bounded number of images.
    void a_live_index_shows_its_own_sample()
    {
        make_gauge({});
        const SourceRef live = SourceRef::live(77);
        const ChannelDataPtr column = make_column("Therm1", live, {255, 0}, 0, 255, 0, QString(), "Car");
        deliver(make_results({column}));
        ThermalImageView *view = m_gauge->view_for(live);
        QVERIFY(view);
        QCOMPARE(view->title(), QStringLiteral("live : Car"));
        m_gauge->update_data_index(live, 0);
        QCOMPARE(at_cell(frame(), view, 0, 0, RED), 81);
        m_gauge->update_data_index(live, 1);
        QCOMPARE(at_cell(frame(), view, 0, 0, BLUE), 81);

        // [255, 0] becomes [0, 255]: sample 0 is now 0, sample 1 the new 255.
        const auto [appended, removed] = append_samples(column, {255}, 2);
        QCOMPARE(removed, 1);
        m_gauge->update_data(live, appended, removed);
        m_gauge->update_data_index(live, 0);
        QCOMPARE(at_cell(frame(), view, 0, 0, BLUE), 81);
        m_gauge->update_data_index(live, 1);
        QCOMPARE(at_cell(frame(), view, 0, 0, RED), 81);

        // A new sample without a drop: the newest index takes it.
        const auto [more, none] = append_samples(column, {0}, 10);
        QCOMPARE(none, 0);
        m_gauge->update_data(live, more, none);
        m_gauge->update_data_index(live, 2);
        QCOMPARE(at_cell(frame(), view, 0, 0, BLUE), 81);

        // 300 samples followed one by one keep at most the cache's images.
        append_samples(column, std::vector<double>(300, 128.0), 6000);
        for (int index = 0; index < 303; ++index)
            m_gauge->update_data_index(live, index);
        QCOMPARE(view->cached_images(), ThermalImageView::IMAGE_CACHE_SIZE);
    }
};

QTEST_MAIN(TestThermalImage)
#include "tst_thermal_image.moc"
