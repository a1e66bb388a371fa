/*
 * Declares the service's records as plain value types, together with the readers that fill them
 * from decoded JSON and the page and redirect types that carry them. In the record structs, a
 * QString member is filled from a required key, while a QVariant member keeps the decoded value
 * and may be null or, for an optional key, invalid. BrimlaRecord can hold any record that appears
 * in lists; BrimlaPagedResponse stores a list of them and gives them back typed, after comparing
 * the payload name, or as QVariants. Failures in reading are reported by throwing
 * BrimlaRecordError.
 */
#pragma once

#include "service_client/brimla_http.h"

#include <QList>
#include <QMap>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <stdexcept>
#include <variant>

namespace brimla {

// An answer that a reader cannot read: not an object, or a required key missing.
class BrimlaRecordError : public std::runtime_error
{
public:
    // QString::toStdString() encodes as UTF-8, so decode what() as UTF-8 when showing it.
    explicit BrimlaRecordError(const QString &message) : std::runtime_error(message.toStdString()) {}
};

// Reads keys of one JSON object (a decoded map); `what` names the record in errors.
class JsonObjectReader
{
public:
    // Raises BrimlaRecordError unless json holds a QVariantMap, so an existing reader always has
    // an object to look in, though perhaps an empty one.
    JsonObjectReader(const QVariant &json, const QString &what);
    // The value under the key (null included); raises BrimlaRecordError when absent.
    QVariant required(const QString &key) const;
    // The value under the key; nothing when absent or null.
    QVariant optional(const QString &key) const;
    // The whole number under the key (a number is cut toward zero, a text read as decimal, 0
    // for anything else); raises BrimlaRecordError when absent or for a number beyond 64 bits,
    // NaN or an infinity.
    qint64 required_whole(const QString &key) const;
    // The reference points into the reader and must not outlive it.
    const QVariantMap &map() const { return m_map; }

private:
    // The reader keeps its own map and does not depend on the QVariant it was made from.
    QVariantMap m_map;
    // Put in front of each message, as in: event: missing key "id".
    QString m_what;
};

// Private flags are `private_`: "private" is a keyword of the language.
struct BrimlaAccount
{
    // The gadget properties let code that holds the record in a QVariant read members by name
    // without a QObject. feature_map is not among them and can be reached only from C++.
    Q_GADGET
    Q_PROPERTY(QVariant account_id MEMBER account_id)
    Q_PROPERTY(QString username MEMBER username)
    Q_PROPERTY(QString email MEMBER email)
    Q_PROPERTY(QVariant account_type MEMBER account_type)
    Q_PROPERTY(QVariant features MEMBER features)
    Q_PROPERTY(QString devices_uri MEMBER devices_uri)
    Q_PROPERTY(QString exports_uri MEMBER exports_uri)
    Q_PROPERTY(QString streams_uri MEMBER streams_uri)
    Q_PROPERTY(QString user_uri MEMBER user_uri)
    Q_PROPERTY(QString events_uri MEMBER events_uri)

public:
    // True when the feature is set and equals the expected value. Numbers and bools compare by
    // value, so 1 matches true; an unset feature matches nothing, not even false.
    bool has_feature(const QString &key, const QVariant &expected) const;

    // Identifiers stay in the type the JSON had, so number and text identifiers both fit without
    // conversion.
    QVariant account_id;
    QString username;
    QString email;
    // Kept as decoded, without a check against known types.
    QVariant account_type;
    // The value as received, normally a text with JSON inside. Changing it later does not update
    // feature_map.
    QVariant features;
    QString devices_uri;
    QString exports_uri;
    QString streams_uri;
    QString user_uri;
    QString events_uri;

