// The REST routes of the dev service.
#include "tools/dev_service/dev_service.h"

#include <QDateTime>
#include <QHttpServerRequest>
#include <QJsonArray>
#include <QJsonDocument>
#include <QUuid>

namespace brimla::dev {

namespace {

// The current UTC time to the second, in a form that valid_time() and newest_first() can parse
// again.
QString now_iso()
{
    return QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ssZ"));
}

// Every form field must be one of `allowed`.
std::optional<DevResponse> unknown_fields(const DevCall &call, const QStringList &allowed)
{
    QJsonObject errors;
    // The error is keyed by the whole form key, such as "event[colour]", while the handlers' own
    // checks use the bare field name, such as "title". An unknown key sent twice gives one entry,
    // as insert() replaces the value under the same key.
    for (const auto &pair : call.form) {
        if (!allowed.contains(pair.first))
            errors.insert(pair.first, QJsonArray{QStringLiteral("is not a known field")});
    }
    if (errors.isEmpty())
        return std::nullopt;
    return DevResponse::errors(errors);
}

// "expand" of a read is "True" or "False".
std::optional<DevResponse> bad_expand(const DevCall &call)
{
    // A missing "expand" passes. The comparison is exact, so "true" or an empty value is answered
    // 422. The handlers use this as a check only and build the same record for either value.
    const auto expand = call.query_value(QStringLiteral("expand"));
    if (expand && *expand != QLatin1String("True") && *expand != QLatin1String("False"))
        return DevResponse::error(QStringLiteral("expand"), QStringLiteral("must be True or False"));
    return std::nullopt;
}

// Empty text does not parse, so a handler that substitutes an empty string for a missing time gets
// the error here too.
bool valid_time(const QString &text)
{
    return QDateTime::fromString(text, Qt::ISODate).isValid();
}

// Compares moments, not text, so offsets count: a start of 12:00:00+02:00 and an end of 10:30:00Z
// on the same day pass, being 10:00 and 10:30 UTC. Equal times fail. Callers check both texts with
// valid_time() first, as an invalid time has no meaningful order.
bool ends_after_start(const QString &start, const QString &end)
{
    return QDateTime::fromString(end, Qt::ISODate) > QDateTime::fromString(start, Qt::ISODate);
}

// The two spellings are parameters because events send "true" and "false" while devices and
// presets send "1" and "0". Other text, the empty string included, gives nothing, which lets
// callers treat a missing field as an error.
std::optional<bool> flag_of(const QString &text, const QString &truth, const QString &falsity)
{
    if (text == truth)
        return true;
    if (text == falsity)
        return false;
    return std::nullopt;
}

// Events, newest start first (then by id).
QList<const DevEvent *> newest_first(const QMap<qint64, DevEvent> &events)
{
    // The list holds pointers into the map, so it may be used only while the events are not
    // changed. The callers just read it to build an answer.
    QList<const DevEvent *> list;
    for (const DevEvent &event : events)
        list.append(&event);
    // The map yields events by rising id, and the stable sort keeps that order among equal starts.
    // The texts are parsed for the comparison since times with different offsets do not sort
    // correctly as strings.
    std::stable_sort(list.begin(), list.end(), [](const DevEvent *a, const DevEvent *b) {
        return QDateTime::fromString(a->start_time, Qt::ISODate) > QDateTime::fromString(b->start_time, Qt::ISODate);
    });
    return list;
}

} // namespace

// Handlers that change a record look it up first (404 when absent or, where checked, hidden from
// the user), then test ownership (403), then the form (422). Except on the token route, they
// dereference call.user without a test: the sign-in check that add_route() applies by default
// answers 401 before they run. They capture `this`, so they work on the live m_data and must not
// outlive the service.
void DevService::register_rest_routes()
{
    // Sign-in: password grant with the application's identifier and secret as plain text.
    add_route("POST", QStringLiteral("/oauth/token"), [this](DevCall &call) {
        // The text after "Basic " is split at its first colon, without Base64 decoding. "Basic
        // abc:def" gives the client "abc:def", the colon at 3 and the identifier "abc". A missing
        // header or another scheme leaves the client empty, so no colon is found and the answer is
        // invalid_client.
        const QByteArray authorization = call.request.value("Authorization");
        const QByteArray expected_prefix = "Basic ";
        QString client;
        if (authorization.startsWith(expected_prefix))
            client = QString::fromUtf8(authorization.mid(expected_prefix.size()));
        const int colon = client.indexOf(QLatin1Char(':'));
        const QString app_id = colon < 0 ? QString() : client.left(colon);
        static const QRegularExpression hex64(QStringLiteral("^[0-9a-fA-F]{64}$"));
        const bool client_ok = colon >= 0 && (m_app_id.isEmpty() ? hex64.match(app_id).hasMatch() : app_id == m_app_id);
        if (!client_ok)
            return DevResponse::json(QJsonObject{{QStringLiteral("error"), QStringLiteral("invalid_client")},
                                                 {QStringLiteral("error_description"), QStringLiteral("Client authentication failed")}},
                                     401);
        // A missing grant_type is an empty optional, which compares unequal to "password", so it
        // is refused here as well.
        if (call.form_value(QStringLiteral("grant_type")) != QStringLiteral("password"))
            return DevResponse::json(QJsonObject{{QStringLiteral("error"), QStringLiteral("unsupported_grant_type")}}, 400);
        const QString username = call.form_value(QStringLiteral("username")).value_or(QString());
        const QString password = call.form_value(QStringLiteral("password")).value_or(QString());
        // The form's "username" carries the e-mail address, not the user's display name.
        const DevUser *user = m_data.user_by_email(username);
        // An empty password is refused before the comparison, so a user record with an empty
        // password cannot be signed in to. An unknown address and a wrong password get the same
        // answer.
        if (!user || password.isEmpty() || user->password != password)
            return DevResponse::json(QJsonObject{{QStringLiteral("error"), QStringLiteral("invalid_grant")},
                                                 {QStringLiteral("error_description"), QStringLiteral("The provided authorization grant is invalid")}},
                                     400);
        // Each successful sign-in asks issue_token() for a token. The route is registered without
        // the sign-in check, since the caller has no token yet.
        return DevResponse::json(QJsonObject{
            {QStringLiteral("access_token"), issue_token(user->id)},
            {QStringLiteral("token_type"), QStringLiteral("Bearer")},
            {QStringLiteral("scope"), QStringLiteral("public")},
            {QStringLiteral("created_at"), QDateTime::currentSecsSinceEpoch()},
        });
    }, false);

    // Account and users

    add_route("GET", QStringLiteral("/api/v1/account"), [this](DevCall &call) {
        if (auto error = bad_expand(call))
            return *error;
        return DevResponse::json(QJsonObject{{QStringLiteral("account"), account_json(*call.user)}});
    });

    add_route("GET", QStringLiteral("/api/v1/users/(\\d+)"), [this](DevCall &call) {
        if (auto error = bad_expand(call))
            return *error;
        // constFind() neither inserts a record for an unknown id nor detaches the shared
        // container, which operator[] could do.
        const auto it = m_data.users.constFind(call.id());
        if (it == m_data.users.constEnd())
            return DevResponse::not_found();
        return DevResponse::json(QJsonObject{{QStringLiteral("user"), user_json(*it, call.user)}});
    });

    // Updates a user's own record. The refusals all come before the first assignment, so a
    // rejected request leaves the user as it was; a new check belongs above that point.
    add_route("PUT", QStringLiteral("/api/v1/users/(\\d+)"), [this](DevCall &call) {
        auto it = m_data.users.find(call.id());
        if (it == m_data.users.end())
            return DevResponse::not_found();
        if (it->id != call.user->id)
            return DevResponse::forbidden();
        if (auto error = unknown_fields(call, {"user[email]", "user[password]", "user[current_password]", "user[time_zone]",
                                               "user[username]", "user[name]", "user[avatar_name]", "user[avatar_data]",
                                               "user[profile_image_name]", "user[profile_image_data]", "user[description]",
                                               "user[permalink]", "user[links][]"}))
            return *error;
        // Presence counts, not content: sending an empty e-mail or password field still requires
        // the current password.
        const bool sensitive = call.form_value(QStringLiteral("user[email]")) || call.form_value(QStringLiteral("user[password]"));
        // When current_password is missing, the empty optional differs from any stored password,
        // so the change is refused.
        if (sensitive && call.form_value(QStringLiteral("user[current_password]")) != it->password)
            return DevResponse::error(QStringLiteral("current_password"), QStringLiteral("is invalid"));
        // Applies only to a name that was sent; leaving the field out keeps the old one.
        if (const auto username = call.form_value(QStringLiteral("user[username]")); username && username->isEmpty())
            return DevResponse::error(QStringLiteral("username"), QStringLiteral("can't be blank"));
        // A public profile address belongs to one user.
        if (const auto permalink = call.form_value(QStringLiteral("user[permalink]")); permalink && !permalink->isEmpty()) {
            // Skips the user's own record, so sending the present permalink again is accepted.
            // Empty permalinks do not reach this loop, so several users may be without one. The
            // comparison is case-sensitive.
            for (const DevUser &other : std::as_const(m_data.users))
                if (other.id != it->id && other.permalink == *permalink)
                    return DevResponse::error(QStringLiteral("permalink"), QStringLiteral("has already been taken"));
        }
        // A reference into the stored map: from here on each assignment takes effect at once.
        DevUser &user = *it;
        if (const auto value = call.form_value(QStringLiteral("user[email]")))
            user.email = *value;
        if (const auto value = call.form_value(QStringLiteral("user[password]")))
            user.password = *value;
        if (const auto value = call.form_value(QStringLiteral("user[time_zone]")))
            user.time_zone = *value;
        if (const auto value = call.form_value(QStringLiteral("user[username]")))
            user.username = *value;
        if (const auto value = call.form_value(QStringLiteral("user[name]")))
            user.name = *value;
        // The name triggers the upload. avatar_data without avatar_name is an accepted field but
        // changes nothing; the profile picture below works the same way.
        if (const auto value = call.form_value(QStringLiteral("user[avatar_name]")))
            user.avatar_url = store_upload(QStringLiteral("avatars"), user.id, *value,
                                           call.form_value(QStringLiteral("user[avatar_data]")).value_or(QString()));
        if (const auto value = call.form_value(QStringLiteral("user[profile_image_name]")))
            user.profile_image_url = store_upload(QStringLiteral("profiles"), user.id, *value,
                                                  call.form_value(QStringLiteral("user[profile_image_data]")).value_or(QString()));
        if (const auto value = call.form_value(QStringLiteral("user[description]")))
            user.description = *value;
        if (const auto value = call.form_value(QStringLiteral("user[permalink]")))
            user.permalink = *value;
        // The list is replaced as a whole when the field is sent at least once and kept when it is
        // not. Since empty entries are dropped, a single empty "user[links][]" is how a client
        // clears all links.
        const QStringList links = call.form_values(QStringLiteral("user[links][]"));
        if (!links.isEmpty()) {
            user.links.clear();
            for (const QString &link : links) {
                if (!link.isEmpty())
                    user.links.append(link);
            }
        }
        return DevResponse::json(QJsonObject{{QStringLiteral("user"), user_json(user, call.user)}});
    });

    // Serves both directions of the follow relation; the flag picks which end of a friendship must
    // be the user in the path and which end is listed.
    const auto follow_list = [this](DevCall &call, bool followers) {
        if (!m_data.users.contains(call.id()))
            return DevResponse::not_found();
        QJsonArray users;
        for (const DevFriendship &friendship : std::as_const(m_data.friendships)) {
            // A friendship with user_id 3 and friend_id 5 means 3 follows 5:
            // "/users/3/friendships" lists user 5 and "/users/5/followers" lists user 3.
            const qint64 match = followers ? friendship.friend_id : friendship.user_id;
            const qint64 other = followers ? friendship.user_id : friendship.friend_id;
            // The contains() test has to come before the operator[] on the next line, which would
            // insert an empty user for an unknown id.
            if (match == call.id() && m_data.users.contains(other))
                users.append(user_json(m_data.users[other], call.user));
        }
        return page(call, QStringLiteral("users"), users);
    };
    // The helper is captured by value because it is a local of this function, while the registered
    // handlers go on being called after the function has returned.
    add_route("GET", QStringLiteral("/api/v1/users/(\\d+)/friendships"), [follow_list](DevCall &call) { return follow_list(call, false); });
    add_route("GET", QStringLiteral("/api/v1/users/(\\d+)/followers"), [follow_list](DevCall &call) { return follow_list(call, true); });

    // An unknown user id matches no event and gives an empty list, not the 404 that the friendship
    // lists answer.
    add_route("GET", QStringLiteral("/api/v1/users/(\\d+)/events"), [this](DevCall &call) {
        QJsonArray events;
        for (const DevEvent *event : newest_first(m_data.events)) {
            if (event->user_id == call.id() && visible(*event, call.user))
                events.append(event_json(*event));
        }
        return page(call, QStringLiteral("events"), events);
    });

    add_route("GET", QStringLiteral("/api/v1/users/(\\d+)/venues"), [this](DevCall &call) {
        // Gathering ids in a set first lists a venue once, however many of the user's events take
        // place there. A venue_id of 0 stands for an event without a venue and is left out.
        QSet<qint64> ids;
        for (const DevEvent &event : std::as_const(m_data.events)) {
            if (event.user_id == call.id() && event.venue_id != 0)
                ids.insert(event.venue_id);
        }
        QJsonArray venues;
        for (const DevVenue &venue : std::as_const(m_data.venues)) {
            if (ids.contains(venue.id))
                venues.append(venue_json(venue));
        }
        return page(call, QStringLiteral("venues"), venues);
    });

    // Events

    add_route("GET", QStringLiteral("/api/v1/events"), [this](DevCall &call) {
        // A missing or empty title means no filter. Otherwise it is a part of the title without
        // regard to case: "cup" finds "Spring Cup".
        const QString title = call.query_value(QStringLiteral("title")).value_or(QString());
        QJsonArray events;
        for (const DevEvent *event : newest_first(m_data.events)) {
            // Hidden events are dropped before page() is called, so they take up no room in a
            // page.
            if (visible(*event, call.user) && (title.isEmpty() || event->title.contains(title, Qt::CaseInsensitive)))
                events.append(event_json(*event));
        }
        return page(call, QStringLiteral("events"), events);
    });

    // Problems are collected for all fields and answered together, so a client can mark each wrong
    // input after one request. Nothing is stored unless the collection is empty.
    add_route("POST", QStringLiteral("/api/v1/events"), [this](DevCall &call) {
        if (auto error = unknown_fields(call, {"event[title]", "event[start_time]", "event[end_time]", "event[venue_id]", "event[private]"}))
            return *error;
        QJsonObject errors;
        // A missing field becomes an empty string, which fails the same checks as a field sent
        // empty.
        const QString title = call.form_value(QStringLiteral("event[title]")).value_or(QString());
        const QString start = call.form_value(QStringLiteral("event[start_time]")).value_or(QString());
        const QString end = call.form_value(QStringLiteral("event[end_time]")).value_or(QString());
        if (title.trimmed().isEmpty())
            errors.insert(QStringLiteral("title"), QJsonArray{QStringLiteral("can't be blank")});
        if (!valid_time(start))
            errors.insert(QStringLiteral("start_time"), QJsonArray{QStringLiteral("is not a valid time")});
        // The order of the two times is checked only when both parse. The error for a wrong order
        // goes under end_time, the same key as an unreadable end, so that field carries one
        // message.
        if (!valid_time(end))
            errors.insert(QStringLiteral("end_time"), QJsonArray{QStringLiteral("is not a valid time")});
        else if (valid_time(start) && !ends_after_start(start, end))
            errors.insert(QStringLiteral("end_time"), QJsonArray{QStringLiteral("must be after the start")});
        qint64 venue_id = 0;
        // The venue is optional: a missing or empty field leaves venue_id at 0. Any other value
        // has to be the id of a stored venue.
        if (const auto venue = call.form_value(QStringLiteral("event[venue_id]")); venue && !venue->isEmpty()) {
            venue_id = venue->toLongLong();
            if (!m_data.venues.contains(venue_id))
                errors.insert(QStringLiteral("venue_id"), QJsonArray{QStringLiteral("is not a known venue")});
        }
        bool is_private = false;
        if (const auto value = call.form_value(QStringLiteral("event[private]"))) {
            const auto flag = flag_of(*value, QStringLiteral("true"), QStringLiteral("false"));
            if (!flag)
                errors.insert(QStringLiteral("private"), QJsonArray{QStringLiteral("must be true or false")});
            // The fallback only gives the variable a value; a flag that did not parse has already
            // added an error, so the request is refused below. Without the field the event is
            // public.
            is_private = flag.value_or(false);
        }
        if (!errors.isEmpty())
            return DevResponse::errors(errors);
        // Filled by position: id, owner, title, start, end, venue, private flag. Changing the
        // order of DevEvent's members would break this line and the one in the "logfiles/new"
        // route. The title is stored as sent; trimming serves only the blank check.
        DevEvent event{DevData::next_id(m_data.events), call.user->id, title, start, end, venue_id, is_private};
        m_data.events.insert(event.id, event);
        // created() builds the answer in the form chosen with set_create_status(), so the handler
        // supplies both the new address and the record.
        return created(uri(QStringLiteral("/api/v1/events/%1").arg(event.id)), QStringLiteral("event"), event_json(event));
    });

    add_route("GET", QStringLiteral("/api/v1/events/(\\d+)"), [this](DevCall &call) {
        if (auto error = bad_expand(call))
            return *error;
        const auto it = m_data.events.constFind(call.id());
        // An event the user may not see is answered exactly like one that does not exist, so the
        // answer does not reveal a private event.
        if (it == m_data.events.constEnd() || !visible(*it, call.user))
            return DevResponse::not_found();
        return DevResponse::json(QJsonObject{{QStringLiteral("event"), event_json(*it)}});
    });

    add_route("PUT", QStringLiteral("/api/v1/events/(\\d+)"), [this](DevCall &call) {
        auto it = m_data.events.find(call.id());
        if (it == m_data.events.end() || !visible(*it, call.user))
            return DevResponse::not_found();
        // Reached only for events the user can see, so the 403 tells nothing new about a hidden
        // one.
        if (it->user_id != call.user->id)
            return DevResponse::forbidden();
        if (auto error = unknown_fields(call, {"event[title]", "event[start_time]", "event[end_time]", "event[venue_id]", "event[private]"}))
            return *error;
        // The changes are made on a copy that replaces the stored event after all checks, so a
        // request with one bad field changes nothing at all.
        DevEvent updated = *it;
        QJsonObject errors;
        if (const auto value = call.form_value(QStringLiteral("event[title]"))) {
            if (value->trimmed().isEmpty())
                errors.insert(QStringLiteral("title"), QJsonArray{QStringLiteral("can't be blank")});
            updated.title = *value;
        }
        // The new text is put into the copy even if it does not parse; the error entered beside it
        // makes sure that the copy is discarded.
        if (const auto value = call.form_value(QStringLiteral("event[start_time]"))) {
            if (!valid_time(*value))
                errors.insert(QStringLiteral("start_time"), QJsonArray{QStringLiteral("is not a valid time")});
            updated.start_time = *value;
        }
        if (const auto value = call.form_value(QStringLiteral("event[end_time]"))) {
            if (!valid_time(*value))
                errors.insert(QStringLiteral("end_time"), QJsonArray{QStringLiteral("is not a valid time")});
            updated.end_time = *value;
        }
        if (const auto value = call.form_value(QStringLiteral("event[venue_id]"))) {
            // An empty value removes the venue. 0 stands for no venue and therefore skips the
            // lookup.
            updated.venue_id = value->isEmpty() ? 0 : value->toLongLong();
            if (updated.venue_id != 0 && !m_data.venues.contains(updated.venue_id))
                errors.insert(QStringLiteral("venue_id"), QJsonArray{QStringLiteral("is not a known venue")});
        }
        if (const auto value = call.form_value(QStringLiteral("event[private]"))) {
            const auto flag = flag_of(*value, QStringLiteral("true"), QStringLiteral("false"));
            if (!flag)
                errors.insert(QStringLiteral("private"), QJsonArray{QStringLiteral("must be true or false")});
            updated.is_private = flag.value_or(updated.is_private);
        }
        // Checked on the merged times, so a request with only one of them is held against the
        // stored other. For an event from 10:00 to 12:00, a new start of 13:00 alone is refused,
        // with the message under end_time. If either time is already reported as invalid, the
        // comparison is skipped.
        if (!errors.contains(QStringLiteral("start_time")) && !errors.contains(QStringLiteral("end_time"))
            && !ends_after_start(updated.start_time, updated.end_time))
            errors.insert(QStringLiteral("end_time"), QJsonArray{QStringLiteral("must be after the start")});
        if (!errors.isEmpty())
            return DevResponse::errors(errors);
        *it = updated;
        return DevResponse::json(QJsonObject{{QStringLiteral("event"), event_json(updated)}});
    });

    add_route("DELETE", QStringLiteral("/api/v1/events/(\\d+)"), [this](DevCall &call) {
        const auto it = m_data.events.constFind(call.id());
        if (it == m_data.events.constEnd() || !visible(*it, call.user))
            return DevResponse::not_found();
        if (it->user_id != call.user->id)
            return DevResponse::forbidden();
        // The id is copied because the iterator and the record it points to are gone after the
        // removal.
        const qint64 event_id = it->id;
        m_data.events.remove(event_id);
        // The ids are collected first, so that remove_eventdevice() is not called while the loop
        // is still walking the container of entries.
        QList<qint64> entries;
        for (const DevEventDevice &entry : std::as_const(m_data.eventdevices))
            if (entry.event_id == event_id)
                entries.append(entry.id);
        for (const qint64 id : std::as_const(entries))
            remove_eventdevice(id);
        return DevResponse::json(QJsonObject{});
    });

    // Event devices

    add_route("GET", QStringLiteral("/api/v1/events/(\\d+)/devices"), [this](DevCall &call) {
        // Visibility is tested once, on the event, instead of for each of its entries.
        const auto event = m_data.events.constFind(call.id());
        if (event == m_data.events.constEnd() || !visible(*event, call.user))
            return DevResponse::not_found();
        QJsonArray entries;
        for (const DevEventDevice &entry : std::as_const(m_data.eventdevices)) {
            if (entry.event_id == event->id)
                entries.append(eventdevice_json(entry));
        }
        return page(call, QStringLiteral("eventdevices"), entries);
    });

    // Entering a device needs a visible event and a device of one's own; the event itself may
    // belong to somebody else.
    add_route("POST", QStringLiteral("/api/v1/events/(\\d+)/devices"), [this](DevCall &call) {
        const auto event = m_data.events.constFind(call.id());
        if (event == m_data.events.constEnd() || !visible(*event, call.user))
            return DevResponse::not_found();
        if (auto error = unknown_fields(call, {"eventdevice[device_id]", "eventdevice[name]", "eventdevice[comp_number]"}))
            return *error;
        // A missing or non-numeric id becomes 0 and goes through the same lookup as any other id.
        const qint64 device_id = call.form_value(QStringLiteral("eventdevice[device_id]")).value_or(QString()).toLongLong();
        const auto device = m_data.devices.constFind(device_id);
        // The same message covers a device that does not exist and one that belongs to another
        // user.
        if (device == m_data.devices.constEnd() || device->user_id != call.user->id)
            return DevResponse::error(QStringLiteral("device_id"), QStringLiteral("is not one of your devices"));
        DevEventDevice entry;
        // The id is set before the conflict check because eventdevice_conflict() skips the entry
        // with the same id. A fresh id makes it compare with all entries of the event.
        entry.id = DevData::next_id(m_data.eventdevices);
        entry.event_id = event->id;
        entry.device_id = device_id;
        entry.user_id = call.user->id;
        // Without a name of its own the entry carries the device's.
        entry.name = call.form_value(QStringLiteral("eventdevice[name]")).value_or(QString());
        // A name of blanks only counts as no name; any other name is kept as sent, with its
        // spaces.
        if (entry.name.trimmed().isEmpty())
            entry.name = device->name;
        entry.comp_number = call.form_value(QStringLiteral("eventdevice[comp_number]")).value_or(QString());
        // Has to run before the insert: this check is what keeps a device from being entered twice
        // in one event.
        if (auto conflict = eventdevice_conflict(entry))
            return *conflict;
        m_data.eventdevices.insert(entry.id, entry);
        return created(uri(QStringLiteral("/api/v1/eventdevices/%1").arg(entry.id)), QStringLiteral("eventdevice"),
                       eventdevice_json(entry));
    });

    add_route("GET", QStringLiteral("/api/v1/eventdevices/(\\d+)"), [this](DevCall &call) {
        if (auto error = bad_expand(call))
            return *error;
        const auto it = m_data.eventdevices.constFind(call.id());
        if (it == m_data.eventdevices.constEnd() || !visible(*it, call.user))
            return DevResponse::not_found();
        return DevResponse::json(QJsonObject{{QStringLiteral("eventdevice"), eventdevice_json(*it)}});
    });

    // Only the user who made the entry may change it; the owner of the event may delete it but not
    // edit it.
    add_route("PUT", QStringLiteral("/api/v1/eventdevices/(\\d+)"), [this](DevCall &call) {
        auto it = m_data.eventdevices.find(call.id());
        if (it == m_data.eventdevices.end() || !visible(*it, call.user))
            return DevResponse::not_found();
        if (it->user_id != call.user->id)
            return DevResponse::forbidden();
        if (auto error = unknown_fields(call, {"eventdevice[device_id]", "eventdevice[name]", "eventdevice[comp_number]"}))
            return *error;
        // Edited as a copy so that a refusal, including a late one from the conflict check, leaves
        // the stored entry alone.
        DevEventDevice updated = *it;
        if (const auto value = call.form_value(QStringLiteral("eventdevice[device_id]"))) {
            const auto device = m_data.devices.constFind(value->toLongLong());
            if (device == m_data.devices.constEnd() || device->user_id != call.user->id)
                return DevResponse::error(QStringLiteral("device_id"), QStringLiteral("is not one of your devices"));
            updated.device_id = device->id;
        }
        // The device field is handled above this on purpose: a blank name takes the name of
        // updated.device_id, which is the new device when the request changes both.
        if (const auto value = call.form_value(QStringLiteral("eventdevice[name]")))
            updated.name = value->trimmed().isEmpty() ? m_data.devices.value(updated.device_id).name : *value;
        if (const auto value = call.form_value(QStringLiteral("eventdevice[comp_number]")))
            updated.comp_number = *value;
        // The copy keeps the id of the stored entry, so it does not clash with its own earlier
        // version. Sending an unchanged device or number is therefore accepted.
        if (auto conflict = eventdevice_conflict(updated))
            return *conflict;
        *it = updated;
        return DevResponse::json(QJsonObject{{QStringLiteral("eventdevice"), eventdevice_json(*it)}});
    });

    add_route("DELETE", QStringLiteral("/api/v1/eventdevices/(\\d+)"), [this](DevCall &call) {
        const auto it = m_data.eventdevices.constFind(call.id());
        if (it == m_data.eventdevices.constEnd() || !visible(*it, call.user))
            return DevResponse::not_found();
        // Two users may withdraw an entry: the one who made it and the owner of the event. value()
        // returns a copy and inserts nothing if the event is missing.
        const bool owns_event = m_data.events.value(it->event_id).user_id == call.user->id;
        if (it->user_id != call.user->id && !owns_event)
            return DevResponse::forbidden();
        // Passed by value, so the id remains usable inside remove_eventdevice() after the record
        // has gone.
        remove_eventdevice(it->id);
        return DevResponse::json(QJsonObject{});
    });

    add_route("GET", QStringLiteral("/api/v1/livestreams"), [this](DevCall &call) {
        QJsonArray entries;
        for (const DevEventDevice &entry : std::as_const(m_data.eventdevices)) {
            // The entries come from many events, so visibility is tested for each one here, unlike
            // in the list of a single event.
            if (entry.streaming && visible(entry, call.user))
                entries.append(eventdevice_json(entry));
        }
        return page(call, QStringLiteral("eventdevices"), entries);
    });

    // Laps

    add_route("GET", QStringLiteral("/api/v1/eventdevices/(\\d+)/laps"), [this](DevCall &call) {
        const auto entry = m_data.eventdevices.constFind(call.id());
        if (entry == m_data.eventdevices.constEnd() || !visible(*entry, call.user))
            return DevResponse::not_found();
        QJsonArray laps;
        // laps_of() selects the laps; the visibility of the entry was settled above and holds for
        // all of them.
        for (const DevLap &lap : m_data.laps_of(call.id()))
            laps.append(lap_json(lap));
        return page(call, QStringLiteral("laps"), laps);
    });

    add_route("GET", QStringLiteral("/api/v1/laps/(\\d+)"), [this](DevCall &call) {
        if (auto error = bad_expand(call))
            return *error;
        const auto it = m_data.laps.constFind(call.id());
        // A lap has no visibility of its own. The event device it belongs to decides, so a lap in
        // a private event is answered 404 to other users.
        if (it == m_data.laps.constEnd() || !visible(m_data.eventdevices.value(it->eventdevice_id), call.user))
            return DevResponse::not_found();
        return DevResponse::json(QJsonObject{{QStringLiteral("lap"), lap_json(*it)}});
    });

    // Devices

    add_route("GET", QStringLiteral("/api/v1/devices"), [this](DevCall &call) {
        QJsonArray devices;
        for (const DevDevice &device : std::as_const(m_data.devices)) {
            // Lists the signed-in user's own devices, so the private flag plays no part here.
            if (device.user_id == call.user->id)
                devices.append(device_json(device));
        }
        return page(call, QStringLiteral("devices"), devices);
    });

    add_route("POST", QStringLiteral("/api/v1/devices"), [this](DevCall &call) {
        if (auto error = unknown_fields(call, {"device[name]", "device[private]", "device[avatar_name]", "device[avatar_data]"}))
            return *error;
        QJsonObject errors;
        const QString name = call.form_value(QStringLiteral("device[name]")).value_or(QString());
        if (name.trimmed().isEmpty())
            errors.insert(QStringLiteral("name"), QJsonArray{QStringLiteral("can't be blank")});
        // The flag is required here, unlike for events: a missing field becomes empty text, which
        // flag_of() does not accept. The spelling is "1" or "0", so "true" is an error.
        const auto flag = flag_of(call.form_value(QStringLiteral("device[private]")).value_or(QString()), QStringLiteral("1"), QStringLiteral("0"));
        if (!flag)
            errors.insert(QStringLiteral("private"), QJsonArray{QStringLiteral("must be 0 or 1")});
        if (!errors.isEmpty())
            return DevResponse::errors(errors);
        DevDevice device;
        // The id comes first because the serial, the default picture address and the upload path
        // are all derived from it.
        device.id = DevData::next_id(m_data.devices);
        device.user_id = call.user->id;
        device.name = name;
        // Padded with zeros to at least four digits: id 7 gives "BL-0007", while 12345 gives
        // "BL-12345", as the width is a minimum.
        device.serial = QStringLiteral("BL-%1").arg(device.id, 4, 10, QLatin1Char('0'));
        device.is_private = *flag;
        // The picture route generates an image for this address by finding the device whose
        // avatar_url equals the requested path, for example "/devices/7.png". An upload replaces
        // the address.
        device.avatar_url = QStringLiteral("/devices/%1.png").arg(device.id);
        if (const auto avatar = call.form_value(QStringLiteral("device[avatar_name]")))
            device.avatar_url = store_upload(QStringLiteral("devices"), device.id, *avatar,
                                             call.form_value(QStringLiteral("device[avatar_data]")).value_or(QString()));
        m_data.devices.insert(device.id, device);
        return created(uri(QStringLiteral("/api/v1/devices/%1").arg(device.id)), QStringLiteral("device"), device_json(device));
    });

    add_route("GET", QStringLiteral("/api/v1/devices/(\\d+)"), [this](DevCall &call) {
        if (auto error = bad_expand(call))
            return *error;
        const auto it = m_data.devices.constFind(call.id());
        // Another user's public device can be read by its id, though it is absent from the device
        // list. A private one looks as if it did not exist.
        if (it == m_data.devices.constEnd() || (it->is_private && it->user_id != call.user->id))
            return DevResponse::not_found();
        return DevResponse::json(QJsonObject{{QStringLiteral("device"), device_json(*it)}});
    });

    add_route("PUT", QStringLiteral("/api/v1/devices/(\\d+)"), [this](DevCall &call) {
        auto it = m_data.devices.find(call.id());
        if (it == m_data.devices.end())
            return DevResponse::not_found();
        if (it->user_id != call.user->id)
            return DevResponse::forbidden();
        if (auto error = unknown_fields(call, {"device[name]", "device[private]", "device[avatar_name]", "device[avatar_data]"}))
            return *error;
        if (const auto value = call.form_value(QStringLiteral("device[name]"))) {
            if (value->trimmed().isEmpty())
                return DevResponse::error(QStringLiteral("name"), QStringLiteral("can't be blank"));
            it->name = *value;
        }
        if (const auto value = call.form_value(QStringLiteral("device[private]"))) {
            const auto flag = flag_of(*value, QStringLiteral("1"), QStringLiteral("0"));
            if (!flag)
                return DevResponse::error(QStringLiteral("private"), QStringLiteral("must be 0 or 1"));
            it->is_private = *flag;
        }
        // The picture follows the name field: without avatar_name the present address is kept,
        // even when avatar_data is sent.
        if (const auto avatar = call.form_value(QStringLiteral("device[avatar_name]")))
            it->avatar_url = store_upload(QStringLiteral("devices"), it->id, *avatar,
                                          call.form_value(QStringLiteral("device[avatar_data]")).value_or(QString()));
        return DevResponse::json(QJsonObject{{QStringLiteral("device"), device_json(*it)}});
    });

    add_route("DELETE", QStringLiteral("/api/v1/devices/(\\d+)"), [this](DevCall &call) {
        const auto it = m_data.devices.constFind(call.id());
        if (it == m_data.devices.constEnd())
            return DevResponse::not_found();
        if (it->user_id != call.user->id)
            return DevResponse::forbidden();
        // Removes by the number from the path, not by it->id, which lies inside the record being
        // deleted.
        m_data.devices.remove(call.id());
        return DevResponse::json(QJsonObject{});
    });

    // Friendships

    add_route("POST", QStringLiteral("/api/v1/friendships"), [this](DevCall &call) {
        if (auto error = unknown_fields(call, {"friendship[user_id]"}))
            return *error;
        const qint64 friend_id = call.form_value(QStringLiteral("friendship[user_id]")).value_or(QString()).toLongLong();
        // Users cannot follow themselves. A missing or non-numeric id becomes 0 and has to pass
        // the same lookup.
        if (!m_data.users.contains(friend_id) || friend_id == call.user->id)
            return DevResponse::error(QStringLiteral("user_id"), QStringLiteral("is not a user you can follow"));
        // Keeps a follow relation from being stored twice, which would list the same user twice in
        // the friendship and follower lists.
        if (m_data.follows(call.user->id, friend_id))
            return DevResponse::error(QStringLiteral("user_id"), QStringLiteral("is followed already"));
        // Filled by position: id, the follower, the followed user. Only this direction is stored;
        // following back is a record of its own.
        DevFriendship friendship{DevData::next_id(m_data.friendships), call.user->id, friend_id};
        m_data.friendships.insert(friendship.id, friendship);
        return created(uri(QStringLiteral("/api/v1/friendships/%1").arg(friendship.id)), QStringLiteral("friendship"),
                       friendship_json(friendship));
    });

    add_route("GET", QStringLiteral("/api/v1/friendships/(\\d+)"), [this](DevCall &call) {
        if (auto error = bad_expand(call))
            return *error;
        const auto it = m_data.friendships.constFind(call.id());
        if (it == m_data.friendships.constEnd())
            return DevResponse::not_found();
        return DevResponse::json(QJsonObject{{QStringLiteral("friendship"), friendship_json(*it)}});
    });

    add_route("DELETE", QStringLiteral("/api/v1/friendships/(\\d+)"), [this](DevCall &call) {
        const auto it = m_data.friendships.constFind(call.id());
        if (it == m_data.friendships.constEnd())
            return DevResponse::not_found();
        // Only the follower can end the relation; the followed user gets 403.
        if (it->user_id != call.user->id)
            return DevResponse::forbidden();
        m_data.friendships.remove(call.id());
        return DevResponse::json(QJsonObject{});
    });

    // Presets and ratings

    const auto preset_list = [this](DevCall &call, bool own) {
        // Both preset lists insist on a type and compare it exactly, including case, so there is
        // no way to list presets of all types in one call.
        const auto type = call.query_value(QStringLiteral("type"));
        if (!type || type->isEmpty())
            return DevResponse::error(QStringLiteral("type"), QStringLiteral("can't be blank"));
        const QString search = call.query_value(QStringLiteral("search")).value_or(QString());
        QJsonArray presets;
        for (const DevPreset &preset : std::as_const(m_data.presets)) {
            if (preset.type != *type || !visible(preset, call.user))
                continue;
            // The "me" route narrows the same list to the user's own presets; the rest of the
            // filtering is shared.
            if (own && preset.user_id != call.user->id)
                continue;
            // A preset stays in the list if the text occurs in its name or in its notes, without
            // regard to case. An empty search keeps them all.
            if (!search.isEmpty() && !preset.name.contains(search, Qt::CaseInsensitive)
                && !preset.notes.contains(search, Qt::CaseInsensitive))
                continue;
            presets.append(preset_json(preset));
        }
        return page(call, QStringLiteral("presets"), presets);
    };
    add_route("GET", QStringLiteral("/api/v1/presets"), [preset_list](DevCall &call) { return preset_list(call, false); });
    // "me" is a literal segment, so this path does not collide with the "/users/(\d+)/..."
    // patterns.
    add_route("GET", QStringLiteral("/api/v1/users/me/presets"), [preset_list](DevCall &call) { return preset_list(call, true); });

    add_route("POST", QStringLiteral("/api/v1/presets"), [this](DevCall &call) {
        // One list serves two purposes: no field outside it is accepted, and each field in it must
        // be sent. A field added here therefore becomes mandatory for new presets.
        const QStringList fields{"preset[name]", "preset[notes]", "preset[preset_data]", "preset[type]", "preset[private]",
                                 "preset[preview_image_name]", "preset[preview_image_data]"};
        if (auto error = unknown_fields(call, fields))
            return *error;
        QJsonObject errors;
        for (const QString &field : fields) {
            // Cuts the bare name out of the form key: mid(7) drops "preset[" and chopped(1) the
            // closing bracket, so "preset[notes]" is reported as "notes".
            if (!call.form_value(field))
                errors.insert(field.mid(7).chopped(1), QJsonArray{QStringLiteral("is missing")});
        }
        const QString name = call.form_value(QStringLiteral("preset[name]")).value_or(QString());
        // insert() replaces an earlier message under the same key. A missing name is therefore
        // reported as "can't be blank", and missing data, flag or type likewise get the message of
        // their own check. "is missing" remains for the notes and the two preview fields.
        if (name.trimmed().isEmpty())
            errors.insert(QStringLiteral("name"), QJsonArray{QStringLiteral("can't be blank")});
        QJsonParseError parse{};
        // Missing data is parsed as empty text, which is a parse error.
        const QJsonDocument content = QJsonDocument::fromJson(call.form_value(QStringLiteral("preset[preset_data]")).value_or(QString()).toUtf8(), &parse);
        if (parse.error != QJsonParseError::NoError)
            errors.insert(QStringLiteral("preset_data"), QJsonArray{QStringLiteral("is not JSON")});
        const auto flag = flag_of(call.form_value(QStringLiteral("preset[private]")).value_or(QString()), QStringLiteral("1"), QStringLiteral("0"));
        if (!flag)
            errors.insert(QStringLiteral("private"), QJsonArray{QStringLiteral("must be 0 or 1")});
        if (call.form_value(QStringLiteral("preset[type]")).value_or(QString()).isEmpty())
            errors.insert(QStringLiteral("type"), QJsonArray{QStringLiteral("can't be blank")});
        if (!errors.isEmpty())
            return DevResponse::errors(errors);
        DevPreset preset;
        preset.id = DevData::next_id(m_data.presets);
        preset.user_id = call.user->id;
        preset.name = name;
        // The optionals may be dereferenced without a test here because the loop above has added
        // an error for each absent field, and any error has ended the request. Weakening that loop
        // would make these lines undefined behaviour.
        preset.notes = *call.form_value(QStringLiteral("preset[notes]"));
        // A parsed document has an object or an array at its top, so whatever is not an object is
        // stored as an array.
        preset.preset_data = content.isObject() ? QJsonValue(content.object()) : QJsonValue(content.array());
        preset.type = *call.form_value(QStringLiteral("preset[type]"));
        preset.is_private = *flag;
        preset.preview_image_name = *call.form_value(QStringLiteral("preset[preview_image_name]"));
        // Needs the preset's id, which becomes part of the picture's path, and runs after all
        // checks so that a refused preset leaves no picture behind.
        preset.preview_image_url = store_upload(QStringLiteral("previews"), preset.id, preset.preview_image_name,
                                                *call.form_value(QStringLiteral("preset[preview_image_data]")));
        // One call sets both fields, so a new preset carries the same time in each, even across a
        // change of second.
        preset.created = preset.updated = now_iso();
        m_data.presets.insert(preset.id, preset);
        return created(uri(QStringLiteral("/api/v1/presets/%1").arg(preset.id)), QStringLiteral("preset"), preset_json(preset));
    });

    add_route("GET", QStringLiteral("/api/v1/presets/(\\d+)"), [this](DevCall &call) {
        if (auto error = bad_expand(call))
            return *error;
        const auto it = m_data.presets.constFind(call.id());
        if (it == m_data.presets.constEnd() || !visible(*it, call.user))
            return DevResponse::not_found();
        return DevResponse::json(QJsonObject{{QStringLiteral("preset"), preset_json(*it)}});
    });

    // Each field is optional here. "preset[type]" is not among the accepted ones, so the type is
    // fixed at creation and an attempt to change it is answered 422.
    add_route("PUT", QStringLiteral("/api/v1/presets/(\\d+)"), [this](DevCall &call) {
        auto it = m_data.presets.find(call.id());
        if (it == m_data.presets.end() || !visible(*it, call.user))
            return DevResponse::not_found();
        if (it->user_id != call.user->id)
            return DevResponse::forbidden();
        if (auto error = unknown_fields(call, {"preset[name]", "preset[notes]", "preset[preset_data]", "preset[private]",
                                               "preset[preview_image_name]", "preset[preview_image_data]"}))
            return *error;
        // Checks and changes alternate below, each returning at the first problem. Working on a
        // copy makes that possible without a half-changed preset.
        DevPreset updated = *it;
        if (const auto value = call.form_value(QStringLiteral("preset[name]"))) {
            if (value->trimmed().isEmpty())
                return DevResponse::error(QStringLiteral("name"), QStringLiteral("can't be blank"));
            updated.name = *value;
        }
        if (const auto value = call.form_value(QStringLiteral("preset[notes]")))
            updated.notes = *value;
        if (const auto value = call.form_value(QStringLiteral("preset[preset_data]"))) {
            QJsonParseError parse{};
            const QJsonDocument content = QJsonDocument::fromJson(value->toUtf8(), &parse);
            if (parse.error != QJsonParseError::NoError)
                return DevResponse::error(QStringLiteral("preset_data"), QStringLiteral("is not JSON"));
            updated.preset_data = content.isObject() ? QJsonValue(content.object()) : QJsonValue(content.array());
        }
        if (const auto value = call.form_value(QStringLiteral("preset[private]"))) {
            const auto flag = flag_of(*value, QStringLiteral("1"), QStringLiteral("0"));
            if (!flag)
                return DevResponse::error(QStringLiteral("private"), QStringLiteral("must be 0 or 1"));
            updated.is_private = *flag;
        }
        // Placed after the last check because store_upload() changes m_uploads at once, outside
        // the copy: a refusal after it would leave the new picture in place.
        if (const auto value = call.form_value(QStringLiteral("preset[preview_image_name]"))) {
            updated.preview_image_name = *value;
            updated.preview_image_url = store_upload(QStringLiteral("previews"), updated.id, *value,
                                                     call.form_value(QStringLiteral("preset[preview_image_data]")).value_or(QString()));
        }
        // Set for each accepted request, even one without any field; the time of creation is kept.
        updated.updated = now_iso();
        *it = updated;
        return DevResponse::json(QJsonObject{{QStringLiteral("preset"), preset_json(updated)}});
    });

    add_route("DELETE", QStringLiteral("/api/v1/presets/(\\d+)"), [this](DevCall &call) {
        const auto it = m_data.presets.constFind(call.id());
        if (it == m_data.presets.constEnd() || !visible(*it, call.user))
            return DevResponse::not_found();
        if (it->user_id != call.user->id)
            return DevResponse::forbidden();
        // Ratings and reports are held inside the preset, so they go with it.
        m_data.presets.remove(call.id());
        return DevResponse::json(QJsonObject{});
    });

    // Rating is open to any user who can see the preset; unlike the changes above, it has no
    // ownership test.
    add_route("POST", QStringLiteral("/api/v1/presets/(\\d+)/ratings"), [this](DevCall &call) {
        auto it = m_data.presets.find(call.id());
        if (it == m_data.presets.end() || !visible(*it, call.user))
            return DevResponse::not_found();
        if (auto error = unknown_fields(call, {"rating[rating]", "rating[report]"}))
            return *error;
        bool ok = false;
        // A missing rating and text such as "4.5" both fail the conversion and leave ok false.
        const int rating = call.form_value(QStringLiteral("rating[rating]")).value_or(QString()).toInt(&ok);
        if (!ok || rating < 0 || rating > 5)
            return DevResponse::error(QStringLiteral("rating"), QStringLiteral("must be a whole number from 0 to 5"));
        // The report is optional but is checked before either value is stored, so a bad report
        // also keeps the rating out.
        if (const auto report = call.form_value(QStringLiteral("rating[report]"))) {
            const int value = report->toInt(&ok);
            if (!ok)
                return DevResponse::error(QStringLiteral("report"), QStringLiteral("must be a whole number"));
            it->reports.insert(call.user->id, value);
        }
        // A rating of 0 is valid but not stored, which allows sending a report alone. A user who
        // gave 4 and then sends 0 keeps the 4, and the answer still shows the 0 that was sent.
        if (rating > 0)
            it->ratings.insert(call.user->id, rating);
        // A rating has no id of its own; the preset and the user together form its address.
        return created(uri(QStringLiteral("/api/v1/presets/%1/ratings/%2").arg(it->id).arg(call.user->id)),
                       QStringLiteral("rating"), QJsonObject{{QStringLiteral("rating"), rating}});
    });

    // Venues

    add_route("GET", QStringLiteral("/api/v1/venues"), [this](DevCall &call) {
        QJsonArray venues;
        for (const DevVenue &venue : std::as_const(m_data.venues))
            venues.append(venue_json(venue));
        return page(call, QStringLiteral("venues"), venues);
    });

    add_route("GET", QStringLiteral("/api/v1/venues/(\\d+)"), [this](DevCall &call) {
        if (auto error = bad_expand(call))
            return *error;
        const auto it = m_data.venues.constFind(call.id());
        if (it == m_data.venues.constEnd())
            return DevResponse::not_found();
        return DevResponse::json(QJsonObject{{QStringLiteral("venue"), venue_json(*it)}});
    });

    add_route("GET", QStringLiteral("/api/v1/venues/(\\d+)/events"), [this](DevCall &call) {
        // An unknown venue is a 404, whereas a known venue without visible events gives an empty
        // list.
        if (!m_data.venues.contains(call.id()))
            return DevResponse::not_found();
        QJsonArray events;
        for (const DevEvent *event : newest_first(m_data.events)) {
            if (event->venue_id == call.id() && visible(*event, call.user))
                events.append(event_json(*event));
        }
        return page(call, QStringLiteral("events"), events);
    });

    // Alert messages

    const auto find_entry = [this](qint64 event_id, qint64 device_id, const DevUser *viewer) -> const DevEventDevice * {
        // Finds the entry by event and device, as these paths do not carry its id.
        // eventdevice_conflict() admits a device once per event, so the first match suffices. The
        // result points into m_data.eventdevices and is valid only until that container changes. A
        // null result means absent or hidden, and both callers answer 404.
        for (const DevEventDevice &entry : std::as_const(m_data.eventdevices)) {
            if (entry.event_id == event_id && entry.device_id == device_id && visible(entry, viewer))
                return &entry;
        }
        return nullptr;
    };

    add_route("GET", QStringLiteral("/api/v1/events/(\\d+)/devices/(\\d+)/alertmessages"), [this, find_entry](DevCall &call) {
        const DevEventDevice *entry = find_entry(call.id(1), call.id(2), call.user);
        if (!entry)
            return DevResponse::not_found();
        QJsonArray messages;
        for (const DevAlertMessage &message : std::as_const(m_data.alertmessages)) {
            // The path names a device, but the messages belong to its entry in this one event;
            // those sent to the same device in another event are not listed.
            if (message.eventdevice_id == entry->id)
                messages.append(alertmessage_json(message));
        }
        return page(call, QStringLiteral("alertmessages"), messages);
    });

    add_route("POST", QStringLiteral("/api/v1/events/(\\d+)/devices/(\\d+)/alertmessages"), [this, find_entry](DevCall &call) {
        const DevEventDevice *entry = find_entry(call.id(1), call.id(2), call.user);
        if (!entry)
            return DevResponse::not_found();
        if (auto error = unknown_fields(call, {"alertmessage[message]", "alertmessage[priority]"}))
            return *error;
        const QString text = call.form_value(QStringLiteral("alertmessage[message]")).value_or(QString());
        bool ok = false;
        // A missing priority fails the conversion just like text that is no number. The conversion
        // allows any whole number, negative ones included.
        const int priority = call.form_value(QStringLiteral("alertmessage[priority]")).value_or(QString()).toInt(&ok);
        if (text.isEmpty())
            return DevResponse::error(QStringLiteral("message"), QStringLiteral("can't be blank"));
        if (!ok)
            return DevResponse::error(QStringLiteral("priority"), QStringLiteral("must be a whole number"));
        // Filled by position: id, the entry, the sender, the text, the priority, the time it was
        // made and an empty last member.
        DevAlertMessage message{DevData::next_id(m_data.alertmessages), entry->id, call.user->id, text, priority, now_iso(), QString()};
        m_data.alertmessages.insert(message.id, message);
        // Emitted after the insert, so a directly connected slot already finds the message in
        // data(). Such slots run before the answer is built, which is why the lines below use the
        // local message and no longer the entry pointer.
        emit alertmessage_created(entry->id, alertmessage_json(message));
        return created(uri(QStringLiteral("/api/v1/alertmessages/%1").arg(message.id)), QStringLiteral("alertmessage"),
                       alertmessage_json(message));
    });

    add_route("GET", QStringLiteral("/api/v1/alertmessages/(\\d+)"), [this](DevCall &call) {
        if (auto error = bad_expand(call))
            return *error;
        const auto it = m_data.alertmessages.constFind(call.id());
        if (it == m_data.alertmessages.constEnd())
            return DevResponse::not_found();
        return DevResponse::json(QJsonObject{{QStringLiteral("alertmessage"), alertmessage_json(*it)}});
    });

    // Log files

    add_route("GET", QStringLiteral("/api/v1/logfiles/new"), [this](DevCall &call) {
        const qint64 device_id = call.query_value(QStringLiteral("device_id")).value_or(QString()).toLongLong();
        const auto device = m_data.devices.constFind(device_id);
        if (device == m_data.devices.constEnd() || device->user_id != call.user->id)
            return DevResponse::error(QStringLiteral("device_id"), QStringLiteral("is not one of your devices"));
        qint64 event_id = call.query_value(QStringLiteral("event_id")).value_or(QString()).toLongLong();
        if (event_id != 0 && !m_data.events.contains(event_id))
            return DevResponse::error(QStringLiteral("event_id"), QStringLiteral("is not a known event"));
        // Without an event_id, or with 0, the log gets a private event of its own, made directly
        // and not through the checks of the event route. Its start and end are both the present
        // moment, which that route would refuse.
        if (event_id == 0) {
            DevEvent event{DevData::next_id(m_data.events), call.user->id, QStringLiteral("Imported log"), now_iso(), now_iso(), 0, true};
            m_data.events.insert(event.id, event);
            event_id = event.id;
        }
        DevLogfile logfile;
        logfile.id = DevData::next_id(m_data.logfiles);
        // The key identifies this record when the client comes back with the POST below. It is a
        // random UUID without braces.
        logfile.file_key = QUuid::createUuid().toString(QUuid::WithoutBraces);
        logfile.user_id = call.user->id;
        logfile.device_id = device_id;
        logfile.event_id = event_id;
        logfile.created = now_iso();
        m_data.logfiles.insert(logfile.id, logfile);
        return DevResponse::json(QJsonObject{{QStringLiteral("logfile"), logfile_json(logfile)}});
    });

    add_route("POST", QStringLiteral("/api/v1/logfiles"), [this](DevCall &call) {
        if (auto error = unknown_fields(call, {"logfile[file_key]", "logfile[eventdevice_id]"}))
            return *error;
        const QString key = call.form_value(QStringLiteral("logfile[file_key]")).value_or(QString());
        // Iterates by non-const reference because the matching record is changed in place.
        for (DevLogfile &logfile : m_data.logfiles) {
            // The key must belong to the signed-in user; somebody else's key gets the same answer
            // as an unknown one.
            if (logfile.file_key == key && logfile.user_id == call.user->id) {
                // A missing or non-numeric id is stored as 0. Sending the same key again is
                // accepted and overwrites the earlier value.
                logfile.eventdevice_id = call.form_value(QStringLiteral("logfile[eventdevice_id]")).value_or(QString()).toLongLong();
                logfile.status = 1;
                return created(uri(QStringLiteral("/api/v1/logfiles/%1").arg(logfile.id)), QStringLiteral("logfile"), logfile_json(logfile));
            }
        }
        return DevResponse::error(QStringLiteral("file_key"), QStringLiteral("is not a known upload"));
    });

    add_route("GET", QStringLiteral("/api/v1/logfiles"), [this](DevCall &call) {
        QJsonArray logfiles;
        for (const DevLogfile &logfile : std::as_const(m_data.logfiles)) {
            if (logfile.user_id == call.user->id)
                logfiles.append(logfile_json(logfile));
        }
        return page(call, QStringLiteral("logfiles"), logfiles);
    });

    add_route("GET", QStringLiteral("/api/v1/logfiles/(\\d+)"), [this](DevCall &call) {
        if (auto error = bad_expand(call))
            return *error;
        const auto it = m_data.logfiles.constFind(call.id());
        // Another user's log file is reported as not found, not as forbidden, so its existence
        // does not show.
        if (it == m_data.logfiles.constEnd() || it->user_id != call.user->id)
            return DevResponse::not_found();
        return DevResponse::json(QJsonObject{{QStringLiteral("logfile"), logfile_json(*it)}});
    });
}

} // namespace brimla::dev

