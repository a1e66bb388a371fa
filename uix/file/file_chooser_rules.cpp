/*
 * Holds the decisions behind the file chooser: the route for a platform, the patterns taken from
 * filters, the joining of paths, the list of drives and the effect of a tap on the selection. A
 * tap is answered in two parts, on touch and on release; each takes the current selection and
 * returns the new one, with a folder to open or a request to submit where there is one. Most
 * functions work from their arguments alone, while the drive list and some path functions consult
 * the system. The class at the end offers several of them as methods.
 */
#include "uix/file/file_chooser_rules.h"

#include "core/platform/file_util.h"
#include "core/platform/platform.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace brimla::uix::file_chooser {

namespace {

// A list is a tuple of a name and its patterns; other values, such as a plain string, are taken as
// one pattern.
bool is_tuple(const QVariant& filter)
{
    return filter.typeId() == QMetaType::QStringList || filter.typeId() == QMetaType::QVariantList;
}

QStringList tuple_items(const QVariant& filter)
{
    return filter.toStringList();
}

QList<Place> folders_inside(const QString& folder)
{
    QList<Place> places;
    const QDir dir(folder);
    // A missing folder adds no places, so the drive lists need not check whether their mount
    // folders exist.
    if (!dir.exists())
        return places;
    for (const QFileInfo& info : dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
        places.append({info.absoluteFilePath(), info.fileName()});
    return places;
}

}  // namespace

Platform current_platform()
{
    if (brimla::is_android())
        return Platform::Android;
    if (brimla::is_ios())
        return Platform::Ios;
    if (brimla::is_macosx())
        return Platform::MacOs;
    if (brimla::is_windows())
        return Platform::Windows;
    // Linux is also the answer for a system that none of the checks recognises.
    return Platform::Linux;
}

Route choose_route(Platform platform, bool image_filter)
{
    if (platform == Platform::Ios && !image_filter)
        return Route::InApp;
    return Route::PlatformDialog;
}

bool is_image_filter(const QVariantList& filters)
{
    QStringList text;
    for (const QVariant& f : filters)
        text << (is_tuple(f) ? tuple_items(f).join(QLatin1Char(' ')) : f.toString());
    const QString all = text.join(QLatin1Char(' '));
    // A substring test over names and patterns together: one entry such as "*.png" among others
    // makes the whole request an image request.
    return all.contains(QLatin1String("jpg")) || all.contains(QLatin1String("jpeg")) ||
           all.contains(QLatin1String("png"));
}

QStringList inapp_patterns(const QVariantList& filters)
{
    if (filters.isEmpty())
        return {};
    // Only the first tuple is used, without its name: ("Fonts", "*.ttf", "*.otf") gives "*.ttf"
    // and "*.otf".
    if (is_tuple(filters.first()))
        return tuple_items(filters.first()).mid(1);
    QStringList patterns;
    // Here the first filter is a plain pattern, and tuples further on are skipped.
    for (const QVariant& f : filters)
        if (!is_tuple(f))
            patterns << f.toString();
    return patterns;
}

QStringList dialog_name_filters(const QVariantList& filters)
{
    QStringList out;
    for (const QVariant& f : filters) {
        if (is_tuple(f)) {
            const QStringList items = tuple_items(f);
            // ("Fonts", "*.ttf", "*.otf") becomes "Fonts (*.ttf *.otf)". A tuple with a name but
            // no patterns is dropped.
            if (items.size() > 1)
                out << QStringLiteral("%1 (%2)").arg(items.first(), items.mid(1).join(QLatin1Char(' ')));
        } else {
            out << f.toString();
        }
    }
    return out;
}

QString filename_hint(const QStringList& patterns)
{
    return QStringLiteral("Filename: ") + patterns.join(QLatin1Char(','));
}

QString shorten_filenames(const QStringList& names)
{
    if (names.isEmpty())
        return {};
    if (names.size() == 1)
        return names.first();
    if (names.size() == 2)
        return names.join(QStringLiteral(", "));
    // From three names on only the ends are shown: a, b, c gives "a, _..._, c".
    return names.first() + QStringLiteral(", _..._, ") + names.last();
}

QString join_selection(const QString& folder, const QString& filename)
{
    QString joined;
    // An absolute file name replaces the folder altogether.
    if (QDir::isAbsolutePath(filename))
        joined = filename;
    else if (folder.endsWith(QLatin1Char('/')) || folder.endsWith(QDir::separator()))
        joined = folder + filename;
    else
        joined = folder + QLatin1Char('/') + filename;
    // A trailing separator means that no file is named: folder "/tmp" with an empty name joins to
    // "/tmp/" and gives an empty string. This must be tested before cleanPath, which removes the
    // trailing separator.
    if (joined.isEmpty() || joined.endsWith(QLatin1Char('/')) || joined.endsWith(QDir::separator()))
        return {};
    return QDir::cleanPath(joined);
}

QString last_component(const QString& path)
{
    // Both kinds of slash separate on every platform. A path that ends in one has an empty last
    // component.
    static const QRegularExpression separators(QStringLiteral("[\\\\/]"));
    const QStringList parts = path.split(separators);
    return parts.isEmpty() ? QString() : parts.last();
}

QList<Place> linux_drives(const QString& root, const QString& home)
{
    // Each place is a path followed by its label. The root argument moves only the two mount
    // folders below, not the "/" entry.
    QList<Place> drives{{QStringLiteral("/"), QStringLiteral("/")}, {home, QStringLiteral("~/")}};
    drives += folders_inside(QDir(root).filePath(QStringLiteral("mnt")));
    drives += folders_inside(QDir(root).filePath(QStringLiteral("media")));
    return drives;
}

QList<Place> mac_drives(const QString& root, const QString& home)
{
    QList<Place> drives{{home, QStringLiteral("~/")}};
    drives += folders_inside(QDir(root).filePath(QStringLiteral("Volume")));
    return drives;
}

QList<Place> windows_drives(quint32 drive_mask, const std::function<QString(const QString&)>& volume_label)
{
    QList<Place> drives;
    for (int i = 0; i < 26; ++i) {
        // Bit 0 stands for A, so a mask of 12 (bits 2 and 3) lists C: and D:.
        if (!(drive_mask & (1u << i)))
            continue;
        const QString drive = QString(QChar(u'A' + i)) + QLatin1Char(':');
        // Labels are cut to 64 characters. Without a lookup function the label stays empty, and
        // drive_label then shows the letter alone.
        drives.append({drive, volume_label ? volume_label(drive).left(64) : QString()});
    }
    return drives;
}

QList<Place> get_drives()
{
    const QString home = QDir::homePath();
    switch (current_platform()) {
    case Platform::Windows: {
        // Without the Windows API here: the drives Qt lists, named by nothing.
        quint32 mask = 0;
        for (const QFileInfo& d : QDir::drives()) {
            const QString p = d.absoluteFilePath();
            // For "C:/" the offset from A is 2, which sets bit 2 as windows_drives expects; paths
            // that do not start with a letter are passed over.
            if (!p.isEmpty() && p.at(0).isLetter())
                mask |= 1u << (p.at(0).toUpper().unicode() - u'A');
        }
        return windows_drives(mask, {});
    }
    case Platform::MacOs:
    case Platform::Ios:
        return mac_drives(QStringLiteral("/"), home);
    // Android takes the Linux list too.
    default:
        return linux_drives(QStringLiteral("/"), home);
    }
}

QString drive_label(const Place& drive, bool windows)
{
    if (!windows)
        return drive.second;
    const QString in_parentheses = QStringLiteral("(%1)").arg(drive.first);
    // D: with the label Data reads "Data (D:)", and without a label "(D:)".
    return drive.second.isEmpty() ? in_parentheses : drive.second + QLatin1Char(' ') + in_parentheses;
}

EntryAnswer entry_touched(const QString& entry, bool is_dir, const QStringList& selection, bool multiselect,
                          bool dirselect, bool double_tap)
{
    EntryAnswer a;
    a.selection = selection;
    // Where folders can be selected, a single tap selects and a double tap opens. This comes
    // before the multi-select toggle, so the second tap leaves the selection as it is.
    if (is_dir && dirselect && double_tap) {
        a.open = entry;
        return a;
    }
    if (multiselect) {
        // In multi-select a touch toggles the entry; a folder that cannot be selected is opened at
        // once, since entry_released does nothing in this mode.
        if (selection.contains(entry)) {
            a.selection.removeAll(entry);
        } else if (is_dir && !dirselect) {
            a.open = entry;
        } else {
            a.selection.append(entry);
        }
        return a;
    }
    // In single selection such a folder leaves the selection alone and is opened by
    // entry_released.
    if (is_dir && !dirselect)
        return a;
    a.selection = {entry};
    return a;
}

EntryAnswer entry_released(const QString& entry, bool is_dir, const QStringList& selection, bool multiselect,
                           bool dirselect, bool double_tap)
{
    EntryAnswer a;
    a.selection = selection;
    if (multiselect)
        return a;
    // A double tap submits files only; a selectable folder was already opened by entry_touched.
    if (is_dir && !dirselect)
        a.open = entry;
    else if (double_tap && !(dirselect && is_dir))
        a.submit = true;
    return a;
}

// On Android and iOS the given path is ignored and file_name is placed in the app cache or the
// documents folder; other platforms keep the path.
QString update_selection_for_platform(Platform platform, const QString& path, const QString& file_name,
                                      const QString& app_title, const QString& user_data_dir)
{
    if (platform == Platform::Android)
        return QDir(brimla::get_android_app_cache()).filePath(file_name);
    if (platform == Platform::Ios)
        return QDir(brimla::get_user_documents_dir(app_title, user_data_dir)).filePath(file_name);
    return path;
}

QString post_process_file_for_platform(Platform platform, const QString& path, const QString& sub_folder,
                                       const QString& app_title, const QString& user_data_dir)
{
    // Only Android moves the file, out to public storage; elsewhere it stays where it is and its
    // path is returned.
    if (platform == Platform::Android)
        return brimla::move_android_file_to_public_storage(path, sub_folder, app_title, user_data_dir);
    return path;
}

QString get_selection_path_for_platform(Platform platform, const QString& path, const QString& sub_folder,
                                        const QString& app_title, const QString& user_data_dir)
{
    // On Android just the file name of the path is kept and placed under the documents folder with
    // sub_folder.
    if (platform == Platform::Android)
        return QDir(brimla::get_user_documents_dir(app_title, user_data_dir, sub_folder))
            .filePath(QFileInfo(path).fileName());
    return path;
}

}  // namespace brimla::uix::file_chooser

