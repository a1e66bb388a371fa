/*
 * Turns live telemetry JSON into samples and holds one frame's content behind a shared pointer, so
 * copies of a SensorData see the same data. The data may merely point at text lying in someone
 * else's buffer; copying a SensorData first makes that text owned, while a move leaves the
 * pointers as they are. The full body is parsed from the text only when asked for, then cached for
 * all sharers. Between frames, reuse() clears the data for refilling, or starts afresh if a copy
 * still holds it.
 */
#include "core/live/sensor_data.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <atomic>

namespace brimla {

namespace {
// values() returns a reference, so a default-constructed object needs a list that outlives the
// call.
const std::vector<LiveSample> NO_SAMPLES;
}

LiveSample live_sample_from_json(const QJsonObject &sample)
{
    const QJsonValue name_value = sample.value(QLatin1String("name"));
    if (!name_value.isString())
        return {};
    const QString name = name_value.toString();
    if (name == QLatin1String("Position")) {
        const QJsonValue lat = sample.value(QLatin1String("latitude"));
        const QJsonValue lon = sample.value(QLatin1String("longitude"));
        if (!lat.isDouble() || !lon.isDouble())
            return {};
        return {name, ChannelValue(lat.toDouble(), lon.toDouble())};
    }
    const QJsonValue value = sample.value(QLatin1String("value"));
    switch (value.type()) {
    case QJsonValue::Double: return {name, ChannelValue(value.toDouble())};
    case QJsonValue::Bool: return {name, ChannelValue(value.toBool() ? 1.0 : 0.0)};
    // The text " 12.5 " gives 12.5; "abc" or "" gives the empty sample, still under its name.
    case QJsonValue::String: {
        bool ok = false;
        const double d = value.toString().trimmed().toDouble(&ok);
        return {name, ok ? ChannelValue(d) : ChannelValue::empty_value()};
    }
    default: return {name, ChannelValue::empty_value()};
    }
}

SensorData::SensorData(QVariant eventdevice_id, std::vector<LiveSample> values, QString frame_text)
    : d(std::make_shared<Data>())
{
    d->eventdevice_id = std::move(eventdevice_id);
    d->values = std::move(values);
    d->has_values = true;
    d->frame = frame_text.toUtf8();
}

SensorData::SensorData(const QJsonObject &body) : d(std::make_shared<Data>())
{
    d->eventdevice_id = body.value(QLatin1String("eventDeviceId")).toVariant();
    const QJsonValue values = body.value(QLatin1String("values"));
    d->has_values = values.isArray();
    // An element that is no object becomes a sample with an empty name, so later samples keep
    // their positions.
    for (const QJsonValue &sample : values.toArray())
        d->values.push_back(live_sample_from_json(sample.toObject()));
    d->body = body;
    // No frame text is stored here, so body() must not try to parse one.
    d->body_read = true;
}

SensorData::SensorData(const SensorData &other) : d(other.d)
{
    // Acts on the shared data: the source owns the text from now on too, and further copies find
    // nothing left to copy.
    if (d)
        d->keep_frame();
}

SensorData &SensorData::operator=(const SensorData &other)
{
    if (other.d)
        other.d->keep_frame();
    d = other.d;
    return *this;
}

void SensorData::Data::keep_frame()
{
    if (frame_at16) {
        frame_text = QString(reinterpret_cast<const QChar *>(frame_at16), qsizetype(frame_size16));
        frame_at16 = nullptr;
        frame_size16 = 0;
    }
    if (!frame_at)
        return;
    frame = QByteArray(frame_at, qsizetype(frame_size));
    frame_at = nullptr;
    frame_size = 0;
}

QVariant SensorData::eventdevice_id() const
{
    return d ? d->eventdevice_id : QVariant();
}

const std::vector<LiveSample> &SensorData::values() const
{
    return d ? d->values : NO_SAMPLES;
}

bool SensorData::has_values() const
{
    return d && d->has_values;
}

QJsonObject SensorData::body() const
{
    if (!d)
        return {};
    if (!d->body_read) {
        // fromRawData does not copy, so text referred to in place must still be there during this
        // call.
        const QByteArray text = d->frame_at     ? QByteArray::fromRawData(d->frame_at, qsizetype(d->frame_size))
                                : d->frame_at16 ? QStringView(d->frame_at16, qsizetype(d->frame_size16)).toUtf8()
                                : !d->frame_text.isNull() ? d->frame_text.toUtf8()
                                                          : d->frame;
        d->body = QJsonDocument::fromJson(text).object().value(QLatin1String("body")).toObject();
        d->body_read = true;
    }
    return d->body;
}

SensorData::Data &SensorData::reuse()
{
    if (!d || d.use_count() != 1) {
        d = std::make_shared<Data>();
        return *d;
    }
    // The last other holder let go: what it read happens before what is written now.
    std::atomic_thread_fence(std::memory_order_acquire);
    // `values` is left filled: the reader overwrites its slots and then cuts it to the new count.
    d->eventdevice_id.clear();
    d->has_values = false;
    d->frame.resize(0); // keeps its storage (not shared)
    d->frame_at = nullptr;
    d->frame_size = 0;
    d->frame_at16 = nullptr;
    d->frame_size16 = 0;
    // Null rather than just empty, because body() picks its source by isNull().
    d->frame_text = QString();
    d->body = QJsonObject();
    d->body_read = false;
    return *d;
}

} // namespace brimla
