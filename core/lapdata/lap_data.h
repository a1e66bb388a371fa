#pragma once

#include "core/data/channel_data.h"
#include "core/data/channel_meta.h"
#include "core/live/sensor_data.h"
#include "core/net/service_token.h"
#include "core/sources/source_ref.h"
#include "core/util/ordered_map.h"

#include <QElapsedTimer>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <memory>
#include <optional>
#include <type_traits>
#include <vector>
#include <utility>

namespace brimla {

// One sample with its time and distance within the lap.
struct ChannelSample
{
    double time = 0;
    double distance = 0;
    ChannelValue value;
};

// The channel columns of one lap of one event device, keyed by channel name: a recorded
// lap read from its raw-data stream in one blocking request, or a live lap fed with live
// samples (at most MAX_DATA_SAMPLES per channel, the oldest dropped first).
//
// A recorded lap is complete when the constructor returns (it blocks on the network: build
// it on a worker thread). A live lap is appended to and cleared on the main thread; nothing
// locks it. Gauges receive its columns by reference (ChannelDataPtr).
class LapData
{
public:
    static constexpr int MAX_DATA_SAMPLES = 6000;

    using MetaMap = OrderedMap<QString, ChannelMetaPtr>;
    using ColumnMap = OrderedMap<QString, ChannelDataPtr>;

    // One empty column per channel of `channel_meta`. A channel whose record is null
    // takes its metadata from the process-wide catalogue; when every record is given the
    // catalogue is not touched, and when it cannot be had (never seeded, no resource
    // folder) such a channel takes the default metadata, with a warning, instead of
    // failing the lap. With a raw-data address the lap is downloaded and parsed first: a
    // GET with "User-Agent", "Authorization" ("Bearer " and the token), "Accept" and
    // "Accept-encoding" headers and the default time-out of 10 s. The access token goes
    // only to its own origin (`ServiceToken`, from the signed-in connection), never to
    // another one. Throws UrlRequestError (download) or LapStreamError (another content
    // type, a line that cannot be read).
    LapData(const MetaMap &channel_meta, const SourceRef &source_ref, const QString &lap_data_uri = QString(),
            const QString &name = QString(), const ServiceToken &token = ServiceToken());

    // Channel name to column, in the order of the metadata map.
    const ColumnMap &channel_data() const { return m_channel_data; }
    const SourceRef &source_ref() const { return m_source_ref; }
    const QString &name() const { return m_name; }

    // First and last value of the "ElapsedTime" and "Distance" columns: 0 for an empty
    // column, nothing without the column. Computed at construction, by clear_lapdata and
    // update_minmax, not by appends.
    std::optional<double> min_time() const { return m_min_time; }
    std::optional<double> max_time() const { return m_max_time; }
    std::optional<double> min_distance() const { return m_min_distance; }
    std::optional<double> max_distance() const { return m_max_distance; }

    // Appends live samples (the "values" of a sensor-data message) and pads; answers the
    // longest column length and the room left (MAX_DATA_SAMPLES minus it). Samples of a
    // channel without a column are skipped.
    std::pair<int, int> append_lapdata(const QJsonArray &samples);
    // The same for samples the live client has read already (SensorData::values()).
    std::pair<int, int> append_lapdata(const std::vector<LiveSample> &samples);
    // Empties every column and recomputes the range fields (they become 0).
    void clear_lapdata();

    // A sample's channel name and value: "value", or ("latitude", "longitude") for "Position".
    // A sample that cannot be read answers an empty name.
    static std::pair<QString, ChannelValue> parse_lapdata(const QJsonObject &sample);

    QStringList get_channels() const;
    std::optional<int> get_len(const QString &channel) const;
    std::optional<ChannelValue> point_at(int index, const QString &channel) const;
    std::optional<ChannelValue> get_first_value(const QString &channel) const;
    std::optional<ChannelValue> get_last_value(const QString &channel) const;
    std::optional<ChannelValue> get_value_at_pct(const QString &channel, double fraction) const;
    void update_minmax();

    // Runs the operation and logs "LapData: {} function took {} ms" (info level) when it
    // returns.
    template <typename F>
    static auto timing(const QString &name, F &&operation)
    {
        QElapsedTimer timer;
        timer.start();
        if constexpr (std::is_void_v<decltype(operation())>) {
            operation();
            log_duration(name, double(timer.nsecsElapsed()) / 1e6);
        } else {
            auto result = operation();
            log_duration(name, double(timer.nsecsElapsed()) / 1e6);
            return result;
        }
    }

private:
    static void log_duration(const QString &name, double ms);
    void extract(const QByteArray *stream);

    ColumnMap m_channel_data;
    std::vector<ChannelData *> m_columns;              // the same columns, in order
    QHash<QString, ChannelData *> m_column_by_name;
    std::vector<ChannelData *> m_started; // scratch of append_lapdata
    struct ColumnGuess
    {
        QString name; // the name as last seen
        ChannelData *column = nullptr;
    };
    std::vector<ColumnGuess> m_column_guess; // column of each place in the last live message
    // The column of the channel named at `position` of a live message, remembered for the
    // next message there (m_column_guess holds a slot for every position).
    ChannelData *column_for(const QString &channel, std::size_t position);
    std::size_t m_length = 0;             // the longest column
    MetaMap m_channel_meta;
    SourceRef m_source_ref;
    QString m_name;
    ServiceToken m_access_token;
    std::optional<double> m_min_time, m_max_time, m_min_distance, m_max_distance;
};

using LapDataPtr = std::shared_ptr<LapData>;

} // namespace brimla
