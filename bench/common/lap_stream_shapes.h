/*
 * Builds a lap stream in memory, one JSON object a line, each holding a "values" array of samples.
 * generate_lap_stream() takes one entry of lap_shapes(), seeds a Random from its fields and hands
 * that one generator to number_text() for each value. Every draw advances the shared state, so
 * adding, dropping or moving a draw changes the bytes that follow it.
 */
#pragma once

// Recorded-lap streams of several shapes, generated independently of the dev service: 10 to
// 200 channels, short and long names, integers, decimals of up to 17 digits, exponents, a
// "Position" object on every line or none, sparse channels (each line names only some),
// compact or spaced JSON. Deterministic for (shape, lines).

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <vector>

namespace bench_lap_shapes {

struct LapShape
{
    // The order matters: number_text() casts a draw of 0 to 2 to one of the first three, so Mixed
    // must stay last, and the value also enters the seed.
    enum Numbers { Integers, Decimals, Exponents, Mixed };
    const char *name;
    int channels;
    bool long_names;
    Numbers numbers;
    bool position;
    bool sparse; // every line names about a third of the channels (some first seen late)
    bool spaced;
};

inline std::vector<LapShape> lap_shapes()
{
    // Filled by position, in the order the fields are declared; the last three flags are position,
    // sparse and spaced, and swapping them would still compile.
    return {
        {"10 short integers compact", 10, false, LapShape::Integers, false, false, false},
        {"60 short decimals compact position", 60, false, LapShape::Decimals, true, false, false},
        {"60 long decimals spaced position", 60, true, LapShape::Decimals, true, false, true},
        {"60 short exponents spaced", 60, false, LapShape::Exponents, false, false, true},
        {"60 long mixed compact sparse position", 60, true, LapShape::Mixed, true, true, false},
        {"120 short mixed spaced sparse", 120, false, LapShape::Mixed, false, true, true},
        {"200 long integers compact position", 200, true, LapShape::Integers, true, false, false},
        {"200 short decimals compact", 200, false, LapShape::Decimals, false, false, false},
    };
}

// splitmix64: the same numbers on every platform.
class Random
{
public:
    explicit Random(std::uint64_t seed) : m_state(seed) {}
    std::uint64_t next()
    {
        std::uint64_t z = (m_state += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }
    // Keeps the top 53 bits, as many as a double holds exactly, so the result is at least 0 and
    // always below 1.
    double unit() { return double(next() >> 11) / double(1ULL << 53); }
    // Gives 0 to n - 1; n must be positive, as 0 would divide by zero.
    int below(int n) { return int(next() % std::uint64_t(n)); }

private:
    std::uint64_t m_state;
};

inline QByteArray channel_name(const LapShape &shape, int channel)
{
    if (shape.long_names)
        return "Analog_Input_Channel_" + QByteArray::number(channel).rightJustified(4, '0') + "_Filtered_Value";
    return "Ch" + QByteArray::number(channel);
}

inline QByteArray number_text(LapShape::Numbers kind, Random &random)
{
    char text[64];
    // Mixed is settled anew on each call, so one line can hold all three kinds and the switch
    // never sees Mixed itself.
    if (kind == LapShape::Mixed)
        kind = LapShape::Numbers(random.below(3));
    switch (kind) {
    case LapShape::Integers: {
        // From -1000000 to 1000000; about one in 50 is then scaled up to as much as 1e15 in size,
        // which needs 64 bits.
        const std::int64_t n = std::int64_t(random.next() % 2000001) - 1000000;
        return QByteArray::number(qint64(random.below(50) == 0 ? n * 1000000000LL : n));
    }
    case LapShape::Decimals: {
        const double v = (random.unit() - 0.5) * 20000.0;
        std::snprintf(text, sizeof text, "%.*f", 1 + random.below(12), v); // up to 17 digits
        return text;
    }
    case LapShape::Exponents:
    default: {
        // A mantissa of up to 17 digits, "e" or "E", an exponent with or without its sign.
        std::snprintf(text, sizeof text, "%.*f", random.below(16), (random.unit() - 0.5) * 20.0);
        const int exponent = random.below(61) - 30;
        QByteArray out(text);
        out += random.below(2) ? 'e' : 'E';
        // A negative exponent brings its own minus, so only zero and above may gain a plus: 5
        // gives "e5" or "e+5", -5 gives "e-5".
        if (exponent >= 0 && random.below(2))
            out += '+';
        return out + QByteArray::number(exponent);
    }
    }
}

// The line count is not part of the seed, so a shorter stream is the beginning of a longer one of
// the same shape. Every line ends in a newline, the last included.
inline QByteArray generate_lap_stream(const LapShape &shape, int lines)
{
    Random random(std::uint64_t(shape.channels) * 1315423911ULL + std::uint64_t(shape.numbers) * 7
                  + (shape.long_names ? 1 : 0) + (shape.sparse ? 2 : 0) + (shape.spaced ? 4 : 0));
    std::vector<QByteArray> names;
    for (int c = 0; c < shape.channels; ++c)
        names.push_back(channel_name(shape, c));
    const char *sep = shape.spaced ? ", " : ",";
    const char *colon = shape.spaced ? ": " : ":";
    const char *open = shape.spaced ? "{ " : "{";
    const char *close = shape.spaced ? " }" : "}";
    QByteArray out;
    // A size estimate to spare regrowth, not a limit: 1000 lines of 60 short channels reserve
    // 2,160,000 bytes.
    out.reserve(qsizetype(lines) * shape.channels * (shape.long_names ? 70 : 36));
    for (int line = 0; line < lines; ++line) {
        out += open;
        out += "\"values\"";
        out += colon;
        out += shape.spaced ? "[ " : "[";
        bool first = true;
        // The separator goes before each sample but the first, so channels skipped in a sparse
        // line leave no stray comma.
        const auto start_sample = [&] {
            if (!first)
                out += sep;
            first = false;
            out += open;
        };
        if (shape.position) {
            start_sample();
            char lat[40], lon[40];
            std::snprintf(lat, sizeof lat, "%.*f", 5 + random.below(10), 45.0 + random.unit() * 0.01);
            std::snprintf(lon, sizeof lon, "%.*f", 5 + random.below(10), -122.0 - random.unit() * 0.01);
            out += QByteArray("\"name\"") + colon + "\"Position\"" + sep + "\"latitude\"" + colon + lat + sep
                   + "\"longitude\"" + colon + lon + close;
        }
        for (int c = 0; c < shape.channels; ++c) {
            if (shape.sparse && random.below(3) != 0)
                continue;
            start_sample();
            out += QByteArray("\"name\"") + colon + '"' + names[std::size_t(c)] + '"' + sep + "\"value\"" + colon
                   + number_text(shape.numbers, random) + close;
        }
        out += shape.spaced ? " ]" : "]";
        out += close;
        out += '\n';
    }
    return out;
}

} // namespace bench_lap_shapes
