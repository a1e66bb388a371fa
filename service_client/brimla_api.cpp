/*
 * Forwards calls grouped by resource to the request builders, signs a user in and turns failures
 * into text. A group method moves its argument struct into the matching builder behind the group's
 * own token, and the answer comes back later through the callbacks in that struct. Sign-in chains
 * two such reads: the account's answer supplies the address for the user's read, and both records
 * are kept on the facade. Failures arrive as a variant holding a transport error, raw bytes or a
 * decoded map, so the text helpers branch on the stored type.
 */
#include "service_client/brimla_api.h"

#include <QDebug>
#include <QJsonDocument>

namespace brimla {

namespace {

// Counted in QString characters, after the UTF-8 has been decoded, so the cut does not fall inside
// a multi-byte sequence.
constexpr int MAX_ERROR_TEXT = 300;

// A failure's result as text for the log.
QString result_text(const QVariant &result)
{
    // The exact type is compared as well, because canConvert alone would also accept a different
    // type that has a registered conversion.
    if (result.canConvert<BrimlaTransportError>() && result.typeId() == qMetaTypeId<BrimlaTransportError>())
        return result.value<BrimlaTransportError>().message;
    if (result.typeId() == QMetaType::QByteArray)
        return QString::fromUtf8(result.toByteArray()).left(MAX_ERROR_TEXT);
    // QVariant::toString gives an empty string for maps and lists, so these are written as compact
    // JSON instead.
    if (result.typeId() == QMetaType::QVariantMap || result.typeId() == QMetaType::QVariantList) {
        QVariant shown = result;
        if (shown.typeId() == QMetaType::QVariantMap) {
            // "_errors_order" only carries the order of the error fields for extract_api_error. It
            // is removed from a copy, so the caller's result still has it.
            QVariantMap map = shown.toMap();
            map.remove(QStringLiteral("_errors_order"));
            shown = map;
        }
        return QString::fromUtf8(QJsonDocument::fromVariant(shown).toJson(QJsonDocument::Compact));
    }
    return result.toString();
}

// Text of one error value. QJsonDocument::fromVariant yields an empty document for a plain string
// or number, so only maps and lists take the JSON route and the rest goes through value_to_text.
QString value_text(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QVariantMap:
    case QMetaType::QVariantList:
        return QString::fromUtf8(QJsonDocument::fromVariant(value).toJson(QJsonDocument::Compact));
    default:
        return value_to_text(value);
    }
}

} // namespace

// Groups

void BrimlaLapsAPI::list(LapsGetArgs args) const { make_laps_get(token, std::move(args)); }
// The builders return the request they start, and the groups drop that pointer. Code that needs
// the request itself has to call the builder.
void BrimlaLapsAPI::get(LapGetArgs args) const { make_lap_get(token, std::move(args)); }

void BrimlaEventDevicesAPI::list(EventDevicesGetArgs args) const { make_eventdevices_get(token, std::move(args)); }
void BrimlaEventDevicesAPI::create(EventDeviceCreateArgs args) const { make_eventdevice_create(token, std::move(args)); }
void BrimlaEventDevicesAPI::update(EventDeviceUpdateArgs args) const { make_eventdevice_update(token, std::move(args)); }
void BrimlaEventDevicesAPI::get(EventDeviceGetArgs args) const { make_eventdevice_get(token, std::move(args)); }
void BrimlaEventDevicesAPI::delete_(EventDeviceDeleteArgs args) const { make_eventdevice_delete(token, std::move(args)); }

void BrimlaUsersAPI::get(UserGetArgs args) const { make_user_get(token, std::move(args)); }

void BrimlaFriendshipsAPI::get(FriendshipGetArgs args) const { make_friendship_get(token, std::move(args)); }
void BrimlaFriendshipsAPI::list(FriendshipsGetArgs args) const { make_friendships_get(token, std::move(args)); }
void BrimlaFriendshipsAPI::create(FriendshipCreateArgs args) const { make_friendship_create(token, std::move(args)); }
void BrimlaFriendshipsAPI::delete_(FriendshipDeleteArgs args) const { make_friendship_delete(token, std::move(args)); }

void BrimlaAccountAPI::get(AccountGetArgs args) const { make_account_get(token, std::move(args)); }

