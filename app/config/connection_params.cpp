/*
 * Layers connection profiles from ini files, lets environment variables override the selected one,
 * and decides whether its addresses may be used. A profile is found by its name's position in
 * names(), which indexes the parameters, web addresses and catalogue addresses alike. load() only
 * warns about what it finds odd; refusing is left to check_connection_params() and
 * check_service_addresses(), which Application calls before it builds anything. Web and catalogue
 * addresses left empty are derived from the REST address.
 */
#include "app/config/connection_params.h"

#include "core/util/logger.h"

#include <QDir>
#include <QFileInfo>
#include <QHostAddress>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QUrl>

namespace brimla {

// Works on the text alone, without a name lookup: apart from "localhost" in any case, only a
// literal IP address can pass, and another name that resolves to this machine does not. An IPv6
// literal may come in brackets, which are removed before parsing.
bool is_loopback_host(const QString &host)
{
    QString h = host;
    if (h.startsWith(QLatin1Char('[')) && h.endsWith(QLatin1Char(']')))
        h = h.mid(1, h.size() - 2);
    if (h.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(h);
    return !address.isNull() && address.isLoopback();
}

namespace {
// Returns an empty text for an accepted address, else the reason for refusing it. The secure
// scheme passes for any host, the plain one only towards loopback: http to localhost is accepted,
// http to another machine is refused, and ftp is refused everywhere.
QString check_address(const QString &what, const QString &text, const QString &plain,
                      const QString &secure)
{
    // Strict parsing refuses a malformed address that the default mode would quietly repair.
    const QUrl url(text, QUrl::StrictMode);
    if (text.isEmpty() || !url.isValid() || url.host().isEmpty())
        return format("{} \"{}\" is not a valid address", what, text);
    const QString scheme = url.scheme().toLower();
    if (scheme == secure)
        return {};
    if (scheme == plain) {
        if (is_loopback_host(url.host()))
            return {};
        return format("{} \"{}\" uses {} towards a host that is not loopback; use {}", what, text,
                      plain, secure);
    }
    return format("{} \"{}\" must use {} (or {} towards loopback)", what, text, secure, plain);
}

// Gives -1 for an unknown name; the comparison is case-sensitive, so callers must test the result
// before indexing with it.
int index_of(const QString &name)
{
    const QStringList all = ConnectionProfiles::names();
    return int(all.indexOf(name));
}
} // namespace

// Reports the first problem only, in the order REST address, WebSocket address, REST path.
QString check_connection_params(const ConnectionParams &params)
{
    QString reason = check_address(QStringLiteral("REST address"), params.api_uri,
                                   QStringLiteral("http"), QStringLiteral("https"));
    if (reason.isEmpty())
        reason = check_address(QStringLiteral("WebSocket address"), params.websocket_uri,
                               QStringLiteral("ws"), QStringLiteral("wss"));
    // An empty path or a lone "/" passes, while "/v1" is refused. The WebSocket address may have a
    // path.
    if (reason.isEmpty() && !QUrl(params.api_uri).path().isEmpty()
        && QUrl(params.api_uri).path() != QLatin1String("/"))
        reason = format("REST address \"{}\" must not hold a path", params.api_uri);
    return reason;
}

QString ConnectionProfiles::defaults_file(const QString &base_dir)
{
    return QDir(base_dir).filePath(QStringLiteral("resource/config/connection_profiles.ini"));
}

QString ConnectionProfiles::user_file()
{
    // The generic location does not carry the application's name, so the subfolder keeps the file
    // apart from other programs' files.
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath(QStringLiteral("brimla/connection.ini"));
}

// The order is part of the storage: each position is the index of that profile's entries, so names
// and stores must change together.
QStringList ConnectionProfiles::names()
{
    return {QString::fromLatin1(PRODUCTION), QString::fromLatin1(DEVELOPMENT1),
            QString::fromLatin1(DEVELOPMENT2)};
}

// Later files win key by key, because each read falls back to the value held so far. If the first
// file sets api_uri and app_id and the second only app_id, the first api_uri stays. A key that is
// present but empty does replace the earlier value.
ConnectionProfiles ConnectionProfiles::load(const QStringList &files, const QProcessEnvironment &env)
{
    ConnectionProfiles result;
    for (const QString &file : files) {
        // A file that does not exist is skipped without a message, as both files and their keys
        // are optional; one that cannot be read is logged.
        if (!QFileInfo::exists(file))
            continue;
        QSettings ini(file, QSettings::IniFormat);
        if (ini.status() != QSettings::NoError) {
            log_warning("ConnectionProfiles: Cannot read {}", file);
            continue;
        }
        const QStringList all = names();
        for (int i = 0; i < all.size(); ++i) {
            ini.beginGroup(all[i]);
            ConnectionParams &p = result.m_profiles[i];
            p.app_id = ini.value(QStringLiteral("app_id"), p.app_id).toString().trimmed();
            p.app_secret = ini.value(QStringLiteral("app_secret"), p.app_secret).toString();
            p.api_uri = ini.value(QStringLiteral("api_uri"), p.api_uri).toString().trimmed();
            p.websocket_uri =
                ini.value(QStringLiteral("websocket_uri"), p.websocket_uri).toString().trimmed();
            result.m_web_uris[i] =
                ini.value(QStringLiteral("web_uri"), result.m_web_uris[i]).toString().trimmed();
            result.m_catalogue_uris[i] =
                ini.value(QStringLiteral("catalogue_uri"), result.m_catalogue_uris[i]).toString().trimmed();
            ini.endGroup();
        }
        // The selected profile is layered in the same way, so the last file that names one
        // decides, unless the environment does.
        ini.beginGroup(QStringLiteral("service"));
        result.m_selected = ini.value(QStringLiteral("profile"), result.m_selected).toString().trimmed();
        ini.endGroup();
    }

    // Settled before the overrides below, which apply to the selected profile and leave the others
    // as the files gave them.
    if (env.contains(QStringLiteral("BRIMLA_PROFILE")))
        result.m_selected = env.value(QStringLiteral("BRIMLA_PROFILE")).trimmed();
    // A blank or misspelt name falls back to production with a warning, so the index taken next is
    // valid.
    if (index_of(result.m_selected) < 0) {
        log_warning("ConnectionProfiles: Unknown profile \"{}\", using {}", result.m_selected,
                    PRODUCTION);
        result.m_selected = QString::fromLatin1(PRODUCTION);
    }
    const int chosen_index = index_of(result.m_selected);
    ConnectionParams &chosen = result.m_profiles[chosen_index];
    // A variable that is set but empty still counts: an empty BRIMLA_WEB_URI clears the file's
    // value, and web_uri() then derives the address from the REST one.
    const auto override_with = [&env](const char *variable, QString &field) {
        const QString name = QString::fromLatin1(variable);
        if (env.contains(name))
            field = env.value(name).trimmed();
    };
    override_with("BRIMLA_APP_ID", chosen.app_id);
    override_with("BRIMLA_APP_SECRET", chosen.app_secret);
    override_with("BRIMLA_API_URI", chosen.api_uri);
    override_with("BRIMLA_WEBSOCKET_URI", chosen.websocket_uri);
    override_with("BRIMLA_WEB_URI", result.m_web_uris[chosen_index]);
    override_with("BRIMLA_CATALOGUE_URI", result.m_catalogue_uris[chosen_index]);

    // Checked after the overrides, so it sees the identifier that will be used. A mismatch is only
    // logged and the profile is still returned.
    static const QRegularExpression hex64(QStringLiteral("^[0-9a-fA-F]{64}$"));
    if (!hex64.match(chosen.app_id).hasMatch())
        log_warning("ConnectionProfiles: The application identifier of profile {} is not 64 "
                    "hexadecimal digits",
                    result.m_selected);
    return result;
}

// An unknown name gives default parameters and no error; has_profile() tells the two cases apart.
ConnectionParams ConnectionProfiles::profile(const QString &name) const
{
    const int i = index_of(name);
    return i >= 0 ? m_profiles[i] : ConnectionParams{};
}

bool ConnectionProfiles::has_profile(const QString &name) const
{
    return index_of(name) >= 0;
}

namespace {
// Scheme, host and port of an address; empty for one without a host.
QString origin_of(const QString &address)
{
    const QUrl url(address);
    if (!url.isValid() || url.host().isEmpty())
        return {};
    QUrl origin;
    origin.setScheme(url.scheme());
    origin.setHost(url.host());
    // Without an explicit port this passes on -1, which leaves the port out. Path, query and user
    // name are not copied.
    origin.setPort(url.port());
    return origin.toString();
}
} // namespace

// A configured address is returned as it stands, path included; only a derived one is cut down to
// scheme, host and port.
QString ConnectionProfiles::web_uri() const
{
    const int i = index_of(m_selected);
    if (i < 0)
        return {};
    return m_web_uris[i].isEmpty() ? origin_of(m_profiles[i].api_uri) : m_web_uris[i];
}

QString ConnectionProfiles::catalogue_uri() const
{
    const int i = index_of(m_selected);
    if (i < 0)
        return {};
    return m_catalogue_uris[i].isEmpty() ? origin_of(m_profiles[i].api_uri) : m_catalogue_uris[i];
}

// Checks the addresses in effect, derived ones included. One derived from an accepted REST address
// keeps its scheme and host and so passes too; after check_connection_params() has succeeded, a
// refusal here points to an address that was configured explicitly.
QString ConnectionProfiles::check_service_addresses() const
{
    QString reason = check_address(QStringLiteral("Web address"), web_uri(), QStringLiteral("http"),
                                   QStringLiteral("https"));
    if (reason.isEmpty())
        reason = check_address(QStringLiteral("Catalogue address"), catalogue_uri(), QStringLiteral("http"),
                               QStringLiteral("https"));
    return reason;
}

QString ConnectionProfiles::web_host() const
{
    return QUrl(web_uri()).host();
}

} // namespace brimla
