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
//   [production]   app_id=..., app_secret=..., api_uri=https://..., websocket_uri=wss://...
//   [development1] ... [development2] ...
//   [service]      profile=production, web_uri=https://...   (the public web address)
// Environment: BRIMLA_PROFILE selects the profile; BRIMLA_APP_ID, BRIMLA_APP_SECRET,
// BRIMLA_API_URI, BRIMLA_WEBSOCKET_URI override the selected profile's values;
// BRIMLA_WEB_URI the public web address.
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

    // The service's public web address (sign-up and pricing pages). Defaults to
    // the scheme and host of the production REST base.
    QString web_uri() const;
    QString web_host() const;

private:
    QString m_selected = PRODUCTION;
    ConnectionParams m_profiles[3];
    QString m_web_uri;
};

} // namespace brimla
