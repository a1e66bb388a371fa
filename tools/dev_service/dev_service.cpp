/*
 * Runs an HTTP service that answers from a DevData held in memory and keeps a record of the
 * requests it handles. The constructor seeds the data and registers the routes; listen() then
 * opens the port. Requests reach handle(), which records them, finds the first route that fits
 * both path and method, checks headers and token, and calls its handler. The rest are helpers
 * around that path: tokens, paging, visibility and the JSON forms. Absolute addresses made by
 * address() and page() contain the port, so they are right only once listen() has succeeded.
 */
#include "tools/dev_service/dev_service.h"

#include "tools/dev_service/dev_video.h"
#include "tools/dev_service/lap_stream.h"

#include <QCryptographicHash>
#include <QDebug>
#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QHttpServerResponse>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>

namespace brimla::dev {

namespace {

// Splits a query string or form body into pairs and keeps their order and repeated keys.
// "a=1&b&&c=x=y" gives a with "1", b with an empty value and c with "x=y": empty parts are skipped
// and only the first equals sign divides.
DevPairs decode_pairs(const QByteArray &encoded)
{
    DevPairs pairs;
    if (encoded.isEmpty())
        return pairs;
    for (const QByteArray &part : encoded.split('&')) {
        if (part.isEmpty())
            continue;
        const int equals = part.indexOf('=');
        QByteArray key = equals < 0 ? part : part.left(equals);
        QByteArray value = equals < 0 ? QByteArray() : part.mid(equals + 1);
        // Plus signs must become spaces before the percent decoding, otherwise an encoded plus
        // would turn into a space too. "a%2Bb+c" correctly becomes "a+b c".
        key.replace('+', ' ');
        value.replace('+', ' ');
        pairs.append({QString::fromUtf8(QByteArray::fromPercentEncoding(key)),
                      QString::fromUtf8(QByteArray::fromPercentEncoding(value))});
    }
    return pairs;
}

// The result is compared with the method text given to add_route(), so both must use the same
// capitals.
QByteArray method_name(const QHttpServerRequest &request)
{
    switch (request.method()) {
    case QHttpServerRequest::Method::Get:
        return "GET";
    case QHttpServerRequest::Method::Put:
        return "PUT";
    case QHttpServerRequest::Method::Delete:
        return "DELETE";
    case QHttpServerRequest::Method::Post:
        return "POST";
    case QHttpServerRequest::Method::Head:
        return "HEAD";
    case QHttpServerRequest::Method::Options:
        return "OPTIONS";
    case QHttpServerRequest::Method::Patch:
        return "PATCH";
    default:
        return "UNKNOWN";
    }
}

// Returns two hex digits a byte, so 16 bytes make a text of 32 characters. The bytes come from the
// operating system's generator.
QString random_secret(int bytes)
{
    QByteArray raw(bytes, Qt::Uninitialized);
    for (char &byte : raw)
        byte = char(QRandomGenerator::system()->bounded(256));
    return QString::fromLatin1(raw.toHex());
}

} // namespace

// Names are compared without regard to case and the first match wins. An absent header and an
// empty one both give an empty result; has_header() tells them apart.
QByteArray DevRecordedRequest::header(const QByteArray &name) const
{
    for (const auto &entry : headers) {
        if (entry.first.compare(name, Qt::CaseInsensitive) == 0)
            return entry.second;
    }
    return {};
}

bool DevRecordedRequest::has_header(const QByteArray &name) const
{
    for (const auto &entry : headers) {
        if (entry.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

DevResponse DevResponse::json(const QJsonObject &object, int status)
{
    DevResponse response;
    response.status = status;
    response.body = QJsonDocument(object).toJson(QJsonDocument::Compact);
    return response;
}

// Wraps messages by field. error() builds on it with one field and a list of one message, for
// example {"errors": {"start": ["must be a whole number of 0 or more"]}}.
DevResponse DevResponse::errors(const QJsonObject &errors, int status)
{
    return json(QJsonObject{{QStringLiteral("errors"), errors}}, status);
}

DevResponse DevResponse::error(const QString &field, const QString &message, int status)
{
    return errors(QJsonObject{{field, QJsonArray{message}}}, status);
}

// handle() gives this same answer for a missing token and for one it does not know, so a client
// cannot tell the two apart.
DevResponse DevResponse::unauthorized()
{
    return json(QJsonObject{{QStringLiteral("error"), QStringLiteral("unauthorized")},
                            {QStringLiteral("error_description"), QStringLiteral("A valid access token is required")}},
                401);
}

DevResponse DevResponse::forbidden()
{
    return error(QStringLiteral("base"), QStringLiteral("is not permitted"), 403);
}

DevResponse DevResponse::not_found()
{
    return json(QJsonObject{{QStringLiteral("error"), QStringLiteral("not found")}}, 404);
}

// The target goes out in the Location header exactly as given, so the caller has to pass an
// address that is already encoded.
DevResponse DevResponse::redirect(const QString &location, int status)
{
    DevResponse response;
    response.status = status;
    response.content_type = "text/html";
    response.body = "<html><body>You are being redirected.</body></html>";
    response.headers.append({"Location", location.toUtf8()});
    return response;
}

// Reads a capture group of the route's pattern as a number. A group that is missing, not a number
// or too large gives 0.
qint64 DevCall::id(int n) const
{
    return match.captured(n).toLongLong();
}

// No value at all means that the key is absent; a key without a value gives an empty string. When
// a key is repeated, its first value counts.
std::optional<QString> DevCall::query_value(const QString &key) const
{
    for (const auto &pair : query) {
        if (pair.first == key)
            return pair.second;
    }
    return std::nullopt;
}

std::optional<QString> DevCall::form_value(const QString &key) const
{
    for (const auto &pair : form) {
        if (pair.first == key)
            return pair.second;
    }
    return std::nullopt;
}

// Unlike form_value(), this keeps the values of a repeated key, in the order in which they were
// sent.
QStringList DevCall::form_values(const QString &key) const
{
    QStringList values;
    for (const auto &pair : form) {
        if (pair.first == key)
            values.append(pair.second);
    }
    return values;
}

namespace {

// Seconds and milliseconds are dropped, so services made within the same minute share one anchor
// for their seeded data.
QDateTime this_minute()
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    return QDateTime(now.date(), QTime(now.time().hour(), now.time().minute()), Qt::UTC);
}

} // namespace

DevService::DevService(QObject *parent) : DevService(this_minute(), parent) {}

DevService::DevService(const QDateTime &anchor, QObject *parent)
    : QObject(parent), m_anchor(anchor.toUTC()), m_http(std::make_unique<QHttpServer>())
{
    // Makes the type known to the meta-object system, so that request_received can carry it over
    // queued connections.
    qRegisterMetaType<DevRecordedRequest>();
    // Seeding has to come before the loop, which replaces the passwords of the users present at
    // this point. Accounts added later keep the password they are given.
    m_data.seed(m_anchor);
    // Generated accounts get passwords nobody knows until set_password().
    for (DevUser &user : m_data.users)
        user.password = random_secret(16);
    // The missing handler gets the requests that no route of QHttpServer itself takes. Routing
    // through it lets handle() see and record requests for unknown paths too.
    m_http->setMissingHandler([this](const QHttpServerRequest &request, QHttpServerResponder &&responder) {
        DevResponse answer;
        handle(request, answer);
        QHttpServerResponse response(answer.content_type, answer.body,
                                     static_cast<QHttpServerResponder::StatusCode>(answer.status));
        for (const auto &header : std::as_const(answer.headers))
            response.addHeader(header.first, header.second);
        response.write(std::move(responder));
    });
    // add_route() copies this flag into each route, and handle() reads it as strict_headers. The
    // REST routes must therefore be registered while it is set; the page and image routes come
    // after it is cleared and accept other headers.
    m_registering_rest = true;
    register_rest_routes();
    m_registering_rest = false;
    register_page_routes();
    register_image_routes();
    add_video_routes(*this);
}

// Defined here, where QHttpServer is a complete type, as the deleter of the unique_ptr requires.
DevService::~DevService() = default;

// Port 0 lets the system choose a free port, and the one really used is returned. A result of 0
// means failure. The address and port are kept because base_url() is built from them.
quint16 DevService::listen(quint16 port, const QHostAddress &address)
{
    m_address = address;
    m_port = m_http->listen(address, port);
    if (m_port == 0)
        qCritical().noquote() << QStringLiteral("DevService: Could not listen on %1:%2").arg(address.toString()).arg(port);
    return m_port;
}

QString DevService::base_url() const
{
    QString host = m_address.isNull() ? QStringLiteral("127.0.0.1") : m_address.toString();
    // A wildcard address is good for listening but not for connecting, so clients are given the
    // loopback address instead.
    if (m_address == QHostAddress::LocalHost || m_address == QHostAddress::Any)
        host = QStringLiteral("127.0.0.1");
    // A colon marks an IPv6 address, which needs brackets in a URL to keep it apart from the port:
    // ::1 becomes [::1].
    if (host.contains(QLatin1Char(':')))
        host = QLatin1Char('[') + host + QLatin1Char(']');
    return QStringLiteral("http://%1:%2").arg(host).arg(m_port);
}

QHttpServer &DevService::http()
{
    return *m_http;
}

// The email is not checked against existing users, and set_password() changes just the first
// match, so callers should pass one that is not in use. Image paths are made from the new id,
// which must be set first.
qint64 DevService::add_account(const QString &email, const QString &password, const QString &username)
{
    DevUser user;
    user.id = DevData::next_id(m_data.users);
    user.email = email;
    user.password = password;
    user.username = username;
    user.name = username;
    user.permalink = username;
    user.time_zone = QStringLiteral("UTC");
    user.avatar_url = QStringLiteral("/avatars/%1.png").arg(user.id);
    user.profile_image_url = QStringLiteral("/profiles/%1.png").arg(user.id);
    m_data.users.insert(user.id, user);
    return user.id;
}

// Returns false when no user has the email, compared without regard to case. Tokens issued before
// the change keep working until revoke_tokens() is called.
bool DevService::set_password(const QString &email, const QString &password)
{
    for (DevUser &user : m_data.users) {
        if (user.email.compare(email, Qt::CaseInsensitive) == 0) {
            user.password = password;
            return true;
        }
    }
    return false;
}

QString DevService::issue_token(qint64 user_id)
{
    // The counter differs for each call and the random part for each run, so a user can hold
    // several tokens at once. The hash turns them into 64 hex digits. The user id is not checked
    // here; user_for_token() finds nobody for an unknown one.
    const QByteArray seed = QByteArray::number(user_id) + ':' + QByteArray::number(++m_token_counter) + ':'
        + random_secret(8).toLatin1();
    const QString token = QString::fromLatin1(QCryptographicHash::hash(seed, QCryptographicHash::Sha256).toHex());
    m_tokens.insert(token, user_id);
    return token;
}

void DevService::revoke_tokens()
{
    m_tokens.clear();
}

// Returns null for an unknown token and also for a token whose user has since been removed. The
// pointer leads into the stored users, so do not keep it across a change to them.
const DevUser *DevService::user_for_token(const QString &token) const
{
    const auto it = m_tokens.constFind(token);
    if (it == m_tokens.constEnd())
        return nullptr;
    const auto user = m_data.users.constFind(it.value());
    return user == m_data.users.constEnd() ? nullptr : &user.value();
}

void DevService::add_route(const QByteArray &method, const QString &pattern, Handler handler, bool signed_in)
{
    // The anchors make the pattern cover the whole path. They bind more tightly than a top-level
    // |, so alternatives in a pattern need a group around them. Routes are tried in the order they
    // are added, and the first fit answers.
    m_routes.append(Route{method, QRegularExpression(QLatin1Char('^') + pattern + QLatin1Char('$')), std::move(handler), signed_in,
                          m_registering_rest});
}

DevRecordedRequest DevService::record(const QHttpServerRequest &request)
{
    DevRecordedRequest recorded;
    recorded.method = method_name(request);
    // The path stays percent-encoded, and that is the form the route patterns are matched against.
    recorded.path = request.url().path(QUrl::FullyEncoded);
    recorded.query = request.url().query(QUrl::FullyEncoded);
    recorded.headers = request.headers();
    recorded.body = request.body();
    // Stored before the signal goes out, so a listener already finds the request in the list.
    // Since handle() records before it checks anything, refused requests are listed too.
    m_requests.append(recorded);
    emit request_received(recorded);
    return recorded;
}

// The checks run in a fixed order, and the first that fails decides the answer: 406 for Accept,
// 415 for Content-Type, then 401 for the token. A handler of a signed-in route can therefore rely
// on call.user not being null.
void DevService::handle(const QHttpServerRequest &request, DevResponse &response)
{
    const DevRecordedRequest recorded = record(request);
    // Remembers that some pattern fitted the path, so that the end can answer 405 for a wrong
    // method and 404 for an unknown path.
    bool path_known = false;
    for (const Route &route : std::as_const(m_routes)) {
        QRegularExpressionMatch match = route.pattern.match(recorded.path);
        if (!match.hasMatch())
            continue;
        path_known = true;
        // The search goes on because the same path may be registered again for another method.
        if (route.method != recorded.method)
            continue;
        if (route.strict_headers) {
            // The whole header value must be equal, so a list such as "application/json,
            // text/plain" is refused.
            if (recorded.header("Accept") != "application/json") {
                response = DevResponse::json(QJsonObject{{QStringLiteral("error"), QStringLiteral("Accept must be application/json")}}, 406);
                return;
            }
            // POST and PUT need the content type even when their body is empty, while other
            // methods need it only when they send one. The comparison is exact here too: a value
            // with a charset parameter gets 415.
            const bool has_body = recorded.method == "POST" || recorded.method == "PUT" || !recorded.body.isEmpty();
            if (has_body && recorded.header("Content-Type") != "application/x-www-form-urlencoded") {
                response = DevResponse::json(
                    QJsonObject{{QStringLiteral("error"), QStringLiteral("Content-Type must be application/x-www-form-urlencoded")}}, 415);
                return;
            }
        }
        // The user starts as null and stays so on a route that needs no sign-in, even if the
        // request carries a token.
        DevCall call{request, match, nullptr, decode_pairs(recorded.query.toUtf8()), decode_pairs(recorded.body)};
        if (route.signed_in) {
            const QByteArray authorization = recorded.header("Authorization");
            if (!authorization.startsWith("Bearer ")) {
                response = DevResponse::unauthorized();
                return;
            }
            // The 7 skips "Bearer " with its space. The prefix test above is sensitive to case.
            call.user = user_for_token(QString::fromLatin1(authorization.mid(7)));
            if (!call.user) {
                response = DevResponse::unauthorized();
                return;
            }
        }
        response = route.handler(call);
        return;
    }
    response = path_known ? DevResponse::json(QJsonObject{{QStringLiteral("error"), QStringLiteral("method not allowed")}}, 405)
                          : DevResponse::not_found();
}

// Cuts one page out of the full list; the caller must filter and sort items beforehand, since
// total counts them all. With 17 items and per_page 15, start 0 gives 15 items and a nextURI at
// 15, and start 15 gives the last 2 and a prevURI at 0.
DevResponse DevService::page(DevCall &call, const QString &payload_name, const QJsonArray &items)
{
    qint64 start = 0;
    // The default when the request has no per_page. The limit of 100 below applies to a requested
    // size, not to this one.
    qint64 per_page = m_page_size;
    bool ok = true;
    if (const auto value = call.query_value(QStringLiteral("start"))) {
        start = value->toLongLong(&ok);
        if (!ok || start < 0)
            return DevResponse::error(QStringLiteral("start"), QStringLiteral("must be a whole number of 0 or more"));
    }
    const auto per_page_value = call.query_value(QStringLiteral("per_page"));
    if (per_page_value) {
        per_page = per_page_value->toLongLong(&ok);
        // Zero is allowed and gives an empty page with the total and no page addresses, which is a
        // way to ask for the count alone.
        if (!ok || per_page < 0)
            return DevResponse::error(QStringLiteral("per_page"), QStringLiteral("must be a whole number of 0 or more"));
        per_page = qMin<qint64>(per_page, 100);
    }
    // The value is checked here but does not change the answer; expanding the items is left to the
    // caller.
    if (const auto expand = call.query_value(QStringLiteral("expand"))) {
        if (*expand != QLatin1String("True") && *expand != QLatin1String("False"))
            return DevResponse::error(QStringLiteral("expand"), QStringLiteral("must be True or False"));
    }

    QJsonArray slice;
    // A start beyond the end is no error: the loop does not run and the page is empty.
    for (qint64 i = start; i < items.size() && i < start + per_page; ++i)
        slice.append(items.at(i));
    QJsonObject answer{{payload_name, slice}, {QStringLiteral("total"), items.size()}};
    const QString path = base_url() + call.request.url().path(QUrl::FullyEncoded);
    // Page addresses name the position only: clients send their filters with every page.
    const auto page_uri = [&](qint64 at) {
        QString address = path + QStringLiteral("?start=") + QString::number(at);
        // The size is repeated only when the client asked for one, and then as limited: a request
        // for 500 gets addresses with 100.
        if (per_page_value)
            address += QStringLiteral("&per_page=") + QString::number(per_page);
        return address;
    };
    if (per_page > 0 && start + per_page < items.size())
        answer.insert(QStringLiteral("nextURI"), page_uri(start + per_page));
    // The previous position stops at 0, so start 5 with 15 a page points back to 0 and not to -10.
    if (start > 0 && per_page > 0)
        answer.insert(QStringLiteral("prevURI"), page_uri(qMax<qint64>(0, start - per_page)));
    return DevResponse::json(answer);
}

// Answers a creation in one of two ways, depending on m_create_status. With 201 the object is in
// the body and its address in Location; another status sends a redirect to the address without the
// object, so it should be a redirect code.
DevResponse DevService::created(const QString &uri, const QString &wrapper, const QJsonObject &object)
{
    if (m_create_status == 201) {
        DevResponse response = DevResponse::json(QJsonObject{{wrapper, object}}, 201);
        response.headers.append({"Location", uri.toUtf8()});
        return response;
    }
    return DevResponse::redirect(uri, m_create_status);
}

// A private event is shown to its owner alone. A null viewer stands for a request without a user
// and sees public events.
bool DevService::visible(const DevEvent &event, const DevUser *viewer) const
{
    return !event.is_private || (viewer && viewer->id == event.user_id);
}

// An entry has no privacy of its own but follows its event. One whose event no longer exists is
// hidden from everybody.
bool DevService::visible(const DevEventDevice &entry, const DevUser *viewer) const
{
    const auto event = m_data.events.constFind(entry.event_id);
    return event != m_data.events.constEnd() && visible(*event, viewer);
}

bool DevService::visible(const DevPreset &preset, const DevUser *viewer) const
{
    return !preset.is_private || (viewer && viewer->id == preset.user_id);
}

// JSON forms

QJsonObject DevService::account_json(const DevUser &user) const
{
    // Holds the email, account type and features, which user_json() leaves out; pick the form by
    // who is going to read it.
    return QJsonObject{
        {QStringLiteral("id"), user.id},
        {QStringLiteral("username"), user.username},
        {QStringLiteral("email"), user.email},
        {QStringLiteral("account_type"), user.account_type},
        {QStringLiteral("features"), user.features},
        {QStringLiteral("devices_uri"), uri(QStringLiteral("/api/v1/devices"))},
        {QStringLiteral("exports_uri"), uri(QStringLiteral("/api/v1/exports"))},
        {QStringLiteral("streams_uri"), uri(QStringLiteral("/api/v1/livestreams"))},
        {QStringLiteral("user_uri"), uri(QStringLiteral("/api/v1/users/%1").arg(user.id))},
        {QStringLiteral("events_uri"), uri(QStringLiteral("/api/v1/users/%1/events").arg(user.id))},
    };
}

QJsonObject DevService::user_json(const DevUser &user, const DevUser *viewer) const
{
    QJsonObject json{
        {QStringLiteral("id"), user.id},
        {QStringLiteral("URI"), uri(QStringLiteral("/api/v1/users/%1").arg(user.id))},
        {QStringLiteral("username"), user.username},
        {QStringLiteral("name"), user.name},
        {QStringLiteral("description"), user.description},
        {QStringLiteral("avatar_url"), address(user.avatar_url)},
        {QStringLiteral("profile_image_url"), address(user.profile_image_url)},
        {QStringLiteral("permalink"), user.permalink},
        {QStringLiteral("links"), QJsonArray::fromStringList(user.links)},
        {QStringLiteral("friendships_uri"), uri(QStringLiteral("/api/v1/users/%1/friendships").arg(user.id))},
        {QStringLiteral("followers_uri"), uri(QStringLiteral("/api/v1/users/%1/followers").arg(user.id))},
        {QStringLiteral("events_uri"), uri(QStringLiteral("/api/v1/users/%1/events").arg(user.id))},
        {QStringLiteral("venues_uri"), uri(QStringLiteral("/api/v1/users/%1/venues").arg(user.id))},
    };
    // The address appears only if the viewer follows this user, so a client can take its presence
    // as the sign of following. Without a viewer the key is missing, not null.
    if (viewer) {
        for (const DevFriendship &friendship : m_data.friendships) {
            if (friendship.user_id == viewer->id && friendship.friend_id == user.id)
                json.insert(QStringLiteral("friendship_uri"), uri(QStringLiteral("/api/v1/friendships/%1").arg(friendship.id)));
        }
    }
    return json;
}

QJsonObject DevService::event_json(const DevEvent &event) const
{
    // value() gives a default user when the owner is not found, so the event can still be turned
    // into JSON.
    const DevUser owner = m_data.users.value(event.user_id);
    QJsonObject json{
        {QStringLiteral("id"), event.id},
        {QStringLiteral("URI"), uri(QStringLiteral("/api/v1/events/%1").arg(event.id))},
        {QStringLiteral("devices_uri"), uri(QStringLiteral("/api/v1/events/%1/devices").arg(event.id))},
        {QStringLiteral("title"), event.title},
        {QStringLiteral("start_time"), event.start_time},
        {QStringLiteral("end_time"), event.end_time},
        {QStringLiteral("private"), event.is_private},
        {QStringLiteral("user_uri"), uri(QStringLiteral("/api/v1/users/%1").arg(event.user_id))},
        {QStringLiteral("user_avatar_url"), address(owner.avatar_url)},
    };
    // A venue id of 0 means that the event has no venue. Both keys are still written, as null, so
    // clients find them in every event.
    if (event.venue_id != 0) {
        json.insert(QStringLiteral("venue_id"), event.venue_id);
        json.insert(QStringLiteral("venue_uri"), uri(QStringLiteral("/api/v1/venues/%1").arg(event.venue_id)));
    } else {
        json.insert(QStringLiteral("venue_id"), QJsonValue::Null);
        json.insert(QStringLiteral("venue_uri"), QJsonValue::Null);
    }
    return json;
}

QJsonObject DevService::device_json(const DevDevice &device) const
{
    return QJsonObject{
        {QStringLiteral("id"), device.id},
        {QStringLiteral("URI"), uri(QStringLiteral("/api/v1/devices/%1").arg(device.id))},
        {QStringLiteral("serial"), device.serial},
        {QStringLiteral("name"), device.name},
        {QStringLiteral("private"), device.is_private},
        {QStringLiteral("avatar_url"), address(device.avatar_url)},
    };
}

QJsonObject DevService::eventdevice_json(const DevEventDevice &entry) const
{
    // The channel list comes from dev_channels() and is the same for each entry, whatever its
    // device.
    QJsonArray channels;
    for (const DevChannel &channel : dev_channels())
        channels.append(channel.to_json());
    // These are copies, or default objects when an id is not found, so a removed device, user or
    // event leaves its fields at defaults without stopping the answer.
    const DevDevice device = m_data.devices.value(entry.device_id);
    const DevUser owner = m_data.users.value(entry.user_id);
    const DevEvent event = m_data.events.value(entry.event_id);
    return QJsonObject{
        {QStringLiteral("id"), entry.id},
        {QStringLiteral("URI"), uri(QStringLiteral("/api/v1/eventdevices/%1").arg(entry.id))},
        {QStringLiteral("channels"), channels},
        {QStringLiteral("name"), entry.name},
        {QStringLiteral("comp_number"), entry.comp_number},
        {QStringLiteral("device_uri"), uri(QStringLiteral("/api/v1/devices/%1").arg(entry.device_id))},
        {QStringLiteral("laps_uri"), uri(QStringLiteral("/api/v1/eventdevices/%1/laps").arg(entry.id))},
        {QStringLiteral("user_uri"), uri(QStringLiteral("/api/v1/users/%1").arg(entry.user_id))},
        {QStringLiteral("event_uri"), uri(QStringLiteral("/api/v1/events/%1").arg(entry.event_id))},
        {QStringLiteral("avatar_url"), address(device.avatar_url)},
        {QStringLiteral("user_avatar_url"), address(owner.avatar_url)},
        {QStringLiteral("event_title"), event.title},
        {QStringLiteral("device_id"), entry.device_id},
        {QStringLiteral("event_id"), entry.event_id},
    };
}

QString DevService::raw_data_path(const DevLap &lap) const
{
    // A lap knows just its eventdevice, so the event and device ids are looked up there. The path
    // ends in the lap number, not the lap's id: lap 2 of device 5 in event 3 is
    // /event/3/device/5/lap/2.
    const DevEventDevice entry = m_data.eventdevices.value(lap.eventdevice_id);
    return QStringLiteral("/event/%1/device/%2/lap/%3").arg(entry.event_id).arg(entry.device_id).arg(lap.lap_number);
}

QJsonObject DevService::lap_json(const DevLap &lap) const
{
    // The entry is needed for the car variant. The aggregates are worked out again on each call
    // from lap number and variant, whereas lap_time is read from the stored lap.
    const DevEventDevice entry = m_data.eventdevices.value(lap.eventdevice_id);
    return QJsonObject{
        {QStringLiteral("URI"), uri(QStringLiteral("/api/v1/laps/%1").arg(lap.id))},
        {QStringLiteral("raw_data_uri"), raw_data_uri(lap)},
        {QStringLiteral("lap_number"), lap.lap_number},
        {QStringLiteral("end_time"), lap.end_time},
        {QStringLiteral("aggregates"), simulated_lap_aggregates(lap.lap_number, car_variant(entry.event_id, entry.device_id))},
        {QStringLiteral("lap_time"), lap.lap_time},
    };
}

QString DevService::address(const QString &path_or_url) const
{
    // A leading slash marks a path of this service. Other text, an empty one included, is returned
    // unchanged.
    return path_or_url.startsWith(QLatin1Char('/')) ? base_url() + path_or_url : path_or_url;
}

std::optional<DevLap> DevService::add_live_lap(qint64 eventdevice_id, const QDateTime &end_time)
{
    const auto entry = m_data.eventdevices.constFind(eventdevice_id);
    if (entry == m_data.eventdevices.constEnd())
        return std::nullopt;
    // The new number is the highest one plus 1, not the count of laps, so gaps cause no
    // duplicates: after laps 1, 2 and 5 comes 6. The first lap of an entry is 1.
    int last = 0;
    for (const DevLap &lap : std::as_const(m_data.laps))
        if (lap.eventdevice_id == eventdevice_id)
            last = qMax(last, lap.lap_number);
    DevLap lap;
    lap.id = DevData::next_id(m_data.laps);
    lap.eventdevice_id = eventdevice_id;
    lap.lap_number = last + 1;
    // Takes the same lap number and car variant as the aggregates in lap_json(), so both describe
    // the same simulated lap. The number must therefore be set before this line.
    lap.lap_time = simulated_lap_minutes(lap.lap_number, car_variant(entry->event_id, entry->device_id));
    // The Z in the format is plain text, so the time has to be converted to UTC first for it to be
    // true.
    lap.end_time = end_time.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ssZ"));
    m_data.laps.insert(lap.id, lap);
    return lap;
}

// An unknown id is ignored without a message.
void DevService::set_streaming(qint64 eventdevice_id, bool streaming)
{
    const auto entry = m_data.eventdevices.find(eventdevice_id);
    if (entry != m_data.eventdevices.end())
        entry->streaming = streaming;
}

void DevService::remove_eventdevice(qint64 id)
{
    // Nothing is removed and no signal is sent when the id is unknown, so a second call for the
    // same entry has no effect.
    if (!m_data.eventdevices.remove(id))
        return;
    // Laps and alert messages refer to the entry by id and go with it. The signal comes last, so
    // that listeners find the data already without them.
    m_data.laps.removeIf([id](const auto &lap) { return lap.value().eventdevice_id == id; });
    m_data.alertmessages.removeIf([id](const auto &message) { return message.value().eventdevice_id == id; });
    emit eventdevice_removed(id);
}

QJsonObject DevService::friendship_json(const DevFriendship &friendship) const
{
    // The user_id is the one who follows and friend_id the one followed, the same direction that
    // user_json() relies on.
    return QJsonObject{
        {QStringLiteral("id"), friendship.id},
        {QStringLiteral("user_id"), friendship.user_id},
        {QStringLiteral("user_uri"), uri(QStringLiteral("/api/v1/users/%1").arg(friendship.user_id))},
        {QStringLiteral("friend_id"), friendship.friend_id},
        {QStringLiteral("friend_uri"), uri(QStringLiteral("/api/v1/users/%1").arg(friendship.friend_id))},
    };
}

QJsonObject DevService::preset_json(const DevPreset &preset) const
{
    // The sum is a double so that the average keeps its fraction: 5, 5 and 4 give 14 / 3, about
    // 4.67. A preset without ratings reports 0 and avoids a division by zero; rating_count tells
    // it from a real average.
    double sum = 0;
    for (const int rating : preset.ratings)
        sum += rating;
    return QJsonObject{
        {QStringLiteral("id"), preset.id},
        {QStringLiteral("URI"), uri(QStringLiteral("/api/v1/presets/%1").arg(preset.id))},
        {QStringLiteral("name"), preset.name},
        {QStringLiteral("notes"), preset.notes},
        {QStringLiteral("preset_data"), preset.preset_data},
        {QStringLiteral("type"), preset.type},
        {QStringLiteral("private"), preset.is_private},
        {QStringLiteral("rating"), preset.ratings.isEmpty() ? 0.0 : sum / preset.ratings.size()},
        {QStringLiteral("rating_count"), preset.ratings.size()},
        {QStringLiteral("user_uri"), uri(QStringLiteral("/api/v1/users/%1").arg(preset.user_id))},
        {QStringLiteral("preview_image_url"), address(preset.preview_image_url)},
        {QStringLiteral("updated"), preset.updated},
        {QStringLiteral("created"), preset.created},
    };
}

QJsonObject DevService::venue_json(const DevVenue &venue) const
{
    // The centre point is written with the latitude first and the longitude second.
    return QJsonObject{
        {QStringLiteral("id"), venue.id},
        {QStringLiteral("URI"), uri(QStringLiteral("/api/v1/venues/%1").arg(venue.id))},
        {QStringLiteral("events_uri"), uri(QStringLiteral("/api/v1/venues/%1/events").arg(venue.id))},
        {QStringLiteral("updated"), venue.updated},
        {QStringLiteral("created"), venue.created},
        {QStringLiteral("name"), venue.name},
        {QStringLiteral("centerpoint"), QJsonArray{venue.latitude, venue.longitude}},
        {QStringLiteral("country_code"), venue.country_code},
        {QStringLiteral("configuration"), venue.configuration},
        {QStringLiteral("track_map_array"), venue.track_map_array},
        {QStringLiteral("start_finish"), venue.start_finish},
        {QStringLiteral("finish"), venue.finish},
        {QStringLiteral("sector_points"), venue.sector_points},
        {QStringLiteral("length"), venue.length},
    };
}

QJsonObject DevService::alertmessage_json(const DevAlertMessage &message) const
{
    // The message stores just its eventdevice, which supplies the device and user addresses. The
    // user_uri is therefore the entry's user, while the sender is given by sender_id.
    const DevEventDevice entry = m_data.eventdevices.value(message.eventdevice_id);
    return QJsonObject{
        {QStringLiteral("id"), message.id},
        {QStringLiteral("URI"), uri(QStringLiteral("/api/v1/alertmessages/%1").arg(message.id))},
        {QStringLiteral("send_time"), message.send_time},
        {QStringLiteral("ack_time"), message.ack_time},
        {QStringLiteral("message"), message.message},
        {QStringLiteral("priority"), message.priority},
        {QStringLiteral("sender_id"), message.sender_id},
        {QStringLiteral("eventdevice_uri"), uri(QStringLiteral("/api/v1/eventdevices/%1").arg(message.eventdevice_id))},
        {QStringLiteral("device_uri"), uri(QStringLiteral("/api/v1/devices/%1").arg(entry.device_id))},
        {QStringLiteral("user_uri"), uri(QStringLiteral("/api/v1/users/%1").arg(entry.user_id))},
    };
}

QJsonObject DevService::logfile_json(const DevLogfile &logfile) const
{
    const DevDevice device = m_data.devices.value(logfile.device_id);
    const DevEvent event = m_data.events.value(logfile.event_id);
    // An eventdevice_id of 0 means none and is written as null; the explicit QJsonValue gives both
    // branches one type. The upload address is made from file_key, whereas URI uses the id.
    return QJsonObject{
        {QStringLiteral("file_key"), logfile.file_key},
        {QStringLiteral("eventdevice_id"), logfile.eventdevice_id == 0 ? QJsonValue(QJsonValue::Null) : QJsonValue(logfile.eventdevice_id)},
        {QStringLiteral("status"), logfile.status},
        {QStringLiteral("id"), logfile.id},
        {QStringLiteral("URI"), uri(QStringLiteral("/api/v1/logfiles/%1").arg(logfile.id))},
        {QStringLiteral("upload_url"), uri(QStringLiteral("/uploads/%1").arg(logfile.file_key))},
        {QStringLiteral("event_id"), logfile.event_id},
        {QStringLiteral("event_url"), uri(QStringLiteral("/api/v1/events/%1").arg(logfile.event_id))},
        {QStringLiteral("event_title"), event.title},
        {QStringLiteral("device_id"), logfile.device_id},
        {QStringLiteral("device_url"), uri(QStringLiteral("/api/v1/devices/%1").arg(logfile.device_id))},
        {QStringLiteral("device_name"), device.name},
        {QStringLiteral("created"), logfile.created},
    };
}

} // namespace brimla::dev
