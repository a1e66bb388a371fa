// Live channel columns and the JSON writer of the preferences.
#include "core/alerts/alert_rule_collection.h"
#include "core/data/channel_data.h"
#include "core/util/config_map.h"
#include "core/util/json.h"

#include "bench/common/benchmark_setup.h"

#include <benchmark/benchmark.h>

#include "bench/common/alloc_counter.h"

#include <cstdio>
#include <memory>
#include <vector>

using namespace brimla;

// One live sample appended to a full 6000-sample column, the oldest dropped.
static void BM_LiveColumnAppend(benchmark::State &state)
{
    ChannelData column;
    for (int i = 0; i < 6000; ++i)
        column.values.push_back(double(i));
    double v = 0;
    for (auto _ : state) {
        column.values.push_back_sliding(v += 1.0, 6000);
        benchmark::DoNotOptimize(column.get_last_value());
    }
}
BENCHMARK(BM_LiveColumnAppend);

namespace {

// The raw bytes of one sample, against which held memory is counted (a column's record of
// a sample, ChannelValue, takes 16).
constexpr double RAW_SAMPLE_BYTES = 12;

// Heap bytes held by `count` live columns after each slid through 20 000 samples of
// its 6000-sample window, against the raw bytes (12 a sample) of the samples they hold.
double live_window_memory_ratio(int count)
{
    constexpr int window = 6000;
    const long long before = bench_alloc::held();
    std::vector<ChannelDataPtr> columns;
    columns.reserve(std::size_t(count));
    for (int c = 0; c < count; ++c) {
        auto column = std::make_shared<ChannelData>();
        for (int i = 0; i < 20000; ++i)
            column->values.push_back_sliding(double(i), window); // as a live lap appends
        columns.push_back(std::move(column));
    }
    const double held = double(bench_alloc::held() - before);
    const double raw = double(count) * window * RAW_SAMPLE_BYTES;
    return held / raw;
}

} // namespace

static void BM_LiveWindowMemory(benchmark::State &state)
{
    double ratio = 0;
    for (auto _ : state)
        ratio = live_window_memory_ratio(60);
    state.counters["held/raw"] = ratio;
}
BENCHMARK(BM_LiveWindowMemory)->Unit(benchmark::kMillisecond);

// A preferences-sized map (50 pages of 20 gauges) written in the system's form.
static void BM_WritePrefs(benchmark::State &state)
{
    ConfigMap analysis;
    for (int p = 0; p < 50; ++p) {
        ConfigMap page = analysis.child(QString::number(p));
        page.set_value("dash_name", QStringLiteral("Page %1").arg(p));
        ConfigList gauges = page.child_list("gauges");
        for (int g = 0; g < 20; ++g)
            gauges.append(QVariant::fromValue(ConfigMap::from_json(
                R"({"Gauge Type": {"type": "Analog"}, "Channel": {"channel": ["RPM"]}, "Settings": {"visual_settings": {"color": [1.0, 0.5, 0.0, 1.0], "min": 0, "max": 9000.5}}})")));
    }
    const QVariant value = QVariant::fromValue(analysis);
    size_t bytes = 0;
    for (auto _ : state)
        bytes = size_t(json::write(value).size());
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_WritePrefs)->Unit(benchmark::kMillisecond);

// One channel's rules evaluated against one live value.
static void BM_CheckRules(benchmark::State &state)
{
    AlertRuleCollection rules(QStringLiteral("RPM"));
    for (int i = 0; i < 10; ++i)
        rules.append(std::make_shared<AlertRule>(true, ">=", 1000 * i, QVariant(), 1, 1));
    AlertTime now{};
    double v = 0;
    for (auto _ : state) {
        now += std::chrono::milliseconds(40);
        v = v > 9000 ? 0 : v + 10;
        benchmark::DoNotOptimize(rules.check_rules(v, now));
    }
}
BENCHMARK(BM_CheckRules);

int main(int argc, char **argv)
{
    initialize_benchmarks(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Live columns at their full window: heap held / raw sample bytes.
    std::printf("live columns: heap held / raw sample bytes (%.0f bytes a sample; the record is %zu)\n",
                RAW_SAMPLE_BYTES, sizeof(ChannelValue));
    std::printf("ratio: %.3f\n", live_window_memory_ratio(60));
    return 0;
}
