// Every QML type of Brimla.App loads in a shown window without an error or a warning, with
// the application object and its main frame running behind them.
#include "app/brimla_app.h"
#include "app/main_frame/app_main_frame.h"
#include "tests/app/support/fake_sign_in.h"
#include "uix/testing/qml_smoke.h"

#include <QQuickStyle>
#include <QStandardPaths>
#include <QtTest>

#include "app/app_qml_plugins.h"

using namespace brimla;
using namespace brimla::testing;

// Builds the application object and a main frame on an in-memory key store and a fake backend,
// then loads the types listed for the Brimla.App module and fails with the collected problems.
// Some QML bodies reach the frame through BrimlaApp.main_frame, so it must be set before loading
// starts.
class TestAppSmoke : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Comes before any application object exists, so standard paths resolve to Qt's test
        // locations and the user's own data is left alone.
        QStandardPaths::setTestModeEnabled(true);
        QQuickStyle::setStyle("Material");
    }

    void every_component_loads_without_a_warning()
    {
        // Declared before the frame so that they outlive it; the services carry their addresses.
        MemoryKeyStore store;
        FakeBackend backend;
        BrimlaApp app(ConnectionParams{"id", "", "http://127.0.0.1:1", "ws://127.0.0.1:2"}, BRIMLA_BASE_DIR,
                      ServiceAddresses{"http://127.0.0.1:1", "http://127.0.0.1:1"});
        MainFrameServices services;
        // Called first so that the assignments below replace whatever it filled in.
        app.fill_services(services);
        services.key_store = &store;
        services.backend = &backend;
        services.app_key = app.app_key();
        services.init_tracks = {};
        services.init_presets = {};
        AppMainFrame frame(app.connection(), app.user_data_dir(), app.base_dir(), services);
        app.set_main_frame(&frame);

        // Guards against an empty or shortened type list, with which the loading check would pass
        // without testing much.
        const QStringList types = qml_module_types(QStringLiteral("Brimla.App"));
        for (const char *expected : {"Main", "MainFrame", "DashboardScreenContainer", "FrameTab"})
            QVERIFY2(types.contains(QLatin1String(expected)), qPrintable(types.join(", ")));
        const QMap<QString, QString> bodies{
            {"MainFrame", "width: 800; height: 500; frame: BrimlaApp.main_frame"},
            {"DashboardScreenContainer", "width: 400; height: 300; frame: BrimlaApp.main_frame"},
            {"FrameTab", "name: 'EVENTS'; title: 'Events'"},
            {"SetupView", "width: 500; height: 400; settings: BrimlaApp.settings"},
            {"ListViewBase", "width: 300; height: 300; _recycleview_viewclass: 'UserViewItem'"}};
        const QStringList problems = smoke_load_types(QStringLiteral("Brimla.App"), types, bodies);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join("\n")));
    }
};

QTEST_MAIN(TestAppSmoke)
#include "tst_app_smoke.moc"
