// The alert pass runs for every channel of every live sample: one evaluation per
// channel, touching only the actions that change state.
#include "core/alerts/alert_engine.h"

#include <benchmark/benchmark.h>

using namespace brimla;

static void BM_process_rules(benchmark::State &state)
{
    const int channels = int(state.range(0));
    DashboardState dashboard;
    AlertEngine engine(&dashboard);
    QList<std::pair<QString, AlertRuleCollectionPtr>> collections;
    for (int c = 0; c < channels; ++c) {
        const QString name = QStringLiteral("Channel%1").arg(c);
        QList<AlertRulePtr> rules;
        for (int r = 0; r < 5; ++r)
            rules.append(std::make_shared<AlertRule>(
                true, AlertRule::RANGE_GREATHER_THAN_EQUAL, 10 * r, QVariant(), 0, 0,
                QList<AlertActionPtr>{std::make_shared<ColorAlertAction>(QList<double>{1, 0, 0, 1}),
                                      std::make_shared<PopupAlertAction>(QStringLiteral("Alert"))}));
        collections.append({name, std::make_shared<AlertRuleCollection>(name, rules)});
    }
    AlertTime now = AlertClock::now();
    engine.set_clock([&now] { return now; });
    int i = 0;
    for (auto _ : state) {
        const double value = (i++ % 100) * 0.6; // moves in and out of the ranges
        for (const auto &[name, collection] : collections)
            engine.process_rules(collection, name, value);
        now += std::chrono::milliseconds(50);
    }
    state.SetItemsProcessed(state.iterations() * channels);
}
BENCHMARK(BM_process_rules)->Arg(10)->Arg(100);

BENCHMARK_MAIN();
