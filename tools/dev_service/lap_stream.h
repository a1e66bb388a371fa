#pragma once

#include <QByteArray>
#include <QJsonObject>

class QHttpServer;
class QHttpServerRequest;
class QHttpServerResponse;

namespace brimla::dev {

class DevService;

// How a recorded lap's raw-data stream is generated.
struct LapStreamOptions
{
    double sample_rate_hz = 10.0;
    int max_lines = 0;        // 0: the whole lap; otherwise exactly this many lines (laps repeat)
    int extra_channels = 0;   // analog channels added to the base set
    int slow_every = 10;      // temperatures and pressures only on every n-th line (1: every line)
};

// The simulated car (its variant) that a device drives at an event: every event device has
// its own, the same for its recorded and its live laps.
int car_variant(qint64 event_id, qint64 device_id);

// One JSON object per line, "values" holding the samples of one moment, deterministic for
// (event, device, lap): lap `lap` of the device's car, then the laps after it when
// `max_lines` asks for more than one lap. Channels of the slow set appear from the first
// line on and then on every `slow_every`-th line, so readers hold their last value in between.
QByteArray generate_lap_stream(int event_id, int device_id, int lap, const LapStreamOptions &options = {});

// A simulated lap's time in minutes and its per-channel aggregates
// ({"Speed": {"min", "max", "avg"}, ...}) for a few headline channels, as lap records and
// completed-lap messages carry them.
double simulated_lap_minutes(int lap, int variant);
QJsonObject simulated_lap_aggregates(int lap, int variant);

// The CRC-32 (IEEE 802.3) of the data, as gzip and PNG frame it.
quint32 crc32(const QByteArray &data);

// A gzip member of the data (deflate through Qt, gzip framing and CRC-32 here).
QByteArray gzip_compress(const QByteArray &data);

// The answer to a GET of a lap's raw data: "application/x-json-stream", gzip-encoded when
// the request's Accept-Encoding names gzip.
QHttpServerResponse lap_stream_response(const QHttpServerRequest &request, int event_id, int device_id, int lap,
                                        const LapStreamOptions &options = {});

// Serves "/event/<event>/device/<device>/lap/<lap>" on the server.
void install_lap_stream_route(QHttpServer &server, const LapStreamOptions &options = {});

// Serves the raw data of the service's laps at their raw-data addresses
// ("/event/<event id>/device/<device id>/lap/<lap number>"): signed in only, 404 for a lap
// the service does not hold.
void attach_lap_streams(DevService &service, const LapStreamOptions &options = {});

} // namespace brimla::dev
