#pragma once

#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace brimla::dev {

// One channel of an event device's channel list ("name", "units", "min", "max",
// "precision" in the answers; the sample rate is for generated samples).
struct DevChannel
{
    QString name;
    QString units;
    double min = 0;
    double max = 0;
    int precision = 0;
    int sample_rate = 1;

    QJsonObject to_json() const;
};

// The one list of channels every generated event device sends: the simulated car's
// channels, with the metadata of the application's channel catalogue.
const QList<DevChannel> &dev_channels();

struct DevUser
{
    qint64 id = 0;
    QString email;
    QString password;
    QString username;
    QString name;
    QString description;
    QString avatar_url;
    QString profile_image_url;
    QString permalink;
    QString time_zone;
    QString account_type = QStringLiteral("basic");
    // A JSON object as text, as the account answer carries it.
    QString features = QStringLiteral("{}");
    QStringList links;
};

struct DevVenue
{
    qint64 id = 0;
    QString name;
    QString country_code;
    QString configuration;
    double latitude = 0;
    double longitude = 0;
    double length = 0;
    QJsonArray track_map_array;
    QJsonArray start_finish;
    QJsonArray finish;
    QJsonArray sector_points;
    QString created;
    QString updated;
};

// A venue from a track record of the installed default tracks ("id", "name",
// "track_map_array", ...); its centre is the outline's first point.
DevVenue venue_from_track(const QJsonObject &track);

// The installed default tracks, in the order of their ids.
const QList<QJsonObject> &dev_default_tracks();

struct DevEvent
{
    qint64 id = 0;
    qint64 user_id = 0;
    QString title;
    QString start_time;
    QString end_time;
    qint64 venue_id = 0; // 0: no venue
    bool is_private = false;
};

struct DevDevice
{
    qint64 id = 0;
    qint64 user_id = 0;
    QString name;
    QString serial;
    QString avatar_url;
    bool is_private = false;
};

struct DevEventDevice
{
    qint64 id = 0;
    qint64 event_id = 0;
    qint64 device_id = 0;
    qint64 user_id = 0;
    QString name;
    QString comp_number;
    bool streaming = false;
};

struct DevLap
{
    qint64 id = 0;
    qint64 eventdevice_id = 0;
    int lap_number = 0;
    QString end_time;
    double lap_time = 0; // minutes
};

struct DevFriendship
{
    qint64 id = 0;
    qint64 user_id = 0;   // who follows
    qint64 friend_id = 0; // who is followed
};

struct DevPreset
{
    qint64 id = 0;
    qint64 user_id = 0;
    QString name;
    QString notes;
    QJsonValue preset_data;
    QString type;
    bool is_private = false;
    QString preview_image_name;
    QString preview_image_url;
    QString created;
    QString updated;
    QMap<qint64, int> ratings; // user id to rating 1..5
    QMap<qint64, int> reports; // user id to report
};

struct DevAlertMessage
{
    qint64 id = 0;
    qint64 eventdevice_id = 0;
    qint64 sender_id = 0;
    QString message;
    int priority = 0;
    QString send_time;
    QString ack_time;
};

struct DevLogfile
{
    qint64 id = 0;
    QString file_key;
    qint64 user_id = 0;
    qint64 device_id = 0;
    qint64 event_id = 0;
    qint64 eventdevice_id = 0; // 0 until the import is started
    int status = -1;
    QString created;
};

// The in-memory data of the dev service. Tables are ordered by id; generated data is
// the same on every start.
class DevData
{
public:
    QMap<qint64, DevUser> users;
    QMap<qint64, DevVenue> venues;
    QMap<qint64, DevEvent> events;
    QMap<qint64, DevDevice> devices;
    QMap<qint64, DevEventDevice> eventdevices;
    QMap<qint64, DevLap> laps;
    QMap<qint64, DevFriendship> friendships;
    QMap<qint64, DevPreset> presets;
    QMap<qint64, DevAlertMessage> alertmessages;
    QMap<qint64, DevLogfile> logfiles;

    // The next free id of a table.
    template<typename Table>
    static qint64 next_id(const Table &table)
    {
        return table.isEmpty() ? 1 : table.lastKey() + 1;
    }

    // Generated events, devices, event devices, laps, users, follows, venues and presets.
    // Times are relative to `anchor` (UTC): one event is on now with a competitor streaming,
    // others lie in the past weeks and in the weeks ahead. The same anchor gives the same data.
    void seed(const QDateTime &anchor);

    const DevUser *user_by_email(const QString &email) const;
    QList<DevLap> laps_of(qint64 eventdevice_id) const;
    bool follows(qint64 user_id, qint64 friend_id) const;
};

} // namespace brimla::dev
