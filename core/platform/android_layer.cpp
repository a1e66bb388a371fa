/*
 * Answers the Android calls where there is no Android runtime: queries give 0 or an empty text,
 * the copy reports failure, and a system UI request is logged and kept for reading back.
 */
#include "core/platform/android_layer.h"

#include "core/util/logger.h"

namespace brimla::android {

namespace {
// Holds visibility -1 until the first request; each later request replaces the whole record.
SystemUiRequest g_last_request;
}

int api_level() { return 0; }

void set_system_ui(int visibility, int add_flags, int clear_flags)
{
    g_last_request = SystemUiRequest{visibility, add_flags, clear_flags};
    log_debug("Android: system UI visibility {} flags +{} -{} (no Android runtime)", visibility, add_flags, clear_flags);
}

SystemUiRequest last_system_ui_request() { return g_last_request; }

QString shared_documents_dir() { return QString(); }
QString app_cache_dir() { return QString(); }

bool copy_to_shared_documents(const QString &source_path, const QString &sub_folder, const QString &file_name)
{
    log_warning("Android: no shared storage to copy {} into {}/{}", source_path, sub_folder, file_name);
    return false;
}

} // namespace brimla::android
