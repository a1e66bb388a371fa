#pragma once

#include "core/presets/preset.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace brimla {

class ClockTrigger;
class PresetManager;

// A store preset as QML sees it: its stored keys (`id`, `name`, `notes`, `mapping`,
// `mapping_type`, ...) plus `mapping_id` and `local_image_path`.
QVariantMap local_preset_map(const Preset &preset);

// The rows of the local presets of one kind (SystemPresetsView draws them) and the update check
// against the service. The rows are rebuilt 0.2 s after the store or the kind changes (both
// set), and after every update check.
class SystemPresetsSource : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject *preset_manager READ preset_manager WRITE set_preset_manager NOTIFY preset_manager_changed)
    Q_PROPERTY(QString mapping_type READ mapping_type WRITE set_mapping_type NOTIFY mapping_type_changed)
    Q_PROPERTY(QVariantList rows READ rows NOTIFY rows_changed)
    // True once the list has been filled, false from an update's start until its rebuild.
    Q_PROPERTY(bool filled READ filled NOTIFY filled_changed)
    Q_PROPERTY(bool updating READ updating NOTIFY updating_changed)

public:
    static constexpr double REBUILD_DELAY = 0.2;

    explicit SystemPresetsSource(QObject *parent = nullptr);
    ~SystemPresetsSource() override;

    QObject *preset_manager() const;
    void set_preset_manager(QObject *manager);
    QString mapping_type() const { return m_mapping_type; }
    void set_mapping_type(const QString &type);
    QVariantList rows() const { return m_rows; }
    bool filled() const { return m_filled; }
    bool updating() const { return m_updating; }

    // Fills the rows from the store now.
    Q_INVOKABLE void rebuild();
    // "Update": refreshes the store from the service; progress and the outcome as signals.
    Q_INVOKABLE void update_check();

signals:
    void preset_manager_changed();
    void mapping_type_changed();
    void rows_changed();
    void filled_changed();
    void updating_changed();
    void update_progress(const QVariant &count, const QVariant &total, const QVariant &message);
    void update_processing();
    void update_finished(bool ok);

private:
    void schedule_rebuild();
    void set_filled(bool filled);

    QPointer<PresetManager> m_manager;
    QString m_mapping_type;
    QVariantList m_rows;
    bool m_filled = false;
    bool m_updating = false;
    std::unique_ptr<ClockTrigger> m_rebuild;
};

} // namespace brimla
