// The live path: sensor-data frames from a loopback WebSocket through the client's parse,
// main-thread delivery and a live LapData append, against a bare QWebSocket receive loop
// on the same frames. Also the heap growth per frame once the 6000-sample window is full.

#include "core/lapdata/lap_data.h"
#include "core/live/brimla_livestream.h"
#include "core/live/sensor_frame_reader.h"
#include "core/util/allocator.h"
#include "core/util/logger.h"
#include "tools/dev_service/car_simulator.h"

#include "bench/common/benchmark_setup.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QJsonDocument>
#include <QThread>
#include <QTimer>
#include <QWebSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QWebSocketServer>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <functional>
#include <map>
#include <string>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <ctime>
#include <pthread.h>
#include <vector>
#include <cstdlib>
#include <new>

// Live heap bytes of the process, for the growth figure.
namespace {
std::atomic<long long> g_live_bytes{0};
// Counting costs a shared atomic per allocation: on only while the growth is measured.
std::atomic<bool> g_counting{false};
// Allocations made on the main thread (where frames are read and appended) while counting.
std::atomic<long long> g_main_allocations{0};
thread_local bool t_is_main = false;
}

void *operator new(std::size_t size)
{
    void *p = std::malloc(size + 16);
    if (!p)
        throw std::bad_alloc();
    *static_cast<std::size_t *>(p) = g_counting.load(std::memory_order_relaxed) ? size : 0;
    if (*static_cast<std::size_t *>(p) && t_is_main)
        g_main_allocations.fetch_add(1, std::memory_order_relaxed);
    if (*static_cast<std::size_t *>(p))
        g_live_bytes.fetch_add(static_cast<long long>(size), std::memory_order_relaxed);
    return static_cast<char *>(p) + 16;
}
void operator delete(void *p) noexcept
{
    if (!p)
        return;
    char *base = static_cast<char *>(p) - 16;
    if (const std::size_t size = *reinterpret_cast<std::size_t *>(base))
        g_live_bytes.fetch_sub(static_cast<long long>(size), std::memory_order_relaxed);
    std::free(base);
}
void operator delete(void *p, std::size_t) noexcept
{
    operator delete(p);
}
void *operator new[](std::size_t size)
{
    return operator new(size);
}
void operator delete[](void *p) noexcept
{
    operator delete(p);
}
void operator delete[](void *p, std::size_t) noexcept
{
    operator delete(p);
}

namespace {

constexpr int FRAMES = 6000;
constexpr int CHANNELS = 60;
constexpr int EVENTDEVICE = 1;

QStringList make_frames()
{
    const brimla::dev::CarSimulator car;
    const int extra = CHANNELS - int(brimla::dev::CarSimulator::base_channel_names().size());
    QStringList frames;
    for (int i = 0; i < FRAMES; ++i) {
        const QByteArray values = brimla::dev::CarSimulator::values_json(car.sample(1, i * 0.05, extra));
        frames << QString::fromUtf8("{\"type\":\"rec\",\"address\":\"sensorData." + QByteArray::number(EVENTDEVICE)
                                    + "\",\"body\":{\"eventDeviceId\":" + QByteArray::number(EVENTDEVICE) + ','
                                    + values.mid(1) + "}");
    }
    return frames;
}

// Sends the prepared frames to one client (by the order clients connected in, from 0), on
// its own thread, where it is made and where its servers and sockets live. A client that goes
// away leaves the list, so nothing is sent to it. Its sockets send without delay (no Nagle
// wait for the peer's delayed acknowledgement), so a window takes the same time from run to
// run.
class FrameServer : public QObject
{
public:
    FrameServer() : m_tcp(this), m_server(QStringLiteral("bench"), QWebSocketServer::NonSecureMode, this)
    {
        connect(&m_tcp, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_tcp.nextPendingConnection()) {
                socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
                m_server.handleConnection(socket);
            }
        });
        connect(&m_server, &QWebSocketServer::newConnection, this, [this] {
            while (QWebSocket *s = m_server.nextPendingConnection()) {
                const int id = m_next_id++;
                m_clients.insert(id, s);
                connect(s, &QWebSocket::disconnected, this, [this, id, s] {
                    m_clients.remove(id);
                    s->deleteLater();
                });
            }
        });
    }
    quint16 listen()
    {
        m_tcp.listen(QHostAddress::LocalHost, 0);
        return m_tcp.serverPort();
    }
    void send(int client, const QStringList *frames)
    {
        if (QWebSocket *c = m_clients.value(client))
            for (const QString &f : *frames)
                c->sendTextMessage(f);
    }
    int connected() const { return m_next_id; }

