// The whole application against the dev service: a person signs in and the dashboard opens
// the streaming car when it is chosen; its live stream is followed and feeds the page shown.
// The screenshot is kept as live_dashboard.png in the test's build folder.
#include "tests/app/support/dev_app.h"
#include "dashboard/screen/dashboard_screen.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include "app/app_qml_plugins.h"

using namespace brimla;

using testing::find_item;

class TestDashboardApp : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { testing::init_app_test_case(); }

    void live_dashboard_in_the_running_application()
    {
        testing::DevServices dev;
        QVERIFY(dev.start(testing::DevServices::LapStreams | testing::DevServices::LiveFeed));
        dev::DevService &service = dev.service;

        MemoryKeyStore store;
        Application application(dev.options(&store));
        QVERIFY(application.load());
        QQuickWindow *window = application.window();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QQuickItem *root = window->contentItem();
        testing::type_sign_in(window, testing::DEMO_EMAIL, testing::DEMO_PASSWORD);
        QTRY_VERIFY(application.frame()->signed_in());
        // The streaming car chosen, as a competitor row of its event page chooses it.
        application.frame()->on_eventdevice_selected(service.base_url() + "/api/v1/eventdevices/1");

        // The dashboard is built, lists the streaming car and follows its live stream.
        DashboardScreen *screen = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((screen = qobject_cast<DashboardScreen *>(find_item(root, "dashboard_screen"))), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(screen->listed_count(), 1, 10000);
        QVERIFY(screen->pages_count() >= 1);
        QVERIFY(screen->current_screen() && screen->current_screen()->isVisible());
        const SourceRef live_source = SourceRef::live(1);
        QTRY_VERIFY_WITH_TIMEOUT(screen->sources()->is_selected(live_source), 15000);
        QTRY_VERIFY_WITH_TIMEOUT(screen->sources()->selected_lap(live_source)->channel_data().value("RPM")
                                         && screen->sources()->selected_lap(live_source)->channel_data().value("RPM")->values.size() > 20,
                                 15000);
        screen->set_laps_showing(false);
        QTest::qWait(1500);
        const QImage shot = window->grabWindow();
        QVERIFY(shot.save(QStringLiteral("live_dashboard.png")));
    }
};

QTEST_MAIN(TestDashboardApp)
#include "tst_dashboard_app.moc"
