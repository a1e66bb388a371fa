/*
 * Declares the functions that start one HTTP request per operation on users, events, devices,
 * laps, presets and the other resources, with an argument struct for each. A caller names the
 * fields it needs in a braced list, the default member initialisers fill in the rest, and the
 * make_ function takes the struct by value and hands back the started request. Results come back
 * through the std::function members of that same struct, whose types depend on the kind of
 * operation. Two macros, undefined again before the functions, put those members last, so every
 * struct ends with its failure, progress and redirect callbacks.
 */
#pragma once

#include "service_client/brimla_login.h"
#include "service_client/brimla_records.h"
#include "service_client/brimla_request.h"

#include <optional>

namespace brimla {

// Success callbacks: a record or a page after a read, the answer and the resource's address
// after an update, the address alone after a delete. Creates report through their redirect
// callback only, with a BrimlaRedirect.
template<typename Record>
using BrimlaSuccess = std::function<void(const Record &record)>;
using BrimlaPageCallback = BrimlaSuccess<BrimlaPagedResponse>;
using BrimlaUpdateCallback = std::function<void(const QVariant &answer, const QString &uri)>;
using BrimlaDeleteCallback = std::function<void(const QString &uri)>;

// SUCCESS has to be a single macro argument: a type written with a comma, such as a std::function
// taking two parameters, would be split in two by the preprocessor, so such types go in through an
// alias like BrimlaUpdateCallback. The {} leaves each callback empty; an empty std::function tests
// false and throws std::bad_function_call when called.
#define BRIMLA_CALLBACKS(SUCCESS)                 \
    SUCCESS success_callback{};                   \
    BrimlaFailureCallback failure_callback{};     \
    BrimlaProgressCallback progress_callback{};   \
    BrimlaRedirectCallback redirect_callback{};
// Has no success_callback, so naming one for a create does not compile. The redirect_callback also
// has another type here, BrimlaCreateCallback instead of BrimlaRedirectCallback.
#define BRIMLA_CREATE_CALLBACKS                   \
    BrimlaFailureCallback failure_callback{};     \
    BrimlaProgressCallback progress_callback{};   \
    BrimlaCreateCallback redirect_callback{};

// Argument structs, one per builder: the fields in the builder's order with its defaults,
// then the callbacks. Nothing is an empty std::optional, an invalid QVariant or, for
// addresses, an empty text. Callers name what they pass:
//   make_events_get(token, {.per_page = 20, .success_callback = ..., .failure_callback = ...});

struct AccountGetArgs { std::optional<bool> expand = false; QVariant quiet{}; BRIMLA_CALLBACKS(BrimlaSuccess<BrimlaAccount>) };
// An std::optional<bool> has three states: leaving expand out gives false here, while .expand =
// std::nullopt gives nothing at all. The default is not the same for all resources; account, user
// and venue reads start at false, the other reads at true.
struct UserGetArgs { QString endpoint{}; std::optional<bool> expand = false; QVariant quiet{}; BRIMLA_CALLBACKS(BrimlaSuccess<BrimlaUser>) };
// The texts are plain QStrings, so an empty text and a field that was not passed look the same to
// the builder. EventUpdateArgs can tell them apart because its texts are optional.
struct UserUpdateArgs
{
    QString user_uri{}, email{}, password{}, current_password{}, time_zone{}, username{}, name{}, avatar_name{},
        avatar_data{}, profile_image_name{}, profile_image_data{}, description{}, permalink{};
    QStringList links{};
    BRIMLA_CALLBACKS(BrimlaUpdateCallback)
};

// Named fields must follow the order of declaration: here .start and .per_page come before
// .endpoint, while LivestreamsGetArgs wants .endpoint first. Moving a field therefore breaks
// callers that name both.
struct EventsGetArgs
{
    std::optional<int> start{}, per_page{};
    QString endpoint{};
    std::optional<bool> expand = true;
    QVariant quiet{};
    // Optional, so a search for an empty title differs from no title filter.
    std::optional<QString> title{};
    BRIMLA_CALLBACKS(BrimlaPageCallback)
};
struct EventGetArgs { QString event_uri{}; std::optional<bool> expand = true; QVariant quiet{}; BRIMLA_CALLBACKS(BrimlaSuccess<BrimlaEvent>) };
struct EventCreateArgs
{
    QString title{}, start_time{}, end_time{};
    // A QVariant can carry the id as a number or as text. Only an invalid one counts as nothing:
    // QVariant(0) is valid, so passing 0 is not the same as leaving the field out.
    QVariant venue_id{};
    std::optional<bool> private_{};
    BRIMLA_CREATE_CALLBACKS
};
struct EventUpdateArgs
{
    QString event_uri{};
    // Optional, so that a change to an empty text can be told from a field that was not passed.
    std::optional<QString> title{}, start_time{}, end_time{};
    QVariant venue_id{};
    std::optional<bool> private_{};
    BRIMLA_CALLBACKS(BrimlaUpdateCallback)
};
struct EventDeleteArgs { QString event_uri{}; BRIMLA_CALLBACKS(BrimlaDeleteCallback) };

struct DevicesGetArgs
{
    std::optional<int> start{}, per_page{};
    QString endpoint{};
    std::optional<bool> expand = true;
    QVariant quiet{};
    BRIMLA_CALLBACKS(BrimlaPageCallback)
};
struct DeviceGetArgs { QString device_uri{}; std::optional<bool> expand = true; QVariant quiet{}; BRIMLA_CALLBACKS(BrimlaSuccess<BrimlaDevice>) };
// private_ is a plain bool, so a create always has a definite value, false unless the caller says
// otherwise; EventCreateArgs can leave it open.
struct DeviceCreateArgs { QString name{}; bool private_ = false; QString avatar_name{}, avatar_data{}; BRIMLA_CREATE_CALLBACKS };
struct DeviceUpdateArgs
{
    QString device_uri{};
    std::optional<QString> name{};
    std::optional<bool> private_{};
    // Unlike name, these have no separate state for "not passed"; an empty text is all the builder
    // sees.
    QString avatar_name{}, avatar_data{};
    BRIMLA_CALLBACKS(BrimlaUpdateCallback)
};
struct DeviceDeleteArgs { QString device_uri{}; BRIMLA_CALLBACKS(BrimlaDeleteCallback) };

struct EventDevicesGetArgs
{
    // Needed when endpoint is empty, since the builder raises an error if it has neither.
    QVariant event_id{};
    QString endpoint{};
    std::optional<int> start{}, per_page{};
    std::optional<bool> expand = true;
    QVariant quiet{};
    BRIMLA_CALLBACKS(BrimlaPageCallback)
};
struct LivestreamsGetArgs
{
    QString endpoint{};
    std::optional<int> start{}, per_page{};
    std::optional<bool> expand = true;
    QVariant quiet{};
    BRIMLA_CALLBACKS(BrimlaPageCallback)
};
struct EventDeviceGetArgs { QString eventdevice_uri{}; std::optional<bool> expand = true; QVariant quiet{}; BRIMLA_CALLBACKS(BrimlaSuccess<BrimlaEventDevice>) };
// The ids and comp_number are QVariants, so each may stay invalid; a comp_number of 0 is still a
// value.
struct EventDeviceCreateArgs { QVariant event_id{}, device_id{}; QString name{}; QVariant comp_number{}; BRIMLA_CREATE_CALLBACKS };
struct EventDeviceUpdateArgs
{
    QString eventdevice_uri{};
    QVariant device_id{};
    std::optional<QString> name{};
    QVariant comp_number{};
    BRIMLA_CALLBACKS(BrimlaUpdateCallback)
};
struct EventDeviceDeleteArgs { QString eventdevice_uri{}; BRIMLA_CALLBACKS(BrimlaDeleteCallback) };

struct FriendshipsGetArgs
{
    QString endpoint{};
    std::optional<int> start{}, per_page{};
    std::optional<bool> expand = true;
    QVariant quiet{};
    BRIMLA_CALLBACKS(BrimlaPageCallback)
};
struct FriendshipGetArgs { QString endpoint{}; std::optional<bool> expand = true; QVariant quiet{}; BRIMLA_CALLBACKS(BrimlaSuccess<BrimlaFriendship>) };
struct FriendshipCreateArgs { QVariant friend_id{}; BRIMLA_CREATE_CALLBACKS };
struct FriendshipDeleteArgs { QString friendship_uri{}; BRIMLA_CALLBACKS(BrimlaDeleteCallback) };

// Only reads exist for laps, so there are no create, update or delete structs to keep in step with
// this one.
struct LapsGetArgs
{
    QString endpoint{};
    std::optional<int> start{}, per_page{};
    std::optional<bool> expand = true;
    QVariant quiet{};
    BRIMLA_CALLBACKS(BrimlaPageCallback)
};
struct LapGetArgs { QString endpoint{}; std::optional<bool> expand = true; QVariant quiet{}; BRIMLA_CALLBACKS(BrimlaSuccess<BrimlaLap>) };

struct PresetsGetArgs
{
    QString type{};
    // Unlike type, search can be absent as well as empty.
    std::optional<QString> search{};
    std::optional<int> start{}, per_page{};
    QString endpoint{};
    std::optional<bool> expand = true;
    QVariant quiet{};
    BRIMLA_CALLBACKS(BrimlaPageCallback)
};
struct PresetGetArgs { QString preset_uri{}; std::optional<bool> expand = true; QVariant quiet{}; BRIMLA_CALLBACKS(BrimlaSuccess<BrimlaPreset>) };
struct PresetCreateArgs
{
    QString name{}, notes{};
    // The preset's content (a map or a list), sent as JSON text; a text is sent as it is.
    QVariant preset{};
    QString type{};
    bool private_ = false;
    QString preview_image_name{}, preview_image_data{};
    BRIMLA_CREATE_CALLBACKS
};
// The content goes in preset_data here but in preset on a create, so a named list cannot be moved
// from one struct to the other unchanged.
struct PresetUpdateArgs
{
    QString preset_uri{};
    std::optional<QString> name{}, notes{};
    QVariant preset_data{};
    std::optional<bool> private_{};
    // Optional here, though plain texts in PresetCreateArgs.
    std::optional<QString> preview_image_name{}, preview_image_data{};
    BRIMLA_CALLBACKS(BrimlaUpdateCallback)
};
struct PresetDeleteArgs { QString preset_uri{}; BRIMLA_CALLBACKS(BrimlaDeleteCallback) };

struct RatingCreateArgs { QString rateable_type{}; QVariant rateable_id{}, rating{}, report{}; BRIMLA_CREATE_CALLBACKS };

struct VenuesGetArgs
{
    QString endpoint{};
    std::optional<int> start{}, per_page{};
    std::optional<bool> expand = false;
    QVariant quiet{};
    BRIMLA_CALLBACKS(BrimlaPageCallback)
};
struct VenueGetArgs { QString endpoint{}; std::optional<bool> expand = false; QVariant quiet{}; BRIMLA_CALLBACKS(BrimlaSuccess<BrimlaVenue>) };

struct AlertMessagesGetArgs
{
    // Both ids are needed when there is no endpoint; one alone is not enough, unlike the single
    // event_id of EventDevicesGetArgs.
    QVariant event_id{}, device_id{};
    QString endpoint{};
    std::optional<int> start{}, per_page{};
    std::optional<bool> expand = true;
    QVariant quiet{};
    BRIMLA_CALLBACKS(BrimlaPageCallback)
};
struct AlertMessageGetArgs { QString endpoint{}; std::optional<bool> expand = true; QVariant quiet{}; BRIMLA_CALLBACKS(BrimlaSuccess<BrimlaAlertMessage>) };
struct AlertMessageCreateArgs { QVariant event_id{}, device_id{}; QString message{}; QVariant priority{}; BRIMLA_CREATE_CALLBACKS };

// Reports like a read despite its name: the success callback receives a BrimlaLogfile, where
// LogfileCreateArgs has only the create callbacks.
struct LogfileNewArgs { QVariant device_id{}, event_id{}; BRIMLA_CALLBACKS(BrimlaSuccess<BrimlaLogfile>) };
struct LogfileCreateArgs { QVariant file_key{}, eventdevice_id{}; BRIMLA_CREATE_CALLBACKS };
// The one list read with neither an endpoint nor a quiet field.
struct LogfilesGetArgs { std::optional<int> start{}, per_page{}; std::optional<bool> expand = true; BRIMLA_CALLBACKS(BrimlaPageCallback) };
struct LogfileGetArgs { QString logfile_uri{}; std::optional<bool> expand = true; QVariant quiet{}; BRIMLA_CALLBACKS(BrimlaSuccess<BrimlaLogfile>) };

#undef BRIMLA_CALLBACKS
#undef BRIMLA_CREATE_CALLBACKS

// Every builder raises BrimlaApplicationNotRegistered before sending anything when no
// application is registered, and returns the started request.
BrimlaHttpRequest *make_account_get(const BrimlaToken &token, AccountGetArgs args = {});
// Without a default for args the caller must pass at least {}. The reads that do have one, such as
// make_events_get, can be called with the token alone.
BrimlaHttpRequest *make_user_get(const BrimlaToken &token, UserGetArgs args);
BrimlaHttpRequest *make_user_update(const BrimlaToken &token, UserUpdateArgs args);

BrimlaHttpRequest *make_events_get(const BrimlaToken &token, EventsGetArgs args = {});
BrimlaHttpRequest *make_event_get(const BrimlaToken &token, EventGetArgs args);
BrimlaHttpRequest *make_event_create(const BrimlaToken &token, EventCreateArgs args);
BrimlaHttpRequest *make_event_update(const BrimlaToken &token, EventUpdateArgs args);
BrimlaHttpRequest *make_event_delete(const BrimlaToken &token, EventDeleteArgs args);

BrimlaHttpRequest *make_devices_get(const BrimlaToken &token, DevicesGetArgs args = {});
BrimlaHttpRequest *make_device_get(const BrimlaToken &token, DeviceGetArgs args);
BrimlaHttpRequest *make_device_create(const BrimlaToken &token, DeviceCreateArgs args);
BrimlaHttpRequest *make_device_update(const BrimlaToken &token, DeviceUpdateArgs args);
BrimlaHttpRequest *make_device_delete(const BrimlaToken &token, DeviceDeleteArgs args);

// Raises NoEndpointOrIdsProvided without an endpoint and an event id.
BrimlaHttpRequest *make_eventdevices_get(const BrimlaToken &token, EventDevicesGetArgs args);
BrimlaHttpRequest *make_livestreams_get(const BrimlaToken &token, LivestreamsGetArgs args = {});
BrimlaHttpRequest *make_eventdevice_get(const BrimlaToken &token, EventDeviceGetArgs args);
BrimlaHttpRequest *make_eventdevice_create(const BrimlaToken &token, EventDeviceCreateArgs args);
BrimlaHttpRequest *make_eventdevice_update(const BrimlaToken &token, EventDeviceUpdateArgs args);
BrimlaHttpRequest *make_eventdevice_delete(const BrimlaToken &token, EventDeviceDeleteArgs args);

BrimlaHttpRequest *make_friendships_get(const BrimlaToken &token, FriendshipsGetArgs args);
BrimlaHttpRequest *make_friendship_get(const BrimlaToken &token, FriendshipGetArgs args);
BrimlaHttpRequest *make_friendship_create(const BrimlaToken &token, FriendshipCreateArgs args);
BrimlaHttpRequest *make_friendship_delete(const BrimlaToken &token, FriendshipDeleteArgs args);

BrimlaHttpRequest *make_laps_get(const BrimlaToken &token, LapsGetArgs args);
BrimlaHttpRequest *make_lap_get(const BrimlaToken &token, LapGetArgs args);

BrimlaHttpRequest *make_presets_get(const BrimlaToken &token, PresetsGetArgs args);
BrimlaHttpRequest *make_preset_get(const BrimlaToken &token, PresetGetArgs args);
BrimlaHttpRequest *make_preset_create(const BrimlaToken &token, PresetCreateArgs args);
BrimlaHttpRequest *make_preset_update(const BrimlaToken &token, PresetUpdateArgs args);
BrimlaHttpRequest *make_preset_delete(const BrimlaToken &token, PresetDeleteArgs args);

BrimlaHttpRequest *make_rating_create(const BrimlaToken &token, RatingCreateArgs args);

BrimlaHttpRequest *make_venues_get(const BrimlaToken &token, VenuesGetArgs args);
BrimlaHttpRequest *make_venue_get(const BrimlaToken &token, VenueGetArgs args);

// Raises NoEndpointOrIdsProvided without an endpoint and with either id missing.
BrimlaHttpRequest *make_alertmessages_get(const BrimlaToken &token, AlertMessagesGetArgs args);
BrimlaHttpRequest *make_alertmessage_get(const BrimlaToken &token, AlertMessageGetArgs args);
BrimlaHttpRequest *make_alertmessage_create(const BrimlaToken &token, AlertMessageCreateArgs args);

BrimlaHttpRequest *make_logfile_new(const BrimlaToken &token, LogfileNewArgs args);
BrimlaHttpRequest *make_logfile_create(const BrimlaToken &token, LogfileCreateArgs args);
BrimlaHttpRequest *make_logfiles_get(const BrimlaToken &token, LogfilesGetArgs args = {});
BrimlaHttpRequest *make_logfile_get(const BrimlaToken &token, LogfileGetArgs args);

} // namespace brimla
