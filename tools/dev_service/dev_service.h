#pragma once

#include "tools/dev_service/dev_data.h"

#include <QByteArray>
#include <QDateTime>
#include <QHostAddress>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPair>
#include <QRegularExpression>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QHttpServer;
class QHttpServerRequest;

namespace brimla::dev {

using DevHeaders = QList<QPair<QByteArray, QByteArray>>;
using DevPairs = QList<QPair<QString, QString>>;

// A request as the service received it.
struct DevRecordedRequest
{
    QByteArray method;
    QString path;  // percent-encoded, as sent
    QString query; // percent-encoded, as sent, without "?"
    DevHeaders headers;
    QByteArray body;

    // First header of that name (compared without case); empty when absent.
    QByteArray header(const QByteArray &name) const;
    bool has_header(const QByteArray &name) const;
};

// An answer of a route.
struct DevResponse
{
    int status = 200;
    QByteArray content_type = "application/json";
    QByteArray body;
    DevHeaders headers;

    static DevResponse json(const QJsonObject &object, int status = 200);
    // {"errors": {field: [messages]}} with 422.
    static DevResponse errors(const QJsonObject &errors, int status = 422);
    static DevResponse error(const QString &field, const QString &message, int status = 422);
    static DevResponse unauthorized();
    static DevResponse forbidden();
    static DevResponse not_found();
    static DevResponse redirect(const QString &location, int status = 302);
};

// One call of a route: the request, the path match, the signed-in user and the decoded
// query and form pairs (in their order, keys may repeat).
struct DevCall
{
    const QHttpServerRequest &request;
    QRegularExpressionMatch match;
    const DevUser *user = nullptr;
    DevPairs query;
    DevPairs form;

    // Number captured by the path pattern's group n.
    qint64 id(int n = 1) const;
    std::optional<QString> query_value(const QString &key) const;
    std::optional<QString> form_value(const QString &key) const;
    QStringList form_values(const QString &key) const;
};

// The loopback dev service: the service's REST API on in-memory, generated data, the
// pictures its records point to and the web pages the application opens (sign-up,
// pricing). Tests start it in-process on port 0 and read the port back; the program
// brimla-dev-service runs it on a given port.
//
// Other parts extend it: routes registered on http() take precedence over the REST routes,
// and add_route() registers further routes with the same sign-in check and recording.
// Raw-data addresses of laps (raw_data_uri()) are not served here: they answer 404 until a
// route for them is registered (attach_lap_streams()).
class DevService : public QObject
{
    Q_OBJECT

public:
    using Handler = std::function<DevResponse(DevCall &call)>;

    // The generated data's times are relative to `anchor` (default: now, to the minute).
    explicit DevService(QObject *parent = nullptr);
    explicit DevService(const QDateTime &anchor, QObject *parent = nullptr);
    ~DevService() override;

    // The moment the generated data is relative to.
    QDateTime anchor() const { return m_anchor; }

    // Listens on the address and port (0: a free port); answers the port, 0 on failure.
    quint16 listen(quint16 port = 0, const QHostAddress &address = QHostAddress::LocalHost);
    quint16 port() const { return m_port; }
    // "http://127.0.0.1:<port>": the base of every address the service hands out.
    QString base_url() const;

    // The application identifier the sign-in accepts; empty accepts any of 64 hex digits.
    void set_app_id(const QString &app_id) { m_app_id = app_id; }
    QString app_id() const { return m_app_id; }

    // Accounts. Generated users have random passwords until one is set.
    qint64 add_account(const QString &email, const QString &password, const QString &username);
    bool set_password(const QString &email, const QString &password);
    // A new access token of the user (as the sign-in gives one).
    QString issue_token(qint64 user_id);
    void revoke_tokens();
    // The user a bearer token belongs to, or nullptr.
    const DevUser *user_for_token(const QString &token) const;

    DevData &data() { return m_data; }
    const DevData &data() const { return m_data; }

