/*
 * Calls brimla::synchronous_url_request, and fetch_url for the size limit, against loopback
 * servers inside the test process, then checks the decoded answer or the text of the
 * UrlRequestError. Except in the worker thread test, client and server share the main thread, so
 * an answer can arrive only if the call processes events while it waits. Tests with a "_data"
 * partner run once for each row it adds. RawHttpServer speaks plain HTTP, so the TLS test sets up
 * a server of its own.
 */
#include "core/net/synchronous_url_request.h"
#include "tests/core/net/raw_http_server.h"

#include <QFile>
#include <QJsonValue>
#include <QSslKey>
#include <QSslServer>
#include <QTest>
#include <QThread>

#include <atomic>
#include <thread>

#include <zlib.h>

namespace {

// Compresses in one call. window_bits picks the framing: 15 + 16 gives gzip, 15 a zlib stream and
// -15 bare deflate data without header or checksum.
QByteArray compress(const QByteArray &data, int window_bits)
{
    z_stream s{};
    deflateInit2(&s, Z_DEFAULT_COMPRESSION, Z_DEFLATED, window_bits, 8, Z_DEFAULT_STRATEGY);
    // deflateBound() takes the settings of deflateInit2() into account, so it must come after it.
    // Room for the worst case lets a single Z_FINISH call complete the stream.
    QByteArray out(int(deflateBound(&s, uLong(data.size()))) + 32, Qt::Uninitialized);
    s.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    s.avail_in = uInt(data.size());
    s.next_out = reinterpret_cast<Bytef *>(out.data());
    s.avail_out = uInt(out.size());
    deflate(&s, Z_FINISH);
    // Cuts off the unused room, which would otherwise be sent as uninitialized bytes after the
    // stream.
    out.resize(qsizetype(s.total_out));
    deflateEnd(&s);
    return out;
}

// Turns the outcome of a call into text: the exception's message, or an empty string when the call
// returned. Comparing the result with QString() therefore checks for success. Exceptions of other
// types pass through and fail the test.
QString error_of(const std::function<void()> &call)
{
    try {
        call();
    } catch (const brimla::UrlRequestError &e) {
        return QString::fromStdString(e.what());
    }
    return {};
}

} // namespace

class tst_SynchronousUrlRequest : public QObject
{
    Q_OBJECT

private slots:
    void decodes_by_content_type_data();
    void decodes_by_content_type();
    void sends_headers_as_given();
    void error_status_fails_data();
    void error_status_fails();
    void transport_failures_fail();
    void times_out_on_a_silent_server();
    void json_that_is_not_utf8_fails();
    void decompresses_data();
    void decompresses();
    void inflating_beyond_the_limit_fails_data();
    void inflating_beyond_the_limit_fails();
    void chunked_answers_data();
    void chunked_answers();
    void tls_peer_is_verified_data();
    void tls_peer_is_verified();
    void follows_redirects_and_keeps_authorization_on_its_origin();
    void too_many_redirects_fail();
    void works_on_a_worker_thread();
};

