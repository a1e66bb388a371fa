/*
 * Sends form-encoded HTTP requests to the service and routes each answer to the caller's
 * callbacks. A builder fills a shared BrimlaRequestData with callbacks and hands a set of handlers
 * to make_request, which builds the address, headers and body, connects the signals and starts the
 * transfer. When the transfer finishes, dispatch picks one outcome from the transport error and
 * the HTTP status, and the default_* handlers pass it on to the callbacks stored in the data. The
 * registered application is process-wide state: its address decides whether an Authorization
 * header may leave with a request, and get_json_header_token throws until it is registered.
 */
#include "service_client/brimla_request.h"

#include "service_client/brimla_login.h"
#include "service_client/brimla_records.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace brimla {

namespace {

// brimla_app and require_brimla_app hand out pointers and references into this object, so they
// must not be kept across unregister_brimla_application.
std::optional<BrimlaApplication> g_app;
QString g_default_url = QStringLiteral("https://brimla.com");

bool same_origin(const QUrl &a, const QUrl &b)
{
    const auto default_port = [](const QUrl &url) {
        const QString scheme = url.scheme().toLower();
        // The argument of port() is used only when the address names no port; schemes other than
        // http and https get -1, so two of them still match if the rest is equal.
        return url.port(scheme == QLatin1String("https") ? 443 : scheme == QLatin1String("http") ? 80 : -1);
    };
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0
        && a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && default_port(a) == default_port(b);
}

// Skips one JSON value starting at `at` (whitespace allowed before it); answers the index
// after it, or -1 on malformed text. Strings are returned through `text` when asked.
qsizetype skip_json(const QByteArray &json, qsizetype at, QByteArray *text = nullptr)
{
    // May return json.size(), so each use is followed by a bounds check before the byte is read.
    const auto skip_space = [&json](qsizetype i) {
        while (i < json.size() && (json[i] == ' ' || json[i] == '\t' || json[i] == '\n' || json[i] == '\r'))
            ++i;
        return i;
    };
    at = skip_space(at);
    if (at >= json.size())
        return -1;
    const char first = json[at];
    if (first == '"') {
        qsizetype i = at + 1;
        // A backslash takes the next byte with it, so an escaped quote does not end the string. A
        // backslash as the last byte moves i past the end, which the check below turns into -1.
        while (i < json.size() && json[i] != '"')
            i += json[i] == '\\' ? 2 : 1;
        if (i >= json.size())
            return -1;
        // The surrounding quotes are kept, as decode_key needs a complete JSON string.
        if (text)
            *text = json.mid(at, i + 1 - at);
        return i + 1;
    }
    // Objects and arrays share one loop; an object only has an extra key and colon before each
    // value. Nested values recurse, so a brace or comma inside them is never taken for one of this
    // level.
    if (first == '{' || first == '[') {
        const char close = first == '{' ? '}' : ']';
        qsizetype i = skip_space(at + 1);
        // An empty container returns here, because the loop below expects at least one element.
        if (i < json.size() && json[i] == close)
            return i + 1;
        while (i >= 0 && i < json.size()) {
            if (first == '{') {
                i = skip_json(json, i);
                // A -1 from the nested call must be kept, as skip_space would otherwise index the
                // array with it.
                i = i < 0 ? -1 : skip_space(i);
                if (i < 0 || i >= json.size() || json[i] != ':')
                    return -1;
                ++i;
            }
            i = skip_json(json, i);
            i = i < 0 ? -1 : skip_space(i);
            if (i < 0 || i >= json.size())
                return -1;
            if (json[i] == close)
                return i + 1;
            if (json[i] != ',')
                return -1;
            ++i;
        }
        return -1;
    }
    // Numbers, true, false and null end at the next delimiter and are not validated. If a
    // delimiter stands here already, the same index comes back and `text` stays empty, which
    // member_key_order uses to notice that no key follows.
    qsizetype i = at;
    while (i < json.size() && !QByteArrayView(",}] \t\r\n").contains(json[i]))
        ++i;
    return i;
}

// The keys of the object under `member` of the top-level object, in the order written.
QStringList member_key_order(const QByteArray &json, const QString &member)
{
    const auto decode_key = [](const QByteArray &quoted) {
        return QJsonDocument::fromJson("[" + quoted + "]").array().at(0).toString();
    };
    QStringList keys;
    qsizetype i = json.indexOf('{');
    if (i < 0)
        return keys;
    ++i;
    while (i >= 0 && i < json.size()) {
        QByteArray quoted;
        i = skip_json(json, i, &quoted);
        if (i < 0 || quoted.isEmpty())
            return {};
        const qsizetype colon = json.indexOf(':', i);
        if (colon < 0)
            return {};
        if (decode_key(quoted) == member) {
            qsizetype j = colon + 1;
            while (j < json.size() && json[j] != '{' && QByteArrayView(" \t\r\n").contains(json[j]))
                ++j;
            if (j >= json.size() || json[j] != '{')
                return {};
            ++j;
            while (j >= 0 && j < json.size()) {
                QByteArray key;
                const qsizetype after_key = skip_json(json, j, &key);
                // For an empty object, skip_json stops at the closing brace without giving a key,
                // and the empty list is returned.
                if (after_key < 0 || key.isEmpty())
                    return keys;
                keys.append(decode_key(key));
                const qsizetype value_colon = json.indexOf(':', after_key);
                if (value_colon < 0)
                    return keys;
                // Jumps over the whole value, so keys of objects nested inside it are not
                // collected; the loop then moves to the comma before the next key or to the
                // closing brace.
                j = skip_json(json, value_colon + 1);
                while (j >= 0 && j < json.size() && json[j] != ',' && json[j] != '}')
                    ++j;
                if (j < 0 || j >= json.size() || json[j] == '}')
                    return keys;
                ++j;
            }
            return keys;
        }
        i = skip_json(json, colon + 1);
        while (i >= 0 && i < json.size() && json[i] != ',' && json[i] != '}')
            ++i;
        if (i < 0 || i >= json.size() || json[i] == '}')
            return {};
        ++i;
    }
    return {};
}

// Gives a QVariant of maps and lists for valid JSON. Another content type or a parse error falls
// through to the raw bytes, so handlers must be ready for both.
QVariant decode_results(const BrimlaHttpRequest &request)
{
    QByteArray type = request.response_header("Content-Type");
    const int semicolon = type.indexOf(';');
    // Drops parameters: "application/json; charset=utf-8" is compared as "application/json".
    if (semicolon >= 0)
        type.truncate(semicolon);
    if (type.trimmed().toLower() == "application/json") {
        QJsonParseError error{};
        const QJsonDocument document = QJsonDocument::fromJson(request.body(), &error);
        if (error.error == QJsonParseError::NoError) {
            QVariant results = document.toVariant();
            // Decoded objects are sorted by key; an "errors" object keeps the service's order
            // of its fields under "_errors_order" (read by extract_api_error).
            if (document.isObject() && document.object().value(QLatin1String("errors")).isObject()) {
                // The order goes in at the top level, beside "errors" and not inside it, so it
                // cannot be mistaken for one of the fields.
                QVariantMap map = results.toMap();
                map.insert(QStringLiteral("_errors_order"), member_key_order(request.body(), QStringLiteral("errors")));
                results = map;
            }
            return results;
        }
    }
    return request.body();
}

// Also drops user name and password from the address, since the result is written to the log.
QString describe(const BrimlaHttpRequest &request)
{
    // The address without its query: it may carry search texts.
    return QString::fromLatin1(request.method()) + QLatin1Char(' ')
        + request.url().toString(QUrl::RemoveQuery | QUrl::RemoveUserInfo);
}

void dispatch(BrimlaHttpRequest *request, const BrimlaRequestHandlers &handlers, BrimlaRequestData &data)
{
    // Set before any handler runs, so each of them can read the status from the data.
    data.status = request->status();
    // A transport error is settled first and returns, so the status branches below only see
    // requests that finished without one.
    if (request->error() != BrimlaHttpRequest::Error::None) {
        qWarning().noquote() << QStringLiteral("BrimlaRequest: %1 failed: %2").arg(describe(*request), request->error_string());
        if (handlers.on_error)
            handlers.on_error(request, BrimlaTransportError{request->error(), request->error_string()}, data);
        return;
    }
    const int status = request->status();
    // A create answered with 201 and the new resource's address counts as its redirect.
    const bool created_at = status == 201 && !handlers.on_success && request->has_response_header("Location");
    // With an on_success handler, a 201 carrying "Location" is still a success; without one it
    // goes to the redirect branch. A status outside 200 to 399 ends in the last branch.
    if (status >= 200 && status < 300 && !created_at) {
        if (!handlers.on_success)
            return;
        try {
            handlers.on_success(request, decode_results(*request), data);
        } catch (const BrimlaRecordError &error) {
            // Before delivery, a BrimlaRecordError means the answer could not be turned into
            // records, and the caller hears of it as an error. After delivery it came from the
            // caller's own callback, so it is passed on to the catch in make_request; reporting it
            // here would give the caller both a success and an error.
            if (data.delivered)
                throw;
            qWarning().noquote() << QStringLiteral("BrimlaRequest: %1: unreadable answer: %2").arg(describe(*request), QString::fromUtf8(error.what()));
            if (handlers.on_error)
                handlers.on_error(request, BrimlaTransportError{BrimlaHttpRequest::Error::InvalidAnswer, QString::fromUtf8(error.what())}, data);
        }
    } else if ((status >= 300 && status < 400) || created_at) {
        if (!handlers.on_redirect)
            return;
        try {
            handlers.on_redirect(request, request->response_headers(), data);
        } catch (const BrimlaRecordError &error) {
            qWarning().noquote() << QStringLiteral("BrimlaRequest: %1: unreadable redirect: %2").arg(describe(*request), QString::fromUtf8(error.what()));
            if (handlers.on_error)
                handlers.on_error(request, BrimlaTransportError{BrimlaHttpRequest::Error::InvalidAnswer, QString::fromUtf8(error.what())}, data);
        }
    } else {
        qWarning().noquote() << QStringLiteral("BrimlaRequest: %1 answered %2").arg(describe(*request)).arg(status);
        if (handlers.on_failure)
            handlers.on_failure(request, decode_results(*request), data);
    }
}

} // namespace

