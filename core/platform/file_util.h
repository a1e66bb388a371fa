#pragma once

#include <QString>
#include <QVariant>

namespace brimla {

enum class SizeUnit { BYTES = 1, KB = 2, MB = 3, GB = 4 };

// For an existing file, the absolute path of its folder (extract_path) or its
// name with extension (extract_base_file_name); otherwise the empty text.
QString extract_path(const QString &path);
QString extract_base_file_name(const QString &path);

// The size in bytes expressed in the unit (a fraction).
double convert_size_unit(qint64 size_in_bytes, SizeUnit unit);

// Every character of the stem that is not an ASCII letter, digit or "-" becomes
// "_"; the extension stays as it is.
QString sanitize_filename(const QString &file_name);

// Puts the value's text form on the system clipboard (a copy, despite the name).
void paste_clipboard(const QVariant &value);

// Android: the shared Documents folder joined with the application's title and
// the sub folder; iOS: the parent of the application's data folder joined with
// the sub folder; other platforms: the empty text.
QString get_user_documents_dir(const QString &app_title, const QString &user_data_dir,
                               const QString &sub_folder = QString());
// The Android application's cache folder (empty elsewhere).
QString get_android_app_cache();
// Copies a cached file into Android's shared Documents collection under the sub
// folder, deletes the cached file and answers its new path. Elsewhere it leaves
// the file alone and answers the empty text.
QString move_android_file_to_public_storage(const QString &cached_file_path, const QString &sub_folder,
                                            const QString &app_title, const QString &user_data_dir);

} // namespace brimla
