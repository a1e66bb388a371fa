#pragma once

#include "app/setup/setup_steps.h"
#include "core/settings/system_settings.h"
#include "core/timing/clock.h"

#include <QObject>
#include <QPointer>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace brimla {

// The logic of the first-run wizard (SetupView.qml): the steps of "setup.json" with their
// completion, the step to show next, and the end of the wizard, which stores whether it
// should come back at the next start ("setup_enabled" of section "setup") and tells the view
// SETUP_COMPLETE_DELAY_SEC later. It finishes once: later answers change nothing.
class SetupController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(brimla::SystemSettings *settings READ settings WRITE set_settings NOTIFY settings_changed)
    Q_PROPERTY(QString base_dir READ base_dir NOTIFY settings_changed)
    Q_PROPERTY(QVariantList steps READ steps NOTIFY steps_changed)
    Q_PROPERTY(int current_index READ current_index NOTIFY current_index_changed)
    Q_PROPERTY(bool finished READ finished NOTIFY finished_changed)
public:
    static constexpr double SETUP_COMPLETE_DELAY_SEC = 1.0;

    explicit SetupController(QObject *parent = nullptr);

    SystemSettings *settings() const { return m_settings; }
    void set_settings(SystemSettings *settings);
    // The settings' installed folder, "." when there is none.
    QString base_dir() const;
    QVariantList steps() const { return m_steps.to_list(); }
    int current_index() const { return m_current; }
    bool finished() const { return m_finished; }

    // Reads "setup.json" from the installed folder.
    Q_INVOKABLE void load();
    // The first step not complete yet, as the view builds it: "key", "class_name", "title",
    // "background_source" (a file URL), "info_text", "is_last". When there is none the wizard
    // finishes with "setup_enabled" false (no readable file: it finishes without storing
    // anything) and the answer is empty. A key the factory does not know is passed over.
    Q_INVOKABLE QVariantMap show_next();
    // The current step is done: the next one, as show_next answers it.
    Q_INVOKABLE QVariantMap advance();
    // Stores "setup_enabled" and tells the view SETUP_COMPLETE_DELAY_SEC later.
    Q_INVOKABLE void finish(bool setup_enabled);

    // The preference "preferred_units" of section "user_prefs" ("no conversion" when unset).
    Q_INVOKABLE QString preferred_units() const;
    Q_INVOKABLE void set_preferred_units(const QString &units);

signals:
    void settings_changed();
    void steps_changed();
    void current_index_changed();
    void finished_changed();
    void setup_complete();

private:
    void set_current(int index);
    void finish_now(std::optional<bool> setup_enabled);

    QPointer<SystemSettings> m_settings;
    SetupSteps m_steps;
    int m_current = -1;
    bool m_finished = false;
    ClockTrigger m_complete;
};

} // namespace brimla
