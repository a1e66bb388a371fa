/*
 * Keeps text options in m_config and nested maps in m_map_store, and moves both to and from one
 * JSON file. `start` sets the defaults and launches a loader thread that applies the file over
 * them; the accessors wait for it to finish, except when they run on the loader itself. A save
 * turns the current state into text on the calling thread and gives that text to a writer thread.
 * m_load_mutex guards the loading state, m_file_mutex the file and m_writers_mutex the list of
 * writers; the two stores themselves have no lock.
 */
#include "core/settings/user_prefs.h"

#include "core/util/json.h"
#include "core/util/logger.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace brimla {

std::unique_ptr<UserPrefs> UserPrefs::create_instance(const QString &data_dir, const QString &user_files_dir)
{
    auto prefs = std::make_unique<UserPrefs>(data_dir, user_files_dir);
    // Starting is separate from construction because it calls virtual functions, which inside the
    // base constructor would not reach a subclass's overrides.
    prefs->start();
    return prefs;
}

UserPrefs::UserPrefs(const QString &data_dir, const QString &user_files_dir)
    : m_data_dir(data_dir), m_user_files_dir(user_files_dir),
      m_prefs_file(QDir(data_dir).filePath(prefs_file_name))
{
}

UserPrefs::~UserPrefs()
{
    // The threads use this object, so they must end before its members go. A subclass whose
    // overrides run on the loader has to join in its own destructor, since its part is already
    // destroyed here.
    join_threads();
}

void UserPrefs::join_threads()
{
    // The loader goes first, because code it runs may call `save` and add writers. The joinable
    // test makes a repeated call harmless.
    if (m_loader.joinable())
        m_loader.join();
    wait_for_saves();
}

void UserPrefs::start()
{
    {
        std::lock_guard lock(m_load_mutex);
        if (m_started)
            return;
        m_started = true;
    }
    m_map_store = default_prefs_dict();
    log_info("UserPrefs: Data Dir is: {}", m_data_dir);
    // At this point the store counts as started but not loaded, and this is not the loader thread.
    // An override must therefore use m_config directly: a waiting accessor such as `set_pref`
    // would block forever.
    set_config_defaults();
    m_loader = std::thread([this] { load(); });
}

void UserPrefs::load()
{
    {
        std::lock_guard lock(m_load_mutex);
        // Recorded before the file is applied, so that `validate_prefs` or a directly connected
        // `pref_change` slot can read preferences on this thread without waiting for itself.
        m_loader_id = std::this_thread::get_id();
    }
    {
        // Held until a bad file has been put aside, so a save requested meanwhile cannot overwrite
        // it first.
        std::lock_guard file_lock(m_file_mutex);
        // Separates a missing file, where there is nothing to keep, from one that exists but
        // failed to load. Both end in the handler below.
        bool exists = false;
        try {
            QFile file(m_prefs_file);
            if (!file.exists())
                throw std::runtime_error(format("No such file or directory: '{}'", m_prefs_file).toStdString());
            exists = true;
            if (!file.open(QIODevice::ReadOnly))
                throw std::runtime_error(format("{}: '{}'", file.errorString(), m_prefs_file).toStdString());
            const QByteArray text = file.readAll();
            file.close();
            _load_dict(json::parse(text));
            if (m_keep_aside)
                keep_file_aside(QStringLiteral("copy"));
        } catch (const std::exception &e) {
            log_error("UserPrefs: Error loading preferences, using defaults. {}", e.what());
            if (exists)
                keep_file_aside(QStringLiteral("rename"));
        }
    }
    try {
        // Runs after the file lock is released. An exception leaving the thread function would end
        // the process, so it is caught, and m_loaded still gets set for the waiting callers.
        validate_prefs();
    } catch (const std::exception &e) {
        log_error("UserPrefs: Error validating preferences: {}", e.what());
    }
    {
        std::lock_guard lock(m_load_mutex);
        m_loaded = true;
    }
    m_load_done.notify_all();
}

