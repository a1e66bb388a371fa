#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace brimla::startup {

// Start-up steps of main(). All but the first are steps that only some platforms have: each
// is behind the platform test of its platform and does nothing elsewhere, so every step
// builds and runs on every platform.

// Every platform, before any window exists: the scene graph's texture atlas at 512 x 512,
// unless the environment sizes it (QSG_ATLAS_WIDTH, QSG_ATLAS_HEIGHT).
void apply_scene_graph_settings();
// Windows: multisampling off and OpenGL through ANGLE, before any window exists.
void apply_windows_renderer();
// macOS: point "SSL_CERT_FILE" at the CA bundle installed with the application,
// unless the environment already sets it.
void apply_macos_ca_bundle(const QString &base_dir);
// Android and iOS: a touch becomes a scroll after 10 dp within 400 ms;
// desktops: the mouse simulates multi-touch only on demand.
void apply_touch_settings();

// Android storage permissions: the permissions asked for at this API level
// (READ_EXTERNAL_STORAGE, and WRITE_EXTERNAL_STORAGE below level 29).
QStringList storage_permissions_for(int api_level);
bool storage_permission_granted(const QString &permission);
// Requests the permissions; the callback gets the permissions and the grants.
// Outside Android nothing is requested and the callback is not called.
void request_storage_permissions(const QStringList &permissions,
                                 std::function<void(const QStringList &, const QList<bool> &)> callback);

} // namespace brimla::startup
