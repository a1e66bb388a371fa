/*
 * Keeps presets as JSON files with preview images and serves them from an in-memory store. init
 * seeds the folder and then loads it; refresh compares the service's list with the store and
 * downloads what is new or changed. Loads and refreshes go through run_step, which hands them the
 * shared lock and workers, while add_preset and the catalogue reads work on the calling thread.
 * Each preset taken in is written to disk before it enters the store, so lookups do not show a
 * record whose save failed.
 */
#include "core/presets/preset_manager.h"

#include "core/net/synchronous_url_request.h"
#include "core/util/logger.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonObject>
#include <QSaveFile>

namespace brimla {

namespace {

const QString CLASS_NAME = QStringLiteral("PresetManager");

} // namespace

PresetManager::PresetManager(const QString &user_dir, const QString &base_dir, QObject *parent)
    : QObject(parent)
    , m_presets_user_dir(QDir(user_dir).filePath(QStringLiteral("presets")))
    , m_base_dir(base_dir)
{
    create_store_folder(QStringLiteral("PresetManager"), QStringLiteral("presets"), m_presets_user_dir);
}

PresetManager::~PresetManager()
{
    // Worker steps capture this and use the store, the folder path and the lock, so they must have
    // ended before the members are destroyed.
    m_workers.stop_and_join();
}

QString PresetManager::mappings_url() const
{
    const QString base = catalogue_base_url();
    // The address comes from the connection profile; there is no built-in one.
    if (base.isEmpty())
        throw StoreError(QStringLiteral("No preset catalogue address is set"));
    return base + QStringLiteral("/api/v1/mappings");
}

// --- set-up and synchronisation ---------------------------------------------

void PresetManager::init(ProgressCallback progress_cb, SuccessCallback success_cb, FailureCallback fail_cb)
{
    // Seeding comes before the load so that the default presets are in the folder when it is read.
    seed_when_empty();
    _load_presets(std::move(progress_cb), std::move(success_cb), std::move(fail_cb));
}

void PresetManager::seed_when_empty()
{
    seed_store_folder(CLASS_NAME, QStringLiteral("presets"),
                      QDir(m_base_dir).filePath(QStringLiteral("defaults/default_mappings.zip")), m_presets_user_dir);
}

void PresetManager::_load_presets(ProgressCallback progress_cb, SuccessCallback success_cb, FailureCallback fail_cb)
{
    run_step("loading presets", std::move(progress_cb), std::move(success_cb), std::move(fail_cb),
             [this](const ProgressCallback &progress) { load_presets_now(progress); });
}

void PresetManager::set_local_image_path(Preset &preset) const
{
    const QString file = preset.image_file_name();
    const QString path = file.isEmpty() ? QString() : QDir(m_presets_user_dir).filePath(file);
    // The path is set only if the image exists now, and is otherwise cleared, so a stale path
    // carried in by the caller does not survive.
    preset.local_image_path = !path.isEmpty() && QFile::exists(path) ? path : QString();
}

void PresetManager::load_presets_now(const ProgressCallback &progress)
{
    // The folder is read completely before replace is called, so lookups keep answering from the
    // previous records meanwhile.
    m_store.replace(read_record_folder<qint64, Preset>(
        CLASS_NAME, QStringLiteral("preset"), m_presets_user_dir, {QStringLiteral("*.json")}, progress,
        [this](const QString &, const QJsonObject &object) {
            // The key is the id inside the record; the callback ignores its first argument.
            Preset preset = Preset::from_dict(object);
            set_local_image_path(preset);
            return std::pair<qint64, Preset>(preset.mapping_id, preset);
        }));
}

void PresetManager::refresh(ProgressCallback progress_cb, SuccessCallback success_cb, FailureCallback fail_cb)
{
    // Reported here at once on the calling thread, before the callback is moved away; refresh_now
    // reports it again when the step itself runs.
    if (progress_cb)
        progress_cb(StoreProgress{std::nullopt, std::nullopt, QStringLiteral("Fetching list of Presets...")});
    run_step("refreshing presets", std::move(progress_cb), std::move(success_cb), std::move(fail_cb),
             [this](const ProgressCallback &progress) { refresh_now(progress); });
}

// Brings the store in step with the catalogue by adding and replacing presets; those the list no
// longer names are left in place. An exception ends the run, but presets already stored by then
// remain.
void PresetManager::refresh_now(const ProgressCallback &progress)
{
    if (progress)
        progress(StoreProgress{std::nullopt, std::nullopt, QStringLiteral("Fetching list of Presets...")});
    // With nothing stored there is nothing to compare, so full records are fetched through the
    // list instead of one further request per preset.
    if (snapshot()->ids.isEmpty()) {
        log_info("PresetManager: No presets found locally, fetching all presets");
        QList<Preset> all = download_all_presets();
        qsizetype count = 0;
        for (Preset &preset : all) {
            ++count;
            if (progress)
                progress(StoreProgress{count, all.size(), preset.name});
            // The order matters: a failed save throws before the store changes, and
            // download_preview sets the local image path that store_preset then copies into the
            // store.
            save_preset(preset);
            download_preview(preset);
            store_preset(preset);
        }
        return;
    }

    log_info("PresetManager: refreshing presets");
    // The short list is enough here, since only the id and the updated time are read from it.
    const QJsonArray list = fetch_preset_list(false);
    const qsizetype total = list.size();
    qsizetype count = 0;
    for (const QJsonValue &v : list) {
        ++count;
        const QJsonObject item = v.toObject();
        if (!item.contains(QLatin1String("id")))
            throw StoreError(QStringLiteral("PresetManager: a listed preset has no id"));
        const QJsonValue id_value = item.value(QLatin1String("id"));
        const std::optional<qint64> listed_id = catalogue_integer(id_value);
        if (!listed_id)
            throw StoreError(brimla::format("PresetManager: a listed preset has the id {}", json_text(id_value)));
        const qint64 id = *listed_id;
        const std::optional<Preset> stored = get_preset_by_id(id);
        bool needs_update = false;
        if (!stored) {
            log_info("PresetManager: new preset detected: {}", id);
            needs_update = true;
        } else {
            if (!item.contains(QLatin1String("updated")))
                throw StoreError(brimla::format("PresetManager: listed preset {} has no updated time", id));
            // Any difference counts, not just a later time, so a catalogue set back to an older
            // record is followed too. A listed null reads as an empty text and equals a stored
            // null, which means no download.
            if (item.value(QLatin1String("updated")).toString() != stored->updated) {
                log_info("PresetManager: existing preset changed: {}", id);
                needs_update = true;
            }
        }
        if (!needs_update) {
            // Unchanged presets still advance the count, so progress reaches the total; they carry
            // no name.
            if (progress)
                progress(StoreProgress{count, total, std::nullopt});
            continue;
        }
        Preset preset = download_preset(id);
        save_preset(preset);
        download_preview(preset);
        store_preset(preset);
        if (progress)
            progress(StoreProgress{count, total, preset.name});
    }
}

void PresetManager::save_preset(const Preset &preset) const
{
    const QString id = QString::number(preset.mapping_id);
    // The id becomes the file name, so it is checked before any path is built from it. Preset 42
    // is written to "42.json".
    if (!is_safe_record_id(id))
        throw StoreError(brimla::format("PresetManager: refusing to save a preset with the id {}", id));
    write_record_file(QDir(m_presets_user_dir).filePath(id + QStringLiteral(".json")), preset.to_dict());
}

void PresetManager::download_preview(Preset &preset)
{
    const QString file = preset.image_file_name();
    if (!file.isEmpty()) {
        // The throws inside this block are caught just below and only lead to the warning, so a
        // missing picture does not end a refresh.
        try {
            const UrlResponse answer
                = fetch_url(preset.image_url, HeaderMap{{QStringLiteral("User-Agent"), QStringLiteral("VLQ mapping builder")}});
            // Decoding comes before the file is opened, so an error page sent in place of a
            // picture does not overwrite an earlier preview.
            if (QImage::fromData(answer.body).isNull())
                throw StoreError(QStringLiteral("the answer is not an image"));
            // QSaveFile replaces the target only on commit, so a short or failed write leaves the
            // previous image as it was.
            QSaveFile out(QDir(m_presets_user_dir).filePath(file));
            if (!out.open(QIODevice::WriteOnly) || out.write(answer.body) != answer.body.size() || !out.commit())
                throw StoreError(out.errorString());
        } catch (const std::exception &e) {
            log_warning("PresetManager: Could not fetch the preview image {} of preset {}: {}", preset.image_url,
                        preset.mapping_id, e.what());
        }
    }
    // Runs after a failure as well, so an image from an earlier download stays in use.
    set_local_image_path(preset);
}

void PresetManager::add_preset(const Preset &preset)
{
    // Saving first leaves the store unchanged if it throws. The copy is needed because the image
    // path is taken from the folder, not from the caller's preset; no picture is downloaded here.
    save_preset(preset);
    Preset stored = preset;
    set_local_image_path(stored);
    store_preset(stored);
}

// --- lookups -----------------------------------------------------------------

std::optional<Preset> PresetManager::get_preset_by_id(qint64 id) const
{
    return snapshot()->find(id);
}

QList<QPair<qint64, Preset>> PresetManager::get_presets_by_type(const QString &mapping_type) const
{
    // One snapshot is held for the whole loop, so the ids and the records belong together even if
    // a refresh stores presets meanwhile.
    const auto store = snapshot();
    QList<QPair<qint64, Preset>> found;
    for (qint64 id : store->ids) {
        const Preset &p = store->records[id];
        if (p.mapping_type == mapping_type)
            found.append({id, p});
    }
    return found;
}

QList<qint64> PresetManager::preset_ids() const
{
    return snapshot()->ids;
}

// --- catalogue reads -----------------------------------------------------------

QJsonValue PresetManager::load_json(const QString &url)
{
    return load_catalogue_json(CLASS_NAME, url, READ_RETRIES, m_retry_delay, m_workers);
}

QJsonArray PresetManager::fetch_preset_list(bool full_response)
{
    const CatalogueList list{CLASS_NAME,
                             mappings_url(),
                             QStringLiteral("mappings"),
                             QStringLiteral("preset"),
                             QStringLiteral("Mapping list JSON: could not get preset list"),
                             QStringLiteral("fetched list of {} presets"),
                             QStringLiteral("mappings list count does not reflect downloaded size {}/{}")};
    // List reads go through load_json and so use the same retry count and delay as single reads.
    return fetch_catalogue_list(list, full_response, [this](const QString &url) { return load_json(url); });
}

QList<Preset> PresetManager::download_all_presets()
{
    // A preset listed twice keeps its first place and its last record.
    Store presets;
    // The full response is requested because each entry must be complete enough for from_dict; an
    // entry without a valid id throws and ends the download.
    for (const QJsonValue &v : fetch_preset_list(true)) {
        const Preset preset = Preset::from_dict(v.toObject());
        presets.put(preset.mapping_id, preset);
    }
    return presets.values();
}

Preset PresetManager::download_preset(qint64 id)
{
    const QJsonValue answer = load_json(mappings_url() + QLatin1Char('/') + QString::number(id));
    // The answer wraps the record in an outer "mapping" object, distinct from the preset's own
    // "mapping" key. If the wrapper is missing, toObject gives an empty object and from_dict
    // throws for the missing id.
    return Preset::from_dict(answer.toObject().value(QLatin1String("mapping")).toObject());
}

} // namespace brimla