    // Parsed from `features` once, by the reader.
    QVariantMap feature_map;
};

// A user with the links to related lists. All members but friendship_uri come from required keys.
struct BrimlaUser
{
    Q_GADGET
    Q_PROPERTY(QVariant user_id MEMBER user_id)
    Q_PROPERTY(QString uri MEMBER uri)
    Q_PROPERTY(QString username MEMBER username)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString description MEMBER description)
    Q_PROPERTY(QString avatar_url MEMBER avatar_url)
    Q_PROPERTY(QString profile_image_url MEMBER profile_image_url)
    Q_PROPERTY(QString permalink MEMBER permalink)
    Q_PROPERTY(QStringList links MEMBER links)
    Q_PROPERTY(QString friendships_uri MEMBER friendships_uri)
    Q_PROPERTY(QString followers_uri MEMBER followers_uri)
    Q_PROPERTY(QVariant friendship_uri MEMBER friendship_uri)
    Q_PROPERTY(QString events_uri MEMBER events_uri)
    Q_PROPERTY(QString venues_uri MEMBER venues_uri)

public:
    QVariant user_id;
    QString uri;
    QString username;
    QString name;
    QString description;
    QString avatar_url;
    QString profile_image_url;
    QString permalink;
    // Empty when the answer holds an empty list or null.
    QStringList links;
    QString friendships_uri;
    QString followers_uri;
    // Invalid when the answer has no such link, so test isValid() before using it.
    QVariant friendship_uri;
    QString events_uri;
    QString venues_uri;
};

// An event, of which only the identifier and URI are certain to have been in the answer. The other
// members are invalid QVariants when their key was absent or null.
struct BrimlaEvent
{
    Q_GADGET
    Q_PROPERTY(QVariant event_id MEMBER event_id)
    Q_PROPERTY(QString uri MEMBER uri)
    Q_PROPERTY(QVariant devices_uri MEMBER devices_uri)
    Q_PROPERTY(QVariant title MEMBER title)
    Q_PROPERTY(QVariant start_time MEMBER start_time)
    Q_PROPERTY(QVariant end_time MEMBER end_time)
    Q_PROPERTY(QVariant venue_uri MEMBER venue_uri)
    Q_PROPERTY(QVariant venue_id MEMBER venue_id)
    Q_PROPERTY(QVariant private_ MEMBER private_)
    Q_PROPERTY(QVariant user_uri MEMBER user_uri)
    Q_PROPERTY(QVariant user_avatar_url MEMBER user_avatar_url)

public:
    QVariant event_id;
    QString uri;
    QVariant devices_uri;
    QVariant title;
    QVariant start_time;
    QVariant end_time;
    QVariant venue_uri;
    QVariant venue_id;
    // Three states are possible: invalid when the answer says nothing, otherwise the decoded flag.
    QVariant private_;
    QVariant user_uri;
    QVariant user_avatar_url;
};

// A device's part in one event, tying the two together through device_id and event_id, both of
// which may be invalid.
struct BrimlaEventDevice
{
    Q_GADGET
    Q_PROPERTY(QVariant eventdevice_id MEMBER eventdevice_id)
    Q_PROPERTY(QString uri MEMBER uri)
    Q_PROPERTY(QVariantList channels MEMBER channels)
    Q_PROPERTY(QVariant name MEMBER name)
    Q_PROPERTY(QVariant comp_number MEMBER comp_number)
    Q_PROPERTY(QVariant device_uri MEMBER device_uri)
    Q_PROPERTY(QVariant laps_uri MEMBER laps_uri)
    Q_PROPERTY(QVariant user_uri MEMBER user_uri)
    Q_PROPERTY(QVariant event_uri MEMBER event_uri)
    Q_PROPERTY(QVariant avatar_url MEMBER avatar_url)
    Q_PROPERTY(QVariant user_avatar_url MEMBER user_avatar_url)
    Q_PROPERTY(QVariant event_title MEMBER event_title)
    Q_PROPERTY(QVariant device_id MEMBER device_id)
    Q_PROPERTY(QVariant event_id MEMBER event_id)

public:
    QVariant eventdevice_id;
    QString uri;
    // Elements are left as decoded. An empty list can mean no channels as well as no "channels"
    // key.
    QVariantList channels;
    QVariant name;
    QVariant comp_number;
    QVariant device_uri;
    QVariant laps_uri;
    QVariant user_uri;
    QVariant event_uri;
    QVariant avatar_url;
    QVariant user_avatar_url;
    QVariant event_title;
    QVariant device_id;
    QVariant event_id;
};

