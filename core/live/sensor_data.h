#pragma once

#include "core/data/channel_data.h"

#include <QJsonObject>
#include <QMetaType>
#include <QString>
#include <QVariant>

#include <memory>
#include <vector>

namespace brimla {

// One live sample: the channel's name and its value ("Position" as latitude, longitude).
// A sample that cannot be read (no name, a "Position" without its coordinates) has an
// empty name; a value that is not a number is the empty sample (true and false count as 1
// and 0, a text holding a number as that number).
struct LiveSample
{
    QString name;
    ChannelValue value;
};

// Reads one element of a "values" list.
LiveSample live_sample_from_json(const QJsonObject &sample);

// The body of one sensor-data frame ("sensorData.<id>"), already read: the event device
// and the samples of one moment. Cheap to copy (shared); the full body is read again on
// demand for the rare reader that wants other members (QML reads `eventdevice_id` and
// `body`). Read one object on one thread.
//
// Data read where a frame lies (SensorFrameReader's in-place reading) refers to the frame's
// text instead of holding a copy, for as long as the text is there: a copy of such data
// takes a copy of the text first, so whatever outlives the text (a receiver that keeps the
// data, a queued delivery) holds its own.
class SensorData
{
    Q_GADGET
    Q_PROPERTY(QVariant eventdevice_id READ eventdevice_id)
    Q_PROPERTY(QJsonObject body READ body)

public:
    SensorData() = default;
    SensorData(QVariant eventdevice_id, std::vector<LiveSample> values, QString frame_text);
    explicit SensorData(const QJsonObject &body);
    SensorData(const SensorData &other);
    SensorData &operator=(const SensorData &other);
    SensorData(SensorData &&other) noexcept = default;
    SensorData &operator=(SensorData &&other) noexcept = default;
    ~SensorData() = default;

    // "eventDeviceId" of the body; invalid when absent.
    QVariant eventdevice_id() const;
    // The "values" of the body, in order; empty when absent.
    const std::vector<LiveSample> &values() const;
    // Whether the body has a "values" list.
    bool has_values() const;
    // The whole body.
    QJsonObject body() const;

private:
    friend class SensorFrameReader;

    struct Data
    {
        QVariant eventdevice_id;
        std::vector<LiveSample> values;
        bool has_values = false;
        QByteArray frame;         // the frame's UTF-8 text, when the body was not kept
        QString frame_text;       // or the frame's text as received (shared with the receiver)
        // The frame's text where it lies, instead of `frame` (UTF-8) or `frame_text`
        // (UTF-16), until a copy is taken.
        const char *frame_at = nullptr;
        std::size_t frame_size = 0;
        const char16_t *frame_at16 = nullptr;
        std::size_t frame_size16 = 0;
        mutable QJsonObject body; // read from the frame's text on first use
        mutable bool body_read = false;

        // Copies the text referred to into `frame` or `frame_text`.
        void keep_frame();
    };
    // The data to fill with the next frame: this object's own when nothing else shares it
    // (so a reader that reads frame after frame into one object reuses its storage),
    // otherwise new data. The samples keep their names; the rest is cleared.
    Data &reuse();

    std::shared_ptr<Data> d;
};

} // namespace brimla

Q_DECLARE_METATYPE(brimla::SensorData)
