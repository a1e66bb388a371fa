#pragma once

#include "gauge/base/visual_settings_check.h"
#include "gauge/editor/base_gauge_customization_view.h"

#include <QPointer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace brimla {

class BaseGauge;
class SystemSettings;

// What a look tab asks of its full-window editor, whichever dial gauge it edits.
class LookEditor
{
public:
    virtual ~LookEditor() = default;

    virtual void set_settings(SystemSettings *settings) = 0;
    // The SAVE (true) or CANCEL (false) answer goes to `target`.
    virtual void set_answer_target(std::function<void(bool)> target) = 0;
    virtual void load_editor_settings(const QVariant &look, const QVariant &meta, bool other_kind, bool editing) = 0;
    // The preview's look, as the gauge configuration stores it.
    virtual QVariantMap get_gauge_visual_settings() const = 0;
    virtual bool is_legacy_look(const QVariant &look) const = 0;
    virtual BaseGauge *preview_gauge() const = 0;
    // The preview leaves its legacy look (and keeps the look it shows).
    virtual void leave_legacy_look() = 0;
    // The preview leaves its legacy look and shows `look` (a stored look).
    virtual void show_look_on_preview(const QVariant &look) = 0;
};

// The "Settings" tab of a dial gauge with a look editor (analog, digital, linear): the button
// that opens the kind's editor and the preset button of the kind's presets. The one editor
// dialog of the process lives in the object cache ("vlq_uix.popups", the kind's popup key); the
// tab built or opened last receives its answers.
//
// The tab writes only "visual_settings" into its section. SAVE snapshots the editor's look
// there; CANCEL changes nothing, and a preset saved later exports that snapshot, never what the
// preview shows after a CANCEL. Looks from presets pass the one checker of visual settings
// before the section or the preview takes them; one refused value refuses the preset.
class LookTabLogic : public BaseGaugeCustomizationView
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(QObject *preset_manager READ preset_manager WRITE set_preset_manager NOTIFY services_changed)
    Q_PROPERTY(QObject *brimla READ brimla WRITE set_brimla NOTIFY services_changed)
    Q_PROPERTY(QObject *editor_dialog READ editor_dialog NOTIFY editor_changed)
    Q_PROPERTY(QObject *editor READ editor_object NOTIFY editor_changed)
    Q_PROPERTY(bool preview_selected READ preview_selected NOTIFY preview_selected_changed)

public:
    // What tells the kinds apart.
    struct Kind
    {
        QString popup_key;       // "analog_gauge_editor_popup"
        QString owner;           // the class named in log lines: "AnalogGaugeCustomizationView"
        QString gauge_text;      // "an analog gauge"
        const visual_settings_check::Schema *schema = nullptr;
        std::function<bool(const BaseGauge *)> is_own_kind;
    };

    LookTabLogic(Kind kind, QQuickItem *parent);

    QObject *preset_manager() const { return m_preset_manager; }
    void set_preset_manager(QObject *manager);
    QObject *brimla() const { return m_brimla; }
    void set_brimla(QObject *brimla);
    QObject *editor_dialog() const { return m_dialog; }
    QObject *editor_object() const { return m_editor_object; }
    bool preview_selected() const { return m_preview_selected; }

    // The running application's preset store and service facade, asked for by name (nothing
    // where the application's module is not there).
    Q_INVOKABLE void take_application_services();
    // Takes the cached dialog and editor (false when there are none yet).
    Q_INVOKABLE bool take_cached_popup();
    // Keeps a freshly built dialog and its editor in the cache, then takes them.
    Q_INVOKABLE void store_popup(QObject *dialog, QObject *editor);

    // Loads the editor from the section (the look, the chosen channel, the gauge edited).
    Q_INVOKABLE void load_editor_settings();
    // The editor's answer: SAVE (true) stores the look, CANCEL (false) nothing.
    Q_INVOKABLE void _save_gauge_config(bool save);

    // The section's look, or an empty map.
    Q_INVOKABLE QVariantMap visual_settings() const;
    // A preset's payload becomes the section's look (and the preview's when the editor
    // exists); false, with a toast, when it is no look of this kind.
    Q_INVOKABLE bool _import_system_preset(const QVariant &preset_id);
    Q_INVOKABLE bool _import_shared_preset(const QVariant &preset);
    Q_INVOKABLE bool import_visual_settings(const QVariant &data);
    // The look a preset saves now; an empty map when there is none to save.
    Q_INVOKABLE QVariantMap preset_to_save() const;
    // The preview shows the saved look again (the preset's picture is taken of it).
    Q_INVOKABLE void show_saved_look_on_preview();

signals:
    void services_changed();
    void editor_changed();
    void preview_selected_changed();

protected:
    LookEditor *look_editor() const;

private:
    void set_editor(QObject *dialog, QObject *editor);
    void set_preview_selected(bool selected);
    // The look as the section keeps it: the kind's keys in its order, then any others.
    ConfigMap ordered_look(const QVariantMap &look) const;

    Kind m_kind;
    QPointer<QObject> m_preset_manager;
    QPointer<QObject> m_brimla;
    QPointer<QObject> m_dialog;
    QPointer<QObject> m_editor_object;
    bool m_preview_selected = false;
};

} // namespace brimla