void register_brimla_application(const QString &app_id, const QString &app_secret, const QString &brimla_url)
{
    // The address is settled now: changing the default or the environment later does not alter an
    // application already registered.
    g_app = BrimlaApplication{app_id, app_secret, brimla_url.isEmpty() ? default_brimla_url() : brimla_url};
}

void unregister_brimla_application()
{
    g_app.reset();
}

const BrimlaApplication *brimla_app()
{
    return g_app ? &*g_app : nullptr;
}

const BrimlaApplication &require_brimla_app()
{
    if (!g_app)
        throw BrimlaApplicationNotRegistered();
    return *g_app;
}

void set_default_brimla_url(const QString &url)
{
    g_default_url = url;
}

QString default_brimla_url()
{
    // Read anew on each call and preferred to the value set in code; a variable that is set but
    // empty counts as absent.
    const QString from_env = qEnvironmentVariable("BRIMLA_URL");
    return from_env.isEmpty() ? g_default_url : from_env;
}

BrimlaHeaders get_json_header_token(const BrimlaToken &token)
{
    // Called only for its exception, so that no headers are built without a registered
    // application. The content type below matches the output of form_encode.
    require_brimla_app();
    return {
        {"Content-Type", "application/x-www-form-urlencoded"},
        {"Authorization", "Bearer " + token.token.toUtf8()},
        {"Accept", "application/json"},
    };
}

