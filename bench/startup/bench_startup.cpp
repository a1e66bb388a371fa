// Start-up speed: from starting the process to the sign-in dialog fully drawn (open, its
// opening done, and the frame after that on the screen), against a minimal Qt Quick window
// from starting the process to its first frame. Each run is a fresh process of this program
// (`--child app` or `--child minimal`), in the same environment, a fresh home folder each; the
// two kinds take turns so that the machine's load falls on both alike. The application runs
// as a user starts it: the installed folder found from the executable, the development
// profile, the platform's key store, no stored sign-in.
//
// Usage: bench_startup [runs]   (default 9 of each; run under an X server, e.g. xvfb-run)
// The last line is "ratio: X", the median start-up of the application over the anchor's.

#include "app/application.h"
#include "core/crash/version.h"
#include "core/quick/item_tree.h"
#include "core/util/logger.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <utility>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "app/app_qml_plugins.h"

using namespace brimla;

namespace {

// With BENCH_STARTUP_TRACE set, the app child tells on stderr when it reached each step.
QElapsedTimer g_since_main;
bool g_dialog_seen = false;
void trace(const char *step)
{
    if (qEnvironmentVariableIsSet("BENCH_STARTUP_TRACE"))
        std::fprintf(stderr, "bench_startup: %7.1f ms %s\n", double(g_since_main.nsecsElapsed()) / 1e6, step);
}

// The child's one line on stdout when its picture is complete; the parent's clock stops there.
void report_drawn()
{
    trace("drawn");
    std::fputs("drawn\n", stdout);
    std::fflush(stdout);
    std::_Exit(0); // the teardown is not measured
}

int child_minimal(int argc, char **argv)
{
    g_since_main.start();
    QGuiApplication qapp(argc, argv);
    QQuickWindow window;
    window.resize(1200, 675);
    window.setColor(QColor(0x15, 0x15, 0x15));
    QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [] { report_drawn(); });
    window.show();
    return qapp.exec();
}

int child_app(int argc, char **argv)
{
    g_since_main.start();
    // As main.cpp starts the application.
    QGuiApplication qapp(argc, argv);
    trace("application object");
    QCoreApplication::setApplicationName(QStringLiteral("brimla"));
    QCoreApplication::setApplicationVersion(VERSION);
    Logger::install();
    QQuickStyle::setStyle(QStringLiteral("Material"));
    Application::Options options;
    options.base_dir = BrimlaApp::find_base_dir();
    options.profiles = ConnectionProfiles::load(
        {ConnectionProfiles::defaults_file(options.base_dir), ConnectionProfiles::user_file()});
    Application application(options);
    trace("shell built");
    if (!application.refused().isEmpty() || !application.load())
        return 2;
    trace("window loaded");
    bool first = true;
    // Fully drawn: the dialog is open (its opening over) and its logo loaded; then the
    // next frame reaches the screen.
    bool complete = false;
    QObject::connect(application.window(), &QQuickWindow::frameSwapped, application.window(),
                     [&application, &complete, &first] {
                         if (first)
                             trace("first frame");
                         first = false;
                         if (complete)
                             report_drawn();
                         QQuickItem *root = application.window()->contentItem();
                         QQuickItem *content = tree_find_item(root, "objectName", QStringLiteral("login_content"));
                         QQuickItem *logo = tree_find_item(root, "objectName", QStringLiteral("login_logo"));
                         complete = content && content->property("is_open").toBool() && logo
                                    && logo->property("status").toInt() == 1; // Image.Ready
                         if (content && !std::exchange(g_dialog_seen, true))
                             trace("the first frame with the dialog");
                         if (complete)
                             application.window()->update();
                     });
    return qapp.exec();
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Milliseconds from starting the child to its "drawn" line; negative when it failed.
double run_child(const QString &kind)
{
    QTemporaryDir home;
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home.path());
    env.insert("XDG_DATA_HOME", home.filePath("data"));
    env.insert("XDG_CONFIG_HOME", home.filePath("config"));
    env.insert("XDG_CACHE_HOME", home.filePath("cache"));
    env.insert("BRIMLA_PROFILE", "development1");
    env.remove("BRIMLA_API_URI");
    env.remove("BRIMLA_WEBSOCKET_URI");
    child.setProcessEnvironment(env);
    child.setWorkingDirectory(home.path());
    child.setProcessChannelMode(QProcess::SeparateChannels);
    child.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer clock;
    clock.start();
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child"), kind});
    double elapsed = -1;
    while (child.waitForReadyRead(30000)) {
        if (child.readAll().contains("drawn")) {
            elapsed = double(clock.nsecsElapsed()) / 1e6;
            break;
        }
    }
    if (!child.waitForFinished(10000)) {
        child.kill();
        child.waitForFinished();
    }
    return elapsed;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 3 && QByteArray(argv[1]) == "--child")
        return QByteArray(argv[2]) == "app" ? child_app(argc, argv) : child_minimal(argc, argv);

    QCoreApplication qapp(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
    std::vector<double> app, minimal;
    // One of each first, not counted: the files are in the page cache for both from then on.
    run_child(QStringLiteral("minimal"));
    run_child(QStringLiteral("app"));
    std::printf("%-6s %14s %14s\n", "run", "minimal_ms", "app_ms");
    for (int i = 0; i < runs; ++i) {
        const double m = run_child(QStringLiteral("minimal"));
        const double a = run_child(QStringLiteral("app"));
        if (m < 0 || a < 0) {
            std::fprintf(stderr, "bench_startup: a run did not draw (is there an X server?)\n");
            return 1;
        }
        minimal.push_back(m);
        app.push_back(a);
        std::printf("%-6d %14.1f %14.1f\n", i + 1, m, a);
    }
    const double m = median(minimal), a = median(app);
    std::printf("median %14.1f %14.1f\n", m, a);
    std::printf("ratio: %.2f\n", a / m);
    return 0;
}
