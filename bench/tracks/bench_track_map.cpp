// Live samples on the track map: appending one point to a long lap path (thinning, frame
// extension, pixels for the new point, the drawn line extended in place) against the anchor, a
// full refit and redraw of the same drawing, which is what each sample would cost if appends
// refitted. The last line prints ratio: append / refit, from the same run.
#include "views/tracks/track_map_model.h"

#include "bench/common/benchmark_setup.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>

using namespace brimla;

namespace {

// A lap of n samples around an oval about 1.5 km across.
QList<GeoPoint> lap(int n, double phase = 0.0)
{
    QList<GeoPoint> out;
    for (int i = 0; i < n; ++i) {
        const double a = 2 * M_PI * (i + phase) / n;
        out.append(GeoPoint(45.0 + 0.006 * std::sin(a), 9.0 + 0.01 * std::cos(a)));
    }
    return out;
}

TrackMapModel make_model()
{
    TrackMapModel model;
    model.set_size(QSizeF(800, 600));
    model.setTrackPoints(lap(400));
    model.add_path(QStringLiteral("lap 1"), lap(6000), {0, 1, 0, 1});
    model.add_path(QStringLiteral("lap 2"), lap(6000, 0.3), {0, 0, 1, 1});
    model.add_path(QStringLiteral("live"), lap(3000), {1, 1, 1, 1});
    return model;
}

// Samples just inside the oval, a few metres apart (the thinning keeps about every second one);
// none extends the frame.
GeoPoint live_point(int i)
{
    const double a = 2 * M_PI * i / 1000.0;
    return GeoPoint(45.0 + 0.0055 * std::sin(a), 9.0 + 0.0095 * std::cos(a));
}

void BM_append_point(benchmark::State &state)
{
    TrackMapModel model = make_model();
    int i = 0;
    for (auto _ : state) {
        model.append_path(QStringLiteral("live"), {live_point(i++)});
        if (i % 3000 == 0)
            model.remove_points_from_path(QStringLiteral("live"), 3000);
    }
}
BENCHMARK(BM_append_point);

void BM_full_refit(benchmark::State &state)
{
    TrackMapModel model = make_model();
    for (auto _ : state)
        model.update_map();
}
BENCHMARK(BM_full_refit);

template <typename Fn>
double seconds_per_call(Fn fn, int calls)
{
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < calls; ++i)
        fn(i);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / calls;
}

} // namespace

int main(int argc, char **argv)
{
    initialize_benchmarks(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    TrackMapModel appended = make_model();
    const double append = seconds_per_call(
        [&](int i) {
            appended.append_path(QStringLiteral("live"), {live_point(i)});
            if ((i + 1) % 3000 == 0)
                appended.remove_points_from_path(QStringLiteral("live"), 3000);
        },
        20000);
    TrackMapModel refitted = make_model();
    const double refit = seconds_per_call([&](int) { refitted.update_map(); }, 50);
    std::printf("ratio: %.5f\n", append / refit);
    return 0;
}