void tst_SynchronousUrlRequest::decodes_by_content_type_data()
{
    QTest::addColumn<QByteArray>("content_type");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QVariant>("expected");

    // The body splits at '\n' into five pieces. The third, a blank and a tab, and the fourth,
    // which is empty, are dropped; the second keeps its leading blanks and its '\r'.
    QTest::newRow("stream with charset, blank lines dropped, lines kept untrimmed")
        << QByteArray("application/x-json-stream; charset=utf-8")
        << QByteArray("{\"a\":1}\n  {\"b\":2}\r\n \t\n\n{\"c\":\"\xc3\xa9\"}")
        << QVariant(QStringList{"{\"a\":1}", "  {\"b\":2}\r", QString::fromUtf8("{\"c\":\"\xc3\xa9\"}")});
    QTest::newRow("json object") << QByteArray("application/json") << QByteArray("{\"a\": [1, \"x\"]}")
                                 << QVariant(QVariantMap{{"a", QVariantList{1, "x"}}});
    // JSON null is expected as a variant holding nullptr, which is not the same as an invalid
    // variant.
    QTest::newRow("json list with charset") << QByteArray("application/json; charset=utf-8")
                                            << QByteArray("[true, null]")
                                            << QVariant(QVariantList{true, QVariant::fromValue(nullptr)});
    // Expected through QJsonValue so that the variant has the number type Qt itself picks for a
    // JSON number; the test compares types as well.
    QTest::newRow("json scalar") << QByteArray("application/json") << QByteArray("42") << QJsonValue(42).toVariant();
    QTest::newRow("json type with a body that is not json answers the text")
        << QByteArray("application/json") << QByteArray("Not JSON at all") << QVariant(QString("Not JSON at all"));
    // The type is matched with regard to case, so this body stays undecoded although it is valid
    // JSON.
    QTest::newRow("capital letters answer raw bytes")
        << QByteArray("Application/JSON") << QByteArray("{\"a\":1}") << QVariant(QByteArray("{\"a\":1}"));
    QTest::newRow("blank before the semicolon is part of the type")
        << QByteArray("application/json ; charset=utf-8") << QByteArray("{}") << QVariant(QByteArray("{}"));
    // The byte 0x89 cannot start a UTF-8 character, so decoding this body as text would damage it.
    QTest::newRow("other type answers raw bytes")
        << QByteArray("image/png") << QByteArray("\x89PNG\r\n", 6) << QVariant(QByteArray("\x89PNG\r\n", 6));
    // The null type makes RawHttpResponse::with() leave out the Content-Type header.
    QTest::newRow("no content type answers raw bytes")
        << QByteArray() << QByteArray("plain") << QVariant(QByteArray("plain"));
}

void tst_SynchronousUrlRequest::decodes_by_content_type()
{
    QFETCH(QByteArray, content_type);
    QFETCH(QByteArray, body);
    QFETCH(QVariant, expected);
    RawHttpServer server([&](const RawHttpRequest &) {
        return RawHttpResponse::with(200, "OK", content_type, body);
    });
    const QVariant answer = brimla::synchronous_url_request(server.url("/data"));
    // QVariant's == converts between number types, so an int 42 would equal a double 42. Comparing
    // the types first catches such a change.
    QCOMPARE(answer.metaType(), expected.metaType());
    QCOMPARE(answer, expected);
}

void tst_SynchronousUrlRequest::sends_headers_as_given()
{
    RawHttpServer server([](const RawHttpRequest &) { return RawHttpResponse::with(200, "OK", {}, "x"); });
    brimla::synchronous_url_request(server.url("/laps/7/raw?fmt=1"),
                                    {{"User-Agent", "Brimla App"},
                                     {"Authorization", "Bearer tok"},
                                     {"Accept", "application/json"},
                                     {"Accept-encoding", "gzip"}});
    // Comes before first(), which needs a non-empty list; it also shows that the call sent one
    // request and no more.
    QCOMPARE(server.requests().size(), 1);
    const RawHttpRequest &r = server.requests().first();
    QCOMPARE(r.method, QByteArray("GET"));
    // The query must arrive together with the path, as one target.
    QCOMPARE(r.target, QByteArray("/laps/7/raw?fmt=1"));
    QCOMPARE(r.header("User-Agent"), QByteArray("Brimla App"));
    QCOMPARE(r.header("Authorization"), QByteArray("Bearer tok"));
    QCOMPARE(r.header("Accept"), QByteArray("application/json"));
    // Sent as "Accept-encoding" and found all the same, since header() ignores case. The value
    // shows that the caller's choice was not replaced by one of the client's own.
    QCOMPARE(r.header("Accept-Encoding"), QByteArray("gzip"));
}

void tst_SynchronousUrlRequest::error_status_fails_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("reason");
    QTest::newRow("404") << 404 << QByteArray("Not Found");
    QTest::newRow("401") << 401 << QByteArray("Unauthorized");
    QTest::newRow("500") << 500 << QByteArray("Internal Server Error");
}

