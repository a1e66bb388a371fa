#pragma once

#include <QString>

// The few Android services the utilities use. On other platforms every call is
// a harmless stand-in, so the callers build and run everywhere; each caller
// checks is_android() first.
namespace brimla::android {

// View.SYSTEM_UI_FLAG_* and WindowManager.LayoutParams.FLAG_* values.
constexpr int SYSTEM_UI_FLAG_VISIBLE = 0;
constexpr int SYSTEM_UI_FLAG_HIDE_NAVIGATION = 0x00000002;
constexpr int SYSTEM_UI_FLAG_FULLSCREEN = 0x00000004;
constexpr int SYSTEM_UI_FLAG_LAYOUT_STABLE = 0x00000100;
constexpr int SYSTEM_UI_FLAG_LAYOUT_HIDE_NAVIGATION = 0x00000200;
constexpr int SYSTEM_UI_FLAG_LAYOUT_FULLSCREEN = 0x00000400;
constexpr int SYSTEM_UI_FLAG_IMMERSIVE_STICKY = 0x00001000;
constexpr int FLAG_FULLSCREEN = 0x00000400;
constexpr int FLAG_FORCE_NOT_FULLSCREEN = 0x00000800;

// Build.VERSION.SDK_INT; 0 elsewhere.
int api_level();
// Runs on the Android UI thread: the decor view's system UI visibility and the
// window flags added and cleared. Elsewhere it only records the last request.
void set_system_ui(int visibility, int add_flags, int clear_flags);
struct SystemUiRequest
{
    int visibility = -1;
    int add_flags = 0;
    int clear_flags = 0;
};
SystemUiRequest last_system_ui_request();

// Environment.DIRECTORY_DOCUMENTS of the shared storage, the application's cache
// folder; empty elsewhere.
QString shared_documents_dir();
QString app_cache_dir();
// Copies a file into the shared Documents collection under the sub folder;
// false elsewhere.
bool copy_to_shared_documents(const QString &source_path, const QString &sub_folder, const QString &file_name);

} // namespace brimla::android
