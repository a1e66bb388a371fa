/*
 * Builds the settings objects in the order they depend on each other and picks the two folders
 * handed to the preferences store. The folders depend on the platform at compile time: Android
 * asks the Java side through JNI, other systems use the given data folder and a Documents folder.
 * The desktop rule sits in a static function that takes its inputs as arguments, so both platform
 * cases can be run on one machine.
 */
#include "core/settings/system_settings.h"

#include "core/util/logger.h"

#include <QDir>
#include <QStandardPaths>

#ifdef Q_OS_ANDROID
#include <QCoreApplication>
#include <QJniObject>
#endif

namespace brimla {

namespace {

#ifdef Q_OS_ANDROID
// The activity's external files folder for the default type.
QString android_external_files_dir()
{
    QJniObject context = QNativeInterface::QAndroidApplication::context();
    // The null argument asks for the root of the external files area and not a typed subfolder.
    // Java returns null while that storage is unavailable, which becomes an empty string here.
    QJniObject dir = context.callObjectMethod("getExternalFilesDir", "(Ljava/lang/String;)Ljava/io/File;", nullptr);
    if (!dir.isValid())
        return QString();
    return dir.callObjectMethod("getAbsolutePath", "()Ljava/lang/String;").toString();
}

QString android_external_storage_root()
{
    QJniObject dir = QJniObject::callStaticObjectMethod("android/os/Environment", "getExternalStorageDirectory",
                                                        "()Ljava/io/File;");
    if (!dir.isValid())
        return QString();
    return dir.callObjectMethod("getAbsolutePath", "()Ljava/lang/String;").toString();
}
#endif

} // namespace

void AppConfig::setUserDir(const QString &folder)
{
    log_info("AppConfig: using user storage directory: {}", folder);
    m_user_dir = folder;
}

SystemSettings::SystemSettings(const QString &data_dir, const QString &base_dir, PrefsFactory prefs_factory,
                               QObject *parent)
    : QObject(parent), m_data_dir(data_dir), m_base_dir(base_dir)
{
    // The runtime channels take the catalogue's pointer, so the catalogue has to exist first.
    m_system_channels = new SystemChannels(m_base_dir, this);
    m_runtime_channels = std::make_unique<RuntimeChannels>(m_system_channels);
    m_user_prefs = _create_user_prefs(prefs_factory);
}

// Members go in reverse order of declaration, the preferences before the runtime channels. The
// catalogue is a QObject child and is deleted after them, so the pointer given to the runtime
// channels outlives them.
SystemSettings::~SystemSettings() = default;

std::unique_ptr<UserPrefs> SystemSettings::_create_user_prefs(const PrefsFactory &prefs_factory) const
{
    // The default factory also starts the store. Nothing here calls `start`, so a custom factory
    // has to return a store that is already started.
    const PrefsFactory factory = prefs_factory ? prefs_factory : PrefsFactory(&UserPrefs::create_instance);
    return factory(get_default_data_dir(), get_default_user_files_dir());
}

QString SystemSettings::get_default_data_dir() const
{
#ifdef Q_OS_ANDROID
    return android_external_files_dir();
#else
    return m_data_dir;
#endif
}

QString SystemSettings::get_default_user_files_dir() const
{
#ifdef Q_OS_ANDROID
    return QDir(android_external_storage_root()).filePath(QStringLiteral("quarvel"));
#else
    return get_default_desktop_config_dir();
#endif
}

QString SystemSettings::get_default_desktop_config_dir() const
{
#ifdef Q_OS_WIN
    const Platform platform = Platform::Windows;
#else
    const Platform platform = Platform::Other;
#endif
    return desktop_config_dir_for(platform, QDir::homePath(),
                                  QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
}

QString SystemSettings::desktop_config_dir_for(Platform platform, const QString &home, const QString &documents_location)
{
    // On a Windows build, home "C:/Users/me" with an empty location gives "C:\Users\me\Documents".
    // For Platform::Other the location is ignored.
    if (platform == Platform::Windows && !documents_location.isEmpty())
        return QDir::toNativeSeparators(documents_location);
    const QString dir = QDir(home).filePath(QStringLiteral("Documents"));
    return platform == Platform::Windows ? QDir::toNativeSeparators(dir) : dir;
}

} // namespace brimla
