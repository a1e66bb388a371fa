#pragma once

#include "dashboard/pages/analysis_page.h"

#include <QHash>
#include <QList>
#include <QStringList>

#include <utility>

// A data source of generated laps for page tests and the page preview: recorded laps of made-up
// samples (ElapsedTime, Distance, RPM, Speed, EngineTemp, ThrottlePos), and a live lap that
// grows on demand. It answers data requests on the next turn of the clock, as the dashboard
// does, and keeps every request it received.
namespace brimla::page_testing {

class GeneratedLapSource : public AnalysisDataSource
{
    Q_OBJECT

public:
    struct Request
    {
        SourceRef source;
        QStringList channels;
    };

    explicit GeneratedLapSource(QObject *parent = nullptr);

    static QStringList channel_names();

    // A recorded lap of `samples` samples (lap number, event device).
    SourceRef add_lap(qint64 lap, qint64 session, int samples = 400);
    // The live lap of the event device, empty at first.
    SourceRef add_live(qint64 session);
    // Appends `count` samples to every column of the live lap (at most 6000 kept); answers
    // (appended, removed) as the dashboard passes them to update_data.
    std::pair<int, int> append_live(const SourceRef &live, int count);
    ChannelResults columns(const SourceRef &source) const { return m_laps.value(source); }

    void set_open(bool open) { m_open = open; }
    QList<Request> requests() const { return m_requests; }
    void clear_requests() { m_requests.clear(); }

    bool is_open() const override { return m_open; }
    void get_channel_data(const SourceRef &source, const QStringList &channels, DataCallback callback) override;
    QList<ChannelMeta> get_channel_list(const std::optional<QVariant> &session = std::nullopt) override;

private:
    bool m_open = true;
    QHash<SourceRef, ChannelResults> m_laps;
    QList<SourceRef> m_order;
    QList<Request> m_requests;
};

} // namespace brimla::page_testing