private:
    QTcpServer m_tcp;
    QWebSocketServer m_server;
    QMap<int, QWebSocket *> m_clients;
    int m_next_id = 0;
};

// The sending thread's name, so that its processor time is told apart from the receivers'.
const char SENDER_THREAD[] = "FrameSender";

struct Fixture
{
    QStringList frames = make_frames();
    QThread thread;
    QObject on_thread; // lives on the sending thread: what is made there is made through it
    FrameServer *server = nullptr;
    quint16 port = 0;
    clockid_t sender_clock{};

    Fixture()
    {
        thread.setObjectName(QString::fromLatin1(SENDER_THREAD));
        on_thread.moveToThread(&thread);
        thread.start();
        QMetaObject::invokeMethod(
            &on_thread,
            [this] {
                server = new FrameServer;
                port = server->listen();
                pthread_getcpuclockid(pthread_self(), &sender_clock);
            },
            Qt::BlockingQueuedConnection);
    }
    ~Fixture()
    {
        QMetaObject::invokeMethod(&on_thread, [this] { delete server; }, Qt::BlockingQueuedConnection);
        thread.quit();
        thread.wait();
    }
    void send(int client) { QMetaObject::invokeMethod(server, [this, client] { server->send(client, &frames); }); }
    void wait_for_clients(int n)
    {
        while (true) {
            int c = 0;
            QMetaObject::invokeMethod(server, [&] { c = server->connected(); }, Qt::BlockingQueuedConnection);
            if (c >= n)
                return;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
    }
    qint64 bytes() const
    {
        qint64 n = 0;
        for (const QString &f : frames)
            n += f.toUtf8().size();
        return n;
    }
};

Fixture *g_fixture = nullptr;
int g_clients = 0;

void BM_bare_qwebsocket_receive(benchmark::State &state)
{
    QWebSocket socket;
    int received = 0;
    QEventLoop loop;
    QObject::connect(&socket, &QWebSocket::textMessageReceived, &loop, [&](const QString &) {
        if (++received == FRAMES)
            loop.quit();
    });
    socket.open(QUrl(QStringLiteral("ws://127.0.0.1:%1").arg(g_fixture->port)));
    const int client = g_clients++;
    g_fixture->wait_for_clients(g_clients);
    for (auto _ : state) {
        received = 0;
        g_fixture->send(client);
        loop.exec();
    }
    state.SetItemsProcessed(state.iterations() * FRAMES);
    state.SetBytesProcessed(state.iterations() * g_fixture->bytes());
    socket.close();
}
BENCHMARK(BM_bare_qwebsocket_receive)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

void BM_livestream_to_live_lapdata(benchmark::State &state)
{
    brimla::LapData::MetaMap meta;
    for (const QString &name : brimla::dev::CarSimulator::base_channel_names())
        meta.insert(name, brimla::make_channel_meta(brimla::ChannelMeta(name)));
    for (int i = 1; i <= CHANNELS - int(meta.size()); ++i)
        meta.insert(QStringLiteral("Analog%1").arg(i), brimla::make_channel_meta(brimla::ChannelMeta(QStringLiteral("Analog%1").arg(i))));
    brimla::LapData lap(meta, brimla::SourceRef::live(EVENTDEVICE));

    brimla::BrimlaLivestream livestream;
    int received = 0;
    QEventLoop loop;
    QObject::connect(&livestream, &brimla::BrimlaLivestream::sensor_data, &loop, [&](const brimla::SensorData &data) {
        if (data.has_values()) lap.append_lapdata(data.values());
        if (++received == FRAMES)
            loop.quit();
    });
    livestream.open_connection(QStringLiteral("ws://127.0.0.1:%1").arg(g_fixture->port), {});
    const int client = g_clients++;
    g_fixture->wait_for_clients(g_clients);

    // Fill the window once, then measure.
    g_fixture->send(client);
    loop.exec();
    received = 0;
    g_fixture->send(client);
    loop.exec();
    for (auto _ : state) {
        received = 0;
        g_fixture->send(client);
        loop.exec();
    }
    state.SetItemsProcessed(state.iterations() * FRAMES);
    state.SetBytesProcessed(state.iterations() * g_fixture->bytes());

    // Heap growth with the window full: what the next three windows of frames leave behind.
    g_counting = true;
    const long long before = g_live_bytes.load();
    const long long allocations_before = g_main_allocations.load();
    for (int window = 0; window < 3; ++window) {
        received = 0;
        g_fixture->send(client);
        loop.exec();
    }
    g_counting = false;
    const long long after = g_live_bytes.load();
    // Bounded: the batches kept for reuse (a few hundred kB in all), not a growth per frame.
    state.counters["heap_growth_bytes_per_frame"] = double(after - before) / double(3 * FRAMES);
    state.counters["main_thread_allocations_per_frame"] =
        double(g_main_allocations.load() - allocations_before) / double(3 * FRAMES);
    state.counters["lap_len"] = double(*lap.get_len(QStringLiteral("RPM")));
    livestream.close_connection();
}
BENCHMARK(BM_livestream_to_live_lapdata)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

} // namespace

