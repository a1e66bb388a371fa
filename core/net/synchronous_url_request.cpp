/*
 * Fetches an address while the caller waits and turns the body into a QVariant by its media type.
 * fetch_url calls http_get once per hop, carrying one header map through the redirects, and undoes
 * gzip or deflate on the final answer; decode_url_body then splits, parses or passes on the bytes.
 * Failures surface as UrlRequestError, and those of the fetch name the address first asked for,
 * even after a redirect. same_origin decides when a redirect costs the "Authorization" header, and
 * ServiceToken uses the same test.
 */
#include "core/net/synchronous_url_request.h"

#include "core/net/http_exchange.h"

#include "core/util/logger.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QStringDecoder>

#include <zlib.h>

namespace brimla {

namespace {

constexpr int MAX_REDIRECTS = 30;

[[noreturn]] void fail(const QString &url, const QString &cause)
{
    throw UrlRequestError(format("Error fetching URL {}: {}", url, cause).toStdString());
}

// Undoes a gzip or deflate content encoding, up to MAX_INFLATED_BYTES. "deflate" is sent
// both as a zlib stream and as a bare deflate stream in the wild, so a failed zlib read is
// retried bare. Answers the failure's cause in `error`.
QByteArray inflate_body(const QByteArray &data, bool allow_raw_retry, QString *error)
{
    error->clear();
    z_stream stream{};
    // 15 + 32: zlib or gzip header, detected; -15: bare deflate.
    const int window = allow_raw_retry ? 15 + 32 : -15;
    if (inflateInit2(&stream, window) != Z_OK) {
        *error = QStringLiteral("zlib could not start");
        return {};
    }
    QByteArray out;
    // A guess at fourfold growth, capped at 64 MiB: a body of 1 MiB reserves 4 MiB.
    out.reserve(qMin<qsizetype>(data.size() * 4, 64 * 1024 * 1024));
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    stream.avail_in = uInt(data.size());
    char chunk[64 * 1024];
    int rc = Z_OK;
    bool too_large = false;
    while (rc != Z_STREAM_END) {
        stream.next_out = reinterpret_cast<Bytef *>(chunk);
        stream.avail_out = sizeof(chunk);
        rc = inflate(&stream, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END)
            break;
        const qsizetype produced = qsizetype(sizeof(chunk) - stream.avail_out);
        // Tested before appending, so the output never grows past the limit however small the
        // input was.
        if (out.size() + produced > MAX_INFLATED_BYTES) {
            too_large = true;
            break;
        }
        out.append(chunk, produced);
        // All input is used and the output had room to spare, so nothing more can come. With
        // avail_out at 0 there may be output still pending, and the loop goes on.
        if (rc == Z_OK && stream.avail_in == 0 && stream.avail_out != 0)
            break; // truncated stream
    }
    inflateEnd(&stream);
    // Must come first: the stream may have ended in the very round that broke the limit, and a
    // body that is too large is not worth a second pass.
    if (too_large) {
        *error = format("the body inflates to more than {} MiB", MAX_INFLATED_BYTES / (1024 * 1024));
        return {};
    }
    if (rc == Z_STREAM_END)
        return out;
    if (allow_raw_retry)
        return inflate_body(data, false, error);
    *error = QStringLiteral("damaged data");
    return {};
}

// QMap looks keys up by exact case, so a caller's "accept-encoding" would be missed without this
// walk.
bool has_header(const HeaderMap &headers, const QString &name)
{
    for (auto it = headers.cbegin(); it != headers.cend(); ++it)
        if (it.key().compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

void remove_header(HeaderMap &headers, const QString &name)
{
    for (auto it = headers.begin(); it != headers.end();) {
        // erase answers the next entry, so the iterator advances only when the entry is kept.
        // Every spelling of the name is removed.
        if (it.key().compare(name, Qt::CaseInsensitive) == 0)
            it = headers.erase(it);
        else
            ++it;
    }
}

bool is_blank(QStringView line)
{
    for (QChar c : line)
        if (!c.isSpace())
            return false;
    return true;
}

QString decode_utf8(const UrlResponse &response)
{
    // Stateless makes a sequence cut off at the end of the body an error. The decoding runs on the
    // conversion to QString, so hasError is asked after it.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder(response.body);
    if (decoder.hasError())
        throw UrlRequestError(
            format("Invalid UTF-8 in the body of {}", response.url.toString()).toStdString());
    return text;
}

} // namespace

bool same_origin(const QUrl &a, const QUrl &b)
{
    const auto default_port = [](const QUrl &u) {
        const QString scheme = u.scheme().toLower();
        return u.port(scheme == QLatin1String("https") || scheme == QLatin1String("wss") ? 443 : 80);
    };
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0
           && a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && default_port(a) == default_port(b);
}

UrlResponse fetch_url(const QString &url, const HeaderMap &headers, double timeout, const QString &ca_file)
{
    const QUrl first_url(url);
    if (!first_url.isValid() || first_url.scheme().isEmpty())
        fail(url, QStringLiteral("Invalid URL"));

    // The cap of one day gives 86,400,000 ms, which fits an int; zero or a negative timeout
    // becomes 1 ms.
    const int timeout_ms = qMax(1, int(qMin(timeout, 86400.0) * 1000.0));
    // A caller that chooses no encoding gets gzip or deflate, undone here.
    HeaderMap hop_headers = headers;
    if (!has_header(headers, QStringLiteral("Accept-Encoding")))
        hop_headers.insert(QStringLiteral("Accept-Encoding"), QStringLiteral("gzip, deflate"));

    QUrl current = first_url;
    for (int hop = 0;; ++hop) {
        HttpHeaders wire;
        for (auto it = hop_headers.cbegin(); it != hop_headers.cend(); ++it)
            wire.append({it.key().toUtf8(), it.value().toUtf8()});
        HttpAnswer answer;
        try {
            answer = http_get(current, wire, timeout_ms, ca_file);
        } catch (const HttpExchangeError &e) {
            if (e.timed_out())
                fail(url, format("Read timed out (timeout={} s)", timeout));
            fail(url, QString::fromUtf8(e.what()));
        }
        const int status = answer.status;
        const QByteArray location = answer.header("Location");
        // A 3xx status without "Location", such as 304, is not followed and is returned like a
        // normal answer.
        if (status >= 300 && status < 400 && !location.isEmpty()) {
            // hop counts the redirects already followed, so the 31st request may still answer but
            // not redirect again.
            if (hop >= MAX_REDIRECTS)
                fail(url, format("Exceeded {} redirects.", MAX_REDIRECTS));
            const QUrl next = current.resolved(QUrl::fromEncoded(location));
            if (!next.isValid())
                fail(url, format("Invalid redirect location {}", location));
            // Compared with the first address, not the previous hop. The removal lasts, so a
            // redirect back to the first origin goes without the header too.
            if (!same_origin(next, first_url))
                remove_header(hop_headers, QStringLiteral("Authorization"));
            current = next;
            continue;
        }
        if (status >= 400)
            fail(url, format("{} {} for url: {}", status, answer.reason, current.toString()));

        QByteArray body = std::move(answer.body);
        const QByteArray encoding = answer.header("Content-Encoding").trimmed().toLower();
        // Depends on the answer alone, so the body is also inflated for a caller that set
        // "Accept-Encoding" itself. Other encodings are passed on as they came.
        if (encoding == "gzip" || encoding == "x-gzip" || encoding == "deflate") {
            QString error;
            body = inflate_body(body, true, &error);
            if (!error.isEmpty())
                fail(url, format("Could not decode the {} content encoding: {}", encoding, error));
        }
        return UrlResponse{current, status, answer.header("Content-Type"), body};
    }
}

QByteArray media_type(const QByteArray &content_type)
{
    // "application/json; charset=utf-8" gives "application/json"; case and blanks are kept as they
    // are.
    const qsizetype semicolon = content_type.indexOf(';');
    return semicolon < 0 ? content_type : content_type.left(semicolon);
}

QVariant decode_url_body(const UrlResponse &response)
{
    const QByteArray type = media_type(response.content_type);
    if (type == "application/x-json-stream") {
        const QString text = decode_utf8(response);
        QStringList lines;
        // The views point into text, so each kept line is copied. A "\r" at its end stays.
        for (QStringView line : QStringView(text).split(QLatin1Char('\n')))
            if (!is_blank(line))
                lines.append(line.toString());
        return lines;
    }
    if (type == "application/json") {
        // Decoded although the parser reads the bytes: this is what rejects invalid UTF-8, and it
        // supplies the fallback text.
        const QString text = decode_utf8(response);
        QJsonParseError error{};
        const QJsonDocument document = QJsonDocument::fromJson(response.body, &error);
        if (error.error == QJsonParseError::NoError) {
            if (document.isObject())
                return document.object().toVariantMap();
            return document.array().toVariantList();
        }
        // A bare scalar ("42", "true", "\"text\"") is JSON too; QJsonDocument reads only
        // objects and arrays at the top.
        const QJsonDocument wrapped = QJsonDocument::fromJson("[" + response.body + "]", &error);
        // "42" becomes "[42]" and yields 42. The size test sends "1, 2" and an empty body, which
        // wrap to two and no elements, on to the plain text.
        if (error.error == QJsonParseError::NoError && wrapped.array().size() == 1)
            return wrapped.array().first().toVariant();
        return text;
    }
    return response.body;
}

QVariant synchronous_url_request(const QString &url, const HeaderMap &headers, double timeout,
                                 const QString &ca_file)
{
    return decode_url_body(fetch_url(url, headers, timeout, ca_file));
}

} // namespace brimla
