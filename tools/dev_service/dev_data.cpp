#include "tools/dev_service/dev_data.h"

#include <QDateTime>
#include <QtMath>

namespace brimla::dev {

QJsonObject DevChannel::to_json() const
{
    return QJsonObject{
        {QStringLiteral("name"), name},
        {QStringLiteral("units"), units},
        {QStringLiteral("min"), min},
        {QStringLiteral("max"), max},
        {QStringLiteral("precision"), precision},
    };
}

const QList<DevChannel> &dev_channels()
{
    // Names, units, ranges, precisions and sample rates as in the application's channel
    // catalogue, resource/channel_meta/system_channels.json (a test keeps them aligned).
    static const QList<DevChannel> channels{
        {QStringLiteral("ElapsedTime"), QStringLiteral("min"), 0, 3, 3, 10},
        {QStringLiteral("Distance"), QStringLiteral("m"), 0, 10000, 0, 10},
        {QStringLiteral("Position"), QString(), 0, 0, 6, 10},
        {QStringLiteral("LapCount"), QString(), 0, 100, 0, 1},
        {QStringLiteral("RPM"), QStringLiteral("rpm"), 0, 10000, 0, 25},
        {QStringLiteral("Speed"), QStringLiteral("mph"), 0, 200, 1, 25},
        {QStringLiteral("TPS"), QStringLiteral("%"), 0, 100, 0, 25},
        {QStringLiteral("Brake"), QStringLiteral("psi"), 0, 1500, 0, 25},
        {QStringLiteral("Gear"), QString(), 0, 8, 0, 10},
        {QStringLiteral("AccelX"), QStringLiteral("G"), -3, 3, 2, 25},
        {QStringLiteral("AccelY"), QStringLiteral("G"), -3, 3, 2, 25},
        {QStringLiteral("EngineTemp"), QStringLiteral("F"), 0, 300, 0, 1},
        {QStringLiteral("OilTemp"), QStringLiteral("F"), 0, 300, 0, 1},
        {QStringLiteral("OilPress"), QStringLiteral("psi"), 0, 145, 0, 10},
        {QStringLiteral("Battery"), QStringLiteral("V"), 0, 20, 2, 1},
    };
    return channels;
}

namespace {

QString iso(const QDateTime &time)
{
    return time.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ssZ"));
}

QJsonArray point(double latitude, double longitude)
{
    return QJsonArray{latitude, longitude};
}

DevVenue make_venue(qint64 id, const QString &name, const QString &country, const QString &configuration,
                    double latitude, double longitude, double radius_deg)
{
    DevVenue venue;
    venue.id = id;
    venue.name = name;
    venue.country_code = country;
    venue.configuration = configuration;
    venue.latitude = latitude;
    venue.longitude = longitude;
    // An oval outline of 36 points around the centre.
    for (int i = 0; i < 36; ++i) {
        const double angle = 2 * M_PI * i / 36;
        venue.track_map_array.append(point(latitude + radius_deg * qSin(angle), longitude + 1.6 * radius_deg * qCos(angle)));
    }
    venue.start_finish = point(latitude, longitude + 1.6 * radius_deg);
    venue.finish = venue.start_finish;
    venue.sector_points = QJsonArray{point(latitude + radius_deg, longitude), point(latitude - radius_deg, longitude)};
    venue.length = qRound(2 * M_PI * radius_deg * 111.0 * 1.3 * 1000) / 1000.0;
    venue.created = QStringLiteral("2025-06-01T08:00:00Z");
    venue.updated = QStringLiteral("2025-06-0%1T08:00:00Z").arg(id + 1);
    return venue;
}

} // namespace

void DevData::seed()
{
    const auto add_user = [this](qint64 id, const QString &username, const QString &name, const QString &features) {
        DevUser user;
        user.id = id;
        user.username = username;
        user.name = name;
        user.email = username + QStringLiteral("@brimla.dev");
        user.description = QStringLiteral("%1 drives at the weekend.").arg(name);
        user.avatar_url = QStringLiteral("/avatars/%1.png").arg(username);
        user.profile_image_url = QStringLiteral("/profiles/%1.jpg").arg(username);
        user.permalink = username;
        user.time_zone = QStringLiteral("UTC");
        user.features = features;
        user.links = QStringList{QStringLiteral("https://example.org/%1").arg(username)};
        users.insert(id, user);
    };
    add_user(1, QStringLiteral("racer"), QStringLiteral("Dana Racer"), QStringLiteral("{\"private_data\": true}"));
    add_user(2, QStringLiteral("pitcrew"), QStringLiteral("Pit Crew"), QStringLiteral("{}"));
    add_user(3, QStringLiteral("spectator"), QStringLiteral("Sam Spectator"), QStringLiteral("{}"));

    venues.insert(1, make_venue(1, QStringLiteral("Brimla Raceway"), QStringLiteral("US"), QStringLiteral("Full"), 35.0, -80.0, 0.005));
    venues.insert(2, make_venue(2, QStringLiteral("Harbor Circuit"), QStringLiteral("GB"), QStringLiteral("National"), 52.0, -1.0, 0.004));
    venues.insert(3, make_venue(3, QStringLiteral("Ridge Park"), QStringLiteral("AU"), QStringLiteral("Club"), -37.8, 145.0, 0.003));

    for (qint64 id = 1; id <= 5; ++id) {
        DevDevice device;
        device.id = id;
        device.user_id = id <= 3 ? 1 : 2;
        device.name = QStringLiteral("Logger %1").arg(id);
        device.serial = QStringLiteral("BL-%1").arg(id, 4, 10, QLatin1Char('0'));
        device.avatar_url = QStringLiteral("/devices/%1.png").arg(id);
        device.is_private = id == 3;
        devices.insert(id, device);
    }

    const QDateTime first_day(QDate(2026, 1, 3), QTime(9, 0), Qt::UTC);
    for (qint64 id = 1; id <= 30; ++id) {
        DevEvent event;
        event.id = id;
        event.user_id = id % 3 == 0 ? 2 : 1;
        event.title = QStringLiteral("Track Day %1").arg(id);
        const QDateTime start = first_day.addDays(7 * (id - 1));
        event.start_time = iso(start);
        event.end_time = iso(start.addSecs(8 * 3600));
        event.venue_id = (id - 1) % 3 + 1;
        event.is_private = id == 5;
        events.insert(id, event);
    }

    qint64 eventdevice_id = 1;
    qint64 lap_id = 1;
    for (qint64 event_id = 1; event_id <= 10; ++event_id) {
        const DevEvent &event = events[event_id];
        for (const qint64 device_id : {qint64(1), qint64(4)}) {
            const DevDevice &device = devices[device_id];
            DevEventDevice entry;
            entry.id = eventdevice_id++;
            entry.event_id = event_id;
            entry.device_id = device_id;
            entry.user_id = device.user_id;
            entry.name = QStringLiteral("%1 #%2").arg(device.name).arg(device_id * 10 + 1);
            entry.comp_number = QString::number(device_id * 10 + 1);
            entry.streaming = event_id == 1;
            eventdevices.insert(entry.id, entry);

            QDateTime end = QDateTime::fromString(event.start_time, Qt::ISODate).addSecs(600);
            for (int number = 1; number <= 12; ++number) {
                DevLap lap;
                lap.id = lap_id++;
                lap.eventdevice_id = entry.id;
                lap.lap_number = number;
                // 1:30 give or take a few seconds, the same on every start.
                lap.lap_time = 1.5 + ((entry.id * 7 + number * 13) % 11 - 5) / 600.0;
                end = end.addMSecs(qint64(lap.lap_time * 60000));
                lap.end_time = iso(end);
                laps.insert(lap.id, lap);
            }
        }
    }

    alertmessages.insert(1, DevAlertMessage{1, 1, 2, QStringLiteral("Box this lap"), 1, QStringLiteral("2026-01-03T09:20:00Z"),
                                            QStringLiteral("2026-01-03T09:20:05Z")});
    DevLogfile logfile;
    logfile.id = 1;
    logfile.file_key = QStringLiteral("upload-0001");
    logfile.user_id = 1;
    logfile.device_id = 1;
    logfile.event_id = 1;
    logfile.created = QStringLiteral("2026-01-03T18:00:00Z");
    logfiles.insert(1, logfile);

    friendships.insert(1, DevFriendship{1, 1, 2});
    friendships.insert(2, DevFriendship{2, 2, 1});
    friendships.insert(3, DevFriendship{3, 3, 1});

    const auto add_preset = [this](qint64 id, qint64 user_id, const QString &name, const QString &type, const QJsonValue &data) {
        DevPreset preset;
        preset.id = id;
        preset.user_id = user_id;
        preset.name = name;
        preset.notes = QStringLiteral("Notes of %1").arg(name);
        preset.type = type;
        preset.preset_data = data;
        preset.preview_image_name = QStringLiteral("preset_%1.jpg").arg(id);
        preset.preview_image_url = QStringLiteral("/previews/preset_%1.jpg").arg(id);
        preset.created = QStringLiteral("2025-07-%1T10:00:00Z").arg(id, 2, 10, QLatin1Char('0'));
        preset.updated = QStringLiteral("2025-08-%1T10:00:00Z").arg(id, 2, 10, QLatin1Char('0'));
        preset.ratings.insert(user_id == 1 ? 2 : 1, 3 + int(id % 3));
        presets.insert(id, preset);
    };
    add_preset(1, 1, QStringLiteral("Endurance page"), QStringLiteral("brimla_dash"),
               QJsonObject{{QStringLiteral("name"), QStringLiteral("Endurance")}, {QStringLiteral("gauges"), QJsonArray{}}});
    add_preset(2, 2, QStringLiteral("Sprint page"), QStringLiteral("brimla_dash"),
               QJsonObject{{QStringLiteral("name"), QStringLiteral("Sprint")}, {QStringLiteral("gauges"), QJsonArray{}}});
    add_preset(3, 1, QStringLiteral("Night dial"), QStringLiteral("analog_gauge"),
               QJsonObject{{QStringLiteral("needle_color"), QJsonArray{1, 0, 0, 1}}});
    add_preset(4, 2, QStringLiteral("Big digits"), QStringLiteral("digital_gauge"),
               QJsonObject{{QStringLiteral("font_size"), 40}});
    add_preset(5, 2, QStringLiteral("Shift bar"), QStringLiteral("linear_gauge"),
               QJsonObject{{QStringLiteral("orientation"), QStringLiteral("horizontal")}});
}

const DevUser *DevData::user_by_email(const QString &email) const
{
    for (const DevUser &user : users) {
        if (user.email.compare(email, Qt::CaseInsensitive) == 0)
            return &user;
    }
    return nullptr;
}

QList<DevLap> DevData::laps_of(qint64 eventdevice_id) const
{
    QList<DevLap> out;
    for (const DevLap &lap : laps) {
        if (lap.eventdevice_id == eventdevice_id)
            out.append(lap);
    }
    return out;
}

bool DevData::follows(qint64 user_id, qint64 friend_id) const
{
    for (const DevFriendship &friendship : friendships) {
        if (friendship.user_id == user_id && friendship.friend_id == friend_id)
            return true;
    }
    return false;
}

} // namespace brimla::dev