// A device; serial, name and avatar_url are invalid when the answer leaves them out.
struct BrimlaDevice
{
    Q_GADGET
    Q_PROPERTY(QVariant device_id MEMBER device_id)
    Q_PROPERTY(QString uri MEMBER uri)
    Q_PROPERTY(QVariant serial MEMBER serial)
    Q_PROPERTY(QVariant name MEMBER name)
    Q_PROPERTY(bool private_ MEMBER private_)
    Q_PROPERTY(QVariant avatar_url MEMBER avatar_url)

public:
    QVariant device_id;
    QString uri;
    QVariant serial;
    QVariant name;
    // A plain bool, unlike in BrimlaEvent and BrimlaPreset: an absent flag and a false one look
    // the same here.
    bool private_ = false;
    QVariant avatar_url;
};

// One lap. It has no identifier member of its own, so uri is what names it.
struct BrimlaLap
{
    Q_GADGET
    Q_PROPERTY(QString uri MEMBER uri)
    Q_PROPERTY(QString raw_data_uri MEMBER raw_data_uri)
    Q_PROPERTY(QVariant lap_number MEMBER lap_number)
    Q_PROPERTY(QVariant end_time MEMBER end_time)
    Q_PROPERTY(QVariant aggregates MEMBER aggregates)
    Q_PROPERTY(QVariant lap_time MEMBER lap_time)

public:
    QString uri;
    QString raw_data_uri;
    // Number and times are not converted or checked by the reader; they hold whatever type the
    // answer used and may be null.
    QVariant lap_number;
    QVariant end_time;
    // The only member here that may be missing from the answer, and then it is invalid.
    QVariant aggregates;
    QVariant lap_time;
};

// A stored preset. Apart from the identifier and URI, every member is invalid when its key was
// absent or null.
struct BrimlaPreset
{
    Q_GADGET
    Q_PROPERTY(QVariant preset_id MEMBER preset_id)
    Q_PROPERTY(QString uri MEMBER uri)
    Q_PROPERTY(QVariant name MEMBER name)
    Q_PROPERTY(QVariant notes MEMBER notes)
    Q_PROPERTY(QVariant preset_data MEMBER preset_data)
    Q_PROPERTY(QVariant type MEMBER type)
    Q_PROPERTY(QVariant private_ MEMBER private_)
    Q_PROPERTY(QVariant rating MEMBER rating)
    Q_PROPERTY(QVariant rating_count MEMBER rating_count)
    Q_PROPERTY(QVariant user_uri MEMBER user_uri)
    Q_PROPERTY(QVariant preview_image_url MEMBER preview_image_url)
    Q_PROPERTY(QVariant updated MEMBER updated)
    Q_PROPERTY(QVariant created MEMBER created)

public:
    QVariant preset_id;
    QString uri;
    QVariant name;
    QVariant notes;
    // Passed on as decoded; the reader does not look inside.
    QVariant preset_data;
    QVariant type;
    QVariant private_;
    QVariant rating;
    QVariant rating_count;
    QVariant user_uri;
    QVariant preview_image_url;
    QVariant updated;
    QVariant created;
    // Fixed type texts with mixed spelling, such as "can" next to "Script" and "BL", so compare
    // them with case. Being static inline they need no definition in a source file, and they are
    // not gadget properties.
    static inline const QString MAPPING_TYPE_ANALOG = QStringLiteral("analog");
    static inline const QString MAPPING_TYPE_CAN = QStringLiteral("can");
    static inline const QString MAPPING_TYPE_OBDII = QStringLiteral("obd2");
    static inline const QString MAPPING_TYPE_BRIMLA_DASH = QStringLiteral("brimla_dash");
    static inline const QString MAPPING_TYPE_BRIMLA_LINK = QStringLiteral("BL");
    static inline const QString MAPPING_TYPE_QUARVEL_ANALYSIS = QStringLiteral("qv_analysis");
    static inline const QString MAPPING_TYPE_QUARVEL_ALPHA = QStringLiteral("QVA");
    static inline const QString MAPPING_TYPE_QUARVEL_BETA = QStringLiteral("QVB");
    static inline const QString MAPPING_TYPE_QUARVEL_DASH = QStringLiteral("qv_dash");
    static inline const QString MAPPING_TYPE_SCRIPTING = QStringLiteral("Script");
    static inline const QString MAPPING_TYPE_ANALOG_GAUGE = QStringLiteral("analog_gauge");
    static inline const QString MAPPING_TYPE_DIGITAL_GAUGE = QStringLiteral("digital_gauge");
    static inline const QString MAPPING_TYPE_LINEAR_GAUGE = QStringLiteral("linear_gauge");
};

