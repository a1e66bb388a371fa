#pragma once

#include "gauge/base/base_gauge.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmllist.h>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace brimla {

// The binding of one lap's channel column to the overview widget that shows it. The overview
// panel makes and owns the records; the widget that shows the column installs its own setter
// (`set_value_func`), and the panel calls it with the column's sample at the current index.
class ChannelDataContext : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool enabled READ enabled WRITE set_enabled NOTIFY changed)
    // Thresholds in channel units (car sensors only), or nothing.
    Q_PROPERTY(QVariant warn_threshold READ warn_threshold_variant NOTIFY changed)
    Q_PROPERTY(QVariant alert_threshold READ alert_threshold_variant NOTIFY changed)
    Q_PROPERTY(bool inverted READ inverted WRITE set_inverted NOTIFY changed)

public:
    using SetValue = std::function<void(double)>;

    explicit ChannelDataContext(QObject *parent = nullptr) : QObject(parent) {}
    explicit ChannelDataContext(ChannelColumn column, QObject *parent = nullptr)
        : QObject(parent), channel_data(std::move(column))
    {
    }

    ChannelColumn channel_data;
    // Does nothing until a widget installs its setter.
    SetValue set_value_func;
    std::optional<double> warn_threshold;
    std::optional<double> alert_threshold;

    // Calls the installed setter.
    Q_INVOKABLE void set_value(double value)
    {
        if (set_value_func)
            set_value_func(value);
    }

    bool enabled() const { return m_enabled; }
    void set_enabled(bool enabled);
    bool inverted() const { return m_inverted; }
    void set_inverted(bool inverted);
    QVariant warn_threshold_variant() const { return warn_threshold ? QVariant(*warn_threshold) : QVariant(); }
    QVariant alert_threshold_variant() const { return alert_threshold ? QVariant(*alert_threshold) : QVariant(); }

signals:
    void changed();

private:
    bool m_enabled = true;
    bool m_inverted = false;
};

// The position of a tyre, brake or sensor value on its heat scale: the value held within
// [minval, maxval], as a fraction of the range counted from minval; 0 for an empty range (or
// a value that is no number). The value itself is what the widgets write.
double heat_scale(double value, double minval, double maxval);

// A corner value as the widgets write it: no decimals, a blank and the units ("160 F").
QString format_corner_value(double value, const QString &units);

// The heat colour of a scaled value (blue at 0 through green and yellow to red at 1).
QColor heat_color(double scaled);

// The record of `key` in a contexts map, or nothing.
ChannelDataContext *context_of(const QVariantMap &contexts, const QString &key);

// One band of a tyre: its place across the tyre (fractions of the width) and its colour, which
// a new value of its zone changes in place.
class HeatBand : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by TireHeatGauge")
    Q_PROPERTY(double left READ left CONSTANT)
    Q_PROPERTY(double right READ right CONSTANT)
    Q_PROPERTY(QColor color READ color NOTIFY color_changed)

public:
    HeatBand(double left, double right, const QColor &color, QObject *parent)
        : QObject(parent), m_left(left), m_right(right), m_color(color)
    {
    }
    double left() const { return m_left; }
    double right() const { return m_right; }
    QColor color() const { return m_color; }
    void set_color(const QColor &color);

signals:
    void color_changed();

private:
    double m_left;
    double m_right;
    QColor m_color;
};

// The value label of one tyre zone: its text, colour and alignment, changed in place.
class ZoneLabel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by TireCorner")
    Q_PROPERTY(QString text READ text NOTIFY changed)
    Q_PROPERTY(QColor color READ color NOTIFY changed)
    // A horizontal Qt::Alignment, from the corner's `halign`.
    Q_PROPERTY(int alignment READ alignment NOTIFY changed)

public:
    explicit ZoneLabel(QObject *parent) : QObject(parent) {}
    QString text() const { return m_text; }
    QColor color() const { return m_color; }
    int alignment() const { return m_alignment; }
    void set(const QString &text, const QColor &color);
    void set_alignment(int alignment);

signals:
    void changed();

private:
    QString m_text;
    QColor m_color;
    int m_alignment = Qt::AlignHCenter;
};

// A tyre seen from above, coloured in zones from its inner to its outer edge: `zones` bands of
// equal width, each in the heat colour of its zone's value (0..1), under the tyre picture
// drawn in black. Without zones a grey band. Its face is TireHeatGauge.qml.
class TireHeatGaugeBase : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    // A whole number, or nothing.
    Q_PROPERTY(QVariant zones READ zones_variant WRITE set_zones_variant NOTIFY zones_changed)
    // "left-right" (zone 0 at the left edge) or "right-left".
    Q_PROPERTY(QString direction READ direction WRITE set_direction NOTIFY direction_changed)
    // The bands (HeatBand) from the left edge; none while the tyre is not drawn.
    Q_PROPERTY(QQmlListProperty<brimla::HeatBand> bands READ bands_list NOTIFY bands_changed)
    // Whether the tyre is drawn at all (not with a direction it does not know).
    Q_PROPERTY(bool drawn READ drawn NOTIFY bands_changed)