    // JSON forms of the records, as the answers carry them; `viewer` may be nullptr.
    QJsonObject account_json(const DevUser &user) const;
    QJsonObject user_json(const DevUser &user, const DevUser *viewer) const;
    QJsonObject event_json(const DevEvent &event) const;
    QJsonObject device_json(const DevDevice &device) const;
    QJsonObject eventdevice_json(const DevEventDevice &entry) const;
    QJsonObject lap_json(const DevLap &lap) const;
    QJsonObject friendship_json(const DevFriendship &friendship) const;
    QJsonObject preset_json(const DevPreset &preset) const;
    QJsonObject venue_json(const DevVenue &venue) const;
    QJsonObject alertmessage_json(const DevAlertMessage &message) const;
    QJsonObject logfile_json(const DevLogfile &logfile) const;
    // Where a lap's samples are fetched: "/event/<event id>/device/<device id>/lap/<lap number>".
    QString raw_data_path(const DevLap &lap) const;
    QString raw_data_uri(const DevLap &lap) const { return base_url() + raw_data_path(lap); }
    // An address the service hands out: a path ("/avatars/...") made absolute, anything else as it is.
    QString address(const QString &path_or_url) const;

    // A lap completed on an event device's live stream: the next lap number after its laps,
    // ending at `end_time`, with the simulated lap's time. Nothing for an unknown device.
    std::optional<DevLap> add_live_lap(qint64 eventdevice_id, const QDateTime &end_time);
    // Marks an event device as streaming or not (the live-streams list follows).
    void set_streaming(qint64 eventdevice_id, bool streaming);
    // Whether the user (nullptr: nobody signed in) sees an event device, its laps and their
    // data: everybody but for a private event, whose owner alone does.
    bool visible(const DevEventDevice &entry, const DevUser *viewer) const;

    QHttpServer &http();
    // A route on a path pattern (anchored regular expression on the percent-encoded path).
    // With `signed_in`, a request without a valid bearer token is answered 401.
    void add_route(const QByteArray &method, const QString &pattern, Handler handler, bool signed_in = true);

    // How creates answer: 302 (default) or 303 with "Location", or 201 with "Location" and the record.
    void set_create_status(int status) { m_create_status = status; }
    // Page size of lists without "per_page" (default 20).
    void set_page_size(int per_page) { m_page_size = per_page; }

    // Requests received, oldest first (routes of http() record only when they call record()).
    const QList<DevRecordedRequest> &requests() const { return m_requests; }
    DevRecordedRequest last_request() const { return m_requests.isEmpty() ? DevRecordedRequest{} : m_requests.last(); }
    void clear_requests() { m_requests.clear(); }
    DevRecordedRequest record(const QHttpServerRequest &request);

signals:
    void request_received(const brimla::dev::DevRecordedRequest &request);
    // An event device left its event (withdrawn, or its event deleted).
    void eventdevice_removed(qint64 eventdevice_id);
    // A message was sent to the device of an event device.
    void alertmessage_created(qint64 eventdevice_id, const QJsonObject &message);

private:
    struct Route
    {
        QByteArray method;
        QRegularExpression pattern;
        Handler handler;
        bool signed_in = true;
        // The service's own routes also insist on the request headers of its clients.
        bool strict_headers = false;
    };

    void handle(const QHttpServerRequest &request, DevResponse &response);
    void register_rest_routes();
    void register_page_routes();
    void register_image_routes();
    // The path of an uploaded picture of an owner (a user, device or preset) in a folder
    // ("avatars", ...); the picture (Base64 text of a PNG or JPEG) is kept and served there.
    // Other data leaves the generated picture at that path.
    QString store_upload(const QString &folder, qint64 owner_id, const QString &name, const QString &base64);
    std::optional<DevResponse> eventdevice_conflict(const DevEventDevice &entry) const;
    void remove_eventdevice(qint64 id);
    DevResponse page(DevCall &call, const QString &payload_name, const QJsonArray &items);
    DevResponse created(const QString &uri, const QString &wrapper, const QJsonObject &object);
    bool visible(const DevEvent &event, const DevUser *viewer) const;
    bool visible(const DevPreset &preset, const DevUser *viewer) const;
    QString uri(const QString &path) const { return base_url() + path; }

    DevData m_data;
    QDateTime m_anchor;
    QHash<QString, QByteArray> m_uploads; // path to picture bytes
    std::unique_ptr<QHttpServer> m_http;
    QList<Route> m_routes;
    QHash<QString, qint64> m_tokens;
    QList<DevRecordedRequest> m_requests;
    QString m_app_id;
    QHostAddress m_address;
    quint16 m_port = 0;
    int m_create_status = 302;
    int m_page_size = 20;
    qint64 m_token_counter = 0;
    bool m_registering_rest = false;
};

} // namespace brimla::dev

Q_DECLARE_METATYPE(brimla::dev::DevRecordedRequest)