void tst_SynchronousUrlRequest::error_status_fails()
{
    QFETCH(int, status);
    QFETCH(QByteArray, reason);
    RawHttpServer server([&](const RawHttpRequest &) {
        // The body is valid JSON under a JSON type, so the status alone has to make the call fail.
        return RawHttpResponse::with(status, reason, "application/json", "{\"error\":\"x\"}");
    });
    const QString url = server.url("/missing");
    const QString error = error_of([&] { brimla::synchronous_url_request(url); });
    QVERIFY2(error.startsWith("Error fetching URL " + url + ": "), qPrintable(error));
    QVERIFY2(error.contains(QString::number(status)), qPrintable(error));
}

void tst_SynchronousUrlRequest::transport_failures_fail()
{
    quint16 closed_port = 0;
    {
        // Borrows a free port from the system and gives it up at the end of the block, so that
        // connecting to it should be refused.
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        closed_port = probe.serverPort();
    }
    const QString url = QStringLiteral("http://127.0.0.1:%1/x").arg(closed_port);
    const QString error = error_of([&] { brimla::synchronous_url_request(url); });
    QVERIFY2(error.startsWith("Error fetching URL " + url + ": "), qPrintable(error));
    // Some reason must follow the prefix; its wording is left open.
    QVERIFY(error.size() > QString("Error fetching URL " + url + ": ").size());

    // Text that is not a URL must fail with the same exception type and prefix, since error_of()
    // catches nothing else.
    const QString bad = error_of([&] { brimla::synchronous_url_request("not a url"); });
    QVERIFY2(bad.startsWith("Error fetching URL not a url: "), qPrintable(bad));
}

void tst_SynchronousUrlRequest::times_out_on_a_silent_server()
{
    RawHttpServer server([](const RawHttpRequest &) {
        RawHttpResponse r;
        r.stall = true;
        return r;
    });
    const QString url = server.url("/slow");
    // The third argument limits the wait; a short one keeps the test quick, as the server will not
    // answer.
    const QString error = error_of([&] { brimla::synchronous_url_request(url, {}, 0.2); });
    QVERIFY2(error.startsWith("Error fetching URL " + url + ": "), qPrintable(error));
    QVERIFY2(error.contains("timed out"), qPrintable(error));
    // The request was received whole, so the time ran out while waiting for the answer and not
    // while connecting. A second attempt would show up as 2.
    QCOMPARE(server.requests().size(), 1);
}

void tst_SynchronousUrlRequest::json_that_is_not_utf8_fails()
{
    RawHttpServer server([](const RawHttpRequest &) {
        // The bytes 0xff and 0xfe occur nowhere in valid UTF-8, so this line cannot be decoded.
        return RawHttpResponse::with(200, "OK", "application/x-json-stream", "{\"a\":\"\xff\xfe\"}\n");
    });
    QVERIFY_THROWS_EXCEPTION(brimla::UrlRequestError, brimla::synchronous_url_request(server.url("/bad")));
    // Raw bytes are handed over whatever they hold.
    server.set_handler([](const RawHttpRequest &) {
        return RawHttpResponse::with(200, "OK", "application/octet-stream", "\xff\xfe");
    });
    // The same two bytes pass under a binary type, which ties the failure above to text decoding.
    QCOMPARE(brimla::synchronous_url_request(server.url("/bad")).toByteArray(), QByteArray("\xff\xfe"));
}

void tst_SynchronousUrlRequest::decompresses_data()
{
    QTest::addColumn<QByteArray>("encoding");
    QTest::addColumn<int>("window_bits");
    QTest::addColumn<bool>("caller_sets_accept_encoding");
    // The last column tells whether the caller names the encoding or leaves the header to the
    // client; both ways must end in the same decoded lines.
    QTest::newRow("gzip, caller asks for gzip") << QByteArray("gzip") << 15 + 16 << true;
    QTest::newRow("gzip, client chooses") << QByteArray("gzip") << 15 + 16 << false;
    // Servers send both zlib-wrapped and bare data under the name "deflate", so this row and the
    // next use one encoding name with different framing.
    QTest::newRow("deflate zlib stream, caller asks") << QByteArray("deflate") << 15 << true;
    QTest::newRow("deflate bare stream, caller asks") << QByteArray("deflate") << -15 << true;
}

