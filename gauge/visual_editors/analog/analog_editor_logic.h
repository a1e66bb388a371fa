#pragma once

#include "gauge/visual_editors/common/look_editor_logic.h"

#include "core/data/channel_data.h"
#include "gauge/analog/analog_gauge.h"

#include <QColor>
#include <QPointF>
#include <QQuickItem>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace brimla {

// What the analog gauge editor's controls mean, without a window.
namespace analog_editor {

inline const QStringList GAUGE_CHANNEL_ALERT_ELEMENTS{QStringLiteral("background"), QStringLiteral("needle"),
                                                      QStringLiteral("sweep")};

// The multiplier menu and the name of a value.
using look_editor::multiplier_items;
using look_editor::multiplier_name;

// The bounds of the two angle controls: "angle start" from max(-360, -360 + end) to
// min(360, end - 10); "angle end" from max(-360, start + 10) to min(360, 360 - |start|) when
// start is negative, else 360. Answered as (low, high).
QPointF angle_start_bounds(double angle_end);
QPointF angle_end_bounds(double angle_start);

// The look's saved form, as every look editor keeps it.
using look_editor::plain_json;
using look_editor::same_look;

} // namespace analog_editor

// The analog gauge editor's logic: the root of AnalogGaugeEditor.qml. It owns the live preview
// (an AnalogGauge named analog_gauge_preview that never receives a configuration), feeds it
// simulated laps and test values through the host contract, and turns the controls' values
// into the preview's look.
class AnalogGaugeEditorLogic : public LookEditorLogic
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(brimla::AnalogGauge *preview READ preview WRITE set_preview NOTIFY preview_changed)
    // The font of the editor (digest and base64 text), empty until one is imported or loaded.
    Q_PROPERTY(QString font_digest READ font_digest NOTIFY font_changed)
    Q_PROPERTY(double current_value READ current_value NOTIFY current_value_changed)
    Q_PROPERTY(int simulated_laps READ simulated_laps NOTIFY simulated_laps_changed)

public:
    static constexpr int SIMULATED_SAMPLES = 50;

    explicit AnalogGaugeEditorLogic(QQuickItem *parent = nullptr);

    AnalogGauge *preview() const { return static_cast<AnalogGauge *>(preview_gauge()); }
    void set_preview(AnalogGauge *preview);
    QString font_digest() const { return m_font_digest; }
    QString encoded_font() const { return m_encoded_font; }
    double current_value() const { return m_current_value; }
    int simulated_laps() const { return m_simulated_laps; }

    // The preview's 38 display properties as a plain JSON map, images and the font with their
    // two base64 layers (as stored).
    Q_INVOKABLE QVariantMap get_gauge_visual_settings() const override;
    // True when the look (saved form) equals the preview's legacy look.
    Q_INVOKABLE bool is_legacy_look(const QVariant &look) const override;

    // Test controls: simulated laps (1 to 4), the current value, the range, the precision.
    Q_INVOKABLE void simulate_laps(int count);
    Q_INVOKABLE void simulate_value(double value);
    Q_INVOKABLE void set_preview_range(double min, double max);
    Q_INVOKABLE void set_preview_precision(int precision);
    // Lap 0's current value with the preview's precision ("0" while there is none).
    Q_INVOKABLE QString current_value_text() const;

    // One display property (one base64 layer for images); false when refused.
    Q_INVOKABLE bool set_property(const QString &key, const QVariant &value);
    // One entry of a list-valued property (index), or of a pair inside it (index, sub).
    Q_INVOKABLE bool set_list_entry(const QString &key, int index, const QVariant &value, int sub = -1);
    Q_INVOKABLE QVariantList rgba_of(const QColor &color) const { return look_editor::rgba_of(color); }

    Q_INVOKABLE QVariantList multiplier_items() const { return analog_editor::multiplier_items(); }
    Q_INVOKABLE QString multiplier_name(double multiplier) const { return analog_editor::multiplier_name(multiplier); }
    Q_INVOKABLE QPointF angle_start_bounds() const;
    Q_INVOKABLE QPointF angle_end_bounds() const;

    // The file selectors: the chooser's folder and filters; a chosen picture for an image key
    // (checked, refused with a toast, else encoded into the preview); a chosen font (checked,
    // read with its digest, shown by the preview). Each answers whether the file was taken.
    Q_INVOKABLE QString import_folder(const QString &option) const;
    Q_INVOKABLE QVariantList font_filters() const;
    Q_INVOKABLE bool import_image(const QString &key, const QString &path);
    Q_INVOKABLE bool import_font(const QString &path);

signals:
    void font_changed();
    void current_value_changed();
    void simulated_laps_changed();

protected:
    void set_preview_legacy(bool legacy) override { preview()->set_legacy_mode(legacy); }
    void load_preview_look(const QVariant &look) override { preview()->load_visual_settings(look); }
    // A later SAVE keeps the stored font.
    void look_loaded() override;
    void load_channel(const QVariantMap &meta) override;
    // The editor's font is forgotten. SAVE alone hands it to the preview and to the font cache
    // as its pending font, so a CANCEL changes nothing outside the editor.
    void forget_imports() override;
    void before_answer(bool save) override;

private:
    void feed_laps(int from, int to);
    void apply_font_to_preview();

    QString m_font_digest;
    QString m_encoded_font;
    int m_simulated_laps = 0;
    double m_current_value = 0;
    bool m_has_value = false;
    // The simulated channel: name, unit, range and precision of the last channel shown.
    QString m_channel = QStringLiteral("Channel");
    QString m_units;
    double m_min = 0;
    double m_max = 100;
    int m_precision = 0;
    QList<ChannelDataPtr> m_columns;
};

} // namespace brimla