public:
    explicit TireHeatGaugeBase(QQuickItem *parent = nullptr);

    // The zone's band takes the heat colour of `value` (0..1) at once; the value is kept for
    // later redraws. A zone beyond the zones known is ignored.
    Q_INVOKABLE void set_value(int zone, double value);

    std::optional<int> zones() const { return m_zones; }
    void set_zones(std::optional<int> zones);
    QVariant zones_variant() const { return m_zones ? QVariant(*m_zones) : QVariant(); }
    void set_zones_variant(const QVariant &zones);
    QString direction() const { return m_direction; }
    void set_direction(const QString &direction);
    const QList<HeatBand *> &bands() const { return m_bands; }
    QQmlListProperty<HeatBand> bands_list();
    // The bands' colours from the left edge.
    QList<QColor> band_colors() const;
    bool drawn() const { return m_drawn; }
    // The zone each band shows, from the left edge.
    int zone_of_band(int band) const;
    QList<double> values() const { return m_values; }

signals:
    void zones_changed();
    void direction_changed();
    void bands_changed();

private:
    void redraw();

    std::optional<int> m_zones;
    QString m_direction = QStringLiteral("left-right");
    QList<double> m_values;
    QList<HeatBand *> m_bands;
    bool m_drawn = true;
};

// A brake seen from above: one band in the heat colour of `value` (0..1) while enabled, grey
// otherwise, under the tyre picture in black. Its face is BrakeHeatGauge.qml.
class BrakeHeatGaugeBase : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool enabled READ enabled WRITE set_enabled NOTIFY enabled_changed)
    Q_PROPERTY(double value READ value NOTIFY band_color_changed)
    // The band's colour; invalid (the face's grey) while disabled.
    Q_PROPERTY(QColor band_color READ band_color NOTIFY band_color_changed)

public:
    explicit BrakeHeatGaugeBase(QQuickItem *parent = nullptr) : QQuickItem(parent) {}

    // The band takes the heat colour of `value` (0..1) while enabled; the value is kept.
    Q_INVOKABLE void set_value(double value);

    bool enabled() const { return m_enabled; }
    void set_enabled(bool enabled);
    double value() const { return m_value; }
    QColor band_color() const { return m_enabled ? heat_color(m_value) : QColor(); }

signals:
    void enabled_changed();
    void band_color_changed();

private:
    bool m_enabled = false;
    double m_value = 0;
};

// The tyre of a wheel corner with its zone temperatures: it installs a setter in the record
// "zone<i>" of its contexts for each zone i and shows each value on the tyre (its heat colour)
// and in the zone's label ("{value} {units}" in that colour). With two or more zones the labels
// stand in a column beside the tyre, with one under it. Faces: TireCornerLeft.qml,
// TireCornerRight.qml.
class TireCornerBase : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantMap data_contexts READ data_contexts WRITE set_data_contexts NOTIFY data_contexts_changed)
    Q_PROPERTY(int zones READ zones WRITE set_zones NOTIFY zones_changed)
    Q_PROPERTY(double minval READ minval WRITE set_minval NOTIFY range_changed)
    Q_PROPERTY(double maxval READ maxval WRITE set_maxval NOTIFY range_changed)
    Q_PROPERTY(QString halign READ halign WRITE set_halign NOTIFY halign_changed)
    Q_PROPERTY(QString units READ units NOTIFY units_changed)
    // The tyre of the face.
    Q_PROPERTY(brimla::TireHeatGaugeBase *tire READ tire WRITE set_tire NOTIFY tire_changed)
    // One ZoneLabel per zone, zone 0 first; a new list when `zones` changes.
    Q_PROPERTY(QQmlListProperty<brimla::ZoneLabel> labels READ labels_list NOTIFY labels_changed)
    Q_PROPERTY(bool labels_beside READ labels_beside NOTIFY zones_changed)

public:
    explicit TireCornerBase(QQuickItem *parent = nullptr) : QQuickItem(parent) {}

    QVariantMap data_contexts() const { return m_data_contexts; }
    void set_data_contexts(const QVariantMap &contexts);
    int zones() const { return m_zones; }
    void set_zones(int zones);
    double minval() const { return m_minval; }
    void set_minval(double value);
    double maxval() const { return m_maxval; }
    void set_maxval(double value);
    QString halign() const { return m_halign; }
    void set_halign(const QString &halign);
    QString units() const { return m_units; }
    TireHeatGaugeBase *tire() const { return m_tire; }
    void set_tire(TireHeatGaugeBase *tire);
    const QList<ZoneLabel *> &labels() const { return m_labels; }
    QQmlListProperty<ZoneLabel> labels_list();
    QStringList label_texts() const;
    bool labels_beside() const { return m_zones > 1; }

    // The show-value step of zone `zone`.
    void show_value(int zone, double value);