void BrimlaDevicesAPI::create(DeviceCreateArgs args) const { make_device_create(token, std::move(args)); }
void BrimlaDevicesAPI::update(DeviceUpdateArgs args) const { make_device_update(token, std::move(args)); }
void BrimlaDevicesAPI::get(DeviceGetArgs args) const { make_device_get(token, std::move(args)); }
void BrimlaDevicesAPI::delete_(DeviceDeleteArgs args) const { make_device_delete(token, std::move(args)); }
void BrimlaDevicesAPI::list(DevicesGetArgs args) const { make_devices_get(token, std::move(args)); }

void BrimlaEventsAPI::list(EventsGetArgs args) const { make_events_get(token, std::move(args)); }
void BrimlaEventsAPI::get(EventGetArgs args) const { make_event_get(token, std::move(args)); }
void BrimlaEventsAPI::delete_(EventDeleteArgs args) const { make_event_delete(token, std::move(args)); }
void BrimlaEventsAPI::create(EventCreateArgs args) const { make_event_create(token, std::move(args)); }
void BrimlaEventsAPI::update(EventUpdateArgs args) const { make_event_update(token, std::move(args)); }

void BrimlaAlertMessagesAPI::list(AlertMessagesGetArgs args) const { make_alertmessages_get(token, std::move(args)); }
void BrimlaAlertMessagesAPI::get(AlertMessageGetArgs args) const { make_alertmessage_get(token, std::move(args)); }
void BrimlaAlertMessagesAPI::create(AlertMessageCreateArgs args) const { make_alertmessage_create(token, std::move(args)); }

void BrimlaVenuesAPI::list(VenuesGetArgs args) const { make_venues_get(token, std::move(args)); }
void BrimlaVenuesAPI::get(VenueGetArgs args) const { make_venue_get(token, std::move(args)); }

void BrimlaPresetsAPI::list(PresetsGetArgs args) const { make_presets_get(token, std::move(args)); }
void BrimlaPresetsAPI::list_my(PresetsGetArgs args) const
{
    // Assigned unconditionally, since make_presets_get falls back to the general "/presets" list
    // only when the endpoint is empty. Type, search and paging from the caller still apply.
    args.endpoint = require_brimla_app().brimla_url + QStringLiteral("/api/v1/users/me/presets");
    make_presets_get(token, std::move(args));
}
void BrimlaPresetsAPI::get(PresetGetArgs args) const { make_preset_get(token, std::move(args)); }
void BrimlaPresetsAPI::delete_(PresetDeleteArgs args) const { make_preset_delete(token, std::move(args)); }
void BrimlaPresetsAPI::create(PresetCreateArgs args) const { make_preset_create(token, std::move(args)); }
void BrimlaPresetsAPI::update(PresetUpdateArgs args) const { make_preset_update(token, std::move(args)); }

void BrimlaRatingsAPI::create(RatingCreateArgs args) const { make_rating_create(token, std::move(args)); }

void BrimlaLogfilesAPI::new_(LogfileNewArgs args) const { make_logfile_new(token, std::move(args)); }
void BrimlaLogfilesAPI::create(LogfileCreateArgs args) const { make_logfile_create(token, std::move(args)); }
void BrimlaLogfilesAPI::list(LogfilesGetArgs args) const { make_logfiles_get(token, std::move(args)); }
void BrimlaLogfilesAPI::get(LogfileGetArgs args) const { make_logfile_get(token, std::move(args)); }

// Facade

BrimlaAPI::BrimlaAPI(const BrimlaToken &token)
    : token(token), account(token), events(token), devices(token), friendships(token), users(token),
      eventdevices(token), laps(token), alertmessages(token), presets(token), ratings(token), logfiles(token)
{
}