void UserPrefs::keep_file_aside(const QString &how)
{
    const QString bad = m_prefs_file + QStringLiteral(".bad");
    // QFile::copy and QFile::rename refuse to overwrite, so an earlier ".bad" file has to go
    // first; one generation is kept. A copy leaves the preferences file in place, a rename takes
    // it away.
    QFile::remove(bad);
    const bool kept = how == QLatin1String("copy") ? QFile::copy(m_prefs_file, bad) : QFile::rename(m_prefs_file, bad);
    if (kept)
        log_warning("UserPrefs: Kept the preferences file that could not be read as {}", bad);
    else
        log_error("UserPrefs: Could not keep the preferences file that could not be read as {}", bad);
}

void UserPrefs::wait_until_loaded() const
{
    std::unique_lock lock(m_load_mutex);
    if (!m_started || std::this_thread::get_id() == m_loader_id)
        return; // not started, or the loader itself applying the file
    // The predicate covers spurious wakeups and returns at once when loading ended before the
    // call.
    m_load_done.wait(lock, [this] { return m_loaded; });
}

EnhancedConfigParser &UserPrefs::config()
{
    wait_until_loaded();
    return m_config;
}

// ---- text options -------------------------------------------------------------

void UserPrefs::init_pref_section(const QString &section)
{
    wait_until_loaded();
    m_config.adddefaultsection(section);
}

QString UserPrefs::get_pref(const QString &section, const QString &option, const QString &fallback)
{
    wait_until_loaded();
    return m_config.find(section, option).value_or(fallback);
}

namespace {
const QString CAMERA_SECTION = QStringLiteral("dashboard_preferences");
const QString CAMERA_OPTION = QStringLiteral("dashboard_camera_urls");
} // namespace

QString UserPrefs::get_dashboard_camera_urls()
{
    wait_until_loaded();
    if (!m_config.has_section(CAMERA_SECTION))
        return QStringLiteral("{}");
    return m_config.find(CAMERA_SECTION, CAMERA_OPTION).value_or(QStringLiteral("{}"));
}

void UserPrefs::set_dashboard_camera_urls(const QVariantMap &cameras)
{
    // Creates the section when needed, as `set_pref` throws without it.
    init_pref_section(CAMERA_SECTION);
    set_pref(CAMERA_SECTION, CAMERA_OPTION, QString::fromUtf8(json::write(QVariant(cameras), json::Style::Inline)));
}

bool UserPrefs::get_pref_bool(const QString &section, const QString &option, bool fallback)
{
    wait_until_loaded();
    const auto text = m_config.find(section, option);
    if (!text)
        return fallback;
    // Text that is no boolean word, such as "maybe", gives the fallback just like a missing
    // option.
    return EnhancedConfigParser::boolean_word(*text).value_or(fallback);
}

qint64 UserPrefs::get_pref_int(const QString &section, const QString &option, qint64 fallback)
{
    wait_until_loaded();
    // Testing for the option first leaves unparsable text as the one error to catch; a missing
    // section still throws.
    if (!m_config.find(section, option))
        return fallback;
    try {
        return m_config.getint(section, option);
    } catch (const ConfigValueError &) {
        return fallback;
    }
}

double UserPrefs::get_pref_float(const QString &section, const QString &option, double fallback)
{
    wait_until_loaded();
    if (!m_config.find(section, option))
        return fallback;
    try {
        return m_config.getfloat(section, option);
    } catch (const ConfigValueError &) {
        return fallback;
    }
}

QStringList UserPrefs::get_pref_list(const QString &section, const QString &option, const QStringList &fallback)
{
    wait_until_loaded();
    const auto text = m_config.find(section, option);
    if (!text)
        return fallback;
    // Parts are neither trimmed nor dropped: "a,,b" gives three entries, and empty text gives a
    // list of one empty string.
    return text->split(QLatin1Char(','));
}