void tst_SynchronousUrlRequest::decompresses()
{
    QFETCH(QByteArray, encoding);
    QFETCH(int, window_bits);
    QFETCH(bool, caller_sets_accept_encoding);
    QByteArray text;
    for (int i = 0; i < 2000; ++i)
        text += "{\"values\":[{\"name\":\"RPM\",\"value\":" + QByteArray::number(i) + "}]}\n";
    RawHttpServer server([&](const RawHttpRequest &) {
        RawHttpResponse r = RawHttpResponse::with(200, "OK", "application/x-json-stream", compress(text, window_bits));
        r.headers.append({"Content-Encoding", encoding});
        return r;
    });
    brimla::HeaderMap headers;
    if (caller_sets_accept_encoding)
        headers.insert("Accept-encoding", encoding);
    const QStringList lines = brimla::synchronous_url_request(server.url("/z"), headers).toStringList();
    // The text ends in a newline, so splitting leaves an empty last piece; it is dropped, which
    // gives 2000 lines and not 2001.
    QCOMPARE(lines.size(), 2000);
    // The last object, numbered 1999, shows that the end of the stream was not lost.
    QCOMPARE(lines.last(), QString("{\"values\":[{\"name\":\"RPM\",\"value\":1999}]}"));
}

// `size` zero bytes, gzip-compressed a piece at a time (about a thousandth of the size).
QByteArray gzip_of_zeros(qsizetype size)
{
    z_stream s{};
    // Z_RLE looks only for runs of one repeated byte, which is quick and all that zeros need.
    deflateInit2(&s, 9, Z_DEFLATED, 15 + 16, 9, Z_RLE);
    // One block serves as the input of every piece, so the full size is not held in memory.
    const QByteArray zeros(1024 * 1024, '\0');
    QByteArray out;
    char buffer[64 * 1024];
    qsizetype left = size;
    int flush = Z_NO_FLUSH;
    while (flush != Z_FINISH) {
        // For 2 MiB + 1 byte the pieces are 1 MiB, 1 MiB and 1 byte. The piece that brings `left`
        // to 0 carries Z_FINISH and ends the loop; a size of 0 does so at once, with an empty
        // piece.
        const qsizetype piece = qMin(left, zeros.size());
        left -= piece;
        flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
        s.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(zeros.constData()));
        s.avail_in = uInt(piece);
        // A full output buffer means that more may be waiting, so deflate() runs again until it
        // leaves room. Setting new input before that could lose what is left of this piece.
        do {
            s.next_out = reinterpret_cast<Bytef *>(buffer);
            s.avail_out = sizeof(buffer);
            deflate(&s, flush);
            out.append(buffer, qsizetype(sizeof(buffer) - s.avail_out));
        } while (s.avail_out == 0);
    }
    deflateEnd(&s);
    return out;
}

void tst_SynchronousUrlRequest::inflating_beyond_the_limit_fails_data()
{
    QTest::addColumn<qsizetype>("size");
    QTest::addColumn<bool>("caller_sets_accept_encoding");
    // The limit is inclusive: exactly MAX_INFLATED_BYTES must pass, while one byte more, in the
    // next row, must fail.
    QTest::newRow("at the limit") << brimla::MAX_INFLATED_BYTES << true;
    // Found by fuzzing: 326 kB of gzip became 320 MiB.
    QTest::newRow("beyond the limit") << brimla::MAX_INFLATED_BYTES + 1 << true;
    QTest::newRow("320 MiB, client chooses") << qsizetype(320) * 1024 * 1024 << false;
}