// The steps of the live path one by one, on one thread.
namespace {

brimla::LapData::MetaMap live_meta()
{
    brimla::LapData::MetaMap meta;
    const QStringList base = brimla::dev::CarSimulator::base_channel_names();
    for (const QString &name : base)
        meta.insert(name, brimla::make_channel_meta(brimla::ChannelMeta(name)));
    for (int i = 1; i <= CHANNELS - int(base.size()); ++i)
        meta.insert(QStringLiteral("Analog%1").arg(i),
                    brimla::make_channel_meta(brimla::ChannelMeta(QStringLiteral("Analog%1").arg(i))));
    return meta;
}

void BM_step_trace_line(benchmark::State &state)
{
    const QStringList &frames = g_fixture->frames;
    int i = 0;
    for (auto _ : state)
        brimla::Logger::log(brimla::LogLevel::Trace, QStringLiteral("BrimlaLivestream: ") + frames[i++ % FRAMES]);
}
BENCHMARK(BM_step_trace_line);

void BM_step_qjsondocument_parse(benchmark::State &state)
{
    const QStringList &frames = g_fixture->frames;
    int i = 0;
    for (auto _ : state) {
        auto doc = QJsonDocument::fromJson(frames[i++ % FRAMES].toUtf8());
        benchmark::DoNotOptimize(doc);
    }
}
BENCHMARK(BM_step_qjsondocument_parse);

void BM_step_read_sensor_frame(benchmark::State &state)
{
    const QStringList &frames = g_fixture->frames;
    brimla::SensorFrameReader reader;
    brimla::SensorData data; // read into frame after frame, as the client does
    int i = 0;
    for (auto _ : state) {
        reader.read_sensor_frame(frames[i++ % FRAMES], &data);
        benchmark::DoNotOptimize(data);
    }
}
BENCHMARK(BM_step_read_sensor_frame);

// As the client reads them: the frames' UTF-8 texts back to back in one buffer, each followed
// by a NUL, read in order where they lie into one SensorData.
void BM_step_read_frames_in_place(benchmark::State &state)
{
    std::vector<char> bytes;
    std::vector<std::pair<std::size_t, std::size_t>> frames;
    for (const QString &frame : g_fixture->frames) {
        const QByteArray utf8 = frame.toUtf8();
        frames.emplace_back(bytes.size(), std::size_t(utf8.size()));
        bytes.insert(bytes.end(), utf8.begin(), utf8.end());
        bytes.push_back('\0'); // as the client's batches hold them
    }
    bytes.resize(bytes.size() + brimla::SensorFrameReader::PADDING, '\0');
    brimla::SensorFrameReader reader;
    brimla::SensorData data;
    std::size_t i = 0;
    for (auto _ : state) {
        const auto &[offset, size] = frames[i++ % frames.size()];
        reader.read_sensor_frame(bytes.data() + offset, size, bytes.size() - offset, &data);
        benchmark::DoNotOptimize(data);
    }
}
BENCHMARK(BM_step_read_frames_in_place);

void BM_step_append_lapdata(benchmark::State &state)
{
    brimla::LapData lap(live_meta(), brimla::SourceRef::live(EVENTDEVICE));
    brimla::SensorFrameReader reader;
    std::vector<brimla::SensorData> data(100);
    for (int k = 0; k < 100; ++k)
        reader.read_sensor_frame(g_fixture->frames[k], &data[std::size_t(k)]);
    int i = 0;
    for (auto _ : state)
        lap.append_lapdata(data[std::size_t(i++ % 100)].values());
}
BENCHMARK(BM_step_append_lapdata);

double cpu_ms(clockid_t clock)
{
    timespec t{};
    clock_gettime(clock, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}
double process_cpu_ms() { return cpu_ms(CLOCK_PROCESS_CPUTIME_ID); }

// CPU time (ms) of every thread of the process by its name, from /proc.
std::map<std::string, double> thread_cpu_by_name()
{
    std::map<std::string, double> out;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString &tid : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(tid + QStringLiteral("/comm")));
        QFile schedstat(tasks.filePath(tid + QStringLiteral("/schedstat")));
        if (!comm.open(QIODevice::ReadOnly) || !schedstat.open(QIODevice::ReadOnly))
            continue;
        const std::string name = comm.readAll().trimmed().toStdString();
        out[name] += schedstat.readAll().split(' ').value(0).toDouble() / 1e6;
    }
    return out;
}
double thread_cpu_ms() { return cpu_ms(CLOCK_THREAD_CPUTIME_ID); }