// A venue. The identifier, URIs and time stamps come from required keys; the name and geometry may
// be invalid.
struct BrimlaVenue
{
    Q_GADGET
    Q_PROPERTY(QVariant venue_id MEMBER venue_id)
    Q_PROPERTY(QString uri MEMBER uri)
    Q_PROPERTY(QString events_uri MEMBER events_uri)
    Q_PROPERTY(QVariant updated MEMBER updated)
    Q_PROPERTY(QVariant created MEMBER created)
    Q_PROPERTY(QVariant name MEMBER name)
    Q_PROPERTY(QVariant centerpoint MEMBER centerpoint)
    Q_PROPERTY(QVariant country_code MEMBER country_code)
    Q_PROPERTY(QVariant configuration MEMBER configuration)
    Q_PROPERTY(QVariant track_map_array MEMBER track_map_array)
    Q_PROPERTY(QVariant start_finish MEMBER start_finish)
    Q_PROPERTY(QVariant finish MEMBER finish)
    Q_PROPERTY(QVariant sector_points MEMBER sector_points)
    Q_PROPERTY(QVariant length MEMBER length)

public:
    QVariant venue_id;
    QString uri;
    QString events_uri;
    QVariant updated;
    QVariant created;
    QVariant name;
    // This and the other geometry members keep the decoded JSON, so check type and validity before
    // taking coordinates from them.
    QVariant centerpoint;
    QVariant country_code;
    QVariant configuration;
    QVariant track_map_array;
    QVariant start_finish;
    QVariant finish;
    QVariant sector_points;
    QVariant length;
};

// A link between two users, user and friend, each given by identifier and URI; all five keys are
// required.
struct BrimlaFriendship
{
    Q_GADGET
    Q_PROPERTY(QVariant friendship_id MEMBER friendship_id)
    Q_PROPERTY(QVariant user_id MEMBER user_id)
    Q_PROPERTY(QString user_uri MEMBER user_uri)
    Q_PROPERTY(QVariant friend_id MEMBER friend_id)
    Q_PROPERTY(QString friend_uri MEMBER friend_uri)

public:
    QVariant friendship_id;
    QVariant user_id;
    QString user_uri;
    QVariant friend_id;
    QString friend_uri;
};

// An uploaded or expected log file. Every member is a QVariant, and only the first three come from
// required keys.
struct BrimlaLogfile
{
    Q_GADGET
    Q_PROPERTY(QVariant file_key MEMBER file_key)
    Q_PROPERTY(QVariant eventdevice_id MEMBER eventdevice_id)
    Q_PROPERTY(QVariant status MEMBER status)
    Q_PROPERTY(QVariant id MEMBER id)
    Q_PROPERTY(QVariant URI MEMBER URI)
    Q_PROPERTY(QVariant upload_url MEMBER upload_url)
    Q_PROPERTY(QVariant event_id MEMBER event_id)
    Q_PROPERTY(QVariant event_url MEMBER event_url)
    Q_PROPERTY(QVariant event_title MEMBER event_title)
    Q_PROPERTY(QVariant device_id MEMBER device_id)
    Q_PROPERTY(QVariant device_url MEMBER device_url)
    Q_PROPERTY(QVariant device_name MEMBER device_name)
    Q_PROPERTY(QVariant created MEMBER created)

public:
    QVariant file_key;
    QVariant eventdevice_id;
    QVariant status;
    QVariant id;
    // Named like the JSON key in capitals, where the other records use uri, and optional here;
    // code that reads properties by name must use this spelling.
    QVariant URI;
    QVariant upload_url;
    QVariant event_id;
    QVariant event_url;
    QVariant event_title;
    QVariant device_id;
    QVariant device_url;
    QVariant device_name;
    QVariant created;
};