void tst_SynchronousUrlRequest::inflating_beyond_the_limit_fails()
{
    QFETCH(qsizetype, size);
    QFETCH(bool, caller_sets_accept_encoding);
    const QByteArray compressed = gzip_of_zeros(size);
    // The compressed answer stays below 1 MiB even for 320 MiB of zeros, so a failure must come
    // from the inflated size and not from the bytes received.
    QVERIFY(compressed.size() < 1024 * 1024);
    RawHttpServer server([&](const RawHttpRequest &) {
        RawHttpResponse r = RawHttpResponse::with(200, "OK", "application/octet-stream", compressed);
        r.headers.append(qMakePair(QByteArray("Content-Encoding"), QByteArray("gzip")));
        return r;
    });
    brimla::HeaderMap headers;
    if (caller_sets_accept_encoding)
        headers.insert("Accept-encoding", "gzip");
    const QString url = server.url("/bomb");
    QByteArray body;
    // `body` is assigned only if fetch_url() returns. After an exception it is still empty, which
    // the last check relies on.
    const QString error = error_of([&] { body = brimla::fetch_url(url, headers).body; });
    if (size <= brimla::MAX_INFLATED_BYTES) {
        QCOMPARE(error, QString());
        QCOMPARE(body.size(), size);
        // As many zeros as bytes means that nothing else got into the body.
        QCOMPARE(body.count('\0'), size);
        return;
    }
    QVERIFY2(error.startsWith("Error fetching URL " + url + ": "), qPrintable(error));
    // The limit's own wording is required only where the caller set the header; where the client
    // chooses, the common prefix is enough.
    if (caller_sets_accept_encoding)
        QVERIFY2(error.contains("inflates to more than 256 MiB"), qPrintable(error));
    QVERIFY(body.isEmpty());
}

void tst_SynchronousUrlRequest::chunked_answers_data()
{
    QTest::addColumn<QByteArray>("chunks"); // everything after the answer's head
    QTest::addColumn<QString>("answer");    // the body, or "fails"
    // "4" covers "a\nb\n" and "3" covers "c\n\n"; joined they hold the lines a, b and c plus a
    // blank one that is dropped. Neither the extension "x=1" nor the trailer may reach the body.
    QTest::newRow("chunks, an extension and a trailer")
        << QByteArray("4;x=1\r\na\nb\n\r\n3\r\nc\n\n\r\n0\r\nX-Trailer: t\r\n\r\n") << "a|b|c";
    // Sizes are hexadecimal: 0000A is 10, the length of the digits that follow. Leading zeros and
    // a blank before the line end are accepted.
    QTest::newRow("upper-case size") << QByteArray("0000A \r\n0123456789\r\n0\r\n\r\n") << "0123456789";
    // Found by fuzzing: the size overflowed the chunk counter and the framing became the body.
    QTest::newRow("size at the counter's limit") << QByteArray("7fffffffffffffff\r\n0\r\n\r\n") << "fails";
    // This is 2^64 - 1, which would turn into -1 in a signed 64-bit counter.
    QTest::newRow("size of 64 bits") << QByteArray("ffffffffffffffff\r\nab\r\n0\r\n\r\n") << "fails";
    // This is 2^64 + 2. Cut to 64 bits it would be 2 and fit the data "ab" exactly, so an
    // unnoticed overflow would look like a good answer.
    QTest::newRow("size beyond 64 bits") << QByteArray("10000000000000002\r\nab\r\n0\r\n\r\n") << "fails";
    // General number parsers often take a sign or, as in the next row, a "0x" prefix. A chunk size
    // is bare hexadecimal digits, so both must fail.
    QTest::newRow("negative size") << QByteArray("-2\r\nab\r\n0\r\n\r\n") << "fails";
    QTest::newRow("size with a prefix") << QByteArray("0x2\r\nab\r\n0\r\n\r\n") << "fails";
    // After the two bytes "ab" a line end is due, but "XX" stands there.
    QTest::newRow("no line end after the data") << QByteArray("2\r\nabXX0\r\n\r\n") << "fails";
    // The connection closes without the chunk of size 0 that marks the end, so the answer must
    // count as cut short.
    QTest::newRow("no last chunk") << QByteArray("2\r\nab\r\n") << "fails";
}

void tst_SynchronousUrlRequest::chunked_answers()
{
    QFETCH(QByteArray, chunks);
    QFETCH(QString, answer);
    RawHttpServer server([&](const RawHttpRequest &) {
        // Sent as raw bytes because a composed answer gets a Content-Length and could not carry
        // broken framing.
        return RawHttpResponse::bytes("HTTP/1.1 200 OK\r\nContent-Type: application/x-json-stream\r\n"
                                      "Transfer-Encoding: chunked\r\n\r\n"
                                      + chunks);
    });
    const QString url = server.url("/chunked");
    QStringList lines;
    const QString error = error_of([&] { lines = brimla::synchronous_url_request(url).toStringList(); });
    if (answer == "fails") {
        QVERIFY2(error.startsWith("Error fetching URL " + url + ": "), qPrintable(error));
        // The reason names either the bad chunk or the connection that closed too early, depending
        // on the row.
        QVERIFY2(error.contains("chunk") || error.contains("closed"), qPrintable(error));
        QVERIFY(lines.isEmpty());
        return;
    }
    QCOMPARE(error, QString());
    QCOMPARE(lines.join('|'), answer);
}

