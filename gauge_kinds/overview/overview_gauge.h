#pragma once

#include "core/util/config_map.h"
#include "gauge_kinds/overview/heat_corner.h"
#include "gauge_kinds/per_lap_gauge.h"
#include "uix/color/color_gradients.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

class QQmlComponent;

namespace brimla {

class ClockTrigger;

// A car sensor's thresholds, read from its options text: JSON whose "warn" and "alert" are
// numbers in channel units and whose "inverted" is true when low values are the dangerous ones.
// Text that does not read so gives no thresholds and inverted false.
struct SensorThresholds
{
    std::optional<double> warn;
    std::optional<double> alert;
    bool inverted = false;
};
SensorThresholds parse_sensor_thresholds(const QString &text);

// The cells of the overview's grid for its sources: columns and rows. A landscape window puts
// 1, 2 or 3 sources in one row, a portrait one in one column; any other number (none, four)
// takes 2 x 2.
QSize overview_grid(int sources, bool landscape);

// A car sensor of the overview (engine temperature, oil pressure, fuel level ...): it binds to
// the record of its `key` in `data_contexts` and shows the value with its units, coloured
// green, yellow or red by the sensor's warning and alert thresholds (scaled onto the channel's
// range like the value, inverted for sensors whose low values are the dangerous ones). Grey and
// without text while disabled. Its face is SensorIcon.qml (a picture or none, and the value).
class OverviewIconBase : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantMap data_contexts READ data_contexts WRITE set_data_contexts NOTIFY data_contexts_changed)
    Q_PROPERTY(QString key READ key WRITE set_key NOTIFY key_changed)
    Q_PROPERTY(double value READ value NOTIFY value_changed)
    Q_PROPERTY(QString units READ units NOTIFY bound)
    Q_PROPERTY(double scaled_value READ scaled_value NOTIFY value_changed)
    Q_PROPERTY(bool inverted_scale READ inverted_scale NOTIFY bound)
    Q_PROPERTY(bool enabled READ enabled NOTIFY bound)
    Q_PROPERTY(double minval READ minval NOTIFY bound)
    Q_PROPERTY(double maxval READ maxval NOTIFY bound)
    Q_PROPERTY(double warn_threshold READ warn_threshold NOTIFY bound)
    Q_PROPERTY(double alert_threshold READ alert_threshold NOTIFY bound)
    // 0 until the first value, then 1 (fine), 2 (warning) or 3 (alert).
    Q_PROPERTY(int alert_level READ alert_level NOTIFY alert_level_changed)
    Q_PROPERTY(QColor heat_color READ heat_color NOTIFY value_changed)
    Q_PROPERTY(QColor disabled_color READ disabled_color CONSTANT)
    // The picture's colour: the heat colour while enabled, the disabled colour otherwise.
    Q_PROPERTY(QColor tint READ tint NOTIFY value_changed)
    // "{value} {units}" without decimals once a value came; empty while disabled.
    Q_PROPERTY(QString value_text READ value_text NOTIFY value_changed)

public:
    explicit OverviewIconBase(QQuickItem *parent = nullptr);

    QVariantMap data_contexts() const { return m_data_contexts; }
    void set_data_contexts(const QVariantMap &contexts);
    QString key() const { return m_key; }
    void set_key(const QString &key);
    double value() const { return m_value; }
    QString units() const { return m_units; }
    double scaled_value() const { return m_scaled_value; }
    bool inverted_scale() const { return m_inverted; }
    bool enabled() const { return m_enabled; }
    double minval() const { return m_minval; }
    double maxval() const { return m_maxval; }
    double warn_threshold() const { return m_gradient.step_mid_threshold; }
    double alert_threshold() const { return m_gradient.step_high_threshold; }
    int alert_level() const { return m_alert_level; }
    QColor heat_color() const { return m_heat_color; }
    QColor disabled_color() const { return m_disabled_color; }
    QColor tint() const { return m_enabled ? m_heat_color : m_disabled_color; }
    QString value_text() const;

    // The icon's own setter, which the bound record calls.
    void show_value(double value);
    // A value placed on the icon's range: held within it, 0 for an empty range, turned over
    // for an inverted sensor.
    double scale(double value) const;

