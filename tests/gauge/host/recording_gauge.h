#pragma once

#include "gauge/base/base_gauge.h"

#include <QList>
#include <QStringList>

// A gauge that records what its host calls. The host tests, which do not import
// Brimla.GaugeKinds, register it under the QML names of those kinds, so the registry makes it
// wherever a host asks for such a kind.
class RecordingGauge : public brimla::BaseGauge
{
    Q_OBJECT

public:
    struct Call
    {
        QString what;
        QStringList channels;
        brimla::SourceRef source;
        int a = 0;
        int b = 0;
    };

    using BaseGauge::BaseGauge;

    QList<Call> calls;
    bool destroyed = false;
    int index_limit = 1000;

    QList<Call> calls_of(const QString &what) const
    {
        QList<Call> found;
        for (const Call &call : calls)
            if (call.what == what)
                found << call;
        return found;
    }

    void destroy_gauge() override { destroyed = true; }
    void add_results(const QStringList &channels, const brimla::ChannelResults &results) override
    {
        BaseGauge::add_results(channels, results);
        calls << Call{"add_results", channels, results.isEmpty() ? brimla::SourceRef() : results.values().first()->source.value_or(brimla::SourceRef())};
    }
    void remove_channel(const QString &channel, const brimla::SourceRef &source) override
    {
        calls << Call{"remove_channel", {channel}, source};
    }
    void update_data_index(const brimla::SourceRef &source, int index) override
    {
        if (index >= index_limit)
            throw brimla::GaugeIndexError("index outside the lap");
        calls << Call{"update_data_index", {}, source, index};
    }
    void update_data(const brimla::SourceRef &source, int appended, int removed) override
    {
        calls << Call{"update_data", {}, source, appended, removed};
    }
    void clear_data(const brimla::SourceRef &source) override { calls << Call{"clear_data", {}, source}; }
};
