#pragma once

#include "core/data/channel_data.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <stdexcept>
#include <vector>

namespace brimla {

// A recorded lap's stream that cannot be read: not UTF-8, a line that is not a JSON object,
// a line without "values", a sample without "name", a "Position" sample without
// "latitude" or "longitude".
class LapStreamError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// One channel's values read from a lap stream, one per line.
struct LapStreamColumn
{
    QString name;
    std::vector<ChannelValue> values;
};

// Reads a lap stream (one JSON object per line, blank lines ignored) into columns with
// sample-and-hold: every line sets the current value of the channels its "values" name (a
// later sample of a channel in the same line wins) and then adds the current value of every
// channel seen so far to its column. A channel first seen at line k is front-filled with
// its first value, so every column holds one value per line and all stay aligned by index.
// Columns come in the order the channels were first seen. One pass; throws LapStreamError.
//
// Values: numbers as they are; "Position" as (latitude, longitude); true and false as 1
// and 0; a text holding a number as that number; anything else (null, a missing "value",
// other texts, lists, maps) as the empty sample.
std::vector<LapStreamColumn> parse_lap_stream(QByteArrayView stream);

// The same over lines already split (blank lines ignored).
std::vector<LapStreamColumn> parse_lap_stream_lines(const QStringList &lines);

} // namespace brimla