namespace brimla::uix {

QString FileChooserRules::filename_hint(const QStringList& patterns) const
{
    return file_chooser::filename_hint(patterns);
}

QString FileChooserRules::shorten_filenames(const QStringList& names) const
{
    return file_chooser::shorten_filenames(names);
}

QString FileChooserRules::join_selection(const QString& folder, const QString& filename) const
{
    return file_chooser::join_selection(folder, filename);
}

QString FileChooserRules::last_component(const QString& path) const
{
    return file_chooser::last_component(path);
}

QString FileChooserRules::absolute_path(const QString& path) const
{
    // A relative path is resolved against the working directory, then "." and ".." are removed as
    // text, so the file need not exist.
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

file_chooser::EntryAnswer FileChooserRules::entry_touched(const QString& entry, bool is_dir, const QStringList& selection,
                                            bool multiselect, bool dirselect, bool double_tap) const
{
    return file_chooser::entry_touched(entry, is_dir, selection, multiselect, dirselect, double_tap);
}

file_chooser::EntryAnswer FileChooserRules::entry_released(const QString& entry, bool is_dir, const QStringList& selection,
                                             bool multiselect, bool dirselect, bool double_tap) const
{
    return file_chooser::entry_released(entry, is_dir, selection, multiselect, dirselect, double_tap);
}

}  // namespace brimla::uix