// An alert message. All its keys are required, but the QVariant members can still hold null.
struct BrimlaAlertMessage
{
    Q_GADGET
    Q_PROPERTY(QVariant alertmessage_id MEMBER alertmessage_id)
    Q_PROPERTY(QString uri MEMBER uri)
    Q_PROPERTY(QVariant send_time MEMBER send_time)
    Q_PROPERTY(QVariant ack_time MEMBER ack_time)
    Q_PROPERTY(QString message MEMBER message)
    Q_PROPERTY(QVariant priority MEMBER priority)
    Q_PROPERTY(QVariant sender_id MEMBER sender_id)
    Q_PROPERTY(QString eventdevice_uri MEMBER eventdevice_uri)
    Q_PROPERTY(QString device_uri MEMBER device_uri)
    Q_PROPERTY(QString user_uri MEMBER user_uri)

public:
    QVariant alertmessage_id;
    QString uri;
    QVariant send_time;
    // Can be null although the key is required, so test isNull() before treating it as a time.
    QVariant ack_time;
    QString message;
    QVariant priority;
    QVariant sender_id;
    QString eventdevice_uri;
    QString device_uri;
    QString user_uri;
};

// A rating on its own, as opposed to the rating member of a preset. It is not an alternative of
// BrimlaRecord and so never appears in a page.
struct BrimlaRating
{
    Q_GADGET
    Q_PROPERTY(QVariant rating MEMBER rating)

public:
    QVariant rating;
};

// This and the readers below take one decoded JSON object and raise BrimlaRecordError when it is
// not an object or lacks a required key. Unknown extra keys are ignored.
BrimlaAccount get_account_from_json(const QVariant &json);
BrimlaUser get_user_from_json(const QVariant &json);
BrimlaEvent get_event_from_json(const QVariant &json);
BrimlaEventDevice get_eventdevice_from_json(const QVariant &json);
BrimlaDevice get_device_from_json(const QVariant &json);
BrimlaLap get_lap_from_json(const QVariant &json);
BrimlaPreset get_preset_from_json(const QVariant &json);
BrimlaVenue get_venue_from_json(const QVariant &json);
BrimlaFriendship get_friendship_from_json(const QVariant &json);
BrimlaLogfile get_logfile_from_json(const QVariant &json);
BrimlaAlertMessage get_alertmessage_from_json(const QVariant &json);
BrimlaRating get_rating_from_json(const QVariant &json);

using BrimlaRecord = std::variant<BrimlaEvent, BrimlaFriendship, BrimlaUser, BrimlaEventDevice, BrimlaDevice, BrimlaLap,
                                  BrimlaVenue, BrimlaAlertMessage, BrimlaPreset, BrimlaLogfile>;

// One page of a list answer.
struct BrimlaPagedResponse
{
    // The payload property goes through payload_variants(), because a std::variant has no
    // properties to read by name, while the records wrapped in QVariants do.
    Q_GADGET
    Q_PROPERTY(QVariantList payload READ payload_variants)
    Q_PROPERTY(qint64 total MEMBER total)
    Q_PROPERTY(QString next_uri MEMBER next_uri)
    Q_PROPERTY(QString prev_uri MEMBER prev_uri)
    Q_PROPERTY(QString payload_name MEMBER payload_name)

public:
    // In the order of the answer. Pages made by get_paged_response_from_json hold a single record
    // type, the one that belongs to payload_name.
    QList<BrimlaRecord> payload;
    // Taken from the answer's own "total" and not counted from the payload, so do not use it as
    // the size of this list.
    qint64 total = 0;
    // Empty on the last (first) page.
    QString next_uri;
    // The counterpart of next_uri toward earlier pages; get() returns it as an invalid QVariant
    // when empty.
    QString prev_uri;
    // The key the list was found under, such as "events". It decides which accessor below answers;
    // in a default-constructed page it is empty and all of them raise.
    QString payload_name;

    // The payload read under its payload name; any other name raises BrimlaRecordError.
    QList<BrimlaEvent> events() const { return named<BrimlaEvent>(QStringLiteral("events")); }
    // On a page of "events" this raises instead of returning an empty list, so asking for the
    // wrong type is not mistaken for an empty page. The accessors below behave the same way.
    QList<BrimlaPreset> presets() const { return named<BrimlaPreset>(QStringLiteral("presets")); }
    QList<BrimlaLap> laps() const { return named<BrimlaLap>(QStringLiteral("laps")); }
    QList<BrimlaUser> users() const { return named<BrimlaUser>(QStringLiteral("users")); }
    QList<BrimlaVenue> venues() const { return named<BrimlaVenue>(QStringLiteral("venues")); }
    QList<BrimlaEventDevice> eventdevices() const { return named<BrimlaEventDevice>(QStringLiteral("eventdevices")); }
    QList<BrimlaDevice> devices() const { return named<BrimlaDevice>(QStringLiteral("devices")); }
    QList<BrimlaFriendship> friendships() const { return named<BrimlaFriendship>(QStringLiteral("friendships")); }
    QList<BrimlaAlertMessage> alertmessages() const { return named<BrimlaAlertMessage>(QStringLiteral("alertmessages")); }
    QList<BrimlaLogfile> logfiles() const { return named<BrimlaLogfile>(QStringLiteral("logfiles")); }