QString value_to_text(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return QString();
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Double:
    case QMetaType::Float: {
        const double number = value.toDouble();
        // A whole number (an id that passed through a script, say) goes out in decimal,
        // never as "1e+05"; fractions in their shortest decimal form.
        if (std::isfinite(number) && std::abs(number) < 1e16) {
            if (number == std::trunc(number))
                return QString::number(qint64(number));
            if (std::abs(number) >= 1e-4)
                return QString::number(number, 'f', QLocale::FloatingPointShortest);
        }
        return QString::number(number, 'g', QLocale::FloatingPointShortest);
    }
    case QMetaType::QByteArray:
        return QString::fromUtf8(value.toByteArray());
    default:
        return value.toString();
    }
}

QByteArray form_encode(const BrimlaPairs &pairs)
{
    QByteArray out;
    for (const auto &pair : pairs) {
        // Works as a separator test even for an empty key, since every pair adds at least "=".
        if (!out.isEmpty())
            out += '&';
        // Spaces are exempted from percent encoding and then turned into "+". A real plus is
        // already "%2B" by then, so the two stay distinct: "a b+c" becomes "a+b%2Bc".
        out += pair.first.toUtf8().toPercentEncoding(" ").replace(' ', '+');
        out += '=';
        // Raw bytes skip value_to_text, whose UTF-8 decoding would replace invalid sequences and
        // change binary content.
        const QByteArray value = pair.second.typeId() == QMetaType::QByteArray ? pair.second.toByteArray()
                                                                               : value_to_text(pair.second).toUtf8();
        out += value.toPercentEncoding(" ").replace(' ', '+');
    }
    return out;
}

QString path_segment(const QVariant &value)
{
    // A slash is encoded too, so "a/b" becomes "a%2Fb" and stays one segment; a space becomes
    // "%20", not "+" as in a form.
    return QString::fromLatin1(value_to_text(value).toUtf8().toPercentEncoding());
}

