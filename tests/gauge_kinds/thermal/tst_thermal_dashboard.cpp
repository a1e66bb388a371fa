// The thermal image gauge on a page of the running application against the dev service: a
// person signs in, opens a competitor of a past event on the dashboard and ticks a recorded lap;
// a page with the gauge (as a preset brings it) shows that lap's thermal image at the marker. The
// dev service's car carries a tread camera: 8 x 4 pixels packed four to a channel in
// Therm1..Therm8. Screenshots: thermal_dashboard_1200x675.png and _500x888.png in the test's
// build folder.
#include "tests/dashboard/common/app_dashboard_fixture.h"
#include "dashboard/screen/dashboard_screen.h"
#include "gauge/host/channel_analysis_widget.h"
#include "gauge_kinds/thermal/thermal_image_gauge.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <algorithm>

#include "app/app_qml_plugins.h"

using namespace brimla;

namespace {

constexpr int COLS = 8;
constexpr int ROWS = 4;
constexpr int PER_CHANNEL = 4;
constexpr int CHANNELS = COLS * ROWS / PER_CHANNEL;

} // namespace

class TestThermalDashboard : public QObject
{
    Q_OBJECT

    dashboard_testing::AppDashboardFixture m_app;

private slots:
    void initTestCase() { m_app.init_test_case(); }

    void cleanupTestCase() { m_app.cleanup_test_case(); }

    void a_page_shows_the_lap_at_the_marker()
    {
        // A competitor of a past event, with its recorded laps; the last one ticked.
        dashboard_testing::PastCompetitor past;
        m_app.open_past_competitor(past, 1);
        if (QTest::currentTestFailed())
            return;
        const qint64 device = past.device;
        const int last = past.last;
        DashboardScreen *screen = past.screen;
        const SourceRef lap(last, device);
        m_app.tick_lap(screen, last);
        QTRY_VERIFY_WITH_TIMEOUT(screen->sources()->is_selected(lap), 15000);
        const LapDataPtr data = screen->sources()->selected_lap(lap);
        QVERIFY(data);
        const ChannelDataPtr speed = data->channel_data().value("Speed");
        QVERIFY(speed && speed->values.size() > 300);
        QList<std::shared_ptr<const ChannelData>> thermal_columns;
        for (int j = 1; j <= CHANNELS; ++j) {
            thermal_columns << data->channel_data().value(QStringLiteral("Therm%1").arg(j));
            QVERIFY2(thermal_columns.last() && thermal_columns.last()->values.size() == speed->values.size(),
                     qPrintable(QStringLiteral("Therm%1").arg(j)));
        }

        // The page as a preset brings it: the gauge with the options and the channel list the
        // settings tab writes.
        QVariantList channels;
        for (int j = 1; j <= CHANNELS; ++j)
            channels << QStringLiteral("Therm%1").arg(j);
        const QVariantMap prefs{{"thermalimage_prefix", "Therm"}, {"rows", "4"}, {"cols", "8"},
                                {"pixels_per_channel", "4"},
                                {"channel_overrides", R"({"min_value": 0, "max_value": 255})"},
                                {"thermal_scale_enabled", "1"}};
        const QVariantMap gauge{{"Gauge Type", QVariantMap{{"gauge", "Thermal Image"}}},
                                {"Settings", QVariantMap{{"thermalimage", QVariantMap{{"thermalimage_prefs", prefs}}},
                                                         {"channel", channels}}}};
        const QVariantMap page_config{{"dash_type", "flowgauge"}, {"dash_name", "Thermal"}, {"locked", true},
                                      {"gauges", QVariantList{QVariantList{QVariantMap{{"config", gauge}}}}}};
        QVERIFY(screen->_add_dashboard(page_config));
        BaseConfigurableAnalysisPage *page = screen->pages().last();
        QTRY_COMPARE(qobject_cast<BaseConfigurableAnalysisPage *>(screen->current_screen()), page);
        QTRY_VERIFY_WITH_TIMEOUT(page->is_initialized(), 10000);

        ThermalImageGauge *thermal = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                for (QQuickItem *item : tree_find_item_class(page, ChannelAnalysisWidget::staticMetaObject))
                    if (auto *g = qobject_cast<ThermalImageGauge *>(static_cast<ChannelAnalysisWidget *>(item)->gauge()))
                        thermal = g;
                return thermal && thermal->view_for(lap);
            }(),
            10000);
        ThermalImageView *view = thermal->view_for(lap);
        QCOMPARE(view->missing_channels(), QStringList());
        QCOMPARE(view->title(), QStringLiteral("%1 : %2").arg(last).arg(data->name()));

        // The marker moves to a sample (as playback moves it): the image of that sample.
        const int index = 200;
        page->update_index_mark(lap, index);
        screen->set_laps_showing(false);
        QTest::qWait(800);
        const QImage shot = m_app.window()->grabWindow();
        const qreal ratio = shot.devicePixelRatio();
        const QRectF r = view->mapRectToScene(QRectF(0, 0, view->width(), view->height()));
        QVERIFY(r.width() > 100 && r.height() > 100);
        // The middle of each image pixel left of the legend and above the title shows its
        // sample's colour.
        int checked = 0;
        // A pixel's value is its byte of its channel's sample, lowest byte first.
        const QList<int> pixels = thermal_pixel_values(thermal_columns, PER_CHANNEL, COLS * ROWS, index);
        QCOMPARE(pixels.size(), COLS * ROWS);
        for (int p = 0; p < COLS * ROWS; ++p) {
            const auto packed = quint64(thermal_columns.at(p / PER_CHANNEL)->values[index].value);
            QCOMPARE(pixels.at(p), int((packed >> (8 * (p % PER_CHANNEL))) & 0xFF));
        }
        QVERIFY(*std::max_element(pixels.begin(), pixels.end()) > *std::min_element(pixels.begin(), pixels.end()));
        for (int p = 0; p < COLS * ROWS; ++p) {
            const int col = p % COLS, row = p / COLS;
            const QPointF centre(r.left() + (col + 0.5) * r.width() / COLS,
                                 r.top() + (ROWS - 1 - row + 0.5) * r.height() / ROWS);
            if (row == 0 || col >= COLS - 3)
                continue;
            const QColor expected(thermal_pixel_color(pixels.at(p), 0, 255));
            const QColor seen = shot.pixelColor((centre * ratio).toPoint());
            QVERIFY2(qAbs(seen.red() - expected.red()) <= 8 && qAbs(seen.green() - expected.green()) <= 8
                         && qAbs(seen.blue() - expected.blue()) <= 8,
                     qPrintable(QStringLiteral("pixel %1: %2, expected %3").arg(p).arg(seen.name(), expected.name())));
            ++checked;
        }
        QCOMPARE(checked, 15);
        m_app.save_screenshots(QStringLiteral("thermal_dashboard"));
    }
};

QTEST_MAIN(TestThermalDashboard)
#include "tst_thermal_dashboard.moc"
