/*
 * Makes up lap data so that pages can be tried without a service. Values come from a formula over
 * the sample index at 10 Hz, and the columns are kept by source. Recorded laps are filled at once,
 * while a live lap starts with empty columns that grow in place. Requests are noted and answered
 * through the callback on a later turn of the clock. Answers share the stored columns, so samples
 * appended afterwards also reach those who already hold them.
 */
#include "generated_lap_source.h"

#include "core/timing/clock.h"

#include <cmath>

namespace brimla::page_testing {

namespace {

struct Channel
{
    const char *name;
    double min, max;
    int precision;
    const char *units;
};

const Channel CHANNELS[] = {
    {"ElapsedTime", 0, 2, 3, "min"},  {"Distance", 0, 4000, 0, "m"},   {"RPM", 0, 9000, 0, "rpm"},
    {"Speed", 0, 260, 0, "km/h"},     {"EngineTemp", 60, 120, 1, "C"}, {"ThrottlePos", 0, 100, 0, "%"},
};

// For i = 600, t is 60 seconds: channel 0 gives 1.0 minute and channel 1 gives 3600 metres. The
// other channels are sine waves inside their stated ranges, RPM for example between 2500 and 8500.
double sample(int channel, int i, double phase)
{
    const double t = i / 10.0;
    switch (channel) {
    case 0: return i / 600.0;                               // minutes at 10 Hz
    case 1: return i * 6.0;                                 // metres
    case 2: return 5500 + 3000 * std::sin(t / 3.0 + phase); // RPM
    case 3: return 140 + 90 * std::sin(t / 4.0 + phase);
    case 4: return 90 + 5 * std::sin(t / 40.0 + phase);
    default: return 50 + 50 * std::sin(t / 2.0 + phase);
    }
}

ChannelDataPtr column(const Channel &c, const SourceRef &source)
{
    auto col = std::make_shared<ChannelData>();
    col->channel = QString::fromLatin1(c.name);
    col->units = QString::fromLatin1(c.units);
    col->min = c.min;
    col->max = c.max;
    col->precision = c.precision;
    col->source = source;
    col->name = QStringLiteral("Car %1").arg(source.session().toString());
    return col;
}

} // namespace

GeneratedLapSource::GeneratedLapSource(QObject *parent) : AnalysisDataSource(parent) {}

QStringList GeneratedLapSource::channel_names()
{
    QStringList names;
    for (const Channel &c : CHANNELS)
        names << QString::fromLatin1(c.name);
    return names;
}

SourceRef GeneratedLapSource::add_lap(qint64 lap, qint64 session, int samples)
{
    const SourceRef source(lap, session);
    ChannelResults results;
    for (int c = 0; c < int(std::size(CHANNELS)); ++c) {
        ChannelDataPtr col = column(CHANNELS[c], source);
        std::vector<ChannelValue> values;
        for (int i = 0; i < samples; ++i)
            values.emplace_back(sample(c, i, double(lap)));
        col->values.assign(std::move(values));
        results.insert(col->channel, col);
    }
    m_laps.insert(source, results);
    m_order.append(source);
    return source;
}

SourceRef GeneratedLapSource::add_live(qint64 session)
{
    const SourceRef source = SourceRef::live(session);
    ChannelResults results;
    for (const Channel &c : CHANNELS) {
        ChannelDataPtr col = column(c, source);
        col->name.clear();
        results.insert(col->channel, col);
    }
    m_laps.insert(source, results);
    m_order.append(source);
    return source;
}

std::pair<int, int> GeneratedLapSource::append_live(const SourceRef &live, int count)
{
    int removed = 0;
    // This copies the map but not the columns: the pointers lead to the stored data, so the
    // samples pushed below stay in m_laps.
    const ChannelResults results = m_laps.value(live);
    const QList<ChannelDataPtr> cols = results.values();
    for (int n = 0; n < count; ++n) {
        const int i = cols.isEmpty() ? 0 : int(cols.first()->values.size()) + removed;
        bool dropped = false;
        for (int c = 0; c < cols.size(); ++c) {
            cols[c]->values.push_back(ChannelValue(sample(c, i, 0)));
            // 6000 samples are ten minutes at 10 Hz. Beyond that the oldest value goes out for
            // each one added.
            if (cols[c]->values.size() > 6000) {
                cols[c]->values.pop_front();
                dropped = true;
            }
        }
        // Counted once per sample, however many columns dropped a value.
        removed += dropped ? 1 : 0;
    }
    return {count, removed};
}

void GeneratedLapSource::get_channel_data(const SourceRef &source, const QStringList &channels, DataCallback callback)
{
    m_requests.append({source, channels});
    ChannelResults answer;
    const ChannelResults all = m_laps.value(source);
    // An asterisk asks for all channels. Unknown names are left out of the answer, and an unknown
    // source gives an empty one, still delivered.
    for (const QString &name : all.keys())
        if (channels.contains(QStringLiteral("*")) || channels.contains(name))
            answer.insert(name, all.value(name));
    // The answer is captured by value because it is used after this method has returned. Callers
    // must not expect the callback before then.
    Clock::default_clock()->schedule(0, this, [callback, answer] {
        if (callback)
            callback(answer);
    });
}

QList<ChannelMeta> GeneratedLapSource::get_channel_list(const std::optional<QVariant> &)
{
    QList<ChannelMeta> metas;
    for (const Channel &c : CHANNELS)
        metas.append(ChannelMeta(QString::fromLatin1(c.name), QString::fromLatin1(c.units), c.min, c.max, c.precision));
    return metas;
}

} // namespace brimla::page_testing

