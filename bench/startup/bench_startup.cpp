// Start-up speed: from starting the process to the sign-in dialog fully drawn (open, its
// opening done, and the frame after that on the screen), against a minimal Qt Quick window
// from starting the process to its first frame. Each run is a fresh process of this program
// (`--child app` or `--child minimal`), in the same environment; the two kinds take turns
// so that the machine's load falls on both alike. The application runs as a user starts it:
// the installed folder found from the executable, the development profile, the platform's
// key store, no stored sign-in.
//
// Two rounds: first starts, each run with a new home folder (the application unpacks its
// default tracks and presets, and the graphics driver compiles every shader the first frame
// draws with, as on the first start after installing), then later starts, every run with one
// home folder kept (what the first starts wrote and compiled stays, as on a user's every start
// after the first; no sign-in is stored, so each run opens the sign-in dialog).
//
// Usage: bench_startup [runs]   (default 9 of each kind a round; under an X server, e.g. xvfb-run)
// Prints each run and the medians; the first starts' ratio, then on the last line the later
// starts' as "ratio: X": the median start-up of the application over the anchor's.

#include "app/application.h"
#include "app/platform/startup_platform.h"
#include "core/crash/version.h"
#include "core/quick/item_tree.h"
#include "core/util/allocator.h"
#include "core/util/logger.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <memory>
#include <optional>
#include <utility>
#include <cstdio>
#include <cstdlib>
#include <ctime>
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
    static std::atomic<bool> reported{false};
    if (reported.exchange(true))
        return;
    if (qEnvironmentVariableIsSet("BENCH_STARTUP_TRACE")) {
        // The processor time spent so far: less subject to the machine's load than the clock.
        timespec cpu{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
        std::fprintf(stderr, "bench_startup: %7.1f ms processor time\n", cpu.tv_sec * 1e3 + cpu.tv_nsec / 1e6);
    }
    trace("drawn");
    std::fputs("drawn\n", stdout);
    std::fflush(stdout);
    // The teardown is not measured. A run not counted ends as a user's does, so that what
    // the graphics driver compiled reaches its cache folder (it writes it on a thread of its
    // own, which an immediate exit cuts short).
    if (qEnvironmentVariableIsSet("BENCH_STARTUP_NOT_COUNTED"))
        QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    else
        std::_Exit(0);
}

// Set on the GUI thread before each synchronisation: whether the frame shows everything.
std::atomic<bool> g_complete{false};
std::atomic<bool> g_synced_complete{false};
std::atomic<bool> g_first_swap{true};

// The frames of `window` as the render thread sees them (the same for both kinds of child):
// the report comes when a frame synchronised while complete has been swapped.
// With BENCH_STARTUP_SHOT set to a file name, the picture is saved there first (not timed).
void watch_frames(QQuickWindow *window)
{
    // The render thread's steps of the first frame, when traced.
    if (qEnvironmentVariableIsSet("BENCH_STARTUP_TRACE")) {
        const auto once = [window](auto signal, const char *step) {
            auto done = std::make_shared<std::atomic<bool>>(false);
            QObject::connect(window, signal, window, [step, done] {
                if (!done->exchange(true))
                    trace(step);
            }, Qt::DirectConnection);
        };
        once(&QQuickWindow::sceneGraphInitialized, "scene graph initialised");
        once(&QQuickWindow::beforeSynchronizing, "first synchronisation");
        once(&QQuickWindow::afterSynchronizing, "first synchronisation done");
        once(&QQuickWindow::beforeRendering, "first rendering");
        once(&QQuickWindow::afterRendering, "first rendering done");
    }
    QObject::connect(window, &QQuickWindow::beforeSynchronizing, window,
                     [] { g_synced_complete = g_complete.load(); }, Qt::DirectConnection);
    QObject::connect(window, &QQuickWindow::frameSwapped, window, [window] {
        if (g_first_swap.exchange(false)) {
            trace("first frame");
            if (qEnvironmentVariableIsSet("BENCH_STARTUP_TRACE")) {
                timespec cpu{};
                clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu);
                std::fprintf(stderr, "bench_startup: %7.1f ms render thread processor time\n",
                             cpu.tv_sec * 1e3 + cpu.tv_nsec / 1e6);
            }
        }
        if (!g_synced_complete)
            return;
        const QString shot = qEnvironmentVariable("BENCH_STARTUP_SHOT");
        if (shot.isEmpty()) {
            report_drawn();
            return;
        }
        QMetaObject::invokeMethod(window, [window, shot] {
            window->grabWindow().save(shot);
            report_drawn();
        }, Qt::QueuedConnection);
    }, Qt::DirectConnection);
}