void tst_SynchronousUrlRequest::tls_peer_is_verified_data()
{
    QTest::addColumn<QString>("certificate"); // the server's
    QTest::addColumn<bool>("trusted");        // given as the request's certificate authority
    QTest::addColumn<bool>("accepted");
    QTest::newRow("unknown authority") << "tls_127.0.0.1" << false << false;
    QTest::newRow("trusted, names this host") << "tls_127.0.0.1" << true << true;
    QTest::newRow("trusted, names another host") << "tls_127.0.0.2" << true << false;
}

void tst_SynchronousUrlRequest::tls_peer_is_verified()
{
    QFETCH(QString, certificate);
    QFETCH(bool, trusted);
    QFETCH(bool, accepted);
    // Qt can be built or run without a TLS library; the test is then skipped and not failed.
    if (!QSslSocket::supportsSsl())
        QSKIP("No TLS backend");
    // TLS_DATA_DIR has to be a string literal defined by the build, since it is joined to "/" at
    // compile time.
    const QString stem = QStringLiteral(TLS_DATA_DIR "/") + certificate;
    const QList<QSslCertificate> certificates = QSslCertificate::fromPath(stem + ".crt");
    QCOMPARE(certificates.size(), 1);
    QFile key_file(stem + ".key");
    QVERIFY(key_file.open(QIODevice::ReadOnly));
    // A TLS server that answers every request it reads whole, and keeps what it read.
    QSslServer server;
    QSslConfiguration server_tls = QSslConfiguration::defaultConfiguration();
    server_tls.setLocalCertificate(certificates.first());
    server_tls.setPrivateKey(QSslKey(&key_file, QSsl::Rsa));
    // The server asks for no client certificate; what is tested is the client's check of the
    // server.
    server_tls.setPeerVerifyMode(QSslSocket::VerifyNone);
    server.setSslConfiguration(server_tls);
    QVERIFY(server.listen(QHostAddress::LocalHost, 0));
    QList<QByteArray> requests;
    connect(&server, &QTcpServer::pendingConnectionAvailable, this, [&] {
        while (QTcpSocket *socket = server.nextPendingConnection()) {
            const auto serve = [socket, &requests] {
                static QByteArray buffer;
                buffer += socket->readAll();
                if (!buffer.contains("\r\n\r\n"))
                    return;
                requests << buffer;
                buffer.clear();
                socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 8\r\n\r\n{\"ok\":1}");
                socket->disconnectFromHost();
            };
            connect(socket, &QTcpSocket::readyRead, this, serve);
            // Bytes that arrived before readyRead was connected may bring no further signal, so
            // they are served by hand.
            if (socket->bytesAvailable() > 0)
                serve();
        }
    });
    const QString url = QStringLiteral("https://127.0.0.1:%1/secure").arg(server.serverPort());
    // Trusted through the request's own authority file; the system's know nothing of it.
    const QString ca_file = trusted ? stem + ".crt" : QString();
    QVariant answer;
    const QString error = error_of([&] {
        answer = brimla::synchronous_url_request(url, {{"Authorization", "Bearer secret"}}, 5.0, ca_file);
    });
    if (accepted) {
        QCOMPARE(error, QString());
        QCOMPARE(answer.toMap().value("ok").toInt(), 1);
        // The request came through once, and the next check finds its token as a complete header
        // line.
        QCOMPARE(requests.size(), 1);
        QVERIFY(requests.first().contains("Authorization: Bearer secret\r\n"));
    } else {
        QVERIFY2(error.startsWith("Error fetching URL " + url + ": "), qPrintable(error));
        QVERIFY(requests.isEmpty()); // nothing, the token least of all, reached the peer
    }
}

