// The entry point of the Brimla client.
#include "app/brimla_app.h"
#include "app/config/connection_params.h"
#include "app/keystore/keychain_key_store.h"
#include "app/main_frame/app_main_frame.h"
#include "app/platform/startup_platform.h"
#include "app/signin/service_sign_in_backend.h"
#include "app/util/timer_factory.h"
#include "core/util/logger.h"

#include <QDir>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>

#include <cstdio>
#include <exception>

Q_IMPORT_QML_PLUGIN(Brimla_AppPlugin)
Q_IMPORT_QML_PLUGIN(Brimla_ViewsPlugin)

using namespace brimla;

namespace {

int run(QGuiApplication &qapp)
{
    const QString base_dir = BrimlaApp::find_base_dir();
    startup::apply_macos_ca_bundle(base_dir);
    startup::apply_touch_settings();

    const ConnectionProfiles profiles = ConnectionProfiles::load(
        {ConnectionProfiles::defaults_file(base_dir), ConnectionProfiles::user_file()});
    const ConnectionParams params = profiles.selected();
    const QString refused = check_connection_params(params);
    if (!refused.isEmpty()) {
        log_critical("BrimlaApp: Connection profile {} refused: {}", profiles.selected_name(), refused);
        std::fprintf(stderr, "brimla: connection profile %s refused: %s\n",
                     qPrintable(profiles.selected_name()), qPrintable(refused));
        return 2;
    }
    log_info("BrimlaApp: Connection profile {}: {}", profiles.selected_name(), params.api_uri);

    BrimlaApp app(params, base_dir, profiles.web_uri());
    KeychainKeyStore key_store;
    QtTimerFactory timers;
    ServiceSignInBackend backend;
    MainFrameServices services;
    services.key_store = &key_store;
    services.backend = &backend;
    services.timers = &timers;
    services.app_key = app.app_key();
    AppMainFrame frame(params, app.user_data_dir(), base_dir, services);
    app.set_main_frame(&frame);

    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    engine.addImportPath(base_dir);
    engine.setInitialProperties({{QStringLiteral("app"), QVariant::fromValue(&app)}});
    engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Brimla/App/qml/Main.qml")));
    if (engine.rootObjects().isEmpty()) {
        log_critical("BrimlaApp: The main window could not be loaded");
        return 3;
    }
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().first());
    app.on_start(window);
    const int status = qapp.exec();
    app.on_stop();
    return status;
}

} // namespace

int main(int argc, char **argv)
{
    startup::apply_windows_renderer();
    QGuiApplication qapp(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("brimla"));
    QCoreApplication::setApplicationVersion(BrimlaApp::version());
    Logger::install();
    QQuickStyle::setStyle(QStringLiteral("Material"));

    try {
        return run(qapp);
    } catch (const std::exception &e) {
        log_critical("CrashHandler: Caught exception in main loop: {}", e.what());
        return 1;
    } catch (...) {
        log_critical("CrashHandler: Caught exception in main loop: {}", "unknown exception");
        return 1;
    }
}