// Runs as a chain: account.get, then on_account, then users.get, then on_user. The handlers are
// built in reverse order because on_account captures the two user handlers. Either callback may be
// empty. If the user's read fails, brimla_account stays set while brimla_user is not updated.
void BrimlaAPI::init_connection(BrimlaConnectionCallback success_callback, BrimlaFailureCallback failure_callback)
{
    // A weak pointer does not keep the facade alive; it expires when m_alive is destroyed with it.
    // The handlers test it before touching `this`, which they hold as a bare pointer.
    const std::weak_ptr<int> alive = m_alive;
    const auto on_user = [this, alive, success_callback](const BrimlaUser &user) {
        if (alive.expired())
            return;
        qInfo().noquote() << QStringLiteral("BrimlaAPI: Loaded User %1").arg(user.username);
        // Stored before the callback runs, so the callback already finds both records on the
        // facade.
        brimla_user = user;
        if (success_callback)
            success_callback(*brimla_account, user);
    };
    // Needs no `this`, yet still tests `alive`, so the caller's failure callback is not run once
    // the facade is gone either.
    const auto on_user_failure = [alive, failure_callback](const QString &kind, const QVariant &result, const BrimlaRequestData &data) {
        if (alive.expired())
            return;
        qCritical().noquote() << QStringLiteral("BrimlaAPI: Failed to load user: %1: %2").arg(kind, result_text(result));
        if (failure_callback)
            failure_callback(kind, result, data);
    };
    const auto on_account = [this, alive, on_user, on_user_failure](const BrimlaAccount &loaded) {
        if (alive.expired())
            return;
        qInfo().noquote() << QStringLiteral("BrimlaAPI: Loaded Account %1").arg(loaded.username);
        // Has to be set before the user is requested: on_user dereferences brimla_account when it
        // reports success.
        brimla_account = loaded;
        users.get({.endpoint = loaded.user_uri, .success_callback = on_user, .failure_callback = on_user_failure});
    };
    // Also reached when the service answers with a null account; make_account_get then reports the
    // kind "None".
    const auto on_account_failure = [alive, failure_callback](const QString &kind, const QVariant &result, const BrimlaRequestData &data) {
        if (alive.expired())
            return;
        qCritical().noquote() << QStringLiteral("BrimlaAPI: Failed to load account: %1: %2").arg(kind, result_text(result));
        if (failure_callback)
            failure_callback(kind, result, data);
    };
    // Only the callbacks are filled in; the other arguments keep their defaults, so no "expand" or
    // "quiet" is chosen here.
    account.get({.success_callback = on_account, .failure_callback = on_account_failure});
}

// Tries the result's types in turn and ends with "Unknown error" when none gives any text, so the
// returned line is not empty for a map without errors or for a type not handled here.
QString BrimlaAPI::extract_api_error(const QVariant &result)
{
    if (result.typeId() == qMetaTypeId<BrimlaTransportError>()) {
        const BrimlaTransportError error = result.value<BrimlaTransportError>();
        // Other transport errors match none of the later branches and end as "Unknown error";
        // their message appears only in the log, through result_text.
        if (error.connection_refused())
            return QStringLiteral("Connection Refused");
    }
    if (result.typeId() == QMetaType::QByteArray) {
        // Raw text answers (an HTML error page, say) are cut to a toast's length.
        return QString::fromUtf8(result.toByteArray()).left(MAX_ERROR_TEXT);
    }
    QString text;
    if (result.typeId() == QMetaType::QVariantMap) {
        const QVariantMap answer = result.toMap();
        // A missing "errors" entry becomes an empty map, which yields no parts and so the fallback
        // text. An "errors" value that is not a map gives the fallback too.
        const QVariant errors = answer.value(QStringLiteral("errors"), QVariantMap());
        if (errors.typeId() == QMetaType::QVariantMap) {
            const QVariantMap map = errors.toMap();
            // The service's order of the fields, when the answer carried it.
            QStringList fields = answer.value(QStringLiteral("_errors_order")).toStringList();
            // A QVariantMap sorts by key, so its own order is only the fallback. With the order
            // list title, end_time the title comes first; without that list, map.keys() puts
            // end_time first.
            if (fields.size() != map.size())
                fields = map.keys();
            QStringList parts;
            for (const QString &field : std::as_const(fields)) {
                const QVariant value = map.value(field);
                // Only the first message of a list is shown: ["is blank", "is too short"]
                // contributes "is blank". An empty list has no first item, so it is passed on
                // whole and shown as "[]".
                const bool listed = value.typeId() == QMetaType::QVariantList && !value.toList().isEmpty();
                parts.append(field + QStringLiteral(": ") + value_text(listed ? value.toList().first() : value));
            }
            text = parts.join(QStringLiteral("; "));
        }
    }
    return text.isEmpty() ? QStringLiteral("Unknown error") : text;
}

} // namespace brimla