double sender_cpu_ms() { return cpu_ms(g_fixture->sender_clock); }

// A bare QWebSocket on a thread of its own that hands the received texts, untouched, to the
// main thread a burst at a time, as the client's connection thread does: what a connection
// thread and its hand-off cost before any frame is read.
class ThreadedBareReceiver : public QObject
{
public:
    ThreadedBareReceiver(quint16 port, std::function<void(int)> received) : m_received(std::move(received))
    {
        m_thread.setObjectName(QStringLiteral("BareThread"));
        m_on_thread.moveToThread(&m_thread);
        m_thread.start();
        QMetaObject::invokeMethod(
            &m_on_thread,
            [this, port] {
                m_socket = new QWebSocket;
                QObject::connect(m_socket, &QWebSocket::textMessageReceived, m_socket, [this](const QString &text) {
                    m_burst.push_back(text);
                    if (!m_flush_posted) {
                        m_flush_posted = true;
                        QMetaObject::invokeMethod(m_socket, [this] { flush(); }, Qt::QueuedConnection);
                    }
                });
                m_socket->open(QUrl(QStringLiteral("ws://127.0.0.1:%1").arg(port)));
            },
            Qt::BlockingQueuedConnection);
    }
    ~ThreadedBareReceiver() override
    {
        QMetaObject::invokeMethod(&m_on_thread, [this] { delete m_socket; }, Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }

private:
    void flush()
    {
        m_flush_posted = false;
        QMetaObject::invokeMethod(this, [this, burst = std::move(m_burst)] { m_received(int(burst.size())); },
                                  Qt::QueuedConnection);
        m_burst = {};
    }

    std::function<void(int)> m_received;
    QThread m_thread;
    QObject m_on_thread;
    QWebSocket *m_socket = nullptr;
    std::vector<QString> m_burst;
    bool m_flush_posted = false;
};

// The whole live path (frame received, read, main-thread hand-off, live lap append, a page
// reading the appended columns as its gauges would) against a bare QWebSocket receive loop
// on the same frames: rounds of one window each, taken in turn, the median of each side.
// Answers ours / bare in processor time per frame of the receiving side: every thread of the
// process but the sending one (for the live path the connection thread and the owner's
// thread, for the bare loop its one thread). The frame rates are printed beside it: they are
// bounded by the sender, which needs more time per frame than the bare receiver. A third side,
// printed for reference only, is the bare loop on a thread of its own handing its texts to
// the main thread: the share of a connection thread and its hand-off in the live path's cost.
double interleaved_ratio(int rounds)
{
    QWebSocket bare;
    int bare_received = 0;
    QEventLoop bare_loop;
    QObject::connect(&bare, &QWebSocket::textMessageReceived, &bare_loop, [&](const QString &) {
        if (++bare_received == FRAMES)
            bare_loop.quit();
    });
    bare.open(QUrl(QStringLiteral("ws://127.0.0.1:%1").arg(g_fixture->port)));
    const int bare_client = g_clients++;
    g_fixture->wait_for_clients(g_clients);

    int threaded_received = 0;
    QEventLoop threaded_loop;
    ThreadedBareReceiver threaded(g_fixture->port, [&](int n) {
        threaded_received += n;
        if (threaded_received >= FRAMES)
            threaded_loop.quit();
    });
    const int threaded_client = g_clients++;
    g_fixture->wait_for_clients(g_clients);

    const brimla::LapData::MetaMap meta = live_meta();
    brimla::LapData lap(meta, brimla::SourceRef::live(EVENTDEVICE));
    std::vector<brimla::ChannelDataPtr> page; // what a page's gauges hold
    for (const QString &name : meta.keys())
        if (auto column = lap.channel_data().find(name))
            page.push_back(*column);
    double shown = 0;
    brimla::BrimlaLivestream livestream;
    int live_received = 0;
    QEventLoop live_loop;
    QObject::connect(&livestream, &brimla::BrimlaLivestream::sensor_data, &live_loop,
                     [&](const brimla::SensorData &data) {
                         if (data.has_values())
                             lap.append_lapdata(data.values());
                         for (const brimla::ChannelDataPtr &column : page)
                             shown += column->get_last_value().value;
                         if (++live_received == FRAMES)
                             live_loop.quit();
                     });
    livestream.open_connection(QStringLiteral("ws://127.0.0.1:%1").arg(g_fixture->port), {});
    const int live_client = g_clients++;
    g_fixture->wait_for_clients(g_clients);

    struct Round
    {
        double wall_ms, receiving_cpu_ms, sender_cpu_ms, main_cpu_ms;
    };
    auto round = [&](int client, int &received, QEventLoop &loop) {
        const double cpu_before = process_cpu_ms();
        const double sender_before = sender_cpu_ms();
        const double main_before = thread_cpu_ms();
        QElapsedTimer timer;
        timer.start();
        received = 0;
        g_fixture->send(client);
        loop.exec();
        const double wall = double(timer.nsecsElapsed()) / 1e6;
        const double sender = sender_cpu_ms() - sender_before;
        return Round{wall, process_cpu_ms() - cpu_before - sender, sender, thread_cpu_ms() - main_before};
    };
    // Warm-up: the live window fills, both sockets settle.
    for (int i = 0; i < 2; ++i) {
        round(bare_client, bare_received, bare_loop);
        round(live_client, live_received, live_loop);
        round(threaded_client, threaded_received, threaded_loop);
    }
    std::vector<Round> bare_rounds, live_rounds, threaded_rounds;
    std::map<std::string, double> bare_threads, threaded_threads, live_threads;
    const auto add_threads = [](std::map<std::string, double> &sum, const std::map<std::string, double> &before) {
        for (const auto &[name, ms] : thread_cpu_by_name())
            sum[name] += ms - (before.count(name) ? before.at(name) : 0.0);
    };
    for (int i = 0; i < rounds; ++i) {
        const auto before_bare = thread_cpu_by_name();
        bare_rounds.push_back(round(bare_client, bare_received, bare_loop));
        add_threads(bare_threads, before_bare);
        const auto before_live = thread_cpu_by_name();
        live_rounds.push_back(round(live_client, live_received, live_loop));
        add_threads(live_threads, before_live);
        const auto before_threaded = thread_cpu_by_name();
        threaded_rounds.push_back(round(threaded_client, threaded_received, threaded_loop));
        add_threads(threaded_threads, before_threaded);
    }
    benchmark::DoNotOptimize(shown);
    livestream.close_connection();
    bare.close();
    const auto median = [](const std::vector<Round> &rounds, double Round::*field) {
        std::vector<double> v;
        for (const Round &r : rounds)
            v.push_back(r.*field);
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    const auto us_per_frame = [](double ms) { return ms * 1000.0 / FRAMES; };
    for (const auto &[what, side] : {std::pair{"bare QWebSocket loop", &bare_rounds},
                                     std::pair{"bare loop on a thread, texts handed over", &threaded_rounds},
                                     std::pair{"live path to a page", &live_rounds}}) {
        const double wall = median(*side, &Round::wall_ms);
        std::printf("%s: median %.1f ms per %d frames (%.0f frames/s); per frame: receiving cpu %.2f us "
                    "(main thread %.2f us), sender cpu %.2f us\n",
                    what, wall, FRAMES, FRAMES / wall * 1000.0, us_per_frame(median(*side, &Round::receiving_cpu_ms)),
                    us_per_frame(median(*side, &Round::main_cpu_ms)), us_per_frame(median(*side, &Round::sender_cpu_ms)));
    }
    std::printf("frame rate live/bare (bounded by the sender): %.3f\n",
                median(bare_rounds, &Round::wall_ms) / median(live_rounds, &Round::wall_ms));
    for (const auto &[what, threads] : {std::pair{"bare", &bare_threads}, std::pair{"threaded", &threaded_threads},
                                      std::pair{"live", &live_threads}}) {
        std::printf("%s cpu per window by thread:", what);
        for (const auto &[name, ms] : *threads)
            if (ms / rounds >= 0.1)
                std::printf(" %s %.1f ms", name.c_str(), ms / rounds);
        std::printf("\n");
    }
    std::printf("receiving cpu per frame, live path / bare loop (sender left out):\n");
    return median(live_rounds, &Round::receiving_cpu_ms) / median(bare_rounds, &Round::receiving_cpu_ms);
}

} // namespace

int main(int argc, char **argv)
{
    t_is_main = true;
    // The allocator as the application sets it up: both sides of every comparison run with it.
    brimla::tune_allocator_for_streaming();
    QCoreApplication app(argc, argv);
    brimla::Logger::install();
    Fixture fixture;
    g_fixture = &fixture;
    initialize_benchmarks(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const double ratio = interleaved_ratio(21);
    std::printf("ratio: %.3f\n", ratio);
    g_fixture = nullptr;
    return 0;
}
