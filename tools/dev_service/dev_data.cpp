/*
 * Builds the in-memory data that the dev service works on, from JSON files compiled into the
 * program as Qt resources and from tables written out in the code. The channel list and the
 * default tracks are parsed once, on first use, and then shared by reference for the rest of the
 * run. seed() fills the id-keyed tables around an anchor time: devices have to be there before
 * events, because each event entry copies its owner and name from its device. The three lookups at
 * the end scan a table from the lowest id up and change nothing.
 */
#include "tools/dev_service/dev_data.h"

#include "tools/dev_service/car_simulator.h"
#include "tools/dev_service/lap_stream.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QJsonDocument>

#include <algorithm>

// Stands outside the namespace because Q_INIT_RESOURCE declares a function that must be found at
// global scope. Both lists below call it before opening a ":/" path, so either may be used first.
static void init_dev_data_resources()
{
    Q_INIT_RESOURCE(dev_catalogue);
    Q_INIT_RESOURCE(dev_channels);
}

namespace brimla::dev {

// The keys here are the full words of the service's answers; the catalogue file that
// dev_channels() reads uses short ones such as "ut" and "prec".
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
    // A function-local static: the lambda runs on the first call only, and the returned reference
    // stays valid until the program ends.
    static const QList<DevChannel> channels = [] {
        init_dev_data_resources();
        QFile file(QStringLiteral(":/dev_channels/system_channels.json"));
        // A failed open is not fatal. The parse below then yields no entries, so catalogue
        // channels keep their names but get no units, a 0 to 0 range and a sample rate of 1.
        if (!file.open(QIODevice::ReadOnly))
            qWarning().noquote() << "DevData: Could not read the channel catalogue";
        QHash<QString, QJsonObject> catalogue;
        // Keyed by channel name, so when a name occurs twice the later entry replaces the earlier
        // one.
        for (const QJsonValue &entry : QJsonDocument::fromJson(file.readAll()).object().value(QLatin1String("channels")).toArray())
            catalogue.insert(entry.toObject().value(QLatin1String("nm")).toString(), entry.toObject());
        QList<DevChannel> list;
        // The thermal camera's channels are no catalogue channels: each value is four packed
        // pixels, sent at the car's sample rate.
        const QString thermal_prefix = QLatin1String(CarSimulator::THERMAL_PREFIX);
        // Has to run before the lookup loop below, which would otherwise find no metadata for
        // these names. Numbering starts at 1. The maximum is 2^32 - 1, the largest value of four
        // packed 8-bit pixels; it is written as a double because it does not fit an int.
        for (int i = 1; i <= CarSimulator::thermal_channel_count(); ++i) {
            catalogue.insert(thermal_prefix + QString::number(i),
                             QJsonObject{{QLatin1String("ut"), QString()}, {QLatin1String("min"), 0},
                                         {QLatin1String("max"), 4294967295.0}, {QLatin1String("prec"), 0},
                                         {QLatin1String("sr"), 10}});
        }
        // The simulator decides which channels are listed and in what order. Catalogue entries it
        // does not name are dropped, and a name without an entry still gets a channel, with
        // default values.
        for (const QString &name : CarSimulator::base_channel_names()) {
            const QJsonObject meta = catalogue.value(name);
            list.append(DevChannel{name, meta.value(QLatin1String("ut")).toString(), meta.value(QLatin1String("min")).toDouble(),
                                   meta.value(QLatin1String("max")).toDouble(), meta.value(QLatin1String("prec")).toInt(),
                                   meta.value(QLatin1String("sr")).toInt(1)});
        }
        return list;
    }();
    return channels;
}

const QList<QJsonObject> &dev_default_tracks()
{
    static const QList<QJsonObject> tracks = [] {
        init_dev_data_resources();
        QList<QJsonObject> list;
        const QDir folder(QStringLiteral(":/dev_catalogue/tracks"));
        // The folder lists files by name, where "10.json" would come before "2.json", hence the
        // sort by id further down. An unreadable file is reported and left out; the others still
        // load.
        for (const QString &name : folder.entryList({QStringLiteral("*.json")}, QDir::Files)) {
            QFile file(folder.filePath(name));
            if (file.open(QIODevice::ReadOnly))
                list.append(QJsonDocument::fromJson(file.readAll()).object());
            else
                qWarning().noquote() << "DevData: Could not read" << file.fileName();
        }
        // An id may be a JSON number or a string of digits: 12 and "12" both give 12. A missing or
        // non-numeric id gives 0 and sorts before the positive ones.
        const auto id_of = [](const QJsonObject &track) {
            const QJsonValue id = track.value(QLatin1String("id"));
            return id.isDouble() ? id.toInteger() : id.toString().toLongLong();
        };
        // Stable, so tracks with equal ids keep their file name order and the result is the same
        // on each run.
        std::stable_sort(list.begin(), list.end(), [&](const QJsonObject &a, const QJsonObject &b) { return id_of(a) < id_of(b); });
        return list;
    }();
    return tracks;
}

