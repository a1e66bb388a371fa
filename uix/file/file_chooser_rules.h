#pragma once
// The file chooser's rules, free of any widget: which chooser a request gets, how filters are
// read, the name field's texts, joining the chosen name, drives, and the browser's answers to a
// touch on an entry. FileChooserRules hands them to QML.
#include <QObject>
#include <QPair>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace brimla::uix::file_chooser {

enum class Platform { Windows, Linux, MacOs, Android, Ios };
Platform current_platform();

// Where a request goes.
enum class Route {
    InApp,            // the in-app chooser, built on the main loop
    PlatformDialog,   // the platform's dialog
};
Route choose_route(Platform platform, bool image_filter);

// Filters are a list of patterns ("*.ttf") or of tuples (a name followed by patterns).
// An image filter: the filters' text holds "jpg", "jpeg" or "png".
bool is_image_filter(const QVariantList& filters);
// The in-app chooser's patterns: the first tuple's patterns when the first filter is a tuple,
// otherwise the plain patterns.
QStringList inapp_patterns(const QVariantList& filters);
// The platform dialog's name filters ("image (*.png *.jpg *.jpeg)", "*.ttf").
QStringList dialog_name_filters(const QVariantList& filters);

// The name field's hint: "Filename: " and the patterns joined by ",".
QString filename_hint(const QStringList& patterns);
// "", "a", "a, b", or "first, _..._, last".
QString shorten_filenames(const QStringList& names);
// SELECT / SAVE: the shown folder joined with the name (an absolute name stands alone); empty
// when the result ends in the path separator (no file chosen or typed).
QString join_selection(const QString& folder, const QString& filename);
// The last component of a path ("/a/b.png" -> "b.png"; "\" counts as a separator too).
QString last_component(const QString& path);

using Place = QPair<QString, QString>;  // (path, name)
// The drives under "Computer".
// Linux: ("/", "/"), (home, "~/"), then every folder directly inside <root>/mnt and <root>/media.
QList<Place> linux_drives(const QString& root, const QString& home);
// macOS and iOS: (home, "~/"), then every folder directly inside <root>/Volume.
QList<Place> mac_drives(const QString& root, const QString& home);
// Windows: each drive letter of the logical drive mask (bit 0 = A) with its volume label (at most
// 64 characters).
QList<Place> windows_drives(quint32 drive_mask, const std::function<QString(const QString& drive)>& volume_label);
QList<Place> get_drives();
// A drive's label in the tree: on Windows the label and a space (when there is one) and the drive
// in parentheses; elsewhere the name.
QString drive_label(const Place& drive, bool windows);

// The browser's answer to a touch on an entry and to its release (QML: entry_answer).
struct EntryAnswer
{
    Q_GADGET
    QML_VALUE_TYPE(entry_answer)
    Q_PROPERTY(QString open MEMBER open)
    Q_PROPERTY(QStringList selection MEMBER selection)
    Q_PROPERTY(bool submit MEMBER submit)

public:
    QString open;            // a folder to show, or empty
    QStringList selection;   // the selection afterwards
    bool submit = false;     // the entry was submitted
};
EntryAnswer entry_touched(const QString& entry, bool is_dir, const QStringList& selection, bool multiselect,
                          bool dirselect, bool double_tap);
EntryAnswer entry_released(const QString& entry, bool is_dir, const QStringList& selection, bool multiselect,
                           bool dirselect, bool double_tap);

// Paths of the mobile platforms (no caller uses them): the file name in the application's cache
// folder on Android, in the user's documents folder on iOS, otherwise the path.
QString update_selection_for_platform(Platform platform, const QString& path, const QString& file_name,
                                      const QString& app_title, const QString& user_data_dir);
// Moves a written file into the public storage sub-folder on Android and answers its new path;
// otherwise the path.
QString post_process_file_for_platform(Platform platform, const QString& path, const QString& sub_folder,
                                       const QString& app_title, const QString& user_data_dir);
// The file's base name in the user's documents sub-folder on Android; otherwise the path.
QString get_selection_path_for_platform(Platform platform, const QString& path, const QString& sub_folder,
                                        const QString& app_title, const QString& user_data_dir);

}  // namespace brimla::uix::file_chooser

namespace brimla::uix {

class FileChooserRules : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit FileChooserRules(QObject* parent = nullptr) : QObject(parent) {}

    Q_INVOKABLE QString filename_hint(const QStringList& patterns) const;
    Q_INVOKABLE QString shorten_filenames(const QStringList& names) const;
    Q_INVOKABLE QString join_selection(const QString& folder, const QString& filename) const;
    Q_INVOKABLE QString last_component(const QString& path) const;
    Q_INVOKABLE QString absolute_path(const QString& path) const;
    Q_INVOKABLE brimla::uix::file_chooser::EntryAnswer entry_touched(const QString& entry, bool is_dir,
                                                                     const QStringList& selection, bool multiselect,
                                                                     bool dirselect, bool double_tap) const;
    Q_INVOKABLE brimla::uix::file_chooser::EntryAnswer entry_released(const QString& entry, bool is_dir,
                                                                      const QStringList& selection, bool multiselect,
                                                                      bool dirselect, bool double_tap) const;
};

}  // namespace brimla::uix
