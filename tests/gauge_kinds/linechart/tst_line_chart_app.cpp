// The line chart in the running application against the dev service and its live feed: a
// person signs in, chooses the streaming car, and a page with a line chart of its speed shows
// the live lap as it comes, from the lap's own origin, in the speed's colour (the one lap of the
// chart). The screenshot is kept as live_line_chart.png in the test's build folder.
#include "tests/app/support/dev_app.h"
#include "dashboard/screen/dashboard_screen.h"
#include "gauge/host/channel_analysis_widget.h"
#include "gauge_kinds/linechart/line_chart_gauge.h"
#include "uix/testing/render_harness.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include "app/app_qml_plugins.h"

using namespace brimla;

using testing::find_item;

class TestLineChartApp : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { testing::init_app_test_case(); }

    void the_live_car_on_a_line_chart_in_the_running_application()
    {
        testing::DevServices dev;
        QVERIFY(dev.start(testing::DevServices::LapStreams | testing::DevServices::LiveFeed));
        MemoryKeyStore store;
        Application application(dev.options(&store));
        QVERIFY(application.load());
        QQuickWindow *window = application.window();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QQuickItem *root = window->contentItem();
        testing::type_sign_in(window, testing::DEMO_EMAIL, testing::DEMO_PASSWORD);
        QTRY_VERIFY(application.frame()->signed_in());
        application.frame()->on_eventdevice_selected(dev.service.base_url() + "/api/v1/eventdevices/1");

        DashboardScreen *screen = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((screen = qobject_cast<DashboardScreen *>(find_item(root, "dashboard_screen"))), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(screen->listed_count(), 1, 10000);
        const SourceRef live = SourceRef::live(1);
        QTRY_VERIFY_WITH_TIMEOUT(screen->sources()->is_selected(live), 15000);

        // A page with a line chart of the speed, as a shared preset brings it.
        const QVariantMap chart{{"config", QVariantMap{{"Gauge Type", QVariantMap{{"gauge", "Line Chart"}}},
                                                       {"Channel", QVariantMap{{"channel", QStringList{"Speed"}}}}}}};
        QVERIFY(screen->_add_dashboard({{"dash_type", "flowgauge"},
                                        {"dash_name", "Live chart"},
                                        {"gauges", QVariantList{QVariantList{chart}}}}));
        LineChartGaugeBase *gauge = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                for (QQuickItem *item : tree_find_item_class(screen->current_screen(),
                                                             ChannelAnalysisWidget::staticMetaObject))
                    if ((gauge = qobject_cast<LineChartGaugeBase *>(static_cast<ChannelAnalysisWidget *>(item)->gauge())))
                        return true;
                return false;
            }(),
            10000);
        // The live lap arrives and grows sample by sample on the chart.
        QTRY_VERIFY_WITH_TIMEOUT(gauge->x_index(live) && gauge->x_index(live)->size() > 5, 15000);
        const std::size_t first = gauge->x_index(live)->size();
        QTRY_VERIFY_WITH_TIMEOUT(gauge->x_index(live)->size() > first + 5, 15000);
        const ChannelPlot *record = gauge->channel_plot(ChannelPlot::key(live, "Speed"));
        QVERIFY(record && record->plot);
        QCOMPARE(record->plot->points().front().x(), 0.0); // from the live lap's own origin
        const QColor speed = to_qcolor(gauge->color_sequence()->get_color(ColorKey(QStringLiteral("Speed"))));
        QCOMPARE(record->plot->color(), speed);
        screen->set_laps_showing(false);
        QTest::qWait(1500);
        const QImage shot = window->grabWindow();
        QVERIFY(testing::RenderHarness::count_color(shot, speed, 12, testing::RenderHarness::item_rect(gauge)) > 30);
        QVERIFY(shot.save(QStringLiteral("live_line_chart.png")));
    }
};

QTEST_MAIN(TestLineChartApp)
#include "tst_line_chart_app.moc"
