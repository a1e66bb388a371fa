/*
 * Builds the service's HTTP requests: each builder picks an address, collects parameters or form
 * fields as ordered pairs, and starts the request with a handler for its answer. Shared helpers
 * cover the five shapes of request: one record, one page, create, update and delete. Callbacks are
 * moved out of the argument struct into the request, while the remaining fields stay readable for
 * the builder. Reads decode JSON before calling back, updates and deletes report the address they
 * were sent to, and creates report through the redirect that names the new resource. An update
 * sends mostly the fields that were given, so what is left out matters as much as what is sent.
 */
#include "service_client/brimla_builders.h"

#include <QJsonDocument>

#include <algorithm>

namespace brimla {

namespace {

// Upper limit applied in add_read_params: a request for 250 per page is sent as 100, while 40
// stays 40.
constexpr int MAX_PER_PAGE = 100;

// Tells "not given" from "given but empty". A variant holding an empty string, 0 or false is valid
// and not null, so it counts as given and is sent; a default-built variant or one holding nullptr
// does not.
bool given(const QVariant &value)
{
    return value.isValid() && !value.isNull();
}

// Appends (key, value) when the value is given: a set optional, or a variant that
// is valid and not null. `form` makes the text sent from the value.
template<typename T>
void add_given(BrimlaPairs &pairs, const QString &key, const std::optional<T> &value)
{
    // Tests whether the optional is set, not its value: false, 0 and an empty string are sent.
    // That lets an update blank a field, whereas an unset optional leaves the field out of the
    // request.
    if (value)
        pairs.append({key, *value});
}

template<typename T, typename Form>
void add_given(BrimlaPairs &pairs, const QString &key, const std::optional<T> &value, Form form)
{
    // `form` runs only on a value that is present, so the formatting functions need no case for a
    // missing one.
    if (value)
        pairs.append({key, form(*value)});
}

void add_given(BrimlaPairs &pairs, const QString &key, const QVariant &value)
{
    // Variant counterpart of the optional overload, used for fields such as ids whose type is left
    // open.
    if (given(value))
        pairs.append({key, value});
}

template<typename Form>
void add_given(BrimlaPairs &pairs, const QString &key, const QVariant &value, Form form)
{
    // The value is handed to `form` still wrapped in its variant, so `form` must accept a
    // QVariant, as json_text does.
    if (given(value))
        pairs.append({key, form(value)});
}

// Appends an image's name and data, both or neither: only when both are given.
void add_image(BrimlaPairs &pairs, const QString &name_key, const QString &data_key, const QString &name,
               const QString &data)
{
    // A name without data, or data without a name, is dropped silently; the request still goes out
    // with its other fields.
    if (name.isEmpty() || data.isEmpty())
        return;
    pairs.append({name_key, name});
    pairs.append({data_key, data});
}

// Asks the app on every call instead of keeping a copy, so a changed brimla_url takes effect with
// the next request built.
QString base_url()
{
    return require_brimla_app().brimla_url;
}

// Joins by plain concatenation, so `path` must begin with a slash: "/events" becomes the base
// address followed by "/api/v1/events". Variable parts have to go through path_segment before they
// get here.
QString api(const QString &path)
{
    return base_url() + QStringLiteral("/api/v1") + path;
}

// Shared by the single-record and page reads; the defaults for `start` and `per_page` let
// single-record reads leave paging out. Parameters not given are not sent, which leaves the choice
// to the service.
void add_read_params(BrimlaPairs &params, const std::optional<bool> &expand, const QVariant &quiet,
                     const std::optional<int> &start = std::nullopt, const std::optional<int> &per_page = std::nullopt)
{
    add_given(params, QStringLiteral("expand"), expand);
    add_given(params, QStringLiteral("quiet"), quiet);
    add_given(params, QStringLiteral("start"), start);
    add_given(params, QStringLiteral("per_page"), per_page, [](int n) { return std::min(n, MAX_PER_PAGE); });
}

// Common start of reads, updates and deletes. `args` is taken by reference and its four callbacks
// are moved out, so they must not be used from `args` afterwards. The other fields are untouched,
// which is why callers can still read `expand`, `start` and the like after this call.
template<typename Args>
BrimlaRequestArgs request_args(const BrimlaToken &token, const QString &method, Args &args)
{
    BrimlaRequestArgs request;
    request.header = get_json_header_token(token);
    request.method = method;
    request.success_callback = std::move(args.success_callback);
    request.failure_callback = std::move(args.failure_callback);
    request.progress_callback = std::move(args.progress_callback);
    request.redirect_callback = std::move(args.redirect_callback);
    return request;
}

// A create's own redirect handler: reads the new resource's address and hands the caller
// a BrimlaRedirect. A relative address is resolved against the request's.
BrimlaRedirectCallback create_redirect_handler(const QString &object_type)
{
    // Captures only the object type. The caller's callback is fetched from the request's data,
    // where create_args put it.
    return [object_type](BrimlaHttpRequest *request, const BrimlaHeaders &headers, const BrimlaRequestData &data) {
        BrimlaRedirect redirect = get_redirect_from_json(headers, object_type);
        const QUrl location(redirect.location);
        // An address without a scheme counts as relative: "/api/v1/events/7" takes its scheme and
        // host from the request's own URL. With no request to resolve against, the address is
        // passed on as it came.
        if (location.isRelative() && request)
            redirect.location = request->url().resolved(location).toString();
        if (data._redirect_callback)
            data._redirect_callback(redirect);
    };
}

// Counterpart of request_args for creates. It takes no success callback from `args`, because the
// result of a create is the new resource's address, delivered through the redirect callback.
template<typename Args>
BrimlaRequestArgs create_args(const BrimlaToken &token, Args &args, const QString &object_type)
{
    BrimlaRequestArgs request;
    request.header = get_json_header_token(token);
    request.method = QStringLiteral("POST");
    request.failure_callback = std::move(args.failure_callback);
    request.progress_callback = std::move(args.progress_callback);
    request.data = std::make_shared<BrimlaRequestData>();
    // The request's redirect slot is taken by the handler set below, so the caller's callback,
    // which has a different signature, travels in the data object. That object has to exist before
    // this line.
    request.data->_redirect_callback = std::move(args.redirect_callback);
    request.redirect_callback = create_redirect_handler(object_type);
    return request;
}

// Makes the answer handler for one record. `key` names the entry that wraps the record, so for
// "event" the reader gets the object inside {"event": {...}}. Reader and key are captured by value
// because the handler runs after the builder has returned.
template<typename Record>
BrimlaResultHandler record_handler(Record (*reader)(const QVariant &), const QString &key)
{
    return [reader, key](BrimlaHttpRequest *, const QVariant &results, BrimlaRequestData &data) {
        const Record record = reader(JsonObjectReader(results, key).required(key));
        // The callback is looked up by its exact type, so the struct's success callback must be
        // BrimlaSuccess of this same Record. The record has already been decoded by now, whether
        // or not there is a callback.
        if (const auto *callback = success_callback_of<BrimlaSuccess<Record>>(data))
            deliver(data, callback, record);
    };
}

// `payload_name` is the entry of the answer that holds the list. It can differ from the last part
// of the address, as it does for friendships and livestreams.
BrimlaResultHandler page_handler(const QString &payload_name)
{
    return [payload_name](BrimlaHttpRequest *, const QVariant &results, BrimlaRequestData &data) {
        const BrimlaPagedResponse page = get_paged_response_from_json(results, payload_name);
        if (const auto *callback = success_callback_of<BrimlaPageCallback>(data))
            deliver(data, callback, page);
    };
}

// Passes the answer on undecoded, together with the address update_request stored, so one handler
// serves all kinds of resource.
void update_success_handler(BrimlaHttpRequest *, const QVariant &results, BrimlaRequestData &data)
{
    if (const auto *callback = success_callback_of<BrimlaUpdateCallback>(data))
        deliver(data, callback, results, data.updated_uri);
}

// The answer's content is ignored; the caller is told only which address was deleted.
void delete_handler(BrimlaHttpRequest *, const QVariant &, BrimlaRequestData &data)
{
    if (const auto *callback = success_callback_of<BrimlaDeleteCallback>(data))
        deliver(data, callback, data.deleted_uri);
}

// Common path of the updates: a PUT to the resource's own address. That address is also kept in
// the request's data, where update_success_handler reads it when the answer arrives.
template<typename Args>
BrimlaHttpRequest *update_request(const BrimlaToken &token, const QString &uri, Args &args, BrimlaPairs body)
{
    BrimlaRequestArgs request = request_args(token, QStringLiteral("PUT"), args);
    request.data = std::make_shared<BrimlaRequestData>();
    request.data->updated_uri = uri;
    request.body = std::move(body);
    return make_request_custom_success(uri, update_success_handler, std::move(request));
}

// Same shape as update_request, but with neither body nor parameters; delete_handler relies on
// deleted_uri being set here.
template<typename Args>
BrimlaHttpRequest *delete_request(const BrimlaToken &token, const QString &uri, Args &args)
{
    BrimlaRequestArgs request = request_args(token, QStringLiteral("DELETE"), args);
    request.data = std::make_shared<BrimlaRequestData>();
    request.data->deleted_uri = uri;
    return make_request_custom_success(uri, delete_handler, std::move(request));
}

// Common path of the creates: a POST to the collection's address. `object_type` goes to the
// redirect handler, which uses it when reading the new resource's address.
template<typename Args>
BrimlaHttpRequest *create_request(const BrimlaToken &token, const QString &endpoint, Args &args,
                                  const QString &object_type, BrimlaPairs body)
{
    BrimlaRequestArgs request = create_args(token, args, object_type);
    request.body = std::move(body);
    // No success handler is given: the caller hears of the new resource through the redirect
    // handler installed by create_args.
    return make_request_custom_success(endpoint, nullptr, std::move(request));
}

// One read of a single record: "expand" and "quiet".
template<typename Args, typename Record>
BrimlaHttpRequest *record_request(const BrimlaToken &token, const QString &uri, Args &args,
                                  Record (*reader)(const QVariant &), const QString &key)
{
    BrimlaRequestArgs request = request_args(token, QStringLiteral("GET"), args);
    // `args` has lost its callbacks by now but still holds these two fields.
    add_read_params(request.params, args.expand, args.quiet);
    return make_request_custom_success(uri, record_handler(reader, key), std::move(request));
}

// One page of a list: "expand", "quiet", "start", "per_page".
template<typename Args>
BrimlaHttpRequest *page_request(const BrimlaToken &token, const QString &endpoint, Args &args, const QString &payload_name)
{
    BrimlaRequestArgs request = request_args(token, QStringLiteral("GET"), args);
    add_read_params(request.params, args.expand, args.quiet, args.start, args.per_page);
    return make_request_custom_success(endpoint, page_handler(payload_name), std::move(request));
}

// Form of the private flag for devices and presets. Events use flag_lower, so check the resource
// before sharing code between them.
QString flag_0_1(bool flag)
{
    return flag ? QStringLiteral("1") : QStringLiteral("0");
}

QString flag_lower(bool flag)
{
    return flag ? QStringLiteral("true") : QStringLiteral("false");
}

// A string is taken to be JSON already and is returned unchanged. Sending it through
// QJsonDocument::fromVariant would lose it, since a document can only hold an object or an array.
QString json_text(const QVariant &content)
{
    if (content.typeId() == QMetaType::QString)
        return content.toString();
    return QString::fromUtf8(QJsonDocument::fromVariant(content).toJson(QJsonDocument::Compact));
}

} // namespace

// Account and users

BrimlaHttpRequest *make_account_get(const BrimlaToken &token, AccountGetArgs args)
{
    BrimlaRequestArgs request = request_args(token, QStringLiteral("GET"), args);
    add_read_params(request.params, args.expand, args.quiet);
    // Written out instead of using record_handler, because a null account must be caught before
    // get_account_from_json sees it. The null case goes to the failure callback with kind "None"
    // and the whole answer, and the success callback is not called.
    const auto handler = [](BrimlaHttpRequest *, const QVariant &results, BrimlaRequestData &data) {
        const QVariant account = JsonObjectReader(results, QStringLiteral("account")).required(QStringLiteral("account"));
        if (account.isNull()) {
            // A null account: the service knows the token but has no account for it.
            if (data.failure_callback)
                data.failure_callback(QStringLiteral("None"), results, data);
            return;
        }
        const BrimlaAccount record = get_account_from_json(account);
        if (const auto *callback = success_callback_of<BrimlaSuccess<BrimlaAccount>>(data))
            deliver(data, callback, record);
    };
    return make_request_custom_success(api(QStringLiteral("/account")), handler, std::move(request));
}

BrimlaHttpRequest *make_user_get(const BrimlaToken &token, UserGetArgs args)
{
    return record_request(token, args.endpoint, args, get_user_from_json, QStringLiteral("user"));
}

BrimlaHttpRequest *make_user_update(const BrimlaToken &token, UserUpdateArgs args)
{
    // The text fields here are plain strings, not optionals, so empty stands for "not given" and
    // the field is left out of the request.
    BrimlaPairs body;
    const auto add = [&body](const char *field, const QString &value) {
        if (!value.isEmpty())
            body.append({QString::fromLatin1(field), value});
    };
    add("user[email]", args.email);
    add("user[password]", args.password);
    add("user[current_password]", args.current_password);
    add("user[time_zone]", args.time_zone);
    add("user[username]", args.username);
    add("user[name]", args.name);
    // The avatar and the profile image are independent of each other, but each needs both its name
    // and its data to be sent.
    add_image(body, QStringLiteral("user[avatar_name]"), QStringLiteral("user[avatar_data]"), args.avatar_name,
              args.avatar_data);
    add_image(body, QStringLiteral("user[profile_image_name]"), QStringLiteral("user[profile_image_data]"),
              args.profile_image_name, args.profile_image_data);
    add("user[description]", args.description);
    add("user[permalink]", args.permalink);
    // The key repeats once per link, so two links make two pairs named "user[links][]". This works
    // because the body is a list of pairs, not a map. With no links, the field is absent.
    for (const QString &link : std::as_const(args.links))
        body.append({QStringLiteral("user[links][]"), link});
    return update_request(token, args.user_uri, args, std::move(body));
}

// Events

BrimlaHttpRequest *make_events_get(const BrimlaToken &token, EventsGetArgs args)
{
    const QString endpoint = args.endpoint.isEmpty() ? api(QStringLiteral("/events")) : args.endpoint;
    // Assembled here instead of through page_request because of the extra "title" filter; the
    // paging rules, including the cap on "per_page", are the same.
    BrimlaRequestArgs request = request_args(token, QStringLiteral("GET"), args);
    add_read_params(request.params, args.expand, args.quiet, args.start, args.per_page);
    add_given(request.params, QStringLiteral("title"), args.title);
    return make_request_custom_success(endpoint, page_handler(QStringLiteral("events")), std::move(request));
}

BrimlaHttpRequest *make_event_get(const BrimlaToken &token, EventGetArgs args)
{
    return record_request(token, args.event_uri, args, get_event_from_json, QStringLiteral("event"));
}

BrimlaHttpRequest *make_event_create(const BrimlaToken &token, EventCreateArgs args)
{
    const QString endpoint = api(QStringLiteral("/events"));
    // Title and both times are sent even when empty; the venue and the private flag only when
    // given.
    BrimlaPairs body{
        {QStringLiteral("event[title]"), args.title},
        {QStringLiteral("event[start_time]"), args.start_time},
        {QStringLiteral("event[end_time]"), args.end_time},
    };
    add_given(body, QStringLiteral("event[venue_id]"), args.venue_id);
    add_given(body, QStringLiteral("event[private]"), args.private_, flag_lower);
    return create_request(token, endpoint, args, QStringLiteral("event"), std::move(body));
}

BrimlaHttpRequest *make_event_update(const BrimlaToken &token, EventUpdateArgs args)
{
    // Title, times and the private flag are left out when not given, but the venue is not. A
    // caller that only wants to rename an event must still pass its current venue_id, or the event
    // loses its venue.
    BrimlaPairs body;
    add_given(body, QStringLiteral("event[title]"), args.title);
    add_given(body, QStringLiteral("event[start_time]"), args.start_time);
    add_given(body, QStringLiteral("event[end_time]"), args.end_time);
    // Always sent: an empty venue id removes the event's venue.
    body.append({QStringLiteral("event[venue_id]"), given(args.venue_id) ? args.venue_id : QVariant(QString())});
    add_given(body, QStringLiteral("event[private]"), args.private_, flag_lower);
    return update_request(token, args.event_uri, args, std::move(body));
}

BrimlaHttpRequest *make_event_delete(const BrimlaToken &token, EventDeleteArgs args)
{
    return delete_request(token, args.event_uri, args);
}

// Devices

BrimlaHttpRequest *make_devices_get(const BrimlaToken &token, DevicesGetArgs args)
{
    const QString endpoint = args.endpoint.isEmpty() ? api(QStringLiteral("/devices")) : args.endpoint;
    return page_request(token, endpoint, args, QStringLiteral("devices"));
}

BrimlaHttpRequest *make_device_get(const BrimlaToken &token, DeviceGetArgs args)
{
    return record_request(token, args.device_uri, args, get_device_from_json, QStringLiteral("device"));
}

BrimlaHttpRequest *make_device_create(const BrimlaToken &token, DeviceCreateArgs args)
{
    const QString endpoint = api(QStringLiteral("/devices"));
    // The private flag is sent on every create, as "1" or "0", while an update sends it only when
    // it is set.
    BrimlaPairs body{
        {QStringLiteral("device[name]"), args.name},
        {QStringLiteral("device[private]"), flag_0_1(args.private_)},
    };
    add_image(body, QStringLiteral("device[avatar_name]"), QStringLiteral("device[avatar_data]"), args.avatar_name,
              args.avatar_data);
    return create_request(token, endpoint, args, QStringLiteral("device"), std::move(body));
}

BrimlaHttpRequest *make_device_update(const BrimlaToken &token, DeviceUpdateArgs args)
{
    // With nothing given the body stays empty, and the request is still made.
    BrimlaPairs body;
    add_given(body, QStringLiteral("device[name]"), args.name);
    add_given(body, QStringLiteral("device[private]"), args.private_, flag_0_1);
    add_image(body, QStringLiteral("device[avatar_name]"), QStringLiteral("device[avatar_data]"), args.avatar_name,
              args.avatar_data);
    return update_request(token, args.device_uri, args, std::move(body));
}

BrimlaHttpRequest *make_device_delete(const BrimlaToken &token, DeviceDeleteArgs args)
{
    return delete_request(token, args.device_uri, args);
}

// Event devices

BrimlaHttpRequest *make_eventdevices_get(const BrimlaToken &token, EventDevicesGetArgs args)
{
    // The returned app is not used; the call puts whatever require_brimla_app checks ahead of the
    // argument test, even when an explicit endpoint means api() is not needed.
    require_brimla_app();
    // Thrown straight from the builder before any request exists, so the failure callback is not
    // involved. An endpoint takes precedence over the id; for event 12 without an endpoint the
    // path is "/events/12/devices".
    if (args.endpoint.isEmpty() && !given(args.event_id))
        throw NoEndpointOrIdsProvided();
    const QString endpoint = args.endpoint.isEmpty()
        ? api(QStringLiteral("/events/") + path_segment(args.event_id) + QStringLiteral("/devices"))
        : args.endpoint;
    return page_request(token, endpoint, args, QStringLiteral("eventdevices"));
}

BrimlaHttpRequest *make_livestreams_get(const BrimlaToken &token, LivestreamsGetArgs args)
{
    const QString endpoint = args.endpoint.isEmpty() ? api(QStringLiteral("/livestreams")) : args.endpoint;
    // The answer lists its items under "eventdevices", although the address says livestreams.
    return page_request(token, endpoint, args, QStringLiteral("eventdevices"));
}

BrimlaHttpRequest *make_eventdevice_get(const BrimlaToken &token, EventDeviceGetArgs args)
{
    return record_request(token, args.eventdevice_uri, args, get_eventdevice_from_json, QStringLiteral("eventdevice"));
}

BrimlaHttpRequest *make_eventdevice_create(const BrimlaToken &token, EventDeviceCreateArgs args)
{
    // The event is named by the path alone; the body describes only the device's entry in it.
    const QString endpoint = api(QStringLiteral("/events/") + path_segment(args.event_id) + QStringLiteral("/devices"));
    BrimlaPairs body{
        {QStringLiteral("eventdevice[device_id]"), args.device_id},
        {QStringLiteral("eventdevice[name]"), args.name},
    };
    add_given(body, QStringLiteral("eventdevice[comp_number]"), args.comp_number);
    return create_request(token, endpoint, args, QStringLiteral("eventdevice"), std::move(body));
}

BrimlaHttpRequest *make_eventdevice_update(const BrimlaToken &token, EventDeviceUpdateArgs args)
{
    BrimlaPairs body;
    add_given(body, QStringLiteral("eventdevice[device_id]"), args.device_id);
    add_given(body, QStringLiteral("eventdevice[name]"), args.name);
    add_given(body, QStringLiteral("eventdevice[comp_number]"), args.comp_number);
    return update_request(token, args.eventdevice_uri, args, std::move(body));
}

BrimlaHttpRequest *make_eventdevice_delete(const BrimlaToken &token, EventDeviceDeleteArgs args)
{
    return delete_request(token, args.eventdevice_uri, args);
}

// Friendships

BrimlaHttpRequest *make_friendships_get(const BrimlaToken &token, FriendshipsGetArgs args)
{
    // The page's payload is "users", not friendships. There is no default address, so the caller
    // must supply the endpoint.
    return page_request(token, args.endpoint, args, QStringLiteral("users"));
}

BrimlaHttpRequest *make_friendship_get(const BrimlaToken &token, FriendshipGetArgs args)
{
    return record_request(token, args.endpoint, args, get_friendship_from_json, QStringLiteral("friendship"));
}

BrimlaHttpRequest *make_friendship_create(const BrimlaToken &token, FriendshipCreateArgs args)
{
    const QString endpoint = api(QStringLiteral("/friendships"));
    // One field is enough: the body names only the other user, and the request's token stands for
    // the user who is asking.
    BrimlaPairs body{{QStringLiteral("friendship[user_id]"), args.friend_id}};
    return create_request(token, endpoint, args, QStringLiteral("friendship"), std::move(body));
}

BrimlaHttpRequest *make_friendship_delete(const BrimlaToken &token, FriendshipDeleteArgs args)
{
    return delete_request(token, args.friendship_uri, args);
}

// Laps

BrimlaHttpRequest *make_laps_get(const BrimlaToken &token, LapsGetArgs args)
{
    // Laps have no default address here, so the caller has to fill in the endpoint.
    return page_request(token, args.endpoint, args, QStringLiteral("laps"));
}

BrimlaHttpRequest *make_lap_get(const BrimlaToken &token, LapGetArgs args)
{
    return record_request(token, args.endpoint, args, get_lap_from_json, QStringLiteral("lap"));
}

// Presets and ratings

BrimlaHttpRequest *make_presets_get(const BrimlaToken &token, PresetsGetArgs args)
{
    const QString endpoint = args.endpoint.isEmpty() ? api(QStringLiteral("/presets")) : args.endpoint;
    BrimlaRequestArgs request = request_args(token, QStringLiteral("GET"), args);
    // The preset type is sent whatever its value, while the search text goes out only when given.
    // Both come before the shared read parameters.
    request.params.append({QStringLiteral("type"), args.type});
    add_given(request.params, QStringLiteral("search"), args.search);
    add_read_params(request.params, args.expand, args.quiet, args.start, args.per_page);
    return make_request_custom_success(endpoint, page_handler(QStringLiteral("presets")), std::move(request));
}

BrimlaHttpRequest *make_preset_get(const BrimlaToken &token, PresetGetArgs args)
{
    return record_request(token, args.preset_uri, args, get_preset_from_json, QStringLiteral("preset"));
}

BrimlaHttpRequest *make_preset_create(const BrimlaToken &token, PresetCreateArgs args)
{
    const QString endpoint = api(QStringLiteral("/presets"));
    // All seven fields are sent, empty ones included. The preview image does not go through
    // add_image, so its name and data are sent even if one of them is missing.
    BrimlaPairs body{
        {QStringLiteral("preset[name]"), args.name},
        {QStringLiteral("preset[notes]"), args.notes},
        {QStringLiteral("preset[preset_data]"), json_text(args.preset)},
        {QStringLiteral("preset[type]"), args.type},
        {QStringLiteral("preset[private]"), flag_0_1(args.private_)},
        {QStringLiteral("preset[preview_image_name]"), args.preview_image_name},
        {QStringLiteral("preset[preview_image_data]"), args.preview_image_data},
    };
    return create_request(token, endpoint, args, QStringLiteral("preset"), std::move(body));
}

BrimlaHttpRequest *make_preset_update(const BrimlaToken &token, PresetUpdateArgs args)
{
    // The preset's type is not among the fields an update can send. The preview image's name and
    // data are tested separately, so either can go out without the other.
    BrimlaPairs body;
    add_given(body, QStringLiteral("preset[name]"), args.name);
    add_given(body, QStringLiteral("preset[notes]"), args.notes);
    add_given(body, QStringLiteral("preset[preset_data]"), args.preset_data, json_text);
    add_given(body, QStringLiteral("preset[private]"), args.private_, flag_0_1);
    add_given(body, QStringLiteral("preset[preview_image_name]"), args.preview_image_name);
    add_given(body, QStringLiteral("preset[preview_image_data]"), args.preview_image_data);
    return update_request(token, args.preset_uri, args, std::move(body));
}

BrimlaHttpRequest *make_preset_delete(const BrimlaToken &token, PresetDeleteArgs args)
{
    return delete_request(token, args.preset_uri, args);
}

BrimlaHttpRequest *make_rating_create(const BrimlaToken &token, RatingCreateArgs args)
{
    // The kind of thing rated becomes part of the path in lower case: type "Preset" with id 5
    // gives "/preset/5/ratings". The type is used as passed, with no plural added.
    const QString endpoint = api(QStringLiteral("/") + path_segment(args.rateable_type.toLower()) + QStringLiteral("/")
                                 + path_segment(args.rateable_id) + QStringLiteral("/ratings"));
    BrimlaPairs body{{QStringLiteral("rating[rating]"), args.rating}};
    add_given(body, QStringLiteral("rating[report]"), args.report);
    return create_request(token, endpoint, args, QStringLiteral("rating"), std::move(body));
}

// Venues

BrimlaHttpRequest *make_venues_get(const BrimlaToken &token, VenuesGetArgs args)
{
    // As with laps, the endpoint must come from the caller.
    return page_request(token, args.endpoint, args, QStringLiteral("venues"));
}

BrimlaHttpRequest *make_venue_get(const BrimlaToken &token, VenueGetArgs args)
{
    return record_request(token, args.endpoint, args, get_venue_from_json, QStringLiteral("venue"));
}

// Alert messages

BrimlaHttpRequest *make_alertmessages_get(const BrimlaToken &token, AlertMessagesGetArgs args)
{
    require_brimla_app();
    // Both ids are needed to form the path, so having just one of them throws as well. For event
    // 12 and device 3 the path is "/events/12/devices/3/alertmessages".
    if (args.endpoint.isEmpty() && (!given(args.event_id) || !given(args.device_id)))
        throw NoEndpointOrIdsProvided();
    const QString endpoint = args.endpoint.isEmpty()
        ? api(QStringLiteral("/events/") + path_segment(args.event_id) + QStringLiteral("/devices/")
              + path_segment(args.device_id) + QStringLiteral("/alertmessages"))
        : args.endpoint;
    return page_request(token, endpoint, args, QStringLiteral("alertmessages"));
}

BrimlaHttpRequest *make_alertmessage_get(const BrimlaToken &token, AlertMessageGetArgs args)
{
    return record_request(token, args.endpoint, args, get_alertmessage_from_json, QStringLiteral("alertmessage"));
}

BrimlaHttpRequest *make_alertmessage_create(const BrimlaToken &token, AlertMessageCreateArgs args)
{
    const QString endpoint = api(QStringLiteral("/events/") + path_segment(args.event_id) + QStringLiteral("/devices/")
                                 + path_segment(args.device_id) + QStringLiteral("/alertmessages"));
    // Message and priority are both sent as given; event and device appear only in the path.
    BrimlaPairs body{
        {QStringLiteral("alertmessage[message]"), args.message},
        {QStringLiteral("alertmessage[priority]"), args.priority},
    };
    return create_request(token, endpoint, args, QStringLiteral("alertmessage"), std::move(body));
}

// Log files

BrimlaHttpRequest *make_logfile_new(const BrimlaToken &token, LogfileNewArgs args)
{
    // Despite its name this is a GET that reads one log file record, so the result comes through
    // the success callback, not through a redirect as in make_logfile_create. No "expand" or
    // "quiet" is sent.
    BrimlaRequestArgs request = request_args(token, QStringLiteral("GET"), args);
    request.params.append({QStringLiteral("device_id"), args.device_id});
    add_given(request.params, QStringLiteral("event_id"), args.event_id);
    return make_request_custom_success(api(QStringLiteral("/logfiles/new")),
                                       record_handler(get_logfile_from_json, QStringLiteral("logfile")), std::move(request));
}

BrimlaHttpRequest *make_logfile_create(const BrimlaToken &token, LogfileCreateArgs args)
{
    const QString endpoint = api(QStringLiteral("/logfiles"));
    // Both fields are sent whatever they hold, so the caller must have the file key before calling
    // this.
    BrimlaPairs body{
        {QStringLiteral("logfile[file_key]"), args.file_key},
        {QStringLiteral("logfile[eventdevice_id]"), args.eventdevice_id},
    };
    return create_request(token, endpoint, args, QStringLiteral("logfile"), std::move(body));
}

BrimlaHttpRequest *make_logfiles_get(const BrimlaToken &token, LogfilesGetArgs args)
{
    BrimlaRequestArgs request = request_args(token, QStringLiteral("GET"), args);
    // The empty variant stands for "quiet", which counts as not given and is therefore not sent.
    // The address is fixed, so a caller can choose the page but not another list.
    add_read_params(request.params, args.expand, QVariant(), args.start, args.per_page);
    return make_request_custom_success(api(QStringLiteral("/logfiles")), page_handler(QStringLiteral("logfiles")),
                                       std::move(request));
}

BrimlaHttpRequest *make_logfile_get(const BrimlaToken &token, LogfileGetArgs args)
{
    return record_request(token, args.logfile_uri, args, get_logfile_from_json, QStringLiteral("logfile"));
}

} // namespace brimla
