// Parsing recorded laps' streams of several shapes (bench/common/lap_stream_shapes.h: 10 to
// 200 channels, short and long names, integers, decimals, exponents, a "Position" per line or
// none, sparse channels, compact or spaced) into columns, against simdjson's document-stream
// parse of the same bytes in the same run. Each shape: 6000 lines. The ratio of a shape is
// taken from parses of ours and of simdjson's in turn (the drift of a shared machine falls on
// both alike), each side's median time; the last line is the worst shape's ratio, ours /
// simdjson's, in real time.

#include "core/lapdata/lap_stream_parser.h"
#include "core/util/allocator.h"

#include "bench/common/simdjson_anchor.h"
#include "bench/common/benchmark_setup.h"
#include "bench/common/lap_stream_shapes.h"

#include <benchmark/benchmark.h>

#include <simdjson.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

using bench_lap_shapes::LapShape;

constexpr int LINES = 6000;

// The stream of shape `index`, made on first use.
const QByteArray &stream(std::size_t index)
{
    static std::map<std::size_t, QByteArray> made;
    auto it = made.find(index);
    if (it == made.end())
        it = made.emplace(index, bench_lap_shapes::generate_lap_stream(bench_lap_shapes::lap_shapes()[index], LINES))
                 .first;
    return it->second;
}

void BM_simdjson_document_stream(benchmark::State &state)
{
    brimla::bench::simdjson_document_stream(state, stream(std::size_t(state.range(0))));
}

void BM_parse_lap_stream(benchmark::State &state)
{
    const QByteArray &bytes = stream(std::size_t(state.range(0)));
    for (auto _ : state) {
        auto columns = brimla::parse_lap_stream(bytes);
        benchmark::DoNotOptimize(columns.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes.size());
    state.counters["MB"] = double(bytes.size()) / 1e6;
}

void register_shapes()
{
    const std::vector<LapShape> shapes = bench_lap_shapes::lap_shapes();
    for (std::size_t i = 0; i < shapes.size(); ++i) {
        benchmark::RegisterBenchmark("BM_simdjson_document_stream", BM_simdjson_document_stream)
            ->Arg(int64_t(i))
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark("BM_parse_lap_stream", BM_parse_lap_stream)
            ->Arg(int64_t(i))
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
}

// Real time per iteration of every run, by benchmark and shape; with repetitions, the median.
class ShapeReporter : public benchmark::ConsoleReporter
{
public:
    ShapeReporter() : ConsoleReporter(OO_Tabular) {}
    std::map<std::string, std::vector<double>> times; // "<benchmark>/<shape>"
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs)
            if (run.run_type == Run::RT_Iteration && run.iterations > 0 && !run.error_occurred)
                times[run.run_name.function_name + '/' + run.run_name.args].push_back(run.real_accumulated_time
                                                                                      / double(run.iterations));
    }
    double median(const std::string &key) const
    {
        const auto it = times.find(key);
        if (it == times.end() || it->second.empty())
            return 0;
        std::vector<double> v = it->second;
        std::sort(v.begin(), v.end());
        return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
    }
};

} // namespace

namespace {

// Ours against simdjson's on one shape, a few parses of each in turn, the side going first
// alternating; the first parse of each turn, which finds the caches holding the other's data,
// left out: each side's median time in ms.
std::pair<double, double> interleaved_ms(const QByteArray &bytes)
{
    constexpr int ROUNDS = 9;
    const simdjson::padded_string padded(bytes.constData(), size_t(bytes.size()));
    simdjson::dom::parser parser;
    std::vector<double> ours, anchor;
    const auto ms = [](auto &&pass) {
        const auto start = std::chrono::steady_clock::now();
        pass();
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    };
    const auto our_pass = [&] {
        auto columns = brimla::parse_lap_stream(bytes);
        benchmark::DoNotOptimize(columns.data());
    };
    const auto anchor_pass = [&] { benchmark::DoNotOptimize(brimla::bench::simdjson_document_stream_pass(parser, padded)); };
    const auto turn = [&ms](auto &&pass, std::vector<double> &times) {
        pass();
        for (int k = 0; k < 2; ++k)
            times.push_back(ms(pass));
    };
    for (int i = 0; i < ROUNDS; ++i) {
        if (i % 2) {
            turn(our_pass, ours);
            turn(anchor_pass, anchor);
        } else {
            turn(anchor_pass, anchor);
            turn(our_pass, ours);
        }
    }
    const auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    return {median(ours), median(anchor)};
}

} // namespace

int main(int argc, char **argv)
{
    // The allocator as the application sets it up: both sides of every comparison run with it.
    brimla::tune_allocator_for_streaming();
    register_shapes();
    initialize_benchmarks(&argc, argv);
    ShapeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const std::vector<LapShape> shapes = bench_lap_shapes::lap_shapes();
    double worst = 0;
    for (std::size_t i = 0; i < shapes.size(); ++i) {
        // Only the shapes the runs above measured (none for a listing or a filter that leaves them out).
        if (reporter.median("BM_parse_lap_stream/" + std::to_string(i)) <= 0
            || reporter.median("BM_simdjson_document_stream/" + std::to_string(i)) <= 0)
            continue;
        const auto [ours, anchor] = interleaved_ms(stream(i));
        std::printf("%-40s %6.1f MB  ours %7.2f ms  simdjson %7.2f ms  ratio %.3f (in turn)\n", shapes[i].name,
                    double(stream(i).size()) / 1e6, ours, anchor, ours / anchor);
        worst = std::max(worst, ours / anchor);
    }
    if (worst > 0) // nothing measured (a listing, a filter): no ratio
        std::printf("ratio: %.3f\n", worst);
    return 0;
}
