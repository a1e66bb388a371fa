#pragma once

#include "core/data/system_channels.h"
#include "core/settings/user_prefs.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

namespace brimla {

// A small holder of a storage folder. Nothing reads it yet.
class AppConfig
{
public:
    QString userDir() const { return m_user_dir; }
    // Logs "AppConfig: using user storage directory: {}" and keeps the folder.
    void setUserDir(const QString &folder);

private:
    QString m_user_dir = QStringLiteral(".");
};

class SystemSettings;

// For components that want to hear of changed settings; both default to nothing.
class SettingsListener
{
public:
    virtual ~SettingsListener() = default;
    virtual void settings_updated(SystemSettings *settings) { Q_UNUSED(settings); }
    virtual void user_preferences_updated(UserPrefs *user_prefs) { Q_UNUSED(user_prefs); }
};

// The one settings object of the running application, handed to every screen,
// view and gauge as `settings`: the read-only resource folder `base_dir`, the
// per-user data folder, the channel catalogue and the preferences store.
class SystemSettings : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString data_dir READ data_dir CONSTANT)
    Q_PROPERTY(QString base_dir READ base_dir CONSTANT)
    Q_PROPERTY(brimla::SystemChannels *systemChannels READ systemChannels CONSTANT)
    Q_PROPERTY(brimla::UserPrefs *userPrefs READ userPrefs CONSTANT)

public:
    using PrefsFactory = std::function<std::unique_ptr<UserPrefs>(const QString &data_dir, const QString &user_files_dir)>;

    // Builds the catalogue (throws ChannelMetaError when its file cannot be read, so
    // the application does not start), the runtime channels, the preferences store
    // (with the factory, `UserPrefs::create_instance` when none is given, on
    // `get_default_data_dir` and `get_default_user_files_dir`) and the AppConfig.
    SystemSettings(const QString &data_dir, const QString &base_dir, PrefsFactory prefs_factory = nullptr,
                   QObject *parent = nullptr);
    ~SystemSettings() override;

    QString data_dir() const { return m_data_dir; }
    QString base_dir() const { return m_base_dir; }
    SystemChannels *systemChannels() const { return m_system_channels; }
    RuntimeChannels *runtimeChannels() const { return m_runtime_channels.get(); }
    UserPrefs *userPrefs() const { return m_user_prefs.get(); }
    AppConfig &appConfig() { return m_app_config; }

    // The folder of the user's data: on Android the application's external files
    // folder, elsewhere `data_dir`.
    QString get_default_data_dir() const;
    // The user's files: on Android the external storage root joined with "quarvel",
    // elsewhere `get_default_desktop_config_dir`.
    QString get_default_user_files_dir() const;
    // The user's own Documents folder.
    QString get_default_desktop_config_dir() const;

    enum class Platform { Windows, Other };
    // The desktop documents folder for a platform, a home folder and the system's
    // documents location (may be empty): on Windows the documents location, or
    // "Documents" in the home folder when there is none; elsewhere "Documents" in
    // the home folder.
    static QString desktop_config_dir_for(Platform platform, const QString &home, const QString &documents_location);

private:
    std::unique_ptr<UserPrefs> _create_user_prefs(const PrefsFactory &prefs_factory) const;

    QString m_data_dir;
    QString m_base_dir;
    SystemChannels *m_system_channels = nullptr; // child
    std::unique_ptr<RuntimeChannels> m_runtime_channels;
    std::unique_ptr<UserPrefs> m_user_prefs;
    AppConfig m_app_config;
};

} // namespace brimla
