/*
 * Answers questions about file paths and sizes, cleans file names, and reaches the clipboard and
 * the mobile document folders. Moving a cached file on Android combines the platform copy, the
 * deletion of the source and the documents folder lookup, in that order. Failures come back as
 * empty texts.
 */
#include "core/platform/file_util.h"

#include "core/platform/android_layer.h"
#include "core/platform/platform.h"
#include "core/util/logger.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>

#include <algorithm>

namespace brimla {

QString extract_path(const QString &path)
{
    const QFileInfo info(path);
    // A folder or a missing file counts as no file, so both give the empty text.
    if (path.isEmpty() || !info.isFile())
        return QString();
    return info.absolutePath();
}

QString extract_base_file_name(const QString &path)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isFile())
        return QString();
    return info.fileName();
}

double convert_size_unit(qint64 size_in_bytes, SizeUnit unit)
{
    switch (unit) {
    case SizeUnit::KB: return double(size_in_bytes) / 1024.0;
    case SizeUnit::MB: return double(size_in_bytes) / 1048576.0;
    case SizeUnit::GB: return double(size_in_bytes) / 1073741824.0;
    // Bytes need no division and leave the switch for the return below. As an example of the
    // others, 1536 bytes are 1.5 KB.
    case SizeUnit::BYTES: break;
    }
    return double(size_in_bytes);
}

// "my report v2.1.pdf" becomes "my_report_v2_1.pdf", because only the last dot starts the
// extension. Folders given with the name are part of the stem, so "a/b.txt" becomes "a_b.txt".
QString sanitize_filename(const QString &file_name)
{
    // The extension is what follows the last "." of the name (none for a leading dot).
    const qsizetype base = std::max(file_name.lastIndexOf(QLatin1Char('/')), file_name.lastIndexOf(QLatin1Char('\\'))) + 1;
    qsizetype dot = file_name.lastIndexOf(QLatin1Char('.'));
    // A name made only of dots before the extension (".profile") has no extension.
    bool leading_dots_only = true;
    for (qsizetype i = base; i < dot; ++i)
        leading_dots_only = leading_dots_only && file_name.at(i) == QLatin1Char('.');
    // A dot before `base` belongs to a folder: in "dir.v1/readme" the dot is at 3 and the name
    // starts at 7, so there is no extension and the result is "dir_v1_readme". The same test
    // covers a name without a dot, where `dot` is -1.
    if (dot < base || leading_dots_only)
        dot = file_name.size();
    QString stem = file_name.left(dot);
    for (QChar &c : stem) {
        const ushort u = c.unicode();
        const bool keep = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '-';
        if (!keep)
            c = QLatin1Char('_');
    }
    return stem + file_name.mid(dot);
}

void paste_clipboard(const QVariant &value)
{
    // The cast also gives null when there is no application object at all, so that case ends here
    // too.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        log_warning("paste_clipboard: no clipboard without a GUI application");
        return;
    }
    QGuiApplication::clipboard()->setText(to_log_text(value));
}

QString get_user_documents_dir(const QString &app_title, const QString &user_data_dir, const QString &sub_folder)
{
    if (is_android())
        return QDir::cleanPath(android::shared_documents_dir() + QLatin1Char('/') + app_title + QLatin1Char('/')
                               + sub_folder);
    // The title is not used here. "/a/data" with sub folder "docs" gives "/a/docs"; with a
    // trailing slash, "/a/data/", absolutePath answers "/a/data" itself.
    if (is_ios())
        return QDir::cleanPath(QFileInfo(user_data_dir).absolutePath() + QLatin1Char('/') + sub_folder);
    return QString();
}

QString get_android_app_cache()
{
    return android::app_cache_dir();
}

QString move_android_file_to_public_storage(const QString &cached_file_path, const QString &sub_folder,
                                            const QString &app_title, const QString &user_data_dir)
{
    const QString name = QFileInfo(cached_file_path).fileName();
    if (!is_android() || !android::copy_to_shared_documents(cached_file_path, sub_folder, name))
        return QString();
    // The cached file is deleted only after the copy reported success, so a failed copy keeps the
    // only one there is.
    QFile::remove(cached_file_path);
    return QDir(get_user_documents_dir(app_title, user_data_dir, sub_folder)).filePath(name);
}

} // namespace brimla