    // A field ("payload", "total", "next_uri", "prev_uri", "payload_name") or the payload
    // under its name, as a QVariant (records as gadgets); any other name raises.
    QVariant get(const QString &name) const;
    // The records as QVariants (gadgets), for views.
    QVariantList payload_variants() const;

    // Every payload element of that record type, in order.
    template<typename Record>
    QList<Record> payload_as() const
    {
        QList<Record> out;
        for (const auto &record : payload) {
            // get_if() returns null for an element of another type, which is then skipped;
            // std::get() would throw. On a page of laps, payload_as<BrimlaUser>() therefore
            // returns an empty list.
            if (const auto *typed = std::get_if<Record>(&record))
                out.append(*typed);
        }
        return out;
    }

private:
    // Guards payload_as() with the payload name. The name and the record type must be paired as in
    // PAYLOAD_NAME_TO_OBJECT: with a wrong pair the name test would pass and the list would come
    // back empty without an error.
    template<typename Record>
    QList<Record> named(const QString &name) const
    {
        if (name != payload_name)
            throw BrimlaRecordError(QStringLiteral("page of \"%1\" has no field \"%2\"").arg(payload_name, name));
        return payload_as<Record>();
    }
};

// The answer to a create.
struct BrimlaRedirect
{
    // Holds where the created object can be found and what kind of object it is.
    Q_GADGET
    Q_PROPERTY(QString location MEMBER location)
    Q_PROPERTY(QString object_type MEMBER object_type)

public:
    // The header's text as received, not resolved against the request's URL.
    QString location;
    // Supplied by the caller of get_redirect_from_json; nothing in the answer confirms it.
    QString object_type;
};

using BrimlaRecordReader = std::function<BrimlaRecord(const QVariant &json)>;
// Payload name of a list answer to the reader of its elements.
extern const QMap<QString, BrimlaRecordReader> PAYLOAD_NAME_TO_OBJECT;

// The payload name must be a key of PAYLOAD_NAME_TO_OBJECT and also the key of the list in the
// answer; "total" is required and the page links are optional. Raises BrimlaRecordError otherwise,
// and also when any single element cannot be read.
BrimlaPagedResponse get_paged_response_from_json(const QVariant &json, const QString &payload_name);
// The location is the header "location", else "Location"; raises when neither is there.
BrimlaRedirect get_redirect_from_json(const BrimlaHeaders &headers, const QString &object_type);

// A record as a QVariant holding its gadget.
QVariant record_to_variant(const BrimlaRecord &record);

} // namespace brimla

// These macros must stand outside the namespace and use full type names. They register the types
// for use in QVariant, which record_to_variant relies on for every alternative of BrimlaRecord.
Q_DECLARE_METATYPE(brimla::BrimlaAccount)
Q_DECLARE_METATYPE(brimla::BrimlaUser)
Q_DECLARE_METATYPE(brimla::BrimlaEvent)
Q_DECLARE_METATYPE(brimla::BrimlaEventDevice)
Q_DECLARE_METATYPE(brimla::BrimlaDevice)
Q_DECLARE_METATYPE(brimla::BrimlaLap)
Q_DECLARE_METATYPE(brimla::BrimlaPreset)
Q_DECLARE_METATYPE(brimla::BrimlaVenue)
Q_DECLARE_METATYPE(brimla::BrimlaFriendship)
Q_DECLARE_METATYPE(brimla::BrimlaLogfile)
Q_DECLARE_METATYPE(brimla::BrimlaAlertMessage)
Q_DECLARE_METATYPE(brimla::BrimlaRating)
Q_DECLARE_METATYPE(brimla::BrimlaRedirect)
Q_DECLARE_METATYPE(brimla::BrimlaPagedResponse)