void UserPrefs::set_pref(const QString &section, const QString &option, const QVariant &value)
{
    wait_until_loaded();
    const auto current = m_config.find(section, option); // throws for a missing section
    m_config.set(section, option, value);
    // Only a string can count as unchanged. Setting "5" over "5" neither saves nor signals, but
    // setting the boolean true over "True" does both. The parser's own callbacks have run in
    // either case.
    const bool differs = !current || value.typeId() != QMetaType::QString || value.toString() != *current;
    if (differs) {
        save();
        emit pref_change(section, option, value);
    }
}

void UserPrefs::set_pref_list(const QString &section, const QString &option, const QVariantList &values)
{
    QStringList texts;
    for (qsizetype i = 0; i < values.size(); ++i) {
        // One entry that is not a string rejects the whole list: for "a", 3 the log names item 1
        // and the stored option stays as it was.
        if (values[i].typeId() != QMetaType::QString) {
            const QString error = format("sequence item {}: expected str instance, {} found", i,
                                         values[i].isValid() ? values[i].typeName() : "None");
            log_error("UserPrefs: failed to set preference list for {}:{} - {} {}", section, option, QVariant(values),
                      error);
            return;
        }
        texts.append(values[i].toString());
    }
    set_pref(section, option, texts.join(QLatin1Char(',')));
}

void UserPrefs::set_pref_list(const QString &section, const QString &option, const QStringList &values)
{
    set_pref(section, option, values.join(QLatin1Char(',')));
}

// ---- map sections ---------------------------------------------------------------

ConfigMap UserPrefs::get_pref_section(const QString &section)
{
    wait_until_loaded();
    return m_map_store.child(section);
}

QVariant UserPrefs::get_pref_dict(const QString &section, const QString &option)
{
    ConfigMap s = get_pref_section(section);
    // Reading a missing option adds an empty map to the section, so the caller has something to
    // fill. Nothing is saved here; it reaches the file with the next save.
    if (!s.contains(option))
        s.set_value(option, QVariant::fromValue(ConfigMap()));
    return s.value(option);
}

void UserPrefs::set_pref_dict(const QString &section, const QString &option, const QVariant &value)
{
    // The value is written through a temporary, which relies on `child` returning a handle to the
    // stored section and not a detached copy.
    get_pref_section(section).set_value(option, value);
    save();
}

void UserPrefs::remove_pref(const QString &section, const QString &option)
{
    get_pref_section(section).remove(option);
    save();
}

// ---- whole store ------------------------------------------------------------------

void UserPrefs::_load_dict(const QVariant &parsed)
{
    const auto map = as_config_map(parsed);
    if (!map)
        throw JsonError("the preferences file does not hold an object");
    // Applied before the map store is replaced, so malformed "general_prefs" throw while
    // m_map_store still holds its earlier content.
    apply_general_prefs(*map);
    m_map_store = *map;
}

void UserPrefs::apply_general_prefs(const ConfigMap &parsed)
{
    if (!parsed.contains(QStringLiteral("general_prefs")))
        return;
    const auto general = parsed.map(QStringLiteral("general_prefs"));
    if (!general)
        throw JsonError("\"general_prefs\" is not an object");
    for (const QString &section : general->keys()) {
        const auto options = general->map(section);
        if (!options)
            throw JsonError(format("section \"{}\" of \"general_prefs\" is not an object", section).toStdString());
        for (const QString &option : options->keys()) {
            // Sits inside the option loop, so a section without options in the file is not
            // created.
            if (!m_config.has_section(section))
                m_config.adddefaultsection(section);
            const auto current = m_config.find(section, option);
            const QVariant loaded = options->value(option);
            m_config.set(section, option, loaded);
            // Comparing text forms means a loaded true over a stored "True" sends no signal. At
            // startup the signal comes from the loader thread, so a direct connection runs its
            // slot there.
            if (!current || *current != EnhancedConfigParser::text_form(loaded))
                emit pref_change(section, option, loaded);
        }
    }
}