signals:
    void data_contexts_changed();
    void key_changed();
    void value_changed();
    void bound();
    void alert_level_changed();

private:
    void bind();

    QVariantMap m_data_contexts;
    bool m_has_contexts = false;
    QString m_key;
    double m_value = 0;
    bool m_has_value = false;
    QString m_units;
    double m_scaled_value = 0;
    bool m_inverted = false;
    bool m_enabled = false;
    bool m_has_thresholds = false;
    double m_minval = 0.0;
    double m_maxval = 100.0;
    int m_alert_level = 0;
    QColor m_heat_color;
    QColor m_disabled_color;
    ThreeStepColorGradient m_gradient;
};

// The engine block: the V engine picture in the colour of the worst alert level of its four
// sensors (engine temperature, coolant pressure, oil temperature, oil pressure), grey while
// all four are off or before any value. The face is VEngineWidget.qml, which hands its icons.
class VEngineWidgetBase : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(brimla::OverviewIconBase *engine_temp READ engine_temp WRITE set_engine_temp NOTIFY icons_changed)
    Q_PROPERTY(brimla::OverviewIconBase *coolant_press READ coolant_press WRITE set_coolant_press NOTIFY icons_changed)
    Q_PROPERTY(brimla::OverviewIconBase *oil_temp READ oil_temp WRITE set_oil_temp NOTIFY icons_changed)
    Q_PROPERTY(brimla::OverviewIconBase *oil_press READ oil_press WRITE set_oil_press NOTIFY icons_changed)
    Q_PROPERTY(QColor heat_color READ heat_color NOTIFY heat_color_changed)
    // The picture's colour: grey while all four sensors are off, the heat colour otherwise.
    Q_PROPERTY(QColor tint READ tint NOTIFY heat_color_changed)

public:
    explicit VEngineWidgetBase(QQuickItem *parent = nullptr) : QQuickItem(parent) {}

    OverviewIconBase *engine_temp() const { return m_icons[0]; }
    void set_engine_temp(OverviewIconBase *icon) { set_icon(0, icon); }
    OverviewIconBase *coolant_press() const { return m_icons[1]; }
    void set_coolant_press(OverviewIconBase *icon) { set_icon(1, icon); }
    OverviewIconBase *oil_temp() const { return m_icons[2]; }
    void set_oil_temp(OverviewIconBase *icon) { set_icon(2, icon); }
    OverviewIconBase *oil_press() const { return m_icons[3]; }
    void set_oil_press(OverviewIconBase *icon) { set_icon(3, icon); }
    QColor heat_color() const { return m_heat_color; }
    QColor tint() const;

signals:
    void icons_changed();
    void heat_color_changed();

private:
    void set_icon(int slot, OverviewIconBase *icon);
    void update_heat_color();

    QPointer<OverviewIconBase> m_icons[4];
    QColor m_heat_color;
    bool m_has_level = false;
};

// One lap of the car overview: the four wheel corners and the car with its sensors, bound to
// the lap's columns through ChannelDataContext records it owns. The binding pass runs on the
// next frame after `channel_datas` or `gauge_config` changes; an index move calls the records'
// setters with the columns' samples. The face is OverviewPanel.qml, which hands its corners
// and its car.
class OverviewPanelBase : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem *corner_lf READ corner_lf WRITE set_corner_lf NOTIFY parts_changed)
    Q_PROPERTY(QQuickItem *corner_rf READ corner_rf WRITE set_corner_rf NOTIFY parts_changed)
    Q_PROPERTY(QQuickItem *corner_lr READ corner_lr WRITE set_corner_lr NOTIFY parts_changed)
    Q_PROPERTY(QQuickItem *corner_rr READ corner_rr WRITE set_corner_rr NOTIFY parts_changed)
    Q_PROPERTY(QQuickItem *car READ car WRITE set_car NOTIFY parts_changed)

