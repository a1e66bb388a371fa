#pragma once

#include "service_client/brimla_http.h"

#include <QMetaType>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

namespace brimla {

struct BrimlaRedirect;
struct BrimlaToken;

// The registered application of the process.
struct BrimlaApplication
{
    QString app_id;
    QString app_secret;
    QString brimla_url;
};

// Raised synchronously before any request starts.
class BrimlaApplicationNotRegistered : public std::runtime_error
{
public:
    BrimlaApplicationNotRegistered() : std::runtime_error("BrimlaApplicationNotRegistered") {}
};

class NoEndpointOrIdsProvided : public std::runtime_error
{
public:
    NoEndpointOrIdsProvided() : std::runtime_error("NoEndpointOrIdsProvided") {}
};

// The "error" result of a request that failed in transport (or whose answer could not be
// read); `code` tells a refused connection from a time-out and the others.
struct BrimlaTransportError
{
    BrimlaHttpRequest::Error code = BrimlaHttpRequest::Error::Network;
    QString message;

    bool connection_refused() const { return code == BrimlaHttpRequest::Error::ConnectionRefused; }
};

// Ordered pairs: a form body or a query. A key may repeat.
using BrimlaPairs = QList<QPair<QString, QVariant>>;

struct BrimlaRequestData;

// Callback protocol of every request:
// - failure_callback(kind, result, data): kind "failure" when the service answered 4xx/5xx
//   (result: the decoded JSON answer, or its raw bytes as QByteArray), kind "error" when the
//   request failed in transport or its answer could not be read (result: a
//   BrimlaTransportError); data.status is the HTTP status (0 without an answer). A decoded
//   JSON object carrying an "errors" object also holds "_errors_order", the service's order of
//   those fields (JSON objects decode sorted by key).
// - progress_callback(received, total, data): total is -1 when unknown.
// - redirect_callback(request, headers, data) for a 3xx answer of a read, update or delete;
//   creates call their BrimlaCreateCallback with a BrimlaRedirect instead (also for 201 with
//   "Location").
// Every callback runs on the thread that started the request (the main loop).
using BrimlaFailureCallback =
    std::function<void(const QString &kind, const QVariant &result, const BrimlaRequestData &data)>;
using BrimlaProgressCallback =
    std::function<void(qint64 received, qint64 total, const BrimlaRequestData &data)>;
using BrimlaRedirectCallback =
    std::function<void(BrimlaHttpRequest *request, const BrimlaHeaders &headers, const BrimlaRequestData &data)>;
// The redirect callback of a create.
using BrimlaCreateCallback = std::function<void(const BrimlaRedirect &redirect)>;
// The success callback of make_request_default: the decoded answer and the data map.
using BrimlaResultCallback = std::function<void(const QVariant &results, const BrimlaRequestData &data)>;

// The data map of one request, shared by all its outcome handlers.
struct BrimlaRequestData
{
    // The caller's success callback; its type depends on the builder.
    std::any success_callback;
    BrimlaFailureCallback failure_callback;
    BrimlaProgressCallback progress_callback;
    BrimlaRedirectCallback redirect_callback;
    // Updates and deletes.
    QString updated_uri;
    QString deleted_uri;
    // Creates: the caller's own redirect callback.
    BrimlaCreateCallback _redirect_callback;
    // The HTTP status of the answer; 0 when none arrived.
    int status = 0;
    // Set once the caller's success callback was called.
    bool delivered = false;
    // Entries of the caller's own.
    QVariantMap values;
};

using BrimlaRequestDataPtr = std::shared_ptr<BrimlaRequestData>;

// Outcome handlers of make_request; each also gets the request's data map.
using BrimlaResultHandler =
    std::function<void(BrimlaHttpRequest *request, const QVariant &results, BrimlaRequestData &data)>;
using BrimlaErrorHandler =
    std::function<void(BrimlaHttpRequest *request, const BrimlaTransportError &error, BrimlaRequestData &data)>;
using BrimlaRedirectHandler =
    std::function<void(BrimlaHttpRequest *request, const BrimlaHeaders &headers, BrimlaRequestData &data)>;
using BrimlaProgressHandler =
    std::function<void(BrimlaHttpRequest *request, qint64 received, qint64 total, BrimlaRequestData &data)>;

struct BrimlaRequestHandlers
{
    BrimlaResultHandler on_success{};
    BrimlaResultHandler on_failure{};
    BrimlaErrorHandler on_error{};
    BrimlaRedirectHandler on_redirect{};
    BrimlaProgressHandler on_progress{};
};

// Arguments of make_request_custom_success and make_request_default.
struct BrimlaRequestArgs
{
    QString method = QStringLiteral("GET");
    std::any success_callback{};
    BrimlaFailureCallback failure_callback{};
    BrimlaRedirectCallback redirect_callback{};
    BrimlaProgressCallback progress_callback{};
    BrimlaRequestDataPtr data{};
    std::optional<BrimlaPairs> body{};
    BrimlaHeaders header{};
    BrimlaPairs params{};
};

void register_brimla_application(const QString &app_id, const QString &app_secret,
                                 const QString &brimla_url = QString());
void unregister_brimla_application();
// The registered application, or nullptr.
const BrimlaApplication *brimla_app();
// The registered application; raises BrimlaApplicationNotRegistered when there is none.
const BrimlaApplication &require_brimla_app();

// Base URL used when registration gives none: the environment variable "BRIMLA_URL" when set,
// else the value given here (the deployment's setting).
void set_default_brimla_url(const QString &url);
QString default_brimla_url();

// Headers of a signed-in user's request.
BrimlaHeaders get_json_header_token(const BrimlaToken &token);

// A value written as text for a form or a query: whole numbers in decimal, booleans as
// "True"/"False", texts as they are, nothing as an empty text.
QString value_to_text(const QVariant &value);
// Form encoding of ordered pairs ("a=b&c=d", space as "+", other bytes as %XX).
QByteArray form_encode(const BrimlaPairs &pairs);
// A value percent-encoded as one path segment.
QString path_segment(const QVariant &value);

// Starts one request and returns its handle (valid until its outcome handler has run).
BrimlaHttpRequest *make_request(const QString &endpoint, const QString &method = QStringLiteral("GET"),
                                const BrimlaRequestHandlers &handlers = {},
                                const std::optional<BrimlaPairs> &body = std::nullopt,
                                const BrimlaHeaders &header = {}, BrimlaRequestDataPtr data = {},
                                const BrimlaPairs &params = {});

BrimlaHttpRequest *make_request_custom_success(const QString &endpoint, BrimlaResultHandler success_handler,
                                               BrimlaRequestArgs args);
// success_callback must then hold a BrimlaResultCallback (or nothing).
BrimlaHttpRequest *make_request_default(const QString &endpoint, BrimlaRequestArgs args);

void default_success(BrimlaHttpRequest *request, const QVariant &results, BrimlaRequestData &data);
void default_failure(BrimlaHttpRequest *request, const QVariant &results, BrimlaRequestData &data);
void default_error(BrimlaHttpRequest *request, const BrimlaTransportError &error, BrimlaRequestData &data);
void default_redirect(BrimlaHttpRequest *request, const BrimlaHeaders &headers, BrimlaRequestData &data);
void default_progress(BrimlaHttpRequest *request, qint64 received, qint64 total, BrimlaRequestData &data);

// The caller's typed success callback stored in the data map, or nullptr.
template<typename Callback>
const Callback *success_callback_of(const BrimlaRequestData &data)
{
    const auto *callback = std::any_cast<Callback>(&data.success_callback);
    return (callback && *callback) ? callback : nullptr;
}

// Calls the caller's success callback and marks the request as delivered, so that a fault
// raised later in the callback is not mistaken for an unreadable answer.
template<typename Callback, typename... Args>
void deliver(BrimlaRequestData &data, const Callback *callback, Args &&...args)
{
    data.delivered = true;
    (*callback)(std::forward<Args>(args)...);
}

} // namespace brimla

Q_DECLARE_METATYPE(brimla::BrimlaTransportError)
