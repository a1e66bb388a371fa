#pragma once

#include "core/presets/preset.h"
#include "core/store/store_support.h"

#include <QHash>
#include <QJsonArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>

#include <memory>
#include <mutex>
#include <optional>

namespace brimla {

// The local store of system presets: one JSON file per preset with its preview
// image beside it in "presets" of the user's data folder, seeded from the
// installed default archive and brought in step with the service's preset
// catalogue on demand.
//
// Lookups answer from a finished snapshot; loads and refreshes run on worker
// threads serialised by one lock and report through callbacks called on the
// thread that owns the store (the main loop).
class PresetManager : public QObject
{
    Q_OBJECT

public:
    static constexpr int READ_RETRIES = 3;
    static constexpr double RETRY_DELAY = 1.0;

    PresetManager(const QString &user_dir, const QString &base_dir, QObject *parent = nullptr);
    ~PresetManager() override;

    QString presets_user_dir() const { return m_presets_user_dir; }
    QString base_dir() const { return m_base_dir; }

    // Base address of the service whose preset catalogue is read. None by default: the
    // application sets the catalogue address of its connection profile at start-up, and a
    // refresh without one fails at once.
    void set_catalogue_base_url(const QString &base_url) { m_catalogue_base_url.set(base_url); }
    QString catalogue_base_url() const { return m_catalogue_base_url.get(); }
    // The preset catalogue: the base address followed by "/api/v1/mappings". Throws
    // StoreError while no base address is set.
    QString mappings_url() const;
    void set_retry_delay(double seconds) { m_retry_delay = seconds; }

    void init(ProgressCallback progress_cb, SuccessCallback success_cb, FailureCallback fail_cb);
    void _load_presets(ProgressCallback progress_cb = {}, SuccessCallback success_cb = {}, FailureCallback fail_cb = {});
    void refresh(ProgressCallback progress_cb = {}, SuccessCallback success_cb = {}, FailureCallback fail_cb = {});
    // Writes the preset's file and stores it. Throws StoreError.
    void add_preset(const Preset &preset);

    std::optional<Preset> get_preset_by_id(qint64 id) const;
    // (id, preset) of every preset of the kind, in store order.
    QList<QPair<qint64, Preset>> get_presets_by_type(const QString &mapping_type) const;
    QList<qint64> preset_ids() const;

    // Catalogue reads, blocking on the calling thread.
    QJsonValue load_json(const QString &url);
    QJsonArray fetch_preset_list(bool full_response = false);
    QList<Preset> download_all_presets();
    Preset download_preset(qint64 id);

private:
    using Store = RecordSet<qint64, Preset>;

    std::shared_ptr<const Store> snapshot() const { return m_store.snapshot(); }
    void store_preset(const Preset &preset) { m_store.put(preset.mapping_id, preset); }
    void seed_when_empty();
    void load_presets_now(const ProgressCallback &progress);
    void refresh_now(const ProgressCallback &progress);
    void save_preset(const Preset &preset) const;
    // Fetches the preview into the folder when it decodes as an image; a failure
    // is logged and skipped. Sets the preset's local image path.
    void download_preview(Preset &preset);
    void set_local_image_path(Preset &preset) const;
    void run_step(const char *what, ProgressCallback progress_cb, SuccessCallback success_cb, FailureCallback fail_cb,
                  const std::function<void(const ProgressCallback &)> &work)
    {
        run_store_step(this, m_workers, m_update_lock, QStringLiteral("PresetManager"), what, std::move(progress_cb),
                       std::move(success_cb), std::move(fail_cb), work);
    }

    QString m_presets_user_dir;
    QString m_base_dir;
    double m_retry_delay = RETRY_DELAY;

    CatalogueBaseUrl m_catalogue_base_url{QString()};
    RecordSnapshots<qint64, Preset> m_store;

    std::mutex m_update_lock;
    StoreWorkers m_workers;
};

} // namespace brimla
