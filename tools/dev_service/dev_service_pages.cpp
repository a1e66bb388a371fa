// The web pages and pictures of the dev service.
#include "tools/dev_service/dev_images.h"
#include "tools/dev_service/dev_service.h"

#include <QHttpServerRequest>
#include <QUrl>

namespace brimla::dev {

namespace {

// Both arguments go in through a single arg(title, body) call, so a "%1" inside the body text is
// not taken for a placeholder. The title fills the tab title and the heading. Neither argument is
// escaped: callers pass finished markup.
QByteArray html_page(const QString &title, const QString &body)
{
    return QStringLiteral("<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
                          "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
                          "<title>%1 - Brimla</title><style>"
                          "body{font-family:sans-serif;background:#151515;color:#dedede;margin:0;padding:2em;}"
                          "main{max-width:40em;margin:auto;}h1{color:#fff;}td,th{padding:.4em 1em;text-align:left;}"
                          "th{color:#b3b3b3;}.note{color:#b3b3b3;}"
                          "</style></head><body><main><h1>%1</h1>%2"
                          "<p class=\"note\">This is the loopback development service.</p></main></body></html>\n")
        .arg(title, body)
        .toUtf8();
}

// Replaces the JSON content type a DevResponse starts with; the status stays 200.
DevResponse html(const QByteArray &body)
{
    DevResponse response;
    response.content_type = "text/html; charset=utf-8";
    response.body = body;
    return response;
}

} // namespace

void DevService::register_page_routes()
{
    // The final false on both page routes lifts the sign-in check, as a browser opens these
    // addresses without a bearer token.
    add_route("GET", QStringLiteral("/users/sign_up"), [](DevCall &) {
        return html(html_page(QStringLiteral("Sign up"),
                         QStringLiteral("<p>Accounts of the development service are made when it starts.</p>"
                                        "<p>Sign in to the application with the demo account that the service printed "
                                        "when it started (its password stays the same on this machine, or is the one "
                                        "given in BRIMLA_DEV_PASSWORD).</p>")));
    }, false);
    add_route("GET", QStringLiteral("/pricing"), [](DevCall &) {
        return html(html_page(QStringLiteral("Pricing"),
                         QStringLiteral("<table><tr><th>Plan</th><th>Live telemetry</th><th>Private data</th></tr>"
                                        "<tr><td>Basic</td><td>Yes</td><td>No</td></tr>"
                                        "<tr><td>Pro</td><td>Yes</td><td>Yes</td></tr></table>"
                                        "<p>On the development service every plan is free: the demo account has "
                                        "private data.</p>")));
    }, false);
}

QString DevService::store_upload(const QString &folder, qint64 owner_id, const QString &name, const QString &base64)
{
    // The encoded name is inserted last, because a "%2F" in it would otherwise be taken for the
    // placeholder %2 by a later arg(). Encoding also turns "/" into "%2F", so the name stays one
    // path segment. Owner 7 with "my pic.png" in "avatars" gives "/avatars/7-my%20pic.png".
    const QString path = QStringLiteral("/%1/%2-%3").arg(folder).arg(owner_id).arg(QString::fromLatin1(QUrl::toPercentEncoding(name)));
    const auto decoded = QByteArray::fromBase64Encoding(base64.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // Removing the entry matters when the same name is sent again with unusable data: the earlier
    // bytes would otherwise still be served.
    if (decoded && !image_content_type(*decoded).isEmpty())
        m_uploads.insert(path, *decoded);
    else
        m_uploads.remove(path);
    return path;
}

void DevService::register_image_routes()
{
    // Pictures are public addresses, as image loaders fetch them without the token.
    const auto picture = [this](DevCall &call) {
        // Fully encoded, to equal the keys that store_upload() builds with a percent-encoded name.
        const QString path = call.request.url().path(QUrl::FullyEncoded);
        DevResponse response;
        // Uploads are looked up before the generated pictures, since a record's address may point
        // to either.
        if (const auto upload = m_uploads.constFind(path); upload != m_uploads.constEnd()) {
            response.content_type = image_content_type(*upload);
            response.body = *upload;
            return response;
        }
        response.content_type = "image/png";
        // The path is compared with the addresses in the records, so a generated picture exists
        // only while some record points to it. The body stays empty without a match, which becomes
        // the 404 below.
        for (const DevUser &user : std::as_const(m_data.users)) {
            if (user.avatar_url == path)
                response.body = avatar_png(user.username, user.name);
            else if (user.profile_image_url == path)
                response.body = picture_png(user.username, user.name);
        }
        for (const DevDevice &device : std::as_const(m_data.devices))
            if (device.avatar_url == path)
                response.body = avatar_png(QStringLiteral("device-%1").arg(device.id), device.name);
        for (const DevPreset &preset : std::as_const(m_data.presets))
            if (preset.preview_image_url == path)
                response.body = picture_png(QStringLiteral("preset-%1").arg(preset.id), preset.name, 320, 180);
        return response.body.isEmpty() ? DevResponse::not_found() : response;
    };
    // "[^/]+" accepts exactly one segment after the folder, the form store_upload() produces.
    for (const char *folder : {"avatars", "profiles", "devices", "previews"})
        add_route("GET", QStringLiteral("/%1/[^/]+").arg(QLatin1String(folder)), picture, false);
}

} // namespace brimla::dev
