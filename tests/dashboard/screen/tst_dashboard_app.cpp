// The whole application against the dev service: a person signs in and the dashboard opens
// the streaming car when it is chosen; its live stream is followed and feeds the page shown.
// The screenshot is kept as live_dashboard.png in the test's build folder.
#include "app/application.h"
#include "tests/app/support/dev_app.h"
#include "core/quick/item_tree.h"
#include "dashboard/screen/dashboard_screen.h"
#include "tools/dev_service/dev_service.h"
#include "tools/dev_service/lap_stream.h"
#include "tools/dev_service/live_telemetry_server.h"

#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QTest>

#include "app/app_qml_plugins.h"

using namespace brimla;

namespace {
QQuickItem *find_item(QQuickItem *item, const QString &name)
{
    return item ? tree_find_item(item, "objectName", name) : nullptr;
}
} // namespace

class TestDashboardApp : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QQuickStyle::setStyle("Material");
    }

    void live_dashboard_in_the_running_application()
    {
        dev::DevService service;
        dev::attach_lap_streams(service, dev::LapStreamOptions());
        dev::LiveTelemetryServer live;
        live.attach(service);
        QVERIFY(service.listen());
        QVERIFY(live.listen());
        if (!service.set_password("racer@brimla.dev", "demo-pass-1"))
            service.add_account("racer@brimla.dev", "demo-pass-1", "racer");

        MemoryKeyStore store;
        Application application(testing::dev_app_options(service.base_url(), live.url().toString(), &store));
        QVERIFY(application.load());
        QQuickWindow *window = application.window();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QQuickItem *root = window->contentItem();
        testing::type_sign_in(window, "racer@brimla.dev", "demo-pass-1");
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
