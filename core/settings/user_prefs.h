#pragma once

#include "core/settings/enhanced_config_parser.h"
#include "core/util/config_map.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <atomic>
#include <condition_variable>
#include <list>
#include <memory>
#include <mutex>
#include <thread>

namespace brimla {

// The preferences store: one JSON file, "prefs.json", in the per-user data folder.
//
// It holds text options in named sections (an EnhancedConfigParser, written under
// "general_prefs") and map sections: named ConfigMaps whose members are JSON-shaped
// values, handed out by reference (callers change them in place and then ask for a
// save through `set_pref_dict`, `remove_pref` or another change).
//
// Loading: `start` (called by `create_instance`) sets the defaults and starts the
// loader thread, which reads and applies the file. Every operation first waits until
// the loader has applied the file (or failed), so nothing reads a half-loaded store
// and no save writes the file before it was read. An existing file that cannot be
// read or applied is kept aside as "prefs.json.bad" (and logged) before the store
// goes on with its defaults, so the next save does not silently destroy it.
//
// Saving: every change is written at once. `save` takes the JSON text of the whole
// store on the calling thread and hands it to a new writer thread; writers take
// the file lock in turn, a text older than the one already written is dropped, and
// the file is replaced atomically (temporary file and rename), so a crash or a full
// disk never leaves a truncated file. The destructor waits for the loader and every
// writer.
//
// Use the store from the GUI main loop. `pref_change` (section, option, value) is
// emitted on the thread that made the change: the caller's, or the loader's while
// the file is applied.
class UserPrefs : public QObject
{
    Q_OBJECT

public:
    static inline const QString prefs_file_name = QStringLiteral("prefs.json");

    // A new store of this class, started (defaults set, loader running).
    static std::unique_ptr<UserPrefs> create_instance(const QString &data_dir, const QString &user_files_dir);

    UserPrefs(const QString &data_dir, const QString &user_files_dir);
    ~UserPrefs() override;

    // Logs the data folder, takes the default map store and text options and starts
    // the loader thread. Called once, right after construction.
    void start();

    QString data_dir() const { return m_data_dir; }
    QString user_files_dir() const { return m_user_files_dir; }
    QString prefs_file() const { return m_prefs_file; }
    // The text sections. Wait for the load (any operation below does) before use.
    EnhancedConfigParser &config();

    // ---- text options (the section must exist; a missing one throws NoSectionError)
    void init_pref_section(const QString &section);
    // The stored text, or the default when the option is missing.
    QString get_pref(const QString &section, const QString &option, const QString &fallback = QString());
    // The stored text read as a boolean word / whole number / number / list split at
    // ","; the default when the option is missing or its text does not read so.
    bool get_pref_bool(const QString &section, const QString &option, bool fallback = false);
    qint64 get_pref_int(const QString &section, const QString &option, qint64 fallback = 0);
    double get_pref_float(const QString &section, const QString &option, double fallback = 0);
    QStringList get_pref_list(const QString &section, const QString &option, const QStringList &fallback = {});
    // Stores the value's text form; when the value as given differs from the stored
    // text (a value that is not text always differs) saves and emits `pref_change`.
    void set_pref(const QString &section, const QString &option, const QVariant &value);
    // Joins the texts with "," and stores them with `set_pref`; a member that is not
    // text stores nothing and logs the failure.
    void set_pref_list(const QString &section, const QString &option, const QVariantList &values);
    void set_pref_list(const QString &section, const QString &option, const QStringList &values);

    // ---- map sections
    // The live map section, created empty and kept when missing (not saved).
    ConfigMap get_pref_section(const QString &section);
    // The live value under the option; a missing option gets a new empty map,
    // kept and returned (not saved).
    QVariant get_pref_dict(const QString &section, const QString &option);
    // Stores the value (a ConfigMap by reference) under the option and saves.
    void set_pref_dict(const QString &section, const QString &option, const QVariant &value);
    // Removes the option (nothing when absent) and saves in every case.
    void remove_pref(const QString &section, const QString &option);

    // ---- the video gauge's camera list
    // The text of a JSON map from camera number ("0", "1", ...) to a camera source (a
    // device path such as "/dev/video0", a file or an address), as the video gauge's live
    // mode reads it; "{}" when no list is stored. Kept in the option
    // "dashboard_camera_urls" of the section "dashboard_preferences".
    Q_INVOKABLE QString get_dashboard_camera_urls();
    // Stores the camera list (number to source) as JSON text and saves; the section is
    // created when missing.
    Q_INVOKABLE void set_dashboard_camera_urls(const QVariantMap &cameras);

    // ---- whole store
    void save();
    // Applies a parsed preferences object, validates and saves.
    void import_prefs(const QVariant &prefs);
    // The object a save would write, and its JSON text in the system's writing form.
    ConfigMap export_prefs();
    QByteArray to_json();

    // Blocks until the loader has applied the file (or failed).
    void wait_until_loaded() const;
    // Blocks until every save requested so far has been written (or has failed).
    void wait_for_saves();

signals:
    void pref_change(const QString &section, const QString &option, const QVariant &value);

protected:
    // Hooks of subclasses.
    virtual ConfigMap default_prefs_dict() const { return ConfigMap(); }
    virtual void set_config_defaults() {}
    virtual void validate_prefs() {}
    // Applies the parsed file; throws on content it cannot apply.
    virtual void _load_dict(const QVariant &parsed);
    // The object to write.
    virtual ConfigMap _to_dict();

    // Applies the "general_prefs" member of a parsed file to the text sections,
    // emitting `pref_change` for each option whose text changed.
    void apply_general_prefs(const ConfigMap &parsed);
    // A new object of the text sections: section -> {option: text}.
    ConfigMap general_prefs_dict() const;
    ConfigMap &map_store() { return m_map_store; }
    // The text sections without waiting for the load (for the hooks).
    EnhancedConfigParser &parser() { return m_config; }
    // Marks that the file was read but part of it could not be applied: the file is
    // kept aside as "prefs.json.bad" before anything overwrites it.
    void keep_file_aside_later() { m_keep_aside = true; }

    // Waits for the loader and every writer; subclass destructors call it first,
    // since the loader runs their hooks.
    void join_threads();

private:
    void load();
    void keep_file_aside(const QString &why);
    void write_text(quint64 sequence, const QByteArray &text);
    void reap_writers();

    struct Writer
    {
        std::thread thread;
        std::atomic<bool> done{false};
    };

    QString m_data_dir;
    QString m_user_files_dir;
    QString m_prefs_file;
    EnhancedConfigParser m_config;
    ConfigMap m_map_store;
    bool m_keep_aside = false;

    // Load latch.
    mutable std::mutex m_load_mutex;
    mutable std::condition_variable m_load_done;
    bool m_started = false;
    bool m_loaded = false;
    std::thread m_loader;
    std::thread::id m_loader_id;

    // The preferences lock: guards the file.
    std::mutex m_file_mutex;
    quint64 m_saves_requested = 0; // under m_writers_mutex
    quint64 m_saves_written = 0;   // under m_file_mutex: the newest text a writer took on

    std::mutex m_writers_mutex;
    std::list<Writer> m_writers;
};

} // namespace brimla
