#include "app/platform/startup_platform.h"

#include "core/platform/platform.h"

#include <QDir>
#include <QFileInfo>
#include <QStyleHints>
#include <QSurfaceFormat>
#include <QGuiApplication>

namespace brimla::startup {

void apply_scene_graph_settings()
{
    // By default the atlas is sized from the first window (2048 x 1024 for a 1200 x 675
    // window), and all of it is cleared before the first frame. What goes into it here is
    // icons and small pictures, which 512 x 512 holds; a larger image gets a texture of its own
    // either way.
    if (!qEnvironmentVariableIsSet("QSG_ATLAS_WIDTH"))
        qputenv("QSG_ATLAS_WIDTH", "512");
    if (!qEnvironmentVariableIsSet("QSG_ATLAS_HEIGHT"))
        qputenv("QSG_ATLAS_HEIGHT", "512");
}

void apply_windows_renderer()
{
    if (!is_windows())
        return;
    QSurfaceFormat format = QSurfaceFormat::defaultFormat();
    format.setSamples(0);
    QSurfaceFormat::setDefaultFormat(format);
    // Qt 6 has no ANGLE: its scene graph renders through Direct3D 11 on Windows
    // by default, which is what ANGLE provided.
}

void apply_macos_ca_bundle(const QString &base_dir)
{
    if (!is_macosx() || qEnvironmentVariableIsSet("SSL_CERT_FILE"))
        return;
    const QString bundle = QDir(base_dir).filePath(QStringLiteral("resource/certs/cacert.pem"));
    if (QFileInfo::exists(bundle))
        qputenv("SSL_CERT_FILE", bundle.toLocal8Bit());
}

void apply_touch_settings()
{
    auto *gui = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    if (!gui)
        return;
    if (is_mobile_platform()) {
        gui->styleHints()->setStartDragDistance(int(10 * dp_density()));
        gui->styleHints()->setStartDragTime(400);
    } else {
        // Desktops: the mouse never turns into synthesised touches.
        QCoreApplication::setAttribute(Qt::AA_SynthesizeTouchForUnhandledMouseEvents, false);
    }
}

QStringList storage_permissions_for(int api_level)
{
    QStringList permissions{QStringLiteral("android.permission.READ_EXTERNAL_STORAGE")};
    if (api_level < 29)
        permissions << QStringLiteral("android.permission.WRITE_EXTERNAL_STORAGE");
    return permissions;
}

bool storage_permission_granted(const QString &)
{
    // Qt 6.4 has no public permission API; outside Android there is nothing to grant.
    return !is_android();
}

void request_storage_permissions(const QStringList &,
                                 std::function<void(const QStringList &, const QList<bool> &)>)
{
    // Only Android asks; this build's Android layer has no permission bridge yet.
}

} // namespace brimla::startup
