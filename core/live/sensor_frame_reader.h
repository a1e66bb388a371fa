#pragma once

#include "core/live/sensor_data.h"

#include <QString>

#include <cstddef>
#include <memory>

namespace brimla {

// Reads sensor-data frames ({"address": "sensorData...", "body": {"eventDeviceId": ...,
// "values": [...]}}) in place, without building JSON objects: simdjson On-Demand over the
// frame's UTF-8 text, one parser reused from frame to frame, channel names shared from
// frame to frame. Answers false for anything else or anything unusual (a value that is not
// a number, a member that is not of the usual kind, text that is not JSON), which the
// caller then reads in full; so whatever it answers, the samples are those the full reader
// (QJsonDocument and SensorData(body)) finds. A key that stands twice in one object counts
// with its last value, as in the full reader. Use it on one thread.
class SensorFrameReader
{
public:
    // Bytes that must be readable after the end of a frame handed over in place.
    static const std::size_t PADDING;

    SensorFrameReader();
    ~SensorFrameReader();

    // Reads `size` bytes of UTF-8 at `text`; `readable` bytes from `text` on may be read
    // (at least size + PADDING); a frame followed by a NUL is read fastest. Fills `out` in
    // place: reading frame after frame into one SensorData that nobody else holds reuses its
    // storage, so a steady stream of frames allocates nothing. `out` refers to the text for
    // its body: keep the text until `out` is read again or dropped (copies of `out` take
    // their own).
    bool read_sensor_frame(const char *text, std::size_t size, std::size_t readable, SensorData *out);
    // The same for a frame as text (`out` shares the text).
    bool read_sensor_frame(const QString &text, SensorData *out);
    // The same for `size` UTF-16 characters at `text`, followed by a NUL; `out` refers to the
    // text as above.
    bool read_sensor_frame(const char16_t *text, std::size_t size, SensorData *out);

private:
    class Impl;
    std::unique_ptr<Impl> d;
};

} // namespace brimla
