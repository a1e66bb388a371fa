#pragma once

#include "gauge/visual_editors/common/look_tab_logic.h"

#include "core/settings/system_settings.h"
#include "gauge/digital/digital_gauge.h"

#include <QColor>
#include <QJSValue>
#include <QPointer>
#include <QQuickItem>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace brimla {

// What the digital gauge editor's controls mean, without a window.
namespace digital_editor {

inline const QStringList GAUGE_CHANNEL_LABEL_POS{QStringLiteral("top"), QStringLiteral("bottom")};
inline const QStringList GAUGE_CHANNEL_ALERT_ELEMENTS{QStringLiteral("background"), QStringLiteral("outline"),
                                                      QStringLiteral("channel_value")};

// The grouping menu, in order: ("2 columns x 2 rows", [2, 2]), ("1 column x 4 rows", [1, 4]),
// ("4 columns x 1 row", [4, 1]).
QVariantList grouping_items();
// The name of a layout, empty for a layout the menu does not offer.
QString grouping_name(const QVariant &layout);

// The look in the form it is saved in: plain JSON values (the map written as JSON text and
// read back).
QVariantMap plain_json(const QVariantMap &map);
// Two looks in saved form hold the same entries, numbers compared by value.
bool same_look(const QVariantMap &a, const QVariantMap &b);

} // namespace digital_editor

// The digital gauge editor's logic: the root of DigitalGaugeEditor.qml. It owns the live
// preview (a DigitalGauge named digital_gauge_preview, which never receives a configuration),
// feeds it simulated laps and values, and turns the controls' values into the preview's look.
class DigitalGaugeEditorLogic : public QQuickItem, public LookEditor
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(brimla::DigitalGauge *preview READ preview WRITE set_preview NOTIFY preview_changed)
    Q_PROPERTY(brimla::SystemSettings *settings READ settings WRITE set_settings NOTIFY settings_changed)
    // The Settings tab's answer: called with true for SAVE and false for CANCEL.
    Q_PROPERTY(QJSValue popup_save_callback READ popup_save_callback WRITE set_popup_save_callback NOTIFY
                   popup_save_callback_changed)
    Q_PROPERTY(int simulated_laps READ simulated_laps NOTIFY simulated_laps_changed)

public:
    static constexpr int MAX_FILE_SIZE = 2; // megabytes
    static constexpr int THUMBNAIL_QUALITY = 90;

    explicit DigitalGaugeEditorLogic(QQuickItem *parent = nullptr);

    DigitalGauge *preview() const { return m_preview; }
    BaseGauge *preview_gauge() const override { return m_preview; }
    void leave_legacy_look() override
    {
        if (m_preview)
            m_preview->set_legacy_mode(false);
    }
    void show_look_on_preview(const QVariant &look) override
    {
        if (!m_preview)
            return;
        m_preview->set_legacy_mode(false);
        m_preview->load_visual_settings(look);
    }
    void set_preview(DigitalGauge *preview);
    SystemSettings *settings() const { return m_settings; }
    void set_settings(SystemSettings *settings) override;
    QJSValue popup_save_callback() const { return m_popup_save_callback; }
    void set_popup_save_callback(const QJSValue &callback);
    int simulated_laps() const { return m_simulated_laps; }
    // The Settings tab that receives the answers (in place of popup_save_callback).
    void set_answer_target(std::function<void(bool)> target) override { m_answer_target = std::move(target); }

    // CANCEL (false) and SAVE (true): the tab's callback at once (a digital gauge has no font).
    Q_INVOKABLE void do_save_callback(bool save);

    // The preview's 15 display properties in the order of its table, the background image with
    // its two base64 layers, every value plain JSON.
    Q_INVOKABLE QVariantMap get_gauge_visual_settings() const override;
    // True when the look (in saved form) is the preview's legacy look.
    Q_INVOKABLE bool is_legacy_look(const QVariant &look) const override;

    // Loading the editor from a tab: the look (empty for none), the channel's description (a map
    // of name, units, precision, or null), whether the gauge edited is of another kind, and
    // whether a gauge is edited.
    Q_INVOKABLE void load_editor_settings(const QVariant &look, const QVariant &meta, bool other_kind,
                                          bool editing) override;
    // With restore_preview the preview shows the legacy look.
    Q_INVOKABLE void reset_editor_state(bool restore_preview);

    Q_INVOKABLE void _simulate_active_laps(int count);
    Q_INVOKABLE void _simulate_value_update(double value);
    Q_INVOKABLE void set_preview_precision(int precision, double current_value);
    Q_INVOKABLE void set_preview_range(const QVariant &min, const QVariant &max);

    // One display property of the preview (one base64 layer for the image); false when refused.
    Q_INVOKABLE bool set_property(const QString &key, const QVariant &value);
    // One entry (index) of a list-valued property (a colour given as a QML colour or a list).
    Q_INVOKABLE bool set_list_entry(const QString &key, int index, const QVariant &value);
    Q_INVOKABLE QColor color_of(const QVariant &rgba) const;

    Q_INVOKABLE QVariantList grouping_items() const { return digital_editor::grouping_items(); }
    Q_INVOKABLE QString grouping_name(const QVariant &layout) const { return digital_editor::grouping_name(layout); }

    // The picture import steps (no control of the editor calls them; a background comes from
    // the gradient selector or a preset): the chooser's folder and filters, and a chosen
    // picture checked (refused with a toast) and encoded into the preview's background.
    Q_INVOKABLE QString import_folder() const;
    Q_INVOKABLE QVariantList image_filters() const;
    Q_INVOKABLE bool import_image(const QString &path);

signals:
    void preview_changed();
    void settings_changed();
    void popup_save_callback_changed();
    void simulated_laps_changed();

private:
    QPointer<DigitalGauge> m_preview;
    QPointer<SystemSettings> m_settings;
    QJSValue m_popup_save_callback;
    int m_simulated_laps = 0;
    std::function<void(bool)> m_answer_target;
};

} // namespace brimla
