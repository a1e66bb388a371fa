// The entry point of the Brimla client.
#include "app/application.h"
#include "app/platform/interrupt_handler.h"
#include "app/platform/startup_platform.h"
#include "core/crash/crash_reporter.h"
#include "core/crash/version.h"
#include "core/util/allocator.h"
#include "core/util/logger.h"

#include <QQuickStyle>

#include "app/app_qml_plugins.h"

#include <cstdio>

using namespace brimla;

namespace {

int run(QGuiApplication &qapp)
{
    const QString base_dir = BrimlaApp::find_base_dir();
    startup::apply_macos_ca_bundle(base_dir);
    // The crash-reporting configuration is the installed one, whatever the working folder.
    sentry_init(VERSION, base_dir);
    startup::apply_touch_settings();

    Application::Options options;
    options.base_dir = base_dir;
    options.profiles = ConnectionProfiles::load(
        {ConnectionProfiles::defaults_file(base_dir), ConnectionProfiles::user_file()});
    Application application(options);
    if (!application.refused().isEmpty()) {
        log_critical("BrimlaApp: Connection profile {} refused: {}", options.profiles.selected_name(),
                     application.refused());
        std::fprintf(stderr, "brimla: connection profile %s refused: %s\n",
                     qPrintable(options.profiles.selected_name()), qPrintable(application.refused()));
        return 2;
    }
    if (!application.load())
        return 3;
    InterruptHandler interrupt_handler;
    return qapp.exec();
}

} // namespace

int main(int argc, char **argv)
{
    tune_allocator_for_streaming();
    startup::apply_scene_graph_settings();
    startup::apply_windows_renderer();
    // Its event delivery logs and reports every exception of the main loop, which goes on.
    CrashHandlingApplication qapp(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("brimla"));
    QCoreApplication::setApplicationVersion(VERSION);
    Logger::install();
    QQuickStyle::setStyle(QStringLiteral("Material"));

    try {
        // An exception that leaves the run is logged and reported there.
        return run_guarded([&qapp] { return run(qapp); });
    } catch (...) {
        return 1; // not reported (no crash reporting configured): still a failed run
    }
}