BrimlaHttpRequest *make_request(const QString &endpoint, const QString &method, const BrimlaRequestHandlers &handlers,
                                const std::optional<BrimlaPairs> &body, const BrimlaHeaders &header,
                                BrimlaRequestDataPtr data, const BrimlaPairs &params)
{
    // The lambdas below dereference the data without a check, so it must exist even when the
    // caller gave none.
    if (!data)
        data = std::make_shared<BrimlaRequestData>();

    QString address = endpoint;
    if (!params.isEmpty()) {
        // An endpoint that already has a query, such as "/x?page=1", is extended with "&q=a"
        // instead of getting a second question mark.
        address += endpoint.contains(QLatin1Char('?')) ? QLatin1Char('&') : QLatin1Char('?');
        address += QString::fromLatin1(form_encode(params));
    }
    const QUrl url(address);

    // The token goes only to the registered service itself.
    BrimlaHeaders headers = header;
    const BrimlaApplication *app = brimla_app();
    // With no application registered, the header is removed for every address. The name is
    // compared without case, as HTTP header names are case-insensitive.
    if (!app || !same_origin(url, QUrl(app->brimla_url))) {
        headers.removeIf([](const auto &entry) { return entry.first.compare("Authorization", Qt::CaseInsensitive) == 0; });
    }

    // No body and an empty list of pairs stay distinct: the first passes nullopt, the second an
    // empty byte array.
    std::optional<QByteArray> encoded_body;
    if (body)
        encoded_body = form_encode(*body);

    auto *request = new BrimlaHttpRequest(method.toLatin1(), url, headers, encoded_body);
    // Handlers and the shared pointer are captured by value, because the request outlives this
    // call; the connection keeps the data alive until the request is destroyed.
    QObject::connect(request, &BrimlaHttpRequest::progress, request, [request, handlers, data](qint64 received, qint64 total) {
        if (handlers.on_progress)
            handlers.on_progress(request, received, total, *data);
    });
    QObject::connect(request, &BrimlaHttpRequest::finished, request, [request, handlers, data] {
        // Qt does not support exceptions leaving a slot, so what a callback throws is logged here.
        // Catching it also lets the code reach deleteLater below.
        try {
            dispatch(request, handlers, *data);
        } catch (const std::exception &error) {
            qCritical().noquote() << QStringLiteral("BrimlaRequest: %1: callback raised: %2").arg(describe(*request), QString::fromUtf8(error.what()));
        }
        // Deletion waits for the event loop, since the request is still emitting this signal and
        // deleting it now would destroy the sender in mid-call.
        request->deleteLater();
    });
    // Started only after both connections exist, so no signal emitted during the start is missed.
    request->start();
    return request;
}

BrimlaHttpRequest *make_request_custom_success(const QString &endpoint, BrimlaResultHandler success_handler,
                                               BrimlaRequestArgs args)
{
    // A map supplied by the caller keeps its other entries, such as `values`, but its four
    // callbacks are overwritten, even by empty ones.
    BrimlaRequestDataPtr data = args.data ? args.data : std::make_shared<BrimlaRequestData>();
    data->success_callback = std::move(args.success_callback);
    data->failure_callback = std::move(args.failure_callback);
    data->progress_callback = std::move(args.progress_callback);
    data->redirect_callback = std::move(args.redirect_callback);

    BrimlaRequestHandlers handlers;
    handlers.on_success = std::move(success_handler);
    handlers.on_failure = default_failure;
    handlers.on_error = default_error;
    handlers.on_redirect = default_redirect;
    handlers.on_progress = default_progress;
    return make_request(endpoint, args.method, handlers, args.body, args.header, data, args.params);
}

BrimlaHttpRequest *make_request_default(const QString &endpoint, BrimlaRequestArgs args)
{
    return make_request_custom_success(endpoint, default_success, std::move(args));
}

void default_success(BrimlaHttpRequest *, const QVariant &results, BrimlaRequestData &data)
{
    // The stored type must be exactly BrimlaResultCallback: a bare lambda put into the std::any is
    // not found by the cast and is not called.
    if (const auto *callback = success_callback_of<BrimlaResultCallback>(data))
        deliver(data, callback, results, data);
}

void default_failure(BrimlaHttpRequest *, const QVariant &results, BrimlaRequestData &data)
{
    if (data.failure_callback)
        data.failure_callback(QStringLiteral("failure"), results, data);
}

void default_error(BrimlaHttpRequest *, const BrimlaTransportError &error, BrimlaRequestData &data)
{
    if (data.failure_callback)
        data.failure_callback(QStringLiteral("error"), QVariant::fromValue(error), data);
}

void default_redirect(BrimlaHttpRequest *request, const BrimlaHeaders &headers, BrimlaRequestData &data)
{
    if (data.redirect_callback)
        data.redirect_callback(request, headers, data);
}

void default_progress(BrimlaHttpRequest *, qint64 received, qint64 total, BrimlaRequestData &data)
{
    if (data.progress_callback)
        data.progress_callback(received, total, data);
}

} // namespace brimla
