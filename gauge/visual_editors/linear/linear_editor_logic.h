#pragma once

#include "gauge/visual_editors/common/look_tab_logic.h"

#include "core/settings/system_settings.h"
#include "gauge/linear/linear_gauge.h"

#include <QJSValue>
#include <QPointer>
#include <QPointF>
#include <QQuickItem>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace brimla {

// What the linear gauge editor's controls mean, without a window.
namespace linear_editor {

inline const QStringList GAUGE_CHANNEL_ALERT_ELEMENTS{QStringLiteral("background"), QStringLiteral("needle"),
                                                      QStringLiteral("sweep")};
inline const QStringList GAUGE_ORIENTATIONS{QStringLiteral("horizontal"), QStringLiteral("vertical")};

// The movement directions offered for an orientation, and its default.
QStringList movement_directions(const QString &orientation);
QString default_movement_direction(const QString &orientation);

// The multiplier menu: ("none", 1), ("x10", 10) ... ("x10000", 10000).
QVariantList multiplier_items();
QString multiplier_name(double multiplier);
// The grouping menu: ("2 columns x 2 rows", [2, 2]), ("1 column x 4 rows", [1, 4]),
// ("4 columns x 1 row", [4, 1]).
QVariantList grouping_items();
QString grouping_name(const QVariant &layout);

// The central texts' "offset x" / "offset y" sliders follow the turned drawing of a vertical
// gauge: horizontal, x shows offset.x × 100 and y shows offset.y × 100; vertical, x shows
// (1 − offset.y) × 100 and y shows offset.x × 100. `axis` is 0 for "offset x", 1 for "offset y".
double shown_offset(QPointF offset, int axis, bool vertical);
// The offset after the slider of `axis` was moved to `value` (0..100).
QPointF written_offset(QPointF offset, int axis, double value, bool vertical);

// The look in the form it is saved in: every value plain JSON (the map written as JSON text and
// read back).
QVariantMap plain_json(const QVariantMap &map);
// Two looks in saved form are the same, entry for entry, numbers compared by value.
bool same_look(const QVariantMap &a, const QVariantMap &b);

} // namespace linear_editor

// The linear gauge editor's logic: the root of LinearGaugeEditor.qml. It owns the live preview
// (a LinearGauge named linear_gauge_preview, which never receives a configuration), feeds it
// simulated laps and values, and turns the controls' values into the preview's look.
class LinearGaugeEditorLogic : public QQuickItem, public LookEditor
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(brimla::LinearGauge *preview READ preview WRITE set_preview NOTIFY preview_changed)
    Q_PROPERTY(brimla::SystemSettings *settings READ settings WRITE set_settings NOTIFY settings_changed)
    // The Settings tab's answer: called with true for SAVE and false for CANCEL.
    Q_PROPERTY(QJSValue popup_save_callback READ popup_save_callback WRITE set_popup_save_callback NOTIFY
                   popup_save_callback_changed)
    // The font imported since the last loading (digest and base64), or empty.
    Q_PROPERTY(QString font_digest READ font_digest NOTIFY font_changed)

public:
    static constexpr int MAX_FILE_SIZE = 2; // megabytes
    static constexpr int THUMBNAIL_QUALITY = 90;

    explicit LinearGaugeEditorLogic(QQuickItem *parent = nullptr);

    LinearGauge *preview() const { return m_preview; }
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
    void set_preview(LinearGauge *preview);
    SystemSettings *settings() const { return m_settings; }
    void set_settings(SystemSettings *settings) override;
    QJSValue popup_save_callback() const { return m_popup_save_callback; }
    void set_popup_save_callback(const QJSValue &callback);
    QString font_digest() const { return m_font_digest; }
    // The Settings tab that receives the answers (in place of popup_save_callback).
    void set_answer_target(std::function<void(bool)> target) override { m_answer_target = std::move(target); }

    // CANCEL (false) and SAVE (true): SAVE alone hands the imported font to the font cache as
    // the pending font; then the tab's callback runs.
    Q_INVOKABLE void do_save_callback(bool save);

    // The preview's look as a plain map: the stored keys in order, images with their two
    // base64 layers.
    Q_INVOKABLE QVariantMap get_gauge_visual_settings() const override;
    // True when the look (in saved form) is the preview's legacy look.
    Q_INVOKABLE bool is_legacy_look(const QVariant &look) const override;

    // Loading the editor from a tab: the look (empty for none), the channel's description (a
    // map, or null), whether the gauge edited is of another kind, and whether a gauge is edited.
    Q_INVOKABLE void load_editor_settings(const QVariant &look, const QVariant &meta, bool other_kind,
                                          bool editing) override;
    // Forgets the imported font; with restore_preview the preview shows the legacy look.
    Q_INVOKABLE void reset_editor_state(bool restore_preview);

    Q_INVOKABLE void _simulate_active_laps(int count);
    Q_INVOKABLE void _simulate_value_update(double value);
    Q_INVOKABLE void set_preview_precision(int precision, double current_value);
    Q_INVOKABLE void set_preview_range(const QVariant &min, const QVariant &max);

    // One display property of the preview (one base64 layer for images); false when refused.
    Q_INVOKABLE bool set_property(const QString &key, const QVariant &value);
    // A colour property from a QML colour.
    Q_INVOKABLE bool set_color(const QString &key, const QColor &color);
    // One entry (index) of a list-valued property.
    Q_INVOKABLE bool set_list_entry(const QString &key, int index, const QVariant &value);
    Q_INVOKABLE QColor color_of(const QVariant &rgba) const;

    // The orientation menu: a new orientation first takes its default direction.
    Q_INVOKABLE void set_orientation(const QString &orientation);
    // The central texts' sliders (index 0 value, 1 name; axis 0 "offset x", 1 "offset y").
    Q_INVOKABLE double central_offset(int index, int axis) const;
    Q_INVOKABLE void set_central_offset(int index, int axis, double value);

    Q_INVOKABLE QStringList movement_directions() const;
    Q_INVOKABLE QVariantList multiplier_items() const { return linear_editor::multiplier_items(); }
    Q_INVOKABLE QString multiplier_name(double multiplier) const { return linear_editor::multiplier_name(multiplier); }
    Q_INVOKABLE QVariantList grouping_items() const { return linear_editor::grouping_items(); }
    Q_INVOKABLE QString grouping_name(const QVariant &layout) const { return linear_editor::grouping_name(layout); }

    // The file rows. The chooser's start folder; a chosen picture for the image key (checked,
    // refused with a toast, else encoded into the preview); a chosen font. Each answers whether
    // the file was taken.
    Q_INVOKABLE QString import_folder(const QString &option) const;
    Q_INVOKABLE QVariantList image_filters() const;
    Q_INVOKABLE QVariantList font_filters() const;
    Q_INVOKABLE bool import_image(const QString &key, const QString &path);
    Q_INVOKABLE bool import_font(const QString &path);

signals:
    void preview_changed();
    void settings_changed();
    void popup_save_callback_changed();
    void font_changed();

private:
    QPointer<LinearGauge> m_preview;
    QPointer<SystemSettings> m_settings;
    QJSValue m_popup_save_callback;
    QString m_font_digest;
    QString m_encoded_font;
    int m_simulated_laps = 0;
    std::function<void(bool)> m_answer_target;
};

} // namespace brimla