public:
    using Columns = OrderedMap<QString, ChannelColumn>;

    explicit OverviewPanelBase(QQuickItem *parent = nullptr);
    ~OverviewPanelBase() override;

    const Columns &channel_datas() const { return m_channel_datas; }
    void set_channel_datas(const Columns &columns);
    ConfigMap gauge_config() const { return m_gauge_config; }
    void set_gauge_config(const ConfigMap &config);
    // Every record built by the last pass, in binding order.
    const QList<ChannelDataContext *> &data_ctxs() const { return m_data_ctxs; }

    // Each record's setter gets its column's sample at `index`, in order; GaugeIndexError at
    // the first column that lacks it (the records before it have been shown).
    void update_data_index(int index);

    // The binding pass now (it runs on the next frame after a change).
    void bind();

    QQuickItem *corner_lf() const { return m_corners[0]; }
    void set_corner_lf(QQuickItem *corner) { set_part(m_corners[0], corner); }
    QQuickItem *corner_rf() const { return m_corners[1]; }
    void set_corner_rf(QQuickItem *corner) { set_part(m_corners[1], corner); }
    QQuickItem *corner_lr() const { return m_corners[2]; }
    void set_corner_lr(QQuickItem *corner) { set_part(m_corners[2], corner); }
    QQuickItem *corner_rr() const { return m_corners[3]; }
    void set_corner_rr(QQuickItem *corner) { set_part(m_corners[3], corner); }
    QQuickItem *car() const { return m_car; }
    void set_car(QQuickItem *car) { set_part(m_car, car); }

signals:
    void parts_changed();

private:
    void set_part(QPointer<QQuickItem> &slot, QQuickItem *item);
    void schedule_bind();
    ChannelDataContext *add_record(const ChannelColumn &column);

    Columns m_channel_datas;
    bool m_has_columns = false;
    ConfigMap m_gauge_config;
    bool m_has_config = false;
    QList<ChannelDataContext *> m_data_ctxs;
    QPointer<QQuickItem> m_corners[4];
    QPointer<QQuickItem> m_car;
    std::unique_ptr<ClockTrigger> m_bind_trigger;
};

// The car overview (type "Overview"): the car from above once per lap, with tyre temperature
// zones, brakes and tyre pressures at its corners and eight car sensors over its parts, at the
// current sample. Its channels come from its "Settings" section (the overview settings tab);
// the options under "Settings" -> "overview" -> "overview_prefs". Its face is OverviewGauge.qml.
class OverviewGauge : public brimla::BaseGauge
{
    Q_OBJECT
    QML_NAMED_ELEMENT(OverviewGaugeBase)
    Q_PROPERTY(int panels_count READ panels_count NOTIFY panels_changed)
    Q_PROPERTY(int grid_columns READ grid_columns NOTIFY panels_changed)
    Q_PROPERTY(int grid_rows READ grid_rows NOTIFY panels_changed)

public:
    explicit OverviewGauge(QQuickItem *parent = nullptr);
    ~OverviewGauge() override;

    void add_results(const QStringList &channels, const ChannelResults &results) override;
    void remove_channel(const QString &channel, const SourceRef &source_ref) override;
    void refresh_view() override;
    void update_data_index(const SourceRef &source_ref, int index) override;

    int panels_count() const { return int(m_panel_list.size()); }
    const QList<OverviewPanelBase *> &panels() const { return m_panel_list; }
    OverviewPanelBase *panel_for(const SourceRef &source_ref) const { return m_panels.value(source_ref); }
    int grid_columns() const { return m_grid.width(); }
    int grid_rows() const { return m_grid.height(); }

signals:
    void panels_changed();

protected:
    void on_gauge_config() override;
    void geometryChange(const QRectF &new_geometry, const QRectF &old_geometry) override;

private:
    OverviewPanelBase *add_panel(const std::optional<SourceRef> &source);
    void place_panels();

    LapColumns m_columns;
    QHash<SourceRef, OverviewPanelBase *> m_panels;
    QList<OverviewPanelBase *> m_panel_list;
    QSize m_grid{2, 2};
    std::unique_ptr<QQmlComponent> m_panel_component;
};

} // namespace brimla