// Missing members become empty strings, empty arrays or 0, so a partial record still gives a
// venue. The id is read by the same rule as in the sort above, so both agree on it.
DevVenue venue_from_track(const QJsonObject &track)
{
    DevVenue venue;
    const QJsonValue id = track.value(QLatin1String("id"));
    venue.id = id.isDouble() ? id.toInteger() : id.toString().toLongLong();
    venue.name = track.value(QLatin1String("name")).toString();
    venue.country_code = track.value(QLatin1String("country_code")).toString();
    venue.configuration = track.value(QLatin1String("configuration")).toString();
    venue.track_map_array = track.value(QLatin1String("track_map_array")).toArray();
    // An outline point is [latitude, longitude]. The check is needed because first() may not be
    // called on an empty array; without an outline the centre stays at 0, 0.
    if (!venue.track_map_array.isEmpty()) {
        venue.latitude = venue.track_map_array.first().toArray().at(0).toDouble();
        venue.longitude = venue.track_map_array.first().toArray().at(1).toDouble();
    }
    venue.length = track.value(QLatin1String("length")).toDouble();
    venue.start_finish = track.value(QLatin1String("start_finish")).toArray();
    venue.finish = track.value(QLatin1String("finish")).toArray();
    venue.sector_points = track.value(QLatin1String("sector_points")).toArray();
    venue.created = track.value(QLatin1String("created")).toString();
    venue.updated = track.value(QLatin1String("updated")).toString();
    return venue;
}

namespace {

// The "Z" is literal text in the format, so the conversion to UTC must come first or a local time
// would be labelled as UTC. Fractions of a second are dropped.
QString iso(const QDateTime &time)
{
    return time.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ssZ"));
}

// One generated event: its owner, venue, title, start (minutes from the anchor), length in
// hours and privacy, and the devices entered with their competitor numbers.
struct EventSeed
{
    qint64 owner;
    qint64 venue;
    const char *title;
    qint64 start_minutes;
    int hours;
    bool is_private;
    QList<QPair<qint64, const char *>> entries;
};

// In minutes, the unit of start_minutes, so -7 * DAY is a week back.
constexpr qint64 DAY = 24 * 60;

} // namespace

