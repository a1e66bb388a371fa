/*
 * Holds one lap as a column of values per channel, filled from a downloaded stream or by live
 * samples. The constructor makes the columns through extract(), which for a recorded lap also
 * fills them from the response body, and then update_minmax() reads their ends. Live messages go
 * through append_lapdata(), which evens out the lengths of the filled columns after each message.
 * The map keeps the columns alive, while the vector, the hash and the guesses point at the same
 * objects, so columns are emptied but never replaced.
 */
#include "core/lapdata/lap_data.h"

#include "core/data/system_channels.h"
#include "core/lapdata/lap_stream_parser.h"
#include "core/net/synchronous_url_request.h"
#include "core/util/logger.h"

#include <algorithm>
#include <limits>
#include <exception>

namespace brimla {

namespace {

const QString POSITION = QStringLiteral("Position");

std::optional<double> number_or_nothing(const LapData::ColumnMap &columns, const QString &channel, bool last)
{
    const std::optional<ChannelDataPtr> column = columns.find(channel);
    if (!column || !*column)
        return std::nullopt;
    const ChannelData &data = **column;
    if (data.values.empty())
        return 0.0;
    return last ? data.values.back().value : data.values.front().value;
}

} // namespace

LapData::LapData(const MetaMap &channel_meta, const SourceRef &source_ref, const QString &lap_data_uri,
                 const QString &name, const ServiceToken &token)
    : m_channel_meta(channel_meta), m_source_ref(source_ref), m_name(name), m_access_token(token)
{
    if (lap_data_uri.isEmpty()) {
        timing(QStringLiteral("_extract"), [this] { extract(nullptr); });
    } else {
        HeaderMap headers{{QStringLiteral("User-Agent"), QStringLiteral("Brimla App")},
                          {QStringLiteral("Accept"), QStringLiteral("application/json")},
                          {QStringLiteral("Accept-encoding"), QStringLiteral("gzip")}};
        const QUrl url(lap_data_uri);
        // An address outside the token's origin is still fetched, just without the Authorization
        // header.
        if (m_access_token.may_send_to(url))
            headers.insert(QStringLiteral("Authorization"), QStringLiteral("Bearer ") + m_access_token.token());
        else if (!m_access_token.has_origin())
            log_warning("LapData: no service origin for the access token; fetching {} without it", url.host());
        else
            log_warning("LapData: not sending the access token outside the service: {}", url.host());
        const UrlResponse response = fetch_url(lap_data_uri, headers);
        const QByteArray type = media_type(response.content_type);
        // Checked before parsing, so another kind of reply is reported by its type and not as an
        // unreadable line.
        if (type != "application/x-json-stream")
            throw LapStreamError(format("LapData: {} answered {} instead of a lap stream", lap_data_uri,
                                        response.content_type.isEmpty() ? QByteArray("no content type")
                                                                        : response.content_type)
                                     .toStdString());
        timing(QStringLiteral("_extract"), [this, &response] { extract(&response.body); });
    }
    // Has to follow extract(), since it reads the columns made there.
    update_minmax();
}

void LapData::log_duration(const QString &name, double ms)
{
    log_info("LapData: {} function took {} ms", name, ms);
}

void LapData::extract(const QByteArray *stream)
{
    // The catalogue only for channels without metadata, asked for at most once.
    SystemChannels *catalogue = nullptr;
    // A failed get_instance() leaves the pointer null, so this flag is what stops a second
    // attempt; without it each channel lacking metadata would try to read the catalogue again.
    bool catalogue_asked = false;
    QStringList defaulted;
    QString catalogue_error;
    for (const QString &channel : m_channel_meta.keys()) {
        const ChannelMetaPtr given = m_channel_meta.value(channel);
        ChannelMeta meta = given ? *given : ChannelMeta(channel);
        if (!given) {
            if (!catalogue_asked) {
                catalogue_asked = true;
                try {
                    catalogue = SystemChannels::get_instance();
                } catch (const std::exception &e) {
                    // Kept and not rethrown: the channels concerned take defaults and are named
                    // together in one warning after the loop.
                    catalogue_error = QString::fromUtf8(e.what());
                }
            }
            if (catalogue)
                meta = catalogue->find_channel_meta(channel);
            else
                defaulted.append(channel);
        }
        auto column = std::make_shared<ChannelData>();
        column->channel = channel;
        column->units = meta.units;
        column->min = meta.min;
        column->max = meta.max;
        column->precision = meta.precision;
        column->source = m_source_ref;
        column->name = m_name;
        m_channel_data.insert(channel, column);
        // The raw pointer stays valid because the map holds the column for as long as the lap
        // exists.
        m_columns.push_back(column.get());
        m_column_by_name.insert(channel, column.get());
    }
    if (!defaulted.isEmpty())
        log_warning("LapData: the channel catalogue is not available ({}); default metadata for {}", catalogue_error,
                    defaulted.join(QStringLiteral(", ")));
    if (!stream)
        return;
    // Columns are matched by name: one the metadata lacks is dropped with a warning, and a channel
    // the stream lacks stays empty.
    for (LapStreamColumn &parsed : parse_lap_stream(*stream)) {
        const std::optional<ChannelDataPtr> column = m_channel_data.find(parsed.name);
        if (!column) {
            log_warning("LapData: could not find channel data for key {}", parsed.name);
            continue;
        }
        (*column)->values.assign(std::move(parsed.values));
        m_length = std::max(m_length, (*column)->values.size());
    }
}

std::pair<QString, ChannelValue> LapData::parse_lapdata(const QJsonObject &sample)
{
    LiveSample live = live_sample_from_json(sample);
    return {std::move(live.name), live.value};
}

std::pair<int, int> LapData::append_lapdata(const QJsonArray &samples)
{
    std::vector<LiveSample> live;
    live.reserve(std::size_t(samples.size()));
    // An element that cannot be read still takes a place, so the samples after it keep their
    // positions for the column guesses.
    for (const QJsonValue &element : samples)
        live.push_back(live_sample_from_json(element.toObject()));
    return append_lapdata(live);
}

// Works in three steps: each sample goes to its column, columns that just began are front-filled,
// and columns left short are padded. With two columns of 50 values and a message for one of them,
// greatest becomes 51 and the other repeats its last value to reach 51.
std::pair<int, int> LapData::append_lapdata(const std::vector<LiveSample> &samples)
{
    const std::size_t length_before = m_length;
    std::size_t greatest = 0;
    std::size_t least = std::numeric_limits<std::size_t>::max();
    m_started.clear(); // columns that were empty before this message
    // Grown before the loop and never shrunk, so the reference taken below stays valid while
    // column_for() writes to the same slot.
    if (m_column_guess.size() < samples.size())
        m_column_guess.resize(samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const LiveSample &sample = samples[i];
        // Live messages name their channels in the same order every time, with the same
        // shared texts, so the column found for this place last time is nearly always right;
        // the kept name holds its text alive, so the same address means the same text.
        const ColumnGuess &guess = m_column_guess[i];
        ChannelData *column = guess.column && guess.name.constData() == sample.name.constData()
                                      && guess.name.size() == sample.name.size()
                                  ? guess.column
                                  : column_for(sample.name, i);
        if (!column)
            continue;
        auto &values = column->values;
        // Tested before the push, so a channel that comes twice in one message is listed once.
        if (values.empty())
            m_started.push_back(column);
        values.push_back_sliding(sample.value, std::size_t(MAX_DATA_SAMPLES));
        greatest = std::max(greatest, values.size());
        least = std::min(least, values.size());
    }
    // In a live lap this holds only when every column the message reached is new, since an older
    // one is already as long as the lap. With a lap of 100 and a new channel bringing 3 and 4, the
    // column becomes 98 times 3, then 3, 4.
    if (!m_started.empty() && length_before > greatest) {
        // A channel that first appears now is front-filled with its first value to the
        // length of the lap, so every column stays aligned by index.
        greatest = length_before;
        for (ChannelData *column : m_started) {
            auto &values = column->values;
            std::vector<ChannelValue> filled(greatest - values.size(), values.front());
            filled.insert(filled.end(), values.begin(), values.end());
            values.assign(std::move(filled));
        }
    }
    // Pad every non-empty column that fell behind with its newest value. Every column held
    // the lap's length before: with the length unchanged and every appended column at it
    // (a full window sliding), none fell behind.
    const bool none_behind = m_started.empty() && greatest == length_before && least == greatest;
    if (!none_behind) {
        for (ChannelData *column : m_columns) {
            auto &values = column->values;
            // An empty column has no value to repeat, and staying empty lets its first sample mark
            // it as started.
            if (values.empty())
                continue;
            while (values.size() < greatest)
                values.push_back(values.back());
        }
    }
    // When no sample found a column, greatest is 0 and the lap keeps its length.
    m_length = std::max(m_length, greatest);
    return {int(greatest), MAX_DATA_SAMPLES - int(greatest)};
}

ChannelData *LapData::column_for(const QString &channel, std::size_t position)
{
    ColumnGuess &guess = m_column_guess[position];
    // The same text at another address: keeping the new name lets the quicker address test succeed
    // next time.
    if (guess.column && guess.column->channel == channel) {
        guess.name = channel;
        return guess.column;
    }
    ChannelData *column = channel.isEmpty() ? nullptr : m_column_by_name.value(channel, nullptr);
    // A miss is stored without a column, so an unknown name is looked up again with the next
    // message.
    guess = {column ? channel : QString(), column};
    return column;
}

void LapData::clear_lapdata()
{
    // The column objects stay, so gauges holding them and the stored guesses remain valid.
    for (ChannelData *column : m_columns)
        column->values.clear();
    m_length = 0;
    update_minmax();
}

QStringList LapData::get_channels() const
{
    return m_channel_data.keys();
}

std::optional<int> LapData::get_len(const QString &channel) const
{
    // An unknown channel answers nothing, an empty column answers 0.
    const std::optional<ChannelDataPtr> column = m_channel_data.find(channel);
    if (!column)
        return std::nullopt;
    return int((*column)->values.size());
}

std::optional<ChannelValue> LapData::point_at(int index, const QString &channel) const
{
    const std::optional<ChannelDataPtr> column = m_channel_data.find(channel);
    if (!column)
        return std::nullopt;
    const auto &values = (*column)->values;
    // Negative indexes count from the end: with 5 values, -1 becomes 4, while -6 becomes -1 and
    // answers nothing.
    if (index < 0)
        index += int(values.size());
    if (index < 0 || std::size_t(index) >= values.size())
        return std::nullopt;
    return values[std::size_t(index)];
}

std::optional<ChannelValue> LapData::get_first_value(const QString &channel) const
{
    const std::optional<ChannelDataPtr> column = m_channel_data.find(channel);
    if (!column)
        return std::nullopt;
    return (*column)->get_first_value();
}

std::optional<ChannelValue> LapData::get_last_value(const QString &channel) const
{
    const std::optional<ChannelDataPtr> column = m_channel_data.find(channel);
    if (!column)
        return std::nullopt;
    return (*column)->get_last_value();
}

std::optional<ChannelValue> LapData::get_value_at_pct(const QString &channel, double fraction) const
{
    const std::optional<ChannelDataPtr> column = m_channel_data.find(channel);
    if (!column)
        return std::nullopt;
    return (*column)->get_value_at_percent(fraction);
}

// Takes the ends of the columns without searching for extremes, so the results are the smallest
// and largest values only while time and distance never fall along the lap.
void LapData::update_minmax()
{
    m_min_time = number_or_nothing(m_channel_data, GaugeConfig::time_channel, false);
    m_max_time = number_or_nothing(m_channel_data, GaugeConfig::time_channel, true);
    m_min_distance = number_or_nothing(m_channel_data, GaugeConfig::distance_channel, false);
    m_max_distance = number_or_nothing(m_channel_data, GaugeConfig::distance_channel, true);
}

} // namespace brimla
