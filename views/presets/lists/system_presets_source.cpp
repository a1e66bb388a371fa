/*
 * Builds the row list for the local presets of one mapping type and runs the update check that
 * refreshes their store. Changes of the store or the type go through a delayed trigger to
 * rebuild(), while update_check() calls the store's refresh and rebuilds when the answer comes.
 * The filled flag goes down when a check starts and comes back with the rebuild, so it tells a
 * view whether the rows can be shown as complete.
 */
#include "views/presets/lists/system_presets_source.h"

#include "core/presets/preset_manager.h"
#include "core/timing/clock.h"
#include "core/util/logger.h"

namespace brimla {

QVariantMap local_preset_map(const Preset &preset)
{
    QVariantMap map = preset.to_dict().toVariantMap();
    // Inserted after the stored keys, so these two values win over stored entries of the same
    // name.
    map.insert(QStringLiteral("mapping_id"), preset.mapping_id);
    map.insert(QStringLiteral("local_image_path"), preset.local_image_path);
    return map;
}

SystemPresetsSource::SystemPresetsSource(QObject *parent)
    : QObject(parent), m_rebuild(std::make_unique<ClockTrigger>(REBUILD_DELAY, false, this))
{
    connect(m_rebuild.get(), &ClockTrigger::triggered, this, &SystemPresetsSource::rebuild);
}

// Defined here because the header only declares ClockTrigger, and the unique_ptr needs the full
// type to delete it.
SystemPresetsSource::~SystemPresetsSource() = default;

QObject *SystemPresetsSource::preset_manager() const { return m_manager; }

void SystemPresetsSource::set_preset_manager(QObject *manager)
{
    auto *store = qobject_cast<PresetManager *>(manager);
    if (m_manager == store)
        return;
    m_manager = store;
    emit preset_manager_changed();
    schedule_rebuild();
}

void SystemPresetsSource::set_mapping_type(const QString &type)
{
    if (m_mapping_type == type)
        return;
    m_mapping_type = type;
    emit mapping_type_changed();
    schedule_rebuild();
}

void SystemPresetsSource::schedule_rebuild()
{
    // With either one missing there is nothing to look up, so the first of the two setters starts
    // nothing and the second does.
    if (m_manager && !m_mapping_type.isEmpty())
        m_rebuild->start();
}

void SystemPresetsSource::rebuild()
{
    // Cleared unconditionally: without a store or a type the result is an empty list, which still
    // counts as filled.
    m_rows.clear();
    if (m_manager && !m_mapping_type.isEmpty()) {
        for (const auto &[id, preset] : m_manager->get_presets_by_type(m_mapping_type)) {
            Q_UNUSED(id)
            m_rows.append(QVariantMap{
                {QStringLiteral("preset"), local_preset_map(preset)},
                {QStringLiteral("preset_owner_type"), QStringLiteral("system")},
                {QStringLiteral("name"), preset.name},
                {QStringLiteral("highlight_text"), QString()},
                {QStringLiteral("notes"), preset.notes},
                {QStringLiteral("rating"), 5},
                {QStringLiteral("rating_count"), 0},
                {QStringLiteral("preview_image_path"), preset.local_image_path},
            });
        }
    }
    // Announced before the flag, so whoever reacts to filled already finds the new rows.
    emit rows_changed();
    set_filled(true);
}

void SystemPresetsSource::update_check()
{
    // A second call during a check is ignored, so its signals belong to one refresh.
    if (!m_manager || m_updating)
        return;
    set_filled(false);
    m_updating = true;
    emit updating_changed();
    QPointer<SystemPresetsSource> self(this);
    const ProgressCallback progress = progress_on_main_loop(this, [self](const QVariant &count, const QVariant &total,
                                                                         const QVariant &message) {
        emit self->update_progress(count, total, message);
    });
    const MainLoopAnswer answer = answer_on_main_loop(this, [self](bool ok, const QString &error) {
        // Cleared before the other signals, so a slot of update_finished may start another check.
        self->m_updating = false;
        emit self->updating_changed();
        if (ok) {
            emit self->update_processing();
            // Rebuilt on the next frame.
            Clock::default_clock()->schedule(0.0, self, [self] {
                if (self)
                    self->rebuild();
            });
        } else {
            // A failed check rebuilds at once from what the store holds, which also raises the
            // filled flag again.
            self->rebuild();
            log_error(QStringLiteral("PresetBrowserView: Error updating: {}"), error);
        }
        emit self->update_finished(ok);
    });
    m_manager->refresh(progress, answer.success, answer.failure);
}

void SystemPresetsSource::set_filled(bool filled)
{
    if (m_filled == filled)
        return;
    m_filled = filled;
    emit filled_changed();
}

} // namespace brimla