ConfigMap UserPrefs::general_prefs_dict() const
{
    ConfigMap general;
    for (const QString &section : m_config.sections()) {
        ConfigMap options;
        // Values leave as text, so a number 5 read from the file is written back as the string
        // "5".
        for (const auto &[option, text] : m_config.items(section))
            options.set_value(option, text);
        general.set_value(section, QVariant::fromValue(options));
    }
    return general;
}

ConfigMap UserPrefs::_to_dict()
{
    // `set_pref` changes m_config alone, so this entry is rebuilt on each call; otherwise the
    // output would carry outdated options.
    m_map_store.set_value(QStringLiteral("general_prefs"), QVariant::fromValue(general_prefs_dict()));
    return m_map_store;
}

void UserPrefs::import_prefs(const QVariant &prefs)
{
    wait_until_loaded();
    // Unlike at startup, errors reach the caller here, and nothing is saved when loading or
    // validation throws.
    _load_dict(prefs);
    validate_prefs();
    save();
}

ConfigMap UserPrefs::export_prefs()
{
    wait_until_loaded();
    return _to_dict();
}

QByteArray UserPrefs::to_json()
{
    wait_until_loaded();
    return json::write(QVariant::fromValue(_to_dict()));
}

void UserPrefs::save()
{
    wait_until_loaded();
    QByteArray text;
    try {
        // Taking the text on the calling thread means the writer never reads the live stores.
        text = to_json();
    } catch (const std::exception &e) {
        log_error("UserPrefs: Failed to save preferences: {}", e.what());
        return;
    }
    // Takes m_writers_mutex itself, so it has to run before the lock below.
    reap_writers();
    std::lock_guard lock(m_writers_mutex);
    const quint64 sequence = ++m_saves_requested;
    Writer &writer = m_writers.emplace_back();
    // The thread holds a reference to its Writer, so the container must not move elements when
    // others are added or erased. `done` is set last, which lets `reap_writers` join without
    // waiting for file work.
    writer.thread = std::thread([this, sequence, text, &writer] {
        write_text(sequence, text);
        writer.done = true;
    });
}

void UserPrefs::write_text(quint64 sequence, const QByteArray &text)
{
    std::lock_guard lock(m_file_mutex);
    // Writers may get the lock in any order. If save 2 writes before save 1, m_saves_written is 2
    // and save 1 returns here without replacing newer text.
    if (sequence <= m_saves_written)
        return; // a newer state is on disk already
    m_saves_written = sequence;
    log_info("UserPrefs: Saving preferences");
    // QSaveFile writes to a temporary file and replaces the target on commit, so a failed write
    // leaves the previous preferences intact.
    QSaveFile file(m_prefs_file);
    if (!file.open(QIODevice::WriteOnly)) {
        log_error("UserPrefs: Failed to save preferences to {}: {}", m_prefs_file, file.errorString());
        return;
    }
    if (file.write(text) != text.size() || !file.commit())
        log_error("UserPrefs: Failed to save preferences to {}: {}", m_prefs_file, file.errorString());
}

void UserPrefs::reap_writers()
{
    std::lock_guard lock(m_writers_mutex);
    for (auto it = m_writers.begin(); it != m_writers.end();) {
        if (it->done) {
            it->thread.join();
            it = m_writers.erase(it);
        } else {
            ++it;
        }
    }
}

void UserPrefs::wait_for_saves()
{
    // Joining under this lock cannot deadlock, because `write_text` takes only m_file_mutex. A
    // `save` from another thread waits until the list is empty.
    std::lock_guard lock(m_writers_mutex);
    for (Writer &w : m_writers)
        if (w.thread.joinable())
            w.thread.join();
    m_writers.clear();
}

} // namespace brimla