namespace brimla::dev {

// What the service refuses of an entry in an event: a device entered twice, a competitor
// number taken by another entry, or one that is not letters and digits.
std::optional<DevResponse> DevService::eventdevice_conflict(const DevEventDevice &entry) const
{
    // The "*" lets an empty number through, so entries without a competitor number are accepted.
    static const QRegularExpression alphanumeric(QStringLiteral("^[A-Za-z0-9]*$"));
    QJsonObject errors;
    for (const DevEventDevice &other : m_data.eventdevices) {
        // Skipping the entry's own id lets the PUT route check an edited copy while the old
        // version is still stored. Entries of other events do not matter: both rules hold within
        // one event.
        if (other.id == entry.id || other.event_id != entry.event_id)
            continue;
        if (other.device_id == entry.device_id)
            errors.insert(QStringLiteral("device_id"), QJsonArray{QStringLiteral("is already entered in this event")});
        // Entries without a number do not clash with each other. Case is ignored, so "a12" is
        // taken once "A12" is in the event.
        if (!entry.comp_number.isEmpty() && other.comp_number.compare(entry.comp_number, Qt::CaseInsensitive) == 0)
            errors.insert(QStringLiteral("comp_number"), QJsonArray{QStringLiteral("is already taken in this event")});
    }
    // Comes after the loop, so its message replaces "is already taken" under the same key when
    // both apply. An error for the device stays beside it, and both fields are reported in one
    // answer.
    if (!alphanumeric.match(entry.comp_number).hasMatch())
        errors.insert(QStringLiteral("comp_number"), QJsonArray{QStringLiteral("only letters and digits are accepted")});
    if (errors.isEmpty())
        return std::nullopt;
    return DevResponse::errors(errors);
}

} // namespace brimla::dev