signals:
    void data_contexts_changed();
    void zones_changed();
    void range_changed();
    void halign_changed();
    void units_changed();
    void tire_changed();
    void labels_changed();

private:
    void bind();

    QVariantMap m_data_contexts;
    bool m_has_contexts = false;
    int m_zones = 0;
    double m_minval = 0.0;
    double m_maxval = 145.0;
    QString m_halign = QStringLiteral("left");
    QString m_units;
    QPointer<TireHeatGaugeBase> m_tire;
    QList<ZoneLabel *> m_labels;
};

// The brake of a wheel corner: it installs its setter in the record "BrakeTmp" and, while
// enabled, shows each value on its band (the heat colour) and beside the corner as
// "{value} {units}". Its face is BrakeCorner.qml.
class BrakeCornerBase : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantMap data_contexts READ data_contexts WRITE set_data_contexts NOTIFY data_contexts_changed)
    Q_PROPERTY(QString halign READ halign WRITE set_halign NOTIFY halign_changed)
    Q_PROPERTY(QString units READ units NOTIFY units_changed)
    Q_PROPERTY(double value READ value NOTIFY value_changed)
    Q_PROPERTY(QString value_text READ value_text NOTIFY value_changed)
    Q_PROPERTY(bool enabled READ enabled WRITE set_enabled NOTIFY enabled_changed)
    Q_PROPERTY(double minval READ minval WRITE set_minval NOTIFY range_changed)
    Q_PROPERTY(double maxval READ maxval WRITE set_maxval NOTIFY range_changed)
    // The band of the face.
    Q_PROPERTY(brimla::BrakeHeatGaugeBase *band READ band WRITE set_band NOTIFY band_changed)

public:
    explicit BrakeCornerBase(QQuickItem *parent = nullptr) : QQuickItem(parent) {}

    QVariantMap data_contexts() const { return m_data_contexts; }
    void set_data_contexts(const QVariantMap &contexts);
    QString halign() const { return m_halign; }
    void set_halign(const QString &halign);
    QString units() const { return m_units; }
    double value() const { return m_value; }
    QString value_text() const { return m_value_text; }
    bool enabled() const { return m_enabled; }
    void set_enabled(bool enabled);
    double minval() const { return m_minval; }
    void set_minval(double value);
    double maxval() const { return m_maxval; }
    void set_maxval(double value);
    BrakeHeatGaugeBase *band() const { return m_band; }
    void set_band(BrakeHeatGaugeBase *band);

    // The value setter: nothing unless enabled.
    void show_value(double value);

signals:
    void data_contexts_changed();
    void halign_changed();
    void units_changed();
    void value_changed();
    void enabled_changed();
    void range_changed();
    void band_changed();

private:
    QVariantMap m_data_contexts;
    QString m_halign = QStringLiteral("right");
    QString m_units;
    double m_value = 0;
    QString m_value_text;
    bool m_enabled = false;
    double m_minval = 0.0;
    double m_maxval = 1000.0;
    QPointer<BrakeHeatGaugeBase> m_band;
};

// The tyre pressure of a wheel corner: the value of the record "TirePress" without decimals
// over its units, while enabled; empty texts otherwise. Its face is TirePressureLabel.qml.
class TirePressureLabelBase : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool enabled READ enabled WRITE set_enabled NOTIFY enabled_changed)
    Q_PROPERTY(QVariantMap data_contexts READ data_contexts WRITE set_data_contexts NOTIFY data_contexts_changed)
    Q_PROPERTY(double value READ value NOTIFY value_changed)
    Q_PROPERTY(QString value_text READ value_text NOTIFY value_changed)
    Q_PROPERTY(QString units READ units NOTIFY units_changed)

public:
    explicit TirePressureLabelBase(QQuickItem *parent = nullptr) : QQuickItem(parent) {}

    bool enabled() const { return m_enabled; }
    void set_enabled(bool enabled);
    QVariantMap data_contexts() const { return m_data_contexts; }
    void set_data_contexts(const QVariantMap &contexts);
    double value() const { return m_value; }
    QString value_text() const { return m_value_text; }
    QString units() const { return m_units; }

signals:
    void enabled_changed();
    void data_contexts_changed();
    void value_changed();
    void units_changed();

private:
    void bind();
    void show_value(double value);
    void set_units(const QString &units);

    bool m_enabled = false;
    QVariantMap m_data_contexts;
    bool m_has_contexts = false;
    QPointer<ChannelDataContext> m_bound;
    double m_value = 0;
    QString m_value_text;
    QString m_units;
};

} // namespace brimla
