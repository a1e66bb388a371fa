#include "tools/dev_service/lap_stream.h"

#include "tools/dev_service/car_simulator.h"
#include "tools/dev_service/dev_service.h"

#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponse>

#include <array>

namespace brimla::dev {

namespace {

const CarSimulator &simulator()
{
    static const CarSimulator car;
    return car;
}

quint32 crc32(const QByteArray &data)
{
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

void append_le32(QByteArray &out, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        out += char((v >> (8 * i)) & 0xFF);
}

} // namespace

QByteArray generate_lap_stream(int event_id, int device_id, int lap, const LapStreamOptions &options)
{
    const CarSimulator &car = simulator();
    const double dt = 1.0 / options.sample_rate_hz;
    const int lap_lines = qMax(1, int(car.lap_time_seconds() / dt));
    const int lines = options.max_lines > 0 ? options.max_lines : lap_lines;
    const int slow_every = qMax(1, options.slow_every);
    // Each event device drives its own variation of the laps.
    const int lap_offset = (event_id * 7 + device_id * 3) % 5;
    QByteArray out;
    out.reserve(qsizetype(lines) * (60 + 34 * (37 + options.extra_channels)));
    for (int i = 0; i < lines; ++i) {
        const int lap_number = lap + lap_offset + i / lap_lines;
        const double t = (i % lap_lines) * dt;
        out += CarSimulator::values_json(car.sample(lap_number, t, options.extra_channels, i % slow_every == 0));
        out += '\n';
    }
    return out;
}

QByteArray gzip_compress(const QByteArray &data)
{
    // qCompress answers a 4-byte length and a zlib stream: 2 header bytes, the deflate data
    // and a 4-byte Adler-32; gzip wants the same deflate data in its own frame.
    const QByteArray zlib = qCompress(data, 6);
    QByteArray out("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\xff", 10);
    out += zlib.mid(4 + 2, zlib.size() - 4 - 2 - 4);
    append_le32(out, crc32(data));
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
                          bool known = false;
                          for (const DevEventDevice &entry : service.data().eventdevices)
                              if (entry.event_id == event_id && entry.device_id == device_id)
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
