#pragma once

#include "core/live/sensor_data.h"

#include <QString>

#include <memory>

namespace brimla {

// Reads sensor-data frames ({"address": "sensorData...", "body": {"eventDeviceId": ...,
// "values": [...]}}) without building JSON objects: simdjson over a reused buffer, channel
// names shared from frame to frame. Answers false for anything else or anything unusual
// (a value that is not a number, a member out of the usual order), which the caller then
// reads in full. A key that stands twice in one object counts with its last value, as in
// the full reader, so a frame gives the same samples whichever reader handles it. Use it
// on one thread.
class SensorFrameReader
{
public:
    SensorFrameReader();
    ~SensorFrameReader();

    bool read_sensor_frame(const QString &text, SensorData *out);

private:
    class Impl;
    std::unique_ptr<Impl> d;
};

} // namespace brimla
