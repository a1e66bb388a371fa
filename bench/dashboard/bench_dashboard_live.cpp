// The live dashboard's cost per sample: the running application as a new user gets it, the
// streaming car chosen (its live stream at 20 samples a second), two of its recorded laps
// ticked in the laps list, the default pages. Measured: the processor time of this process
// over a window of live samples (10 s by default), against 20 x window seconds times the
// processor time of one full redraw of the same page (every item of the page asked to redraw,
// one frame rendered), measured in the same run with the stream paused. The dev service runs
// in a child process forked before anything else starts, so its own work is not counted here.
// Also printed: the resident memory with the two laps against the same screen before any lap
// is ticked. The last line is "ratio: X".
//
//   bench_dashboard_live [--seconds S]      (or BRIMLA_BENCH_SECONDS=S; a short run for smoke checks)
//
// Run it under an X server (xvfb-run).
#include "tests/app/support/dev_app.h"
#include "dashboard/laps/laps_list_view.h"
#include "dashboard/screen/dashboard_screen.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <ctime>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/app_qml_plugins.h"

using namespace brimla;

namespace {

constexpr double SAMPLE_RATE = 20.0;
constexpr int REDRAWS = 60;

double process_cpu_seconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// VmRSS of this process, in MiB.
double resident_mib()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

[[noreturn]] void fail(const char *what)
{
    std::fprintf(stderr, "bench_dashboard_live: %s\n", what);
    std::exit(1);
}

// The dev service and its live feed in this (child) process; their addresses written to `fd`.
[[noreturn]] void run_dev_service(int argc, char **argv, int fd)
{
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    QCoreApplication app(argc, argv);
    testing::DevServices dev;
    dev.live.set_sample_rate(SAMPLE_RATE);
    if (!dev.start(testing::DevServices::LapStreams | testing::DevServices::LiveFeed))
        fail("the dev service does not listen");
    const QByteArray addresses = dev.service.base_url().toUtf8() + '\n' + dev.live.url().toString().toUtf8() + '\n';
    if (write(fd, addresses.constData(), size_t(addresses.size())) != addresses.size())
        fail("could not hand over the dev service's addresses");
    close(fd);
    std::exit(app.exec());
}

// Reads the two address lines the dev service writes.
QStringList read_addresses(int fd)
{
    std::string text;
    char buffer[256];
    ssize_t n;
    while (std::count(text.begin(), text.end(), '\n') < 2 && (n = read(fd, buffer, sizeof buffer)) > 0)
        text.append(buffer, size_t(n));
    close(fd);
    const QStringList lines = QString::fromStdString(text).split('\n', Qt::SkipEmptyParts);
    if (lines.size() != 2)
        fail("the dev service did not start");
    return lines;
}

double window_seconds(int argc, char **argv)
{
    double seconds = 10.0;
    if (!qEnvironmentVariableIsEmpty("BRIMLA_BENCH_SECONDS"))
        seconds = qEnvironmentVariable("BRIMLA_BENCH_SECONDS").toDouble();
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--seconds") == 0)
            seconds = std::atof(argv[i + 1]);
    if (!(seconds > 0))
        fail("the window must last more than 0 s");
    return seconds;
}

bool wait_for(const std::function<bool()> &done, int timeout_ms = 15000)
{
    return QTest::qWaitFor(done, timeout_ms);
}

} // namespace

