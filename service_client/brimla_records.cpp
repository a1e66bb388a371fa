/*
 * Turns decoded JSON answers of the service into typed records, pages of records and redirects.
 * The record readers all go through JsonObjectReader, which refuses anything but an object and
 * raises BrimlaRecordError for a missing required key, so a caller gets a whole record or an
 * exception. get_paged_response_from_json picks the element reader from PAYLOAD_NAME_TO_OBJECT by
 * the payload name and stores that name in the page, where it later decides which accessor
 * answers. record_to_variant wraps finished records again for callers that work with QVariants.
 */
#include "service_client/brimla_records.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <optional>

namespace brimla {

namespace {

// Decides whether a decoded value counts as set: invalid, null, empty text, an empty list, an
// empty map, zero and false do not. Text is judged by being non-empty alone, so "0" and "false"
// count as set.
bool truth(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return false;
    // Text needs its own case because QVariant::toBool() reads "0" and "false" as false, and lists
    // and maps need theirs because toBool() has no conversion for them and returns false.
    switch (value.typeId()) {
    case QMetaType::QString:
        return !value.toString().isEmpty();
    case QMetaType::QVariantList:
        return !value.toList().isEmpty();
    case QMetaType::QVariantMap:
        return !value.toMap().isEmpty();
    default:
        return value.toBool();
    }
}

// Features are decoded a second time, since the value is a text that itself holds a JSON object.
// The text {"a": 1} gives a map with "a" set to 1; a value that is not text, or a text that is not
// a JSON object, gives an empty map instead of an error.
QVariantMap parse_features(const QVariant &features)
{
    if (features.typeId() != QMetaType::QString)
        return {};
    const QJsonDocument document = QJsonDocument::fromJson(features.toString().toUtf8());
    // This covers failed parsing too: fromJson() then returns a null document, for which
    // isObject() is false.
    if (!document.isObject())
        return {};
    return document.object().toVariantMap();
}

} // namespace

JsonObjectReader::JsonObjectReader(const QVariant &json, const QString &what) : m_what(what)
{
    // The type is checked first because toMap() on a number or a list just returns an empty map.
    // The error would then blame a missing key, or not appear at all if only optional keys were
    // read.
    if (json.typeId() != QMetaType::QVariantMap)
        throw BrimlaRecordError(QStringLiteral("%1: not an object").arg(what));
    m_map = json.toMap();
}

// Searches with constFind() because value() would return an invalid QVariant for a missing key,
// and a key that is present with null must be told apart from one that is absent.
QVariant JsonObjectReader::required(const QString &key) const
{
    const auto it = m_map.constFind(key);
    if (it == m_map.constEnd())
        throw BrimlaRecordError(QStringLiteral("%1: missing key \"%2\"").arg(m_what, key));
    return it.value();
}

qint64 JsonObjectReader::required_whole(const QString &key) const
{
    const QVariant value = required(key);
    // Integers and texts skip the detour through double, which would round large integers:
    // 9007199254740993 (2^53 + 1) would come out as 9007199254740992.
    if (value.typeId() != QMetaType::Double && value.typeId() != QMetaType::Float)
        return value.toLongLong();
    // The service client's own checked conversion (it links nothing of the core): a double
    // beyond qint64 has no integer, and a plain conversion of it is undefined.
    const double whole = std::trunc(value.toDouble());
    // The bound is written as 2^63 because a double holds that exactly, while the largest qint64,
    // 2^63 - 1, would be rounded up to it. -2^63 is itself a valid qint64, hence the inclusive
    // lower and strict upper comparison below.
    constexpr double beyond = 9223372036854775808.0; // 2^63
    // The range test is negated as a whole so that NaN, which fails every comparison, also ends in
    // the exception.
    if (!(whole >= -beyond && whole < beyond))
        throw BrimlaRecordError(QStringLiteral("%1: \"%2\" is not a whole number of 64 bits").arg(m_what, key));
    // The fraction is already gone here: 12.9 gives 12 and -12.9 gives -12.
    return qint64(whole);
}

// A JSON null is a valid QVariant that reports isNull(); replacing it with an invalid one gives
// callers a single form of "nothing" to test for, whether the key was absent or null.
QVariant JsonObjectReader::optional(const QString &key) const
{
    const QVariant value = m_map.value(key);
    return value.isNull() ? QVariant() : value;
}

// Compares one parsed feature with the expected value. A feature that is absent or not set by
// truth() never matches, even when the expected value is the same: a feature of 0 asked for with 0
// answers false, while 1 asked for with true answers true.
bool BrimlaAccount::has_feature(const QString &key, const QVariant &expected) const
{
    const QVariant value = feature_map.value(key);
    if (!truth(value))
        return false;
    // These types are compared as doubles, so that a bool, an integer and a floating-point number
    // of equal value match whichever way each side was created.
    const auto numeric = [](const QVariant &v) {
        switch (v.typeId()) {
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::Double:
            return true;
        default:
            return false;
        }
    };
    // JSON's true equals 1, as in the service's own comparisons.
    if (numeric(value) && numeric(expected))
        return value.toDouble() == expected.toDouble();
    // At least one side is not a number here, for example two texts, so QVariant's own comparison
    // decides.
    return value == expected;
}

// Every key is required, so an answer that lacks just one of them gives no account at all. The
// identifier, type and features keep their decoded form, while the names and URIs become text.
BrimlaAccount get_account_from_json(const QVariant &json)
{
    const JsonObjectReader reader(json, QStringLiteral("account"));
    BrimlaAccount record;
    record.account_id = reader.required(QStringLiteral("id"));
    record.username = reader.required(QStringLiteral("username")).toString();
    record.email = reader.required(QStringLiteral("email")).toString();
    record.account_type = reader.required(QStringLiteral("account_type"));
    record.features = reader.required(QStringLiteral("features"));
    record.devices_uri = reader.required(QStringLiteral("devices_uri")).toString();
    record.exports_uri = reader.required(QStringLiteral("exports_uri")).toString();
    record.streams_uri = reader.required(QStringLiteral("streams_uri")).toString();
    record.user_uri = reader.required(QStringLiteral("user_uri")).toString();
    record.events_uri = reader.required(QStringLiteral("events_uri")).toString();
    // Parsed once here so that has_feature() only has to look up the map. Unreadable features do
    // not fail the account; they leave the map empty, and has_feature() then answers false for
    // every key.
    record.feature_map = parse_features(record.features);
    return record;
}

// Only "friendship_uri" may be missing. A null under one of the required text keys does not raise
// and turns into empty text.
BrimlaUser get_user_from_json(const QVariant &json)
{
    const JsonObjectReader reader(json, QStringLiteral("user"));
    BrimlaUser record;
    record.user_id = reader.required(QStringLiteral("id"));
    record.uri = reader.required(QStringLiteral("URI")).toString();
    record.username = reader.required(QStringLiteral("username")).toString();
    record.name = reader.required(QStringLiteral("name")).toString();
    record.description = reader.required(QStringLiteral("description")).toString();
    record.avatar_url = reader.required(QStringLiteral("avatar_url")).toString();
    record.profile_image_url = reader.required(QStringLiteral("profile_image_url")).toString();
    record.permalink = reader.required(QStringLiteral("permalink")).toString();
    // A JSON list is converted element by element to text; a null gives an empty list.
    record.links = reader.required(QStringLiteral("links")).toStringList();
    record.friendships_uri = reader.required(QStringLiteral("friendships_uri")).toString();
    record.followers_uri = reader.required(QStringLiteral("followers_uri")).toString();
    // Kept as a QVariant, so a caller can tell a user without this link from one whose link is
    // empty text.
    record.friendship_uri = reader.optional(QStringLiteral("friendship_uri"));
    record.events_uri = reader.required(QStringLiteral("events_uri")).toString();
    record.venues_uri = reader.required(QStringLiteral("venues_uri")).toString();
    return record;
}

// Only "id" and "URI" must be present; the remaining fields are invalid QVariants when the answer
// leaves them out, so check them before converting.
BrimlaEvent get_event_from_json(const QVariant &json)
{
    const JsonObjectReader reader(json, QStringLiteral("event"));
    BrimlaEvent record;
    record.event_id = reader.required(QStringLiteral("id"));
    record.uri = reader.required(QStringLiteral("URI")).toString();
    record.devices_uri = reader.optional(QStringLiteral("devices_uri"));
    record.title = reader.optional(QStringLiteral("title"));
    record.start_time = reader.optional(QStringLiteral("start_time"));
    record.end_time = reader.optional(QStringLiteral("end_time"));
    record.venue_uri = reader.optional(QStringLiteral("venue_uri"));
    record.venue_id = reader.optional(QStringLiteral("venue_id"));
    record.private_ = reader.optional(QStringLiteral("private"));
    record.user_uri = reader.optional(QStringLiteral("user_uri"));
    record.user_avatar_url = reader.optional(QStringLiteral("user_avatar_url"));
    return record;
}

// Needs only "id" and "URI", so an answer with few details still gives a record.
BrimlaEventDevice get_eventdevice_from_json(const QVariant &json)
{
    const JsonObjectReader reader(json, QStringLiteral("eventdevice"));
    BrimlaEventDevice record;
    record.eventdevice_id = reader.required(QStringLiteral("id"));
    record.uri = reader.required(QStringLiteral("URI")).toString();
    // An absent or null "channels" ends up as an empty list, because toList() on an invalid
    // QVariant returns one.
    record.channels = reader.optional(QStringLiteral("channels")).toList();
    record.name = reader.optional(QStringLiteral("name"));
    record.comp_number = reader.optional(QStringLiteral("comp_number"));
    record.device_uri = reader.optional(QStringLiteral("device_uri"));
    record.laps_uri = reader.optional(QStringLiteral("laps_uri"));
    record.user_uri = reader.optional(QStringLiteral("user_uri"));
    record.event_uri = reader.optional(QStringLiteral("event_uri"));
    record.avatar_url = reader.optional(QStringLiteral("avatar_url"));
    record.user_avatar_url = reader.optional(QStringLiteral("user_avatar_url"));
    record.event_title = reader.optional(QStringLiteral("event_title"));
    record.device_id = reader.optional(QStringLiteral("device_id"));
    record.event_id = reader.optional(QStringLiteral("event_id"));
    return record;
}

// Reads the identifier and URI as required keys and the rest as optional ones.
BrimlaDevice get_device_from_json(const QVariant &json)
{
    const JsonObjectReader reader(json, QStringLiteral("device"));
    BrimlaDevice record;
    record.device_id = reader.required(QStringLiteral("id"));
    record.uri = reader.required(QStringLiteral("URI")).toString();
    record.serial = reader.optional(QStringLiteral("serial"));
    record.name = reader.optional(QStringLiteral("name"));
    // Reduced to a plain bool: absent, null, 0 and false all give false. The event and preset
    // readers keep the decoded value of the same key instead.
    record.private_ = truth(reader.optional(QStringLiteral("private")));
    record.avatar_url = reader.optional(QStringLiteral("avatar_url"));
    return record;
}

// Of a lap's keys only "aggregates" may be missing. Number and times keep the type the JSON
// decoder gave them, with no check or conversion.
BrimlaLap get_lap_from_json(const QVariant &json)
{
    const JsonObjectReader reader(json, QStringLiteral("lap"));
    BrimlaLap record;
    record.uri = reader.required(QStringLiteral("URI")).toString();
    record.raw_data_uri = reader.required(QStringLiteral("raw_data_uri")).toString();
    record.lap_number = reader.required(QStringLiteral("lap_number"));
    record.end_time = reader.required(QStringLiteral("end_time"));
    record.aggregates = reader.optional(QStringLiteral("aggregates"));
    record.lap_time = reader.required(QStringLiteral("lap_time"));
    return record;
}

// Needs only "id" and "URI". The "private" value stays undecided as a QVariant, so an absent flag
// differs from one that is false.
BrimlaPreset get_preset_from_json(const QVariant &json)
{
    const JsonObjectReader reader(json, QStringLiteral("preset"));
    BrimlaPreset record;
    record.preset_id = reader.required(QStringLiteral("id"));
    record.uri = reader.required(QStringLiteral("URI")).toString();
    record.name = reader.optional(QStringLiteral("name"));
    record.notes = reader.optional(QStringLiteral("notes"));
    record.preset_data = reader.optional(QStringLiteral("preset_data"));
    record.type = reader.optional(QStringLiteral("type"));
    record.private_ = reader.optional(QStringLiteral("private"));
    record.rating = reader.optional(QStringLiteral("rating"));
    record.rating_count = reader.optional(QStringLiteral("rating_count"));
    record.user_uri = reader.optional(QStringLiteral("user_uri"));
    record.preview_image_url = reader.optional(QStringLiteral("preview_image_url"));
    record.updated = reader.optional(QStringLiteral("updated"));
    record.created = reader.optional(QStringLiteral("created"));
    return record;
}

// The identifier, both URIs and the two time stamps must be there; the name and all the geometry
// are optional, so a venue without them still reads.
BrimlaVenue get_venue_from_json(const QVariant &json)
{
    const JsonObjectReader reader(json, QStringLiteral("venue"));
    BrimlaVenue record;
    record.venue_id = reader.required(QStringLiteral("id"));
    record.uri = reader.required(QStringLiteral("URI")).toString();
    record.events_uri = reader.required(QStringLiteral("events_uri")).toString();
    record.updated = reader.required(QStringLiteral("updated"));
    record.created = reader.required(QStringLiteral("created"));
    record.name = reader.optional(QStringLiteral("name"));
    record.centerpoint = reader.optional(QStringLiteral("centerpoint"));
    record.country_code = reader.optional(QStringLiteral("country_code"));
    record.configuration = reader.optional(QStringLiteral("configuration"));
    record.track_map_array = reader.optional(QStringLiteral("track_map_array"));
    record.start_finish = reader.optional(QStringLiteral("start_finish"));
    record.finish = reader.optional(QStringLiteral("finish"));
    record.sector_points = reader.optional(QStringLiteral("sector_points"));
    record.length = reader.optional(QStringLiteral("length"));
    return record;
}

// Both sides of the friendship are required, each with an identifier and a URI.
BrimlaFriendship get_friendship_from_json(const QVariant &json)
{
    const JsonObjectReader reader(json, QStringLiteral("friendship"));
    BrimlaFriendship record;
    record.friendship_id = reader.required(QStringLiteral("id"));
    record.user_id = reader.required(QStringLiteral("user_id"));
    record.user_uri = reader.required(QStringLiteral("user_uri")).toString();
    record.friend_id = reader.required(QStringLiteral("friend_id"));
    record.friend_uri = reader.required(QStringLiteral("friend_uri")).toString();
    return record;
}

// Requires only the file key, the event device identifier and the status. Unlike in the other
// readers, "id" and "URI" are optional here.
BrimlaLogfile get_logfile_from_json(const QVariant &json)
{
    const JsonObjectReader reader(json, QStringLiteral("logfile"));
    BrimlaLogfile record;
    record.file_key = reader.required(QStringLiteral("file_key"));
    record.eventdevice_id = reader.required(QStringLiteral("eventdevice_id"));
    record.status = reader.required(QStringLiteral("status"));
    record.id = reader.optional(QStringLiteral("id"));
    record.URI = reader.optional(QStringLiteral("URI"));
    record.upload_url = reader.optional(QStringLiteral("upload_url"));
    record.event_id = reader.optional(QStringLiteral("event_id"));
    record.event_url = reader.optional(QStringLiteral("event_url"));
    record.event_title = reader.optional(QStringLiteral("event_title"));
    record.device_id = reader.optional(QStringLiteral("device_id"));
    record.device_url = reader.optional(QStringLiteral("device_url"));
    record.device_name = reader.optional(QStringLiteral("device_name"));
    record.created = reader.optional(QStringLiteral("created"));
    return record;
}

// All keys are required, yet required() lets null through: a message with "ack_time" null is read
// and keeps a null there, while one without the key raises.
BrimlaAlertMessage get_alertmessage_from_json(const QVariant &json)
{
    const JsonObjectReader reader(json, QStringLiteral("alertmessage"));
    BrimlaAlertMessage record;
    record.alertmessage_id = reader.required(QStringLiteral("id"));
    record.uri = reader.required(QStringLiteral("URI")).toString();
    record.send_time = reader.required(QStringLiteral("send_time"));
    record.ack_time = reader.required(QStringLiteral("ack_time"));
    record.message = reader.required(QStringLiteral("message")).toString();
    record.priority = reader.required(QStringLiteral("priority"));
    record.sender_id = reader.required(QStringLiteral("sender_id"));
    record.eventdevice_uri = reader.required(QStringLiteral("eventdevice_uri")).toString();
    record.device_uri = reader.required(QStringLiteral("device_uri")).toString();
    record.user_uri = reader.required(QStringLiteral("user_uri")).toString();
    return record;
}

// Reads a single value and has no entry in PAYLOAD_NAME_TO_OBJECT, so ratings cannot be read as a
// page.
BrimlaRating get_rating_from_json(const QVariant &json)
{
    const JsonObjectReader reader(json, QStringLiteral("rating"));
    BrimlaRating record;
    record.rating = reader.required(QStringLiteral("rating"));
    return record;
}
// Each key is both the name of the list in the answer and the name that the matching accessor of
// BrimlaPagedResponse asks for, so a new entry needs an alternative in BrimlaRecord and an
// accessor with the same name. The map is filled during static initialization, so initializers of
// static objects in other source files must not rely on it.
const QMap<QString, BrimlaRecordReader> PAYLOAD_NAME_TO_OBJECT = {
    {QStringLiteral("events"), [](const QVariant &json) { return BrimlaRecord(get_event_from_json(json)); }},
    {QStringLiteral("friendships"), [](const QVariant &json) { return BrimlaRecord(get_friendship_from_json(json)); }},
    {QStringLiteral("users"), [](const QVariant &json) { return BrimlaRecord(get_user_from_json(json)); }},
    {QStringLiteral("eventdevices"), [](const QVariant &json) { return BrimlaRecord(get_eventdevice_from_json(json)); }},
    {QStringLiteral("devices"), [](const QVariant &json) { return BrimlaRecord(get_device_from_json(json)); }},
    {QStringLiteral("laps"), [](const QVariant &json) { return BrimlaRecord(get_lap_from_json(json)); }},
    {QStringLiteral("venues"), [](const QVariant &json) { return BrimlaRecord(get_venue_from_json(json)); }},
    {QStringLiteral("alertmessages"), [](const QVariant &json) { return BrimlaRecord(get_alertmessage_from_json(json)); }},
    {QStringLiteral("presets"), [](const QVariant &json) { return BrimlaRecord(get_preset_from_json(json)); }},
    {QStringLiteral("logfiles"), [](const QVariant &json) { return BrimlaRecord(get_logfile_from_json(json)); }},
};

// Reads one page in full or raises: an unknown payload name, an answer that is no object, a
// payload that is no list, an element its reader refuses or a missing total each end the call
// without a result.
BrimlaPagedResponse get_paged_response_from_json(const QVariant &json, const QString &payload_name)
{
    const auto reader_it = PAYLOAD_NAME_TO_OBJECT.constFind(payload_name);
    if (reader_it == PAYLOAD_NAME_TO_OBJECT.constEnd())
        throw BrimlaRecordError(QStringLiteral("unknown payload name \"%1\"").arg(payload_name));
    const JsonObjectReader reader(json, QStringLiteral("page"));
    const QVariant list = reader.required(payload_name);
    // Without this check a number or null under the key would become an empty list and pass for a
    // page with no records.
    if (list.typeId() != QMetaType::QVariantList)
        throw BrimlaRecordError(QStringLiteral("page: \"%1\" is not a list").arg(payload_name));

    BrimlaPagedResponse page;
    // Elements keep the order of the answer. One unreadable element raises and discards the
    // records read before it.
    for (const QVariant &element : list.toList())
        page.payload.append(reader_it.value()(element));
    page.total = reader.required_whole(QStringLiteral("total"));
    // An absent or null link becomes empty text, which is how the page marks that there is nothing
    // further in that direction.
    page.next_uri = reader.optional(QStringLiteral("nextURI")).toString();
    page.prev_uri = reader.optional(QStringLiteral("prevURI")).toString();
    // The accessors compare against this name; a page without it would refuse them all.
    page.payload_name = payload_name;
    return page;
}

// Takes the new object's address from the response headers. The object type does not come from the
// answer; it is passed through from the caller.
BrimlaRedirect get_redirect_from_json(const BrimlaHeaders &headers, const QString &object_type)
{
    const auto find = [&headers](const QByteArray &name) -> std::optional<QByteArray> {
        // Names are compared byte for byte, and the first of several equal headers wins.
        for (const auto &header : headers) {
            if (header.first == name)
                return header.second;
        }
        // An empty optional means that no such header exists; a header present with an empty value
        // still counts as found.
        return std::nullopt;
    };
    std::optional<QByteArray> location = find("location");
    if (!location)
        location = find("Location");
    if (!location)
        throw BrimlaRecordError(QStringLiteral("redirect without a location"));
    return BrimlaRedirect{QString::fromUtf8(*location), object_type};
}

// The QVariant gets the record struct itself, not the std::variant around it, so its gadget
// properties can be read by name.
QVariant record_to_variant(const BrimlaRecord &record)
{
    return std::visit([](const auto &value) { return QVariant::fromValue(value); }, record);
}

// Builds a new list on each call, copying every record; keep the result when it is needed
// repeatedly.
QVariantList BrimlaPagedResponse::payload_variants() const
{
    QVariantList out;
    for (const auto &record : payload)
        out.append(record_to_variant(record));
    return out;
}

// Looks a field up by name for callers that have no typed access. On a page of "laps", both
// "payload" and "laps" return the records, while "users" raises.
QVariant BrimlaPagedResponse::get(const QString &name) const
{
    // The test for an empty payload name keeps a default-constructed page from answering a request
    // for an empty name with its payload.
    if (name == QLatin1String("payload") || (!payload_name.isEmpty() && name == payload_name))
        return payload_variants();
    if (name == QLatin1String("total"))
        return total;
    // Here a missing link is an invalid QVariant, although the member itself holds empty text.
    if (name == QLatin1String("next_uri"))
        return next_uri.isEmpty() ? QVariant() : QVariant(next_uri);
    if (name == QLatin1String("prev_uri"))
        return prev_uri.isEmpty() ? QVariant() : QVariant(prev_uri);
    if (name == QLatin1String("payload_name"))
        return payload_name;
    throw BrimlaRecordError(QStringLiteral("page of \"%1\" has no field \"%2\"").arg(payload_name, name));
}

} // namespace brimla
