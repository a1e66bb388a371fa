/*
 * Turns the car simulator into recorded-lap data: a stream of JSON lines, lap times, and minimum,
 * maximum and average per channel. The event and device ids pick a car variant, and variant, lap
 * number and time determine each sample, so nothing has to be stored. The stream can be served in
 * two ways, by a bare QHttpServer route that answers for whatever lap number is asked, or by a
 * DevService route that first checks that the caller may see the lap. Both compress the body when
 * the client accepts gzip, using the CRC and framing built here. The simulator and the cache of
 * aggregates are shared by the whole process.
 */
#include "tools/dev_service/lap_stream.h"

#include "tools/dev_service/car_simulator.h"
#include "tools/dev_service/dev_service.h"

#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponse>

#include <QHash>
#include <QMutex>

#include <array>
#include <cmath>

namespace brimla::dev {

namespace {

// One constant simulator for all callers, built at the first call; C++ makes that initialisation
// safe across threads.
const CarSimulator &simulator()
{
    static const CarSimulator car;
    return car;
}

// Lowest byte first, as the gzip trailer needs: 0x01020304 is appended as 04 03 02 01.
void append_le32(QByteArray &out, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        out += char((v >> (8 * i)) & 0xFF);
}

} // namespace

// Gives 0 to 4 for ids that are not negative: event 2 and device 3 give 14 + 9 = 23, so variant 3.
// Live and recorded laps must both use this, or the same device would drive two different cars.
int car_variant(qint64 event_id, qint64 device_id)
{
    return int((event_id * 7 + device_id * 3) % 5);
}

QByteArray generate_lap_stream(int event_id, int device_id, int lap, const LapStreamOptions &options)
{
    const CarSimulator &car = simulator();
    const double dt = 1.0 / options.sample_rate_hz;
    // At least 1, since it is the divisor of a remainder below.
    const int slow_every = qMax(1, options.slow_every);
    const int variant = car_variant(event_id, device_id);
    int lap_number = lap;
    // Whole samples that fit in a lap: 92.37 s at 10 Hz gives 923 lines. The minimum of 1 keeps a
    // very low rate from producing an empty lap.
    const auto lines_of = [&](int number) { return qMax(1, int(car.lap_time_seconds(number, variant) / dt)); };
    const int lines = options.max_lines > 0 ? options.max_lines : lines_of(lap_number);
    QByteArray out;
    // Only an estimate of the bytes per line, to avoid repeated reallocation; a wrong guess costs
    // speed, not correctness.
    out.reserve(qsizetype(lines) * (60 + 34 * (37 + options.extra_channels)));
    int lap_lines = lines_of(lap_number);
    // The index i counts lines of the whole stream and in_lap those of the current lap. Slow
    // channels follow i, so their rhythm runs on across a lap change.
    for (int i = 0, in_lap = 0; i < lines; ++i, ++in_lap) {
        // Tested before sampling, so the first line of the next lap is taken at time 0. Each lap
        // has its own length, so the line count is worked out again.
        if (in_lap == lap_lines) {
            in_lap = 0;
            lap_lines = lines_of(++lap_number);
        }
        out += CarSimulator::values_json(car.sample(lap_number, in_lap * dt, options.extra_channels, i % slow_every == 0, variant));
        out += '\n';
    }
    return out;
}

double simulated_lap_minutes(int lap, int variant)
{
    return simulator().lap_time_seconds(lap, variant) / 60.0;
}

QJsonObject simulated_lap_aggregates(int lap, int variant)
{
    static QMutex lock;
    static QHash<QPair<int, int>, QJsonObject> cache;
    // Held during the calculation too, so two callers never work out the same lap twice.
    const QMutexLocker locker(&lock);
    if (const auto it = cache.constFind({lap, variant}); it != cache.constEnd())
        return *it;
    static const QStringList channels{"Speed", "RPM", "TPS", "Brake", "AccelX", "AccelY", "EngineTemp", "OilTemp", "OilPress"};
    struct Sum
    {
        double min = 0, max = 0, total = 0;
        int count = 0;
        int precision = 0;
    };
    QHash<QString, Sum> sums;
    const CarSimulator &car = simulator();
    const double lap_time = car.lap_time_seconds(lap, variant);
    // Samples every half second, so a 90 s lap gives 180 moments. Slow channels are requested each
    // time, which gives every moment the same weight in their average.
    for (double t = 0; t < lap_time; t += 0.5) {
        for (const SimSample &s : car.sample(lap, t, 0, true, variant)) {
            if (!channels.contains(s.name))
                continue;
            Sum &sum = sums[s.name];
            // The first value seeds both limits; starting from 0 would give a false minimum for a
            // channel that stays above zero.
            sum.min = sum.count == 0 ? s.value : qMin(sum.min, s.value);
            sum.max = sum.count == 0 ? s.value : qMax(sum.max, s.value);
            sum.total += s.value;
            sum.precision = s.precision;
            ++sum.count;
        }
    }
    // Rounds to the channel's decimals: 187.46 at precision 1 becomes 1874.6, then 1875, then
    // 187.5.
    const auto rounded = [](double value, int precision) {
        const double scale = std::pow(10.0, precision);
        return std::round(value * scale) / scale;
    };
    QJsonObject aggregates;
    for (const QString &name : channels) {
        const Sum sum = sums.value(name);
        // A channel the simulator did not deliver is left out, which also avoids dividing by zero.
        if (sum.count == 0)
            continue;
        aggregates.insert(name, QJsonObject{{QStringLiteral("min"), rounded(sum.min, sum.precision)},
                                            {QStringLiteral("max"), rounded(sum.max, sum.precision)},
                                            {QStringLiteral("avg"), rounded(sum.total / sum.count, sum.precision)}});
    }
    cache.insert({lap, variant}, aggregates);
    return aggregates;
}

quint32 crc32(const QByteArray &data)
{
    // Each entry is the effect of one byte value on the checksum, worked out once bit by bit with
    // the reflected polynomial, so the loop below needs one lookup per byte.
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> t{};
        for (quint32 i = 0; i < 256; ++i) {
            quint32 c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    quint32 crc = 0xFFFFFFFFu;
    for (char ch : data)
        crc = table[(crc ^ quint8(ch)) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

QByteArray gzip_compress(const QByteArray &data)
{
    // qCompress answers a 4-byte length and a zlib stream: 2 header bytes, the deflate data
    // and a 4-byte Adler-32; gzip wants the same deflate data in its own frame.
    const QByteArray zlib = qCompress(data, 6);
    // The length is given explicitly because the header contains zero bytes, which would otherwise
    // end the string early.
    QByteArray out("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\xff", 10);
    // Skips 6 bytes in front and drops 4 at the end: of 100 bytes, the 90 from offset 6 remain.
    out += zlib.mid(4 + 2, zlib.size() - 4 - 2 - 4);
    append_le32(out, crc32(data));
    // The trailer order is fixed: the CRC first, then the uncompressed length modulo 2^32.
    append_le32(out, quint32(data.size()));
    return out;
}

QHttpServerResponse lap_stream_response(const QHttpServerRequest &request, int event_id, int device_id, int lap,
                                        const LapStreamOptions &options)
{
    const QByteArray body = generate_lap_stream(event_id, device_id, lap, options);
    const bool gzip = request.value("Accept-Encoding").toLower().contains("gzip");
    QHttpServerResponse response("application/x-json-stream", gzip ? gzip_compress(body) : body);
    if (gzip)
        response.setHeader("Content-Encoding", "gzip");
    return response;
}

// The options are copied into the handler, so the caller's object need not outlive this call.
void install_lap_stream_route(QHttpServer &server, const LapStreamOptions &options)
{
    server.route("/event/<arg>/device/<arg>/lap/<arg>",
                 [options](int event_id, int device_id, int lap, const QHttpServerRequest &request) {
                     return lap_stream_response(request, event_id, device_id, lap, options);
                 });
}

void attach_lap_streams(DevService &service, const LapStreamOptions &options)
{
    service.add_route("GET", QStringLiteral("/event/(\\d+)/device/(\\d+)/lap/(\\d+)"),
                      [&service, options](DevCall &call) {
                          const qint64 event_id = call.id(1), device_id = call.id(2), lap_number = call.id(3);
                          // The ids are compared at 64 bits before they are narrowed for the
                          // generator. A lap the user may not see gets the same 404 as one that
                          // does not exist.
                          bool known = false;
                          for (const DevEventDevice &entry : service.data().eventdevices)
                              if (entry.event_id == event_id && entry.device_id == device_id && service.visible(entry, call.user))
                                  for (const DevLap &lap : service.data().laps_of(entry.id))
                                      known = known || lap.lap_number == lap_number;
                          if (!known)
                              return DevResponse::not_found();
                          const QByteArray body =
                              generate_lap_stream(int(event_id), int(device_id), int(lap_number), options);
                          DevResponse response;
                          response.content_type = "application/x-json-stream";
                          if (call.request.value("Accept-Encoding").toLower().contains("gzip")) {
                              response.body = gzip_compress(body);
                              response.headers.append(qMakePair(QByteArray("Content-Encoding"), QByteArray("gzip")));
                          } else {
                              response.body = body;
                          }
                          return response;
                      });
}

} // namespace brimla::dev