void tst_SynchronousUrlRequest::follows_redirects_and_keeps_authorization_on_its_origin()
{
    // Same host as `service` but another port, which makes it a different origin.
    RawHttpServer other([](const RawHttpRequest &) {
        return RawHttpResponse::with(200, "OK", "application/json", "{\"where\":\"other\"}");
    });
    RawHttpServer service([&](const RawHttpRequest &request) {
        // The chain runs from /start by a relative 302 to /same-origin, then by an absolute 301 to
        // the other server, which answers 200. Any other path gets a 404 and would make the call
        // fail.
        if (request.path() == "/start") {
            RawHttpResponse r = RawHttpResponse::with(302, "Found", {}, {});
            r.headers.append(qMakePair(QByteArray("Location"), QByteArray("/same-origin"))); // relative
            return r;
        }
        if (request.path() == "/same-origin") {
            RawHttpResponse r = RawHttpResponse::with(301, "Moved Permanently", {}, {});
            r.headers.append(qMakePair(QByteArray("Location"), other.url("/elsewhere").toUtf8()));
            return r;
        }
        return RawHttpResponse::with(404, "Not Found", {}, {});
    });
    const QVariant answer = brimla::synchronous_url_request(
        service.url("/start"), {{"Authorization", "Bearer secret"}, {"Accept", "application/json"}});
    QCOMPARE(answer.toMap().value("where").toString(), QString("other"));

    QCOMPARE(service.requests().size(), 2);
    QCOMPARE(service.requests().at(1).path(), QByteArray("/same-origin"));
    // The first redirect stays on the same host and port, so the token goes along.
    QCOMPARE(service.requests().at(1).header("Authorization"), QByteArray("Bearer secret"));
    QCOMPARE(other.requests().size(), 1);
    // The token is dropped once the origin changes, while Accept, checked next, is still sent.
    QVERIFY(!other.requests().first().has_header("Authorization"));
    QCOMPARE(other.requests().first().header("Accept"), QByteArray("application/json"));
}

void tst_SynchronousUrlRequest::too_many_redirects_fail()
{
    RawHttpServer server([](const RawHttpRequest &) {
        RawHttpResponse r = RawHttpResponse::with(302, "Found", {}, {});
        // The target is the page itself, so only the client's own limit ends the chain.
        r.headers.append(qMakePair(QByteArray("Location"), QByteArray("/loop")));
        return r;
    });
    const QString url = server.url("/loop");
    const QString error = error_of([&] { brimla::synchronous_url_request(url); });
    QVERIFY2(error.startsWith("Error fetching URL " + url + ": "), qPrintable(error));
    QVERIFY2(error.contains("redirects"), qPrintable(error));
    // The first request and 30 followed redirects make 31; the redirect in the last answer is no
    // longer followed.
    QCOMPARE(server.requests().size(), 31);
}

void tst_SynchronousUrlRequest::works_on_a_worker_thread()
{
    RawHttpServer server([](const RawHttpRequest &) {
        return RawHttpResponse::with(200, "OK", "application/x-json-stream", "a\nb\n");
    });
    const QString url = server.url("/w");
    // Atomic because the main thread polls it while the worker runs. `lines` and `on_worker` are
    // plain variables and are read only after join().
    std::atomic<bool> done = false;
    QStringList lines;
    bool on_worker = false;
    std::thread worker([&] {
        on_worker = QThread::currentThread() != qApp->thread();
        lines = brimla::synchronous_url_request(url).toStringList();
        // Set last, so that a true value means the call has returned and `lines` is filled.
        done = true;
    });
    // The server lives on the main thread and needs its events processed. This macro does so while
    // it waits; calling join() straight away would block the server, and with it the worker's
    // request.
    QTRY_VERIFY_WITH_TIMEOUT(done, 10000);
    worker.join();
    QVERIFY(on_worker);
    QCOMPARE(lines, QStringList({"a", "b"}));
}

// Creates a QCoreApplication without a GUI, which the sockets' event handling and the use of qApp
// above depend on.
QTEST_GUILESS_MAIN(tst_SynchronousUrlRequest)
#include "tst_synchronous_url_request.moc"
