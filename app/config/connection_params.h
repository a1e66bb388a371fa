#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace brimla {

// One connection profile: the registered application and where the service lives.
struct ConnectionParams
{
    QString app_id;        // 64 hexadecimal digits
    QString app_secret;    // empty in every shipped profile
    QString api_uri;       // REST base: scheme, host, optional port, no path
    QString websocket_uri; // the live-telemetry WebSocket
};

// The service's other addresses the application uses besides REST and WebSocket.
struct ServiceAddresses
{
    QString web_uri;       // the public web pages (sign-up, pricing)
    QString catalogue_uri; // the track and preset catalogues (scheme, host, port)
};

// Plain HTTP and WebSocket are allowed only towards loopback addresses.
bool is_loopback_host(const QString &host);

// Empty when the profile can be used; otherwise the reason it is refused
// (a plain http/ws address towards a host that is not loopback, a malformed address).
QString check_connection_params(const ConnectionParams &params);

// The connection profiles, read at run time: the defaults shipped with the
// application (base_dir/resource/config/connection_profiles.ini), then the
// user's file (<config folder>/brimla/connection.ini), then the environment.
// Nothing about hosts or identifiers is built into the code.
//
// File form (INI), one section per profile plus [service]:
//   [production]   app_id=..., app_secret=..., api_uri=https://..., websocket_uri=wss://...,
//                  web_uri=https://... (the public web pages: sign-up, pricing),
//                  catalogue_uri=https://... (the track and preset catalogues)
//   [development1] ... [development2] ...
//   [service]      profile=production
// A profile without web_uri or catalogue_uri uses its REST base for them, so every address
// follows the profile the application runs with.
// Environment: BRIMLA_PROFILE selects the profile; BRIMLA_APP_ID, BRIMLA_APP_SECRET,
// BRIMLA_API_URI, BRIMLA_WEBSOCKET_URI, BRIMLA_WEB_URI and BRIMLA_CATALOGUE_URI override the
// selected profile's values.
class ConnectionProfiles
{
public:
    static constexpr const char *PRODUCTION = "production";
    static constexpr const char *DEVELOPMENT1 = "development1";
    static constexpr const char *DEVELOPMENT2 = "development2";

    static QString defaults_file(const QString &base_dir);
    static QString user_file(); // in the user's config folder

    static ConnectionProfiles load(const QStringList &files,
                                   const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment());

    static QStringList names();

    // The profile the application runs with: production unless chosen otherwise.
    const QString &selected_name() const { return m_selected; }
    ConnectionParams selected() const { return profile(m_selected); }
    ConnectionParams profile(const QString &name) const;
    bool has_profile(const QString &name) const;

    // The selected profile's public web address (sign-up and pricing pages): its web_uri,
    // else the scheme, host and port of its REST base.
    QString web_uri() const;
    QString web_host() const;
    // The selected profile's address of the track and preset catalogues (scheme, host and
    // port): its catalogue_uri, else its REST base.
    QString catalogue_uri() const;
    // Empty when the web and catalogue addresses may be used (https, or http towards
    // loopback only); else why they are refused.
    QString check_service_addresses() const;
    ServiceAddresses service_addresses() const { return {web_uri(), catalogue_uri()}; }

private:
    QString m_selected = PRODUCTION;
    ConnectionParams m_profiles[3];
    QString m_web_uris[3];
    QString m_catalogue_uris[3];
};

} // namespace brimla
