#pragma once

#include "gauge/visual_editors/common/look_editor_logic.h"

#include "gauge/digital/digital_gauge.h"

#include <QQuickItem>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace brimla {

// What the digital gauge editor's controls mean, without a window.
namespace digital_editor {

inline const QStringList GAUGE_CHANNEL_LABEL_POS{QStringLiteral("top"), QStringLiteral("bottom")};
inline const QStringList GAUGE_CHANNEL_ALERT_ELEMENTS{QStringLiteral("background"), QStringLiteral("outline"),
                                                      QStringLiteral("channel_value")};

// The grouping menu.
using look_editor::grouping_items;
using look_editor::grouping_name;

// The look's saved form, as every look editor keeps it.
using look_editor::plain_json;
using look_editor::same_look;

} // namespace digital_editor

// The digital gauge editor's logic: the root of DigitalGaugeEditor.qml. It owns the live
// preview (a DigitalGauge named digital_gauge_preview, which never receives a configuration),
// feeds it simulated laps and values, and turns the controls' values into the preview's look.
class DigitalGaugeEditorLogic : public LookEditorLogic
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(brimla::DigitalGauge *preview READ preview WRITE set_preview NOTIFY preview_changed)
    Q_PROPERTY(int simulated_laps READ simulated_laps NOTIFY simulated_laps_changed)

public:
    explicit DigitalGaugeEditorLogic(QQuickItem *parent = nullptr);

    DigitalGauge *preview() const { return static_cast<DigitalGauge *>(preview_gauge()); }
    void set_preview(DigitalGauge *preview)
    {
        if (take_preview(preview))
            emit preview_changed();
    }
    int simulated_laps() const { return m_simulated_laps; }

    // The preview's 15 display properties in the order of its table, the background image with
    // its two base64 layers, every value plain JSON.
    Q_INVOKABLE QVariantMap get_gauge_visual_settings() const override;
    // True when the look (in saved form) is the preview's legacy look.
    Q_INVOKABLE bool is_legacy_look(const QVariant &look) const override;

    Q_INVOKABLE void _simulate_active_laps(int count);
    Q_INVOKABLE void _simulate_value_update(double value);
    Q_INVOKABLE void set_preview_precision(int precision, double current_value);
    Q_INVOKABLE void set_preview_range(const QVariant &min, const QVariant &max);

    // One display property of the preview (one base64 layer for the image); false when refused.
    Q_INVOKABLE bool set_property(const QString &key, const QVariant &value);
    // One entry (index) of a list-valued property (a colour given as a QML colour or a list).
    Q_INVOKABLE bool set_list_entry(const QString &key, int index, const QVariant &value);

    Q_INVOKABLE QVariantList grouping_items() const { return digital_editor::grouping_items(); }
    Q_INVOKABLE QString grouping_name(const QVariant &layout) const { return digital_editor::grouping_name(layout); }

    // The picture import steps (no control of the editor calls them; a background comes from
    // the gradient selector or a preset): the chooser's folder, and a chosen picture checked
    // (refused with a toast) and encoded into the preview's background.
    Q_INVOKABLE QString import_folder() const;
    Q_INVOKABLE bool import_image(const QString &path);

signals:
    void simulated_laps_changed();

protected:
    void set_preview_legacy(bool legacy) override { preview()->set_legacy_mode(legacy); }
    void load_preview_look(const QVariant &look) override { preview()->load_visual_settings(look); }
    // Only the channel's name, unit and precision: the range stays the editor's own.
    void load_channel(const QVariantMap &meta) override;

private:
    int m_simulated_laps = 0;
};

} // namespace brimla
