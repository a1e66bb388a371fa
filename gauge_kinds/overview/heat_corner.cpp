/*
 * Turns channel values into heat colours and rounded texts for the tyres, brakes and tyre
 * pressures of a wheel corner. A corner widget looks up its records by key in the contexts map and
 * installs a setter in each it finds; a value sent through the record then reaches the widget's
 * show_value. For tyres and brakes that step scales the value to 0..1, passes the fraction to the
 * heat gauge if one is attached, and writes the unscaled value as text. The setters hold guarded
 * pointers, because a record can outlive the widget it feeds. Units are read when a record is
 * bound, not with each value.
 */
#include "gauge_kinds/overview/heat_corner.h"

#include "core/util/logger.h"
#include "uix/color/color_gradients.h"

#include <cmath>

namespace brimla {

namespace {

const QString LEFT_RIGHT = QStringLiteral("left-right");
const QString RIGHT_LEFT = QStringLiteral("right-left");

// Empty when there is no record or the record has no column, so callers need no check of their
// own.
QString units_of(const ChannelDataContext *record)
{
    return record && record->channel_data ? record->channel_data->units : QString();
}

} // namespace

// The flag is stored and announced here; set_value runs the installed setter whichever way it
// stands.
void ChannelDataContext::set_enabled(bool enabled)
{
    if (m_enabled == enabled)
        return;
    m_enabled = enabled;
    emit changed();
}

void ChannelDataContext::set_inverted(bool inverted)
{
    if (m_inverted == inverted)
        return;
    m_inverted = inverted;
    emit changed();
}

// With the range 0 to 145, 72.5 gives 0.5, while 160 is held at 145 and gives 1. The negated
// comparison also catches a bound that is NaN, so the division never sees a zero or NaN range.
double heat_scale(double value, double minval, double maxval)
{
    if (!(maxval > minval) || std::isnan(value))
        return 0.0;
    return (qBound(minval, value, maxval) - minval) / (maxval - minval);
}

// Rounds rather than cuts: 159.6 with units "F" becomes "160 F". With empty units the blank still
// ends the text.
QString format_corner_value(double value, const QString &units)
{
    return QString::asprintf("%.0f", value) + QLatin1Char(' ') + units;
}

QColor heat_color(double scaled)
{
    return to_qcolor(HeatColorGradient().get_color_value(scaled));
}

// A missing key, a value that holds no QObject and an object of another class all come out as
// null, so callers test just the result.
ChannelDataContext *context_of(const QVariantMap &contexts, const QString &key)
{
    return qobject_cast<ChannelDataContext *>(contexts.value(key).value<QObject *>());
}

namespace {

Qt::Alignment alignment_of(const QString &halign)
{
    if (halign == QLatin1String("left"))
        return Qt::AlignLeft;
    if (halign == QLatin1String("right"))
        return Qt::AlignRight;
    return Qt::AlignHCenter;
}

// A read-only QML list over the items.
template<typename T>
QQmlListProperty<T> read_only_list(QObject *owner, QList<T *> *items)
{
    // Only the count and at functions are given, so QML cannot append or clear. The property reads
    // the owner's own list through the pointer, so `items` must be a member that lives as long as
    // the owner.
    return QQmlListProperty<T>(
        owner, items, [](QQmlListProperty<T> *list) { return static_cast<QList<T *> *>(list->data)->size(); },
        [](QQmlListProperty<T> *list, qsizetype i) { return static_cast<QList<T *> *>(list->data)->value(i); });
}

// Drops objects a QML delegate may still be bound to, once the delegates have gone.
template<typename T>
void drop_later(const QList<T *> &items)
{
    // Deletion waits for the event loop, so callers signal the new list first and the delegates
    // can let go of the old objects.
    for (T *item : items)
        item->deleteLater();
}

} // namespace

void HeatBand::set_color(const QColor &color)
{
    if (m_color == color)
        return;
    m_color = color;
    emit color_changed();
}

void ZoneLabel::set(const QString &text, const QColor &color)
{
    if (m_text == text && m_color == color)
        return;
    m_text = text;
    m_color = color;
    emit changed();
}

void ZoneLabel::set_alignment(int alignment)
{
    if (m_alignment == alignment)
        return;
    m_alignment = alignment;
    emit changed();
}

// --- the tyre ---

TireHeatGaugeBase::TireHeatGaugeBase(QQuickItem *parent) : QQuickItem(parent) { redraw(); }

// Recolours the band in place, without a new band list, so the face keeps its delegates. The check
// is against the stored values, which may outnumber the present zones; a value for a dropped zone
// is kept but matches no band.
void TireHeatGaugeBase::set_value(int zone, double value)
{
    if (zone < 0 || zone >= m_values.size())
        return;
    m_values[zone] = value;
    for (int band = 0; band < m_bands.size(); ++band)
        if (zone_of_band(band) == zone)
            m_bands[band]->set_color(heat_color(value));
}

QQmlListProperty<HeatBand> TireHeatGaugeBase::bands_list() { return read_only_list(this, &m_bands); }

QList<QColor> TireHeatGaugeBase::band_colors() const
{
    QList<QColor> colors;
    for (const HeatBand *band : m_bands)
        colors << band->color();
    return colors;
}

void TireHeatGaugeBase::set_zones(std::optional<int> zones)
{
    // A negative count becomes 0, which stays distinct from no count at all, though both give an
    // empty band list.
    if (zones && *zones < 0)
        zones = 0;
    if (m_zones == zones)
        return;
    m_zones = zones;
    // The lists only grow: values of zones dropped and taken again are kept.
    while (m_values.size() < m_zones.value_or(0))
        m_values.append(0.0);
    emit zones_changed();
    redraw();
}

// Null, undefined and anything that does not convert to an integer all mean no zones; a text such
// as "3" converts and counts as 3.
void TireHeatGaugeBase::set_zones_variant(const QVariant &zones)
{
    if (!zones.isValid() || zones.isNull()) {
        set_zones(std::nullopt);
        return;
    }
    bool ok = false;
    const int count = zones.toInt(&ok);
    set_zones(ok ? std::optional<int>(count) : std::nullopt);
}

void TireHeatGaugeBase::set_direction(const QString &direction)
{
    if (m_direction == direction)
        return;
    m_direction = direction;
    emit direction_changed();
    redraw();
}

// Bands count from the left edge, so right-left mirrors them: with 3 zones, band 0 shows zone 2
// and band 2 shows zone 0. The mapping is its own inverse.
int TireHeatGaugeBase::zone_of_band(int band) const
{
    return m_direction == RIGHT_LEFT ? m_zones.value_or(0) - 1 - band : band;
}

// Rebuilds every band from the stored values, so a change of count or direction loses no colour.
// With 4 zones, band 1 spans 0.25 to 0.5. An unknown direction leaves the list empty and m_drawn
// false. Both properties share bands_changed, so it is emitted after both are settled.
void TireHeatGaugeBase::redraw()
{
    const QList<HeatBand *> old = m_bands;
    m_bands.clear();
    m_drawn = m_direction == LEFT_RIGHT || m_direction == RIGHT_LEFT;
    if (!m_drawn) {
        log_error("TireHeatGauge: Invalid direction {}", m_direction);
    } else {
        const int count = m_zones.value_or(0);
        for (int band = 0; band < count; ++band)
            m_bands.append(new HeatBand(double(band) / count, double(band + 1) / count,
                                        heat_color(m_values.value(zone_of_band(band))), this));
    }
    emit bands_changed();
    drop_later(old);
}

// --- the brake ---

void BrakeHeatGaugeBase::set_value(double value)
{
    m_value = value;
    emit band_color_changed();
}

void BrakeHeatGaugeBase::set_enabled(bool enabled)
{
    if (m_enabled == enabled)
        return;
    m_enabled = enabled;
    emit enabled_changed();
    // band_color is computed from the flag and the value on each read, so switching the flag
    // changes the colour too and must announce it.
    emit band_color_changed();
}

// --- the tyre corner ---

void TireCornerBase::set_data_contexts(const QVariantMap &contexts)
{
    m_data_contexts = contexts;
    m_has_contexts = true;
    emit data_contexts_changed();
    bind();
}

// Binds the records of the new count, then resizes the tyre and replaces the labels. The new
// labels stay empty until each zone's next value arrives.
void TireCornerBase::set_zones(int zones)
{
    zones = qMax(0, zones);
    if (m_zones == zones)
        return;
    m_zones = zones;
    bind();
    if (m_tire)
        m_tire->set_zones(zones);
    // A new set of empty labels, zone 0 first.
    const QList<ZoneLabel *> old = m_labels;
    m_labels.clear();
    for (int zone = 0; zone < zones; ++zone) {
        m_labels.append(new ZoneLabel(this));
        m_labels.last()->set_alignment(int(alignment_of(m_halign)));
    }
    emit zones_changed();
    emit labels_changed();
    drop_later(old);
}

QQmlListProperty<ZoneLabel> TireCornerBase::labels_list() { return read_only_list(this, &m_labels); }

QStringList TireCornerBase::label_texts() const
{
    QStringList texts;
    for (const ZoneLabel *label : m_labels)
        texts << label->text();
    return texts;
}

// Called from both the contexts and the zones setter, so the two may be set in either order; until
// contexts have been given there is nothing to look up. Zones without a record are skipped.
void TireCornerBase::bind()
{
    if (!m_has_contexts)
        return;
    for (int zone = 0; zone < m_zones; ++zone) {
        ChannelDataContext *record = context_of(m_data_contexts, QStringLiteral("zone%1").arg(zone));
        if (!record)
            continue;
        QPointer<TireCornerBase> self(this);
        // The zone is captured by value, so each record keeps feeding its own zone after the loop
        // has moved on.
        record->set_value_func = [self, zone](double value) {
            if (self)
                self->show_value(zone, value);
        };
        const QString units = units_of(record);
        // One units text serves the whole corner; if the records differ, the one of the highest
        // zone stands at the end.
        if (m_units != units) {
            m_units = units;
            emit units_changed();
        }
    }
}

void TireCornerBase::show_value(int zone, double value)
{
    // Records bound under a larger zone count still hold their setters, so a value can arrive for
    // a zone that no longer has a label.
    if (zone < 0 || zone >= m_labels.size())
        return;
    const double scaled = heat_scale(value, m_minval, m_maxval);
    if (m_tire)
        m_tire->set_value(zone, scaled);
    // The value as it is; only its colour is held within the range.
    m_labels[zone]->set(format_corner_value(value, m_units), heat_color(scaled));
}

void TireCornerBase::set_minval(double value)
{
    if (m_minval == value)
        return;
    m_minval = value;
    emit range_changed();
}

void TireCornerBase::set_maxval(double value)
{
    if (m_maxval == value)
        return;
    m_maxval = value;
    emit range_changed();
}

void TireCornerBase::set_halign(const QString &halign)
{
    if (m_halign == halign)
        return;
    m_halign = halign;
    for (ZoneLabel *label : std::as_const(m_labels))
        label->set_alignment(int(alignment_of(halign)));
    emit halign_changed();
}

void TireCornerBase::set_tire(TireHeatGaugeBase *tire)
{
    if (m_tire == tire)
        return;
    m_tire = tire;
    // The tyre needs the zone count before it accepts values, since its set_value ignores zones it
    // does not know.
    if (m_tire)
        m_tire->set_zones(m_zones);
    emit tire_changed();
}

// --- the brake corner ---

void BrakeCornerBase::set_data_contexts(const QVariantMap &contexts)
{
    m_data_contexts = contexts;
    emit data_contexts_changed();
    ChannelDataContext *record = context_of(contexts, QStringLiteral("BrakeTmp"));
    if (!record)
        return;
    QPointer<BrakeCornerBase> self(this);
    record->set_value_func = [self](double value) {
        if (self)
            self->show_value(value);
    };
    const QString units = units_of(record);
    if (m_units != units) {
        m_units = units;
        emit units_changed();
    }
}

void BrakeCornerBase::show_value(double value)
{
    // A value that comes while disabled is dropped, not stored, so the number and text shown last
    // remain as they were.
    if (!m_enabled)
        return;
    // With the default range 0 to 1000, a value of 250 gives 0.25 for the band and "250" before
    // the units.
    const double scaled = heat_scale(value, m_minval, m_maxval);
    if (m_band)
        m_band->set_value(scaled);
    // The value as it is; only its colour is held within the range.
    m_value = value;
    m_value_text = format_corner_value(value, m_units);
    emit value_changed();
}

void BrakeCornerBase::set_halign(const QString &halign)
{
    if (m_halign == halign)
        return;
    m_halign = halign;
    emit halign_changed();
}

void BrakeCornerBase::set_enabled(bool enabled)
{
    if (m_enabled == enabled)
        return;
    m_enabled = enabled;
    if (m_band)
        m_band->set_enabled(enabled);
    emit enabled_changed();
}

void BrakeCornerBase::set_minval(double value)
{
    if (m_minval == value)
        return;
    m_minval = value;
    emit range_changed();
}

void BrakeCornerBase::set_maxval(double value)
{
    if (m_maxval == value)
        return;
    m_maxval = value;
    emit range_changed();
}

void BrakeCornerBase::set_band(BrakeHeatGaugeBase *band)
{
    if (m_band == band)
        return;
    m_band = band;
    // A heat gauge starts disabled, so a newly attached band must take over the corner's state or
    // it would stay grey.
    if (m_band)
        m_band->set_enabled(m_enabled);
    emit band_changed();
}

// --- the tyre pressure ---

void TirePressureLabelBase::set_enabled(bool enabled)
{
    if (m_enabled == enabled)
        return;
    m_enabled = enabled;
    emit enabled_changed();
    bind();
}

void TirePressureLabelBase::set_data_contexts(const QVariantMap &contexts)
{
    m_data_contexts = contexts;
    m_has_contexts = true;
    emit data_contexts_changed();
    bind();
}

// Runs on each change of the flag or the contexts. The old text is cleared first, so a reading
// never stands under another record's units; the label stays blank until the next value.
void TirePressureLabelBase::bind()
{
    if (!m_has_contexts)
        return;
    ChannelDataContext *record = context_of(m_data_contexts, QStringLiteral("TirePress"));
    // The installed setter stays in the record when the label is disabled; clearing m_bound is
    // what makes it fall silent, and enabling again binds afresh.
    m_bound = m_enabled ? record : nullptr;
    m_value_text.clear();
    emit value_changed();
    if (!m_bound) {
        set_units(QString());
        return;
    }
    QPointer<TirePressureLabelBase> self(this);
    QPointer<ChannelDataContext> bound(record);
    record->set_value_func = [self, bound](double value) {
        // A label disabled or bound to another record since ignores the old one.
        if (self && bound && self->m_bound == bound)
            self->show_value(value);
    };
    set_units(units_of(record));
}

void TirePressureLabelBase::show_value(double value)
{
    // Number and text are both stored before the one signal that announces them, so a handler
    // reads a matching pair.
    m_value = value;
    m_value_text = QString::asprintf("%.0f", value);
    emit value_changed();
}

void TirePressureLabelBase::set_units(const QString &units)
{
    if (m_units == units)
        return;
    m_units = units;
    emit units_changed();
}

} // namespace brimla
