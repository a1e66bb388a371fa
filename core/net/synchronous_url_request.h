#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QUrl>
#include <QVariant>

#include <stdexcept>

namespace brimla {

// Seconds a blocking request waits for the connection and for each piece of data.
inline constexpr double DEFAULT_TIMEOUT = 10.0;

// The most bytes a gzip or deflate body is inflated to (recorded laps and catalogue pages
// stay far below); a larger one fails the request.
inline constexpr qsizetype MAX_INFLATED_BYTES = qsizetype(256) * 1024 * 1024;

// Request header name to value, sent as given.
using HeaderMap = QMap<QString, QString>;

// A blocking request that failed: transport error, time-out, too many redirects, a status
// of 400 or above ("Error fetching URL {url}: {cause}"), or a JSON body that is not UTF-8.
class UrlRequestError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The undecoded answer of a blocking GET, after redirects and content decoding.
struct UrlResponse
{
    QUrl url;                // the address that finally answered
    int status = 0;          // HTTP status code
    QByteArray content_type; // the whole "Content-Type" value, empty when absent
    QByteArray body;         // gzip and deflate already undone
};

// Blocking GET with the given headers. Redirects are followed (at most 30); the
// "Authorization" header is dropped as soon as a redirect leaves the origin of `url`.
// `timeout` (seconds) bounds the connection and every wait for data. Each hop is one
// HTTP/1.1 exchange of our own (http_get): an answer whose framing is malformed (a chunk size
// that is not hexadecimal or beyond 1 GiB, a chunk without its line end, a connection closed
// early) fails. A caller that sends no "Accept-Encoding" asks for "gzip, deflate". A gzip or
// deflate body is inflated up to MAX_INFLATED_BYTES, beyond which the request fails. HTTPS is verified
// against `ca_file` when given, else against the system's certificate authorities.
// Runs a local event loop, so it can be called on any thread. Throws UrlRequestError.
UrlResponse fetch_url(const QString &url, const HeaderMap &headers = {}, double timeout = DEFAULT_TIMEOUT,
                      const QString &ca_file = {});

// The body decoded by the media type (the part of "Content-Type" before the first ";",
// compared exactly):
//   "application/x-json-stream": QStringList of the lines that hold anything but blanks
//   "application/json": the parsed JSON as QVariant (map, list, text, number, bool, null),
//                       or the text itself when it is not JSON
//   anything else: the raw QByteArray
// A body of a JSON type that is not valid UTF-8 throws UrlRequestError.
QVariant decode_url_body(const UrlResponse &response);

// The media type of a "Content-Type" value: everything before the first ";".
QByteArray media_type(const QByteArray &content_type);

// fetch_url followed by decode_url_body.
QVariant synchronous_url_request(const QString &url, const HeaderMap &headers = {},
                                 double timeout = DEFAULT_TIMEOUT, const QString &ca_file = {});

// True when both addresses have the same scheme, host and port.
bool same_origin(const QUrl &a, const QUrl &b);

} // namespace brimla