int main(int argc, char **argv)
{
    const double seconds = window_seconds(argc, argv);
    // A new user: a home of its own, for the dev service and the application alike.
    QTemporaryDir home;
    qputenv("HOME", QFile::encodeName(home.path()));

    int fds[2];
    if (pipe(fds) != 0)
        fail("no pipe");
    const pid_t service = fork();
    if (service < 0)
        fail("could not start the dev service");
    if (service == 0) {
        close(fds[0]);
        run_dev_service(argc, argv, fds[1]);
    }
    close(fds[1]);
    const QStringList addresses = read_addresses(fds[0]);

    int result = 0;
    {
        QGuiApplication qapp(argc, argv);
        testing::init_app_test_case();
        testing::ShownApp app;
        if (!app.open(testing::dev_app_options(addresses.at(0), addresses.at(1), &app.store)) || !app.sign_in())
            fail("the application did not open and sign in");
        QQuickWindow *window = app.window;

        // The streaming car, as its row on the event page chooses it.
        app.frame()->on_eventdevice_selected(addresses.at(0) + "/api/v1/eventdevices/1");
        DashboardScreen *screen = nullptr;
        if (!wait_for([&] { return (screen = qobject_cast<DashboardScreen *>(testing::find_item(app.root, "dashboard_screen"))); })
            || !wait_for([&] { return screen->listed_count() == 1 && screen->sources()->is_selected(SourceRef::live(1)); }))
            fail("the dashboard did not show the live car");
        LapsListView *laps = screen->laps_view();
        if (!wait_for([&] { return !laps->laps_loading() && !laps->lap_load_running(); }))
            fail("the laps did not load");
        screen->set_laps_showing(false);
        QTest::qWait(2500);
        const double rss_no_laps = resident_mib();

        // Two recorded laps ticked, as their boxes in the laps list tick them.
        QList<int> lap_rows;
        for (int i = 0; i < laps->rows().rows().size(); ++i)
            if (laps->rows().at(i).kind == LapsListViewType::LAP)
                lap_rows << i;
        if (lap_rows.size() < 2)
            fail("the live car has fewer than two recorded laps");
        laps->select_lap(lap_rows.at(0), true);
        laps->select_lap(lap_rows.at(1), true);
        if (!wait_for([&] { return screen->sources()->selected_sources().size() == 3; }))
            fail("the two laps were not shown");
        screen->set_laps_showing(false);
        // The laps' columns reach the gauges and the laps panel slides away.
        QTest::qWait(3000);
        QQuickItem *page = screen->current_screen();
        if (!page)
            fail("no page shown");

        std::atomic<int> frames{0}, samples{0};
        QObject::connect(window, &QQuickWindow::frameSwapped, window, [&] { ++frames; }, Qt::DirectConnection);
        BrimlaLivestream *stream = screen->brimla_connection() ? screen->brimla_connection()->livestream() : nullptr;
        if (!stream)
            fail("the dashboard has no live client");
        QObject::connect(stream, &BrimlaLivestream::sensor_data, window, [&] { ++samples; }, Qt::DirectConnection);

        // The live window.
        const int frames_before = frames, samples_before = samples;
        const double live_start = process_cpu_seconds();
        QTest::qWait(int(seconds * 1000));
        const double live_cpu = process_cpu_seconds() - live_start;
        const int live_frames = frames - frames_before, live_samples = samples - samples_before;
        const double rss_laps = resident_mib();

        // The anchor: full redraws of the same page with the stream paused.
        kill(service, SIGSTOP);
        QTest::qWait(300);
        const int samples_paused = samples;
        const QList<QQuickItem *> items = walk_item_tree(page);
        double redraw_cpu = 0;
        for (int i = 0; i < REDRAWS; ++i) {
            const int before = frames;
            const double start = process_cpu_seconds();
            for (QQuickItem *item : items)
                item->update();
            page->polish();
            if (!wait_for([&] { return frames > before; }, 5000))
                fail("no frame after a redraw");
            redraw_cpu += process_cpu_seconds() - start;
        }
        const int samples_in_redraws = samples - samples_paused;
        kill(service, SIGCONT);
        const double one_redraw = redraw_cpu / REDRAWS;
        const double anchor = SAMPLE_RATE * seconds * one_redraw;

        std::printf("live window: %.1f s, %d samples received (%.0f expected), %d frames, %.3f s processor time\n",
                    seconds, live_samples, SAMPLE_RATE * seconds, live_frames, live_cpu);
        std::printf("one full redraw of the page (%lld items): %.3f ms processor time, mean of %d (%d samples meanwhile)\n",
                    (long long)items.size(), one_redraw * 1000, REDRAWS, samples_in_redraws);
        std::printf("resident memory: %.1f MiB with two laps and the live stream, %.1f MiB with no laps\n", rss_laps,
                    rss_no_laps);
        std::printf("anchor: %.0f full redraws = %.3f s\n", SAMPLE_RATE * seconds, anchor);
        std::fflush(stdout);
        app.application.reset();
        if (anchor > 0)
            std::printf("ratio: %.2f\n", live_cpu / anchor);
        else
            result = 1;
    }
    kill(service, SIGTERM);
    waitpid(service, nullptr, 0);
    return result;
}