// Ids are fixed and start at 1, so seeding tables that already hold rows overwrites those with the
// same ids and leaves the others in place.
void DevData::seed(const QDateTime &anchor_time)
{
    const QDateTime anchor = anchor_time.toUTC();

    // The username also forms the email, the image paths and the permalink, so it has to be unique
    // among the users.
    const auto add_user = [this](qint64 id, const QString &username, const QString &name, const QString &features) {
        DevUser user;
        user.id = id;
        user.username = username;
        user.name = name;
        user.email = username + QStringLiteral("@brimla.dev");
        user.description = QStringLiteral("%1 drives at the weekend.").arg(name);
        user.avatar_url = QStringLiteral("/avatars/%1.png").arg(username);
        user.profile_image_url = QStringLiteral("/profiles/%1.png").arg(username);
        user.permalink = username;
        user.time_zone = QStringLiteral("UTC");
        user.features = features;
        user.links = QStringList{QStringLiteral("https://example.org/%1").arg(username)};
        users.insert(id, user);
    };
    add_user(1, QStringLiteral("racer"), QStringLiteral("Dana Racer"), QStringLiteral("{\"private_data\": true}"));
    add_user(2, QStringLiteral("pitcrew"), QStringLiteral("Pit Crew"), QStringLiteral("{}"));
    add_user(3, QStringLiteral("spectator"), QStringLiteral("Sam Spectator"), QStringLiteral("{}"));
    add_user(4, QStringLiteral("mika"), QStringLiteral("Mika Lindqvist"), QStringLiteral("{}"));
    add_user(5, QStringLiteral("rosa"), QStringLiteral("Rosa Alvarez"), QStringLiteral("{}"));
    add_user(6, QStringLiteral("kenji"), QStringLiteral("Kenji Sato"), QStringLiteral("{}"));

    // The first installed tracks; the simulated car drives on the first one.
    for (const QJsonObject &track : dev_default_tracks()) {
        const DevVenue venue = venue_from_track(track);
        // The event seeds below refer to venues 1 to 3 only, so these are the ones that must be
        // kept.
        if (venue.id >= 1 && venue.id <= 3)
            venues.insert(venue.id, venue);
    }

    // The serial pads the id to four digits: device 3 gets "BL-0003".
    const auto add_device = [this](qint64 id, qint64 user_id, const QString &name, bool is_private) {
        DevDevice device;
        device.id = id;
        device.user_id = user_id;
        device.name = name;
        device.serial = QStringLiteral("BL-%1").arg(id, 4, 10, QLatin1Char('0'));
        device.avatar_url = QStringLiteral("/devices/%1.png").arg(id);
        device.is_private = is_private;
        devices.insert(id, device);
    };
    add_device(1, 1, QStringLiteral("Miata MX-5"), false);
    add_device(2, 1, QStringLiteral("Civic Type R"), false);
    add_device(3, 1, QStringLiteral("Bench Logger"), true);
    add_device(4, 2, QStringLiteral("GT86 Team Car"), false);
    add_device(5, 2, QStringLiteral("Spare Logger"), false);
    add_device(6, 4, QStringLiteral("Cayman GT4"), false);
    add_device(7, 5, QStringLiteral("BMW M2"), false);
    add_device(8, 6, QStringLiteral("Honda S2000"), false);

    // Event 1 is on now; 2 to 20 lie behind, 21 to 30 ahead. Events with entries in the past
    // (and the live one) have laps.
    const QList<EventSeed> seeds{
        {1, 1, "Club Race Day", -120, 8, false, {{1, "11"}, {4, "41"}, {2, "12"}, {6, "77"}, {7, "23"}, {8, "88"}}},
        {1, 2, "Sprint Race", -7 * DAY, 8, false, {{1, "11"}, {6, "77"}, {7, "23"}}},
        {2, 3, "Team Test Session", -3 * DAY, 6, false, {{4, "41"}, {5, "42"}, {1, "11"}}},
        {4, 1, "Evening Practice", -1 * DAY + 600, 4, false, {{6, "77"}, {7, "23"}, {1, "11"}}},
        {1, 1, "Private Setup Day", -14 * DAY, 6, true, {{1, "11"}}},
        {5, 2, "Endurance 3 Hours", -21 * DAY, 3, false, {{7, "23"}, {8, "88"}, {2, "12"}}},
        {1, 3, "Wet Weather Clinic", -28 * DAY, 6, false, {{1, "11"}, {4, "41"}}},
        {6, 1, "Night Race", -35 * DAY + 600, 5, false, {{8, "88"}, {6, "77"}, {1, "11"}}},
        {2, 2, "Time Attack", -42 * DAY, 6, false, {{4, "41"}, {7, "23"}}},
        {1, 1, "Season Opener", -56 * DAY, 8, false, {{1, "11"}, {2, "12"}, {4, "41"}, {6, "77"}, {7, "23"}, {8, "88"}}},
        {2, 3, "Open Track Day 1", -63 * DAY, 8, false, {}},
        {1, 1, "Open Track Day 2", -70 * DAY, 8, false, {}},
        {4, 2, "Open Track Day 3", -77 * DAY, 8, false, {}},
        {1, 3, "Open Track Day 4", -84 * DAY, 8, false, {}},
        {5, 1, "Open Track Day 5", -91 * DAY, 8, false, {}},
        {1, 2, "Open Track Day 6", -98 * DAY, 8, false, {}},
        {6, 3, "Open Track Day 7", -105 * DAY, 8, false, {}},
        {1, 1, "Open Track Day 8", -112 * DAY, 8, false, {}},
        {2, 2, "Open Track Day 9", -119 * DAY, 8, false, {}},
        {1, 3, "Open Track Day 10", -126 * DAY, 8, false, {}},
        {1, 1, "Midweek Practice", 2 * DAY, 4, false, {{1, "11"}, {6, "77"}}},
        {2, 2, "Club Race Round 4", 5 * DAY, 8, false, {{4, "41"}, {7, "23"}, {8, "88"}}},
        {4, 3, "Endurance 6 Hours", 9 * DAY, 6, false, {{6, "77"}}},
        {1, 1, "Sprint Cup", 16 * DAY, 8, false, {}},
        {5, 2, "Driver Coaching Day", 23 * DAY, 6, false, {}},
        {1, 3, "Club Trophy", 30 * DAY, 8, false, {}},
        {6, 1, "Kenji's Track Night", 37 * DAY + 600, 4, false, {}},
        {1, 2, "Season Finale", 45 * DAY, 8, false, {}},
        {2, 3, "Team Planning Day", 52 * DAY, 6, true, {}},
        {1, 1, "Pre-Season Test", 60 * DAY, 6, true, {}},
    };

    // Both counters run on across events, and an event's id is its position in the list, so
    // inserting a seed or an entry shifts all ids after it. Event 1 has six entries with twelve
    // laps each, which take entry ids 1 to 6 and lap ids 1 to 72; event 2 goes on with entry 7 and
    // lap 73.
    qint64 eventdevice_id = 1;
    qint64 lap_id = 1;
    // Midnight UTC of the anchor's date, so start hours do not depend on the time of day of the
    // anchor. "Evening Practice" has -1440 + 600 = -840 minutes; adding 540 for 9:00 gives -300,
    // which is 19:00 on the day before.
    const QDateTime day_start(anchor.date(), QTime(0, 0), Qt::UTC);
    for (qsizetype i = 0; i < seeds.size(); ++i) {
        const EventSeed &seed = seeds.at(i);
        DevEvent event;
        event.id = i + 1;
        event.user_id = seed.owner;
        event.title = QString::fromUtf8(seed.title);
        // The live event started two hours ago; the others start at 9:00 on their day, plus
        // the offset within the day.
        const QDateTime start = event.id == 1 ? anchor.addSecs(seed.start_minutes * 60)
                                              : day_start.addSecs((seed.start_minutes + 9 * 60) * 60);
        event.start_time = iso(start);
        event.end_time = iso(start.addSecs(seed.hours * 3600));
        event.venue_id = seed.venue;
        event.is_private = seed.is_private;
        events.insert(event.id, event);

        // The seeds closest to the anchor start at 19:00 the day before and at 9:00 two days
        // ahead, so this splits the list the same way at any time of day.
        const bool has_laps = start < anchor;
        for (const auto &[device_id, number] : seed.entries) {
            // Operator [] would add an empty device for an unknown id, so entries may name only
            // devices added above.
            const DevDevice &device = devices[device_id];
            DevEventDevice entry;
            entry.id = eventdevice_id++;
            entry.event_id = event.id;
            entry.device_id = device_id;
            // The entry belongs to the device's owner, not the event's: in event 1, owned by user
            // 1, device 4 is entered for user 2.
            entry.user_id = device.user_id;
            entry.name = device.name;
            entry.comp_number = QString::fromUtf8(number);
            // The first competitor of the live event streams the simulated car.
            entry.streaming = event.id == 1 && entry.id == 1;
            eventdevices.insert(entry.id, entry);
            // The entry is already stored at this point, so coming events list their competitors
            // and lack only the laps.
            if (!has_laps)
                continue;
            // The first lap starts 10 to 13 minutes into the event, depending on the entry: entry
            // 1 waits 660 seconds, entry 4 waits 600.
            QDateTime end = start.addSecs(600 + 60 * (entry.id % 4));
            // This number is the lap number and hides the competitor number of the outer loop,
            // which has already been copied into the entry.
            for (int number = 1; number <= 12; ++number) {
                DevLap lap;
                lap.id = lap_id++;
                lap.eventdevice_id = entry.id;
                lap.lap_number = number;
                lap.lap_time = simulated_lap_minutes(number, car_variant(event.id, device_id));
                // Lap times are in minutes, so 1.5 adds 90000 ms. The sum keeps its milliseconds
                // and only the stored text drops them, so the cut does not build up from lap to
                // lap.
                end = end.addMSecs(qint64(lap.lap_time * 60000));
                lap.end_time = iso(end);
                laps.insert(lap.id, lap);
            }
        }
    }

    // The live event started 120 minutes before the anchor, so this message is sent 20 minutes
    // into it, by user 2 to entry 1, and acknowledged five seconds later.
    const QDateTime message_time = anchor.addSecs(-100 * 60);
    alertmessages.insert(1, DevAlertMessage{1, 1, 2, QStringLiteral("Box this lap"), 1, iso(message_time),
                                            iso(message_time.addSecs(5))});
    DevLogfile logfile;
    logfile.id = 1;
    logfile.file_key = QStringLiteral("upload-0001");
    logfile.user_id = 1;
    logfile.device_id = 1;
    logfile.event_id = 1;
    // Status and eventdevice_id keep their defaults of -1 and 0, which is the state of an upload
    // whose import has not been started.
    logfile.created = iso(anchor.addSecs(-30 * 60));
    logfiles.insert(1, logfile);

    // Users 1 and 2 follow each other, while user 3 follows user 1 without being followed back, so
    // both the mutual and the one-way case are present.
    friendships.insert(1, DevFriendship{1, 1, 2});
    friendships.insert(2, DevFriendship{2, 2, 1});
    friendships.insert(3, DevFriendship{3, 3, 1});

    // The data is a plain JSON value because its members differ by preset type.
    const auto add_preset = [this](qint64 id, qint64 user_id, const QString &name, const QString &type, const QJsonValue &data) {
        DevPreset preset;
        preset.id = id;
        preset.user_id = user_id;
        preset.name = name;
        preset.notes = QStringLiteral("Notes of %1").arg(name);
        preset.type = type;
        preset.preset_data = data;
        preset.preview_image_name = QStringLiteral("preset_%1.png").arg(id);
        preset.preview_image_url = QStringLiteral("/previews/preset_%1.png").arg(id);
        // The id serves as the day of the month, padded to two digits, so ids must stay within 1
        // to 31. Unlike the event times, these do not move with the anchor.
        preset.created = QStringLiteral("2025-07-%1T10:00:00Z").arg(id, 2, 10, QLatin1Char('0'));
        preset.updated = QStringLiteral("2025-08-%1T10:00:00Z").arg(id, 2, 10, QLatin1Char('0'));
        // One rating by a user other than the owner: user 2 rates the presets of user 1, and user
        // 1 rates the rest. The value stays within 3 to 5; preset 1 gets 3 + 1 = 4, preset 3 gets
        // 3 + 0 = 3.
        preset.ratings.insert(user_id == 1 ? 2 : 1, 3 + int(id % 3));
        presets.insert(id, preset);
    };
    add_preset(1, 1, QStringLiteral("Endurance page"), QStringLiteral("brimla_dash"),
               QJsonObject{{QStringLiteral("dash_type"), QStringLiteral("flowgauge")}, {QStringLiteral("dash_name"), QStringLiteral("Endurance")},
                           {QStringLiteral("gauges"), QJsonArray{}}});
    add_preset(2, 2, QStringLiteral("Sprint page"), QStringLiteral("brimla_dash"),
               QJsonObject{{QStringLiteral("dash_type"), QStringLiteral("flowgauge")}, {QStringLiteral("dash_name"), QStringLiteral("Sprint")},
                           {QStringLiteral("gauges"), QJsonArray{}}});
    add_preset(3, 1, QStringLiteral("Night dial"), QStringLiteral("analog_gauge"),
               QJsonObject{{QStringLiteral("needle_color"), QJsonArray{1, 0, 0, 1}}});
    add_preset(4, 2, QStringLiteral("Big digits"), QStringLiteral("digital_gauge"),
               QJsonObject{{QStringLiteral("font_size"), 40}});
    add_preset(5, 2, QStringLiteral("Shift bar"), QStringLiteral("linear_gauge"),
               QJsonObject{{QStringLiteral("orientation"), QStringLiteral("horizontal")}});
}

// Ignores case, and on duplicates the user with the lowest id wins. The pointer leads into the
// users table, so it must not be kept across a change to that table; callers have to handle null.
const DevUser *DevData::user_by_email(const QString &email) const
{
    for (const DevUser &user : users) {
        if (user.email.compare(email, Qt::CaseInsensitive) == 0)
            return &user;
    }
    return nullptr;
}

// Returns copies in order of lap id, which for seeded laps is also lap number order. The list is
// empty for an unknown entry or one without laps.
QList<DevLap> DevData::laps_of(qint64 eventdevice_id) const
{
    QList<DevLap> out;
    for (const DevLap &lap : laps) {
        if (lap.eventdevice_id == eventdevice_id)
            out.append(lap);
    }
    return out;
}

// The direction matters: with the seeded rows, follows(3, 1) is true and follows(1, 3) is false.
bool DevData::follows(qint64 user_id, qint64 friend_id) const
{
    for (const DevFriendship &friendship : friendships) {
        if (friendship.user_id == user_id && friendship.friend_id == friend_id)
            return true;
    }
    return false;
}

} // namespace brimla::dev