int child_minimal(int argc, char **argv)
{
    g_since_main.start();
    QGuiApplication qapp(argc, argv);
    trace("application object");
    QQuickWindow window;
    trace("window object");
    // The application's first window size (500 x 888 with "phone" set, else 1200 x 675).
    window.resize(BrimlaApp::first_window_size());
    window.setColor(QColor(0x15, 0x15, 0x15));
    g_complete = true; // its first frame is all it shows
    watch_frames(&window);
    window.show();
    trace("window shown");
    return qapp.exec();
}

int child_app(int argc, char **argv)
{
    g_since_main.start();
    // As main.cpp starts the application.
    tune_allocator_for_streaming();
    startup::apply_scene_graph_settings();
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
    // What is measured is the way to the sign-in dialog, which the first-run wizard would cover.
    options.setup_wizard = false;
    Application application(options);
    trace("shell built");
    if (!application.refused().isEmpty() || !application.load())
        return 2;
    trace("window loaded");
    // Fully drawn: the dialog is open (its opening over) and its logo loaded, in the frame
    // that reaches the screen. What a frame shows is what the items were when it was
    // synchronised (the GUI thread waits meanwhile), so the state is read right before each
    // synchronisation and the report comes when the frame synchronised with it is swapped.
    QQuickWindow *window = application.window();
    QObject::connect(window, &QQuickWindow::afterAnimating, window, [window] {
        QQuickItem *root = window->contentItem();
        QQuickItem *content = tree_find_item(root, "objectName", QStringLiteral("login_content"));
        QQuickItem *logo = tree_find_item(root, "objectName", QStringLiteral("login_logo"));
        if (content && !std::exchange(g_dialog_seen, true))
            trace("the dialog is built");
        g_complete = content && content->property("is_open").toBool() && logo
                     && logo->property("status").toInt() == 1; // Image.Ready
    });
    watch_frames(window);
    return qapp.exec();
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Milliseconds from starting the child to its "drawn" line; negative when it failed. The child's
// home folder is `kept_home`, or a new one when empty.
double run_child(const QString &kind, const QString &kept_home, bool counted = true)
{
    std::optional<QTemporaryDir> new_home;
    if (kept_home.isEmpty())
        new_home.emplace();
    const QDir home(kept_home.isEmpty() ? new_home->path() : kept_home);
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home.path());
    env.insert("XDG_DATA_HOME", home.filePath("data"));
    env.insert("XDG_CONFIG_HOME", home.filePath("config"));
    env.insert("XDG_CACHE_HOME", home.filePath("cache"));
    if (!counted)
        env.insert("BENCH_STARTUP_NOT_COUNTED", "1");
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

// One round of `runs` of each kind by turns, after one of the anchor and `warm_ups` of the
// application not counted (the files are in the page cache for both from then on, and a kept
// home folder holds what they wrote and compiled). Answers the ratio of the medians, or a
// negative number when a run did not draw.
double measure_round(const char *title, int runs, const QString &kept_home, int warm_ups)
{
    std::printf("%s\n", title);
    run_child(QStringLiteral("minimal"), kept_home, false);
    for (int i = 0; i < warm_ups; ++i)
        run_child(QStringLiteral("app"), kept_home, false);
    std::vector<double> app, minimal;
    std::printf("%-6s %14s %14s\n", "run", "minimal_ms", "app_ms");
    for (int i = 0; i < runs; ++i) {
        const double m = run_child(QStringLiteral("minimal"), kept_home);
        const double a = run_child(QStringLiteral("app"), kept_home);
        if (m < 0 || a < 0) {
            std::fprintf(stderr, "bench_startup: a run did not draw (is there an X server?)\n");
            return -1;
        }
        minimal.push_back(m);
        app.push_back(a);
        std::printf("%-6d %14.1f %14.1f\n", i + 1, m, a);
    }
    const double m = median(minimal), a = median(app);
    std::printf("median %14.1f %14.1f\n", m, a);
    std::fflush(stdout);
    return a / m;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 3 && QByteArray(argv[1]) == "--child")
        return QByteArray(argv[2]) == "app" ? child_app(argc, argv) : child_minimal(argc, argv);

    QCoreApplication qapp(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
    const double first = measure_round("first starts (a new home folder each run)", runs, QString(), 1);
    if (first < 0)
        return 1;
    std::printf("first starts ratio %.2f\n\n", first);
    // The application's first start unpacks its defaults and compiles all its first frame
    // needs; the shaders its graphics context is primed with are compiled a layout a start
    // (the priming stops at the expose), so by the fifth everything is kept.
    QTemporaryDir kept_home;
    const double later = measure_round("later starts (one home folder kept)", runs, kept_home.path(), 5);
    if (later < 0)
        return 1;
    std::printf("ratio: %.2f\n", later);
    return 0;
}
