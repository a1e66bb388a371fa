#pragma once

#include "gauge/visual_editors/common/look_editor_logic.h"

#include "gauge/linear/linear_gauge.h"

#include <QPointF>
#include <QQuickItem>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace brimla {

// What the linear gauge editor's controls mean, without a window.
namespace linear_editor {

inline const QStringList GAUGE_CHANNEL_ALERT_ELEMENTS{QStringLiteral("background"), QStringLiteral("needle"),
                                                      QStringLiteral("sweep")};
inline const QStringList GAUGE_ORIENTATIONS{QStringLiteral("horizontal"), QStringLiteral("vertical")};

// The movement directions offered for an orientation, and its default.
QStringList movement_directions(const QString &orientation);
QString default_movement_direction(const QString &orientation);

// The multiplier and grouping menus.
using look_editor::grouping_items;
using look_editor::grouping_name;
using look_editor::multiplier_items;
using look_editor::multiplier_name;

// The central texts' "offset x" / "offset y" sliders follow the turned drawing of a vertical
// gauge: horizontal, x shows offset.x × 100 and y shows offset.y × 100; vertical, x shows
// (1 − offset.y) × 100 and y shows offset.x × 100. `axis` is 0 for "offset x", 1 for "offset y".
double shown_offset(QPointF offset, int axis, bool vertical);
// The offset after the slider of `axis` was moved to `value` (0..100).
QPointF written_offset(QPointF offset, int axis, double value, bool vertical);

// The look's saved form, as every look editor keeps it.
using look_editor::plain_json;
using look_editor::same_look;

} // namespace linear_editor

// The linear gauge editor's logic: the root of LinearGaugeEditor.qml. It owns the live preview
// (a LinearGauge named linear_gauge_preview, which never receives a configuration), feeds it
// simulated laps and values, and turns the controls' values into the preview's look.
class LinearGaugeEditorLogic : public LookEditorLogic
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(brimla::LinearGauge *preview READ preview WRITE set_preview NOTIFY preview_changed)
    // The font imported since the last loading (digest and base64), or empty.
    Q_PROPERTY(QString font_digest READ font_digest NOTIFY font_changed)

public:
    explicit LinearGaugeEditorLogic(QQuickItem *parent = nullptr);

    LinearGauge *preview() const { return static_cast<LinearGauge *>(preview_gauge()); }
    void set_preview(LinearGauge *preview)
    {
        if (take_preview(preview))
            emit preview_changed();
    }
    QString font_digest() const { return m_font_digest; }

    // The preview's look as a plain map: the stored keys in order, images with their two
    // base64 layers.
    Q_INVOKABLE QVariantMap get_gauge_visual_settings() const override;
    // True when the look (in saved form) is the preview's legacy look.
    Q_INVOKABLE bool is_legacy_look(const QVariant &look) const override;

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
    Q_INVOKABLE QVariantList font_filters() const;
    Q_INVOKABLE bool import_image(const QString &key, const QString &path);
    Q_INVOKABLE bool import_font(const QString &path);

signals:
    void font_changed();

protected:
    void set_preview_legacy(bool legacy) override { preview()->set_legacy_mode(legacy); }
    void load_preview_look(const QVariant &look) override { preview()->load_visual_settings(look); }
    // A later SAVE keeps the stored font.
    void look_loaded() override;
    void load_channel(const QVariantMap &meta) override;
    // The imported font is forgotten; only SAVE hands it to the font cache as the pending font.
    void forget_imports() override;
    void before_answer(bool save) override;

private:
    QString m_font_digest;
    QString m_encoded_font;
    int m_simulated_laps = 0;
};

} // namespace brimla
