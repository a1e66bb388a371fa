/*
 * Turns the laps' held columns into a stack of coloured bands and keeps the marker, the value
 * table and the read-out in step with them. Results collect in `m_gauge_data`; after the refresh
 * delays `rebuild()` drops the old bands and makes new ones from those columns, and toggling the
 * mode calls it directly. Each finished band redraw comes back through `follow_band_scale()`,
 * which widens the marker's range if a band outgrew it. Live data makes no new bands: it asks the
 * present ones to redraw, and an index reported from elsewhere is turned into an x through the
 * lap's band.
 */
#include "gauge_kinds/heatchart/heat_chart_gauge.h"

#include "core/timing/clock.h"
#include "core/util/logger.h"
#include "uix/format/formatters.h"
#include "uix/popup/toasts.h"
#include "uix/theme/icons.h"

#include <QQmlComponent>
#include <QQmlEngine>

#include <cmath>

namespace brimla {

namespace {

const QString &time_channel() { return GaugeConfig::time_channel; }
const QString &distance_channel() { return GaugeConfig::distance_channel; }

const QUrl BAND_FACE(QStringLiteral("qrc:/qt/qml/Brimla/GaugeKinds/heatchart/HeatChartBand.qml"));

} // namespace

QString HeatChartMode::format_value(int mode, double value)
{
    if (mode == TIME)
        return format_laptime(value);
    if (mode == DISTANCE)
        return QString::number(value, 'f', 2);
    return QStringLiteral("---");
}

// The trigger is built from `m_refresh_delay_s`, which the header declares before it and which
// therefore already holds its value; keep that order.
HeatChartGaugeBase::HeatChartGaugeBase(QQuickItem *parent)
    : ChartGaugeBase(parent), m_rebuild_trigger(std::make_unique<ClockTrigger>(m_refresh_delay_s, false, nullptr, clock()))
{
    connect(m_rebuild_trigger.get(), &ClockTrigger::triggered, this, &HeatChartGaugeBase::rebuild);
    // `m_mode` starts as TIME, so this call is a real change and passes the equality check in the
    // setter.
    set_heat_chart_mode(HeatChartMode::DISTANCE);
}

// Deletes the bands while the gauge's own members still exist, rather than leaving them to the
// QObject child clean-up that runs after those members are gone.
HeatChartGaugeBase::~HeatChartGaugeBase() { drop_bands(); }

// Changes the mode and the suggested right end only. Bands already on screen keep their old x
// column until `rebuild()` runs, which is why `toggle_mode()` calls it right after.
void HeatChartGaugeBase::set_heat_chart_mode(int mode)
{
    if (m_mode == mode)
        return;
    m_mode = mode;
    // The right end may have grown with live data in the old mode's unit, so it starts again from
    // the new mode's suggestion. It is set before the signal, so listeners find both values new.
    set_min_suggested_x(mode == HeatChartMode::DISTANCE ? m_suggested_distance : m_suggested_time);
    emit heat_chart_mode_changed();
}

// The value is handed to bands in `rebuild()`; bands that already exist are not told.
void HeatChartGaugeBase::set_min_suggested_x(double x)
{
    if (m_min_suggested_x == x)
        return;
    m_min_suggested_x = x;
    emit min_suggested_x_changed();
}

void HeatChartGaugeBase::set_refresh_delay_s(double seconds)
{
    if (m_refresh_delay_s == seconds)
        return;
    m_refresh_delay_s = seconds;
    m_rebuild_trigger->set_interval(seconds);
    emit refresh_delay_s_changed();
}

void HeatChartGaugeBase::set_bands(QQuickItem *container)
{
    if (m_bands_container == container)
        return;
    // Without this the old container's size changes would go on laying out the bands.
    if (m_bands_container)
        disconnect(m_bands_container, nullptr, this, nullptr);
    m_bands_container = container;
    if (container) {
        connect(container, &QQuickItem::widthChanged, this, &HeatChartGaugeBase::layout_bands);
        connect(container, &QQuickItem::heightChanged, this, &HeatChartGaugeBase::layout_bands);
    }
    layout_bands();
    emit bands_changed();
}

// The list holds guarded pointers, so a band destroyed elsewhere is null here and is left out.
QList<HeatChartBandBase *> HeatChartGaugeBase::band_items() const
{
    QList<HeatChartBandBase *> out;
    for (const auto &band : m_bands)
        if (band)
            out << band.data();
    return out;
}

bool HeatChartGaugeBase::rebuild_pending() const { return m_rebuild_trigger->is_pending(); }

// --- the option bar ---

QList<QQuickItem *> HeatChartGaugeBase::create_option_buttons()
{
    QList<QQuickItem *> buttons;
    m_toggle = make_icon_button(
        icons::glyph_text(m_mode == HeatChartMode::DISTANCE ? fa::FA_LONG_ARROW_ALT_RIGHT : fa::FA_CLOCK));
    if (m_toggle) {
        m_toggle->setWidth(30);
        // The button is known here only as a QQuickItem, so its `press()` signal is looked up by
        // name at run time.
        connect(m_toggle, SIGNAL(press()), this, SLOT(toggle_mode()));
        buttons << m_toggle;
    }
    // Without a QML engine there is no read-out, and the option bar gets at most the toggle.
    if (QQmlEngine *engine = qmlEngine(this)) {
        QQmlComponent component(engine);
        component.setData("import Brimla.GaugeKinds\nChartLabelButton {}\n", QUrl());
        auto *readout = qobject_cast<QQuickItem *>(component.create());
        if (readout) {
            // The item is handed over as a plain pointer; C++ ownership keeps the QML engine's
            // garbage collector from deleting it.
            QQmlEngine::setObjectOwnership(readout, QQmlEngine::CppOwnership);
            readout->setObjectName(QStringLiteral("x_axis_value_label"));
            connect(readout, SIGNAL(press()), this, SLOT(toggle_mode()));
            set_readout(readout);
            // Gives the new read-out the present marker position at once instead of leaving it
            // without text until the marker moves.
            show_marker_x(marker_x_value());
            buttons << readout;
        } else {
            log_error("HeatChartGauge: Could not make the read-out: {}", component.errorString());
        }
    }
    refresh_toggle();
    return buttons;
}

void HeatChartGaugeBase::toggle_mode()
{
    set_heat_chart_mode(m_mode == HeatChartMode::DISTANCE ? HeatChartMode::TIME : HeatChartMode::DISTANCE);
    rebuild();
    refresh_toggle();
}

void HeatChartGaugeBase::refresh_toggle()
{
    // The mode is read when the callback runs, not when it is scheduled, so two quick toggles both
    // show the final mode. The toggle is checked there too, since it may be gone by then.
    clock()->schedule(0, this, [this] {
        const bool distance = m_mode == HeatChartMode::DISTANCE;
        if (m_toggle)
            m_toggle->setProperty("text", icons::glyph_text(distance ? fa::FA_LONG_ARROW_ALT_RIGHT : fa::FA_CLOCK));
        toast(distance ? QStringLiteral("Distance") : QStringLiteral("Time"));
    });
}

void HeatChartGaugeBase::show_marker_x(double x) { set_readout_text(HeatChartMode::format_value(m_mode, x)); }

// --- the held columns ---

void HeatChartGaugeBase::add_results(const QStringList &channels, const ChannelResults &results)
{
    // A lap lacking any of the channels is not shown at all.
    bool complete = true;
    for (const QString &channel : channels)
        if (!results.value(channel))
            complete = false;
    // All channels are checked before the first is appended, so a lap enters every list or none
    // and the lists stay in step. The refresh is scheduled in both cases.
    if (complete) {
        for (const QString &channel : channels) {
            QList<ChannelColumn> columns = m_gauge_data.value(channel);
            append_channel_data(columns, results.value(channel));
            m_gauge_data.insert(channel, columns);
        }
    }
    schedule_refresh_view();
}

void HeatChartGaugeBase::remove_channel(const QString &channel, const SourceRef &source_ref)
{
    if (m_gauge_data.contains(channel)) {
        QList<ChannelColumn> columns = m_gauge_data.value(channel);
        for (qsizetype i = 0; i < columns.size(); ++i) {
            // At most one column goes per call: the first one of this lap.
            if (columns[i] && columns[i]->source == source_ref) {
                columns.removeAt(i);
                break;
            }
        }
        // An emptied channel loses its key, so `rebuild()` passes over it by its `contains` check.
        if (columns.isEmpty())
            m_gauge_data.remove(channel);
        else
            m_gauge_data.insert(channel, columns);
    }
    // Taking away an x column alone schedules nothing; the removal of a value channel does.
    if (channel != time_channel() && channel != distance_channel())
        schedule_refresh_view();
}

// Leaves the held columns alone; they go through `remove_channel()`.
void HeatChartGaugeBase::clear_data(const SourceRef &) { schedule_refresh_view(); }

void HeatChartGaugeBase::refresh_view() { m_rebuild_trigger->start(); }

// --- the bands ---

QStringList HeatChartGaugeBase::configured_channels() const
{
    // The configured value may be a list, a QStringList or a single string. List entries that are
    // not strings are skipped, and a missing section or another type gives no channels, hence no
    // bands.
    const std::optional<ConfigMap> section = gauge_config().map(CHANNEL_SECTION);
    if (!section)
        return {};
    const QVariant channel = section->value(QStringLiteral("channel"));
    QStringList channels;
    if (const std::optional<ConfigList> list = as_config_list(channel)) {
        for (const QVariant &name : list->items())
            if (name.typeId() == QMetaType::QString)
                channels << name.toString();
    } else if (channel.typeId() == QMetaType::QStringList) {
        channels = channel.toStringList();
    } else if (channel.typeId() == QMetaType::QString) {
        channels << channel.toString();
    }
    return channels;
}

HeatChartBandBase *HeatChartGaugeBase::make_band()
{
    HeatChartBandBase *band = nullptr;
    if (QQmlEngine *engine = qmlEngine(this)) {
        // The component is kept, so the band's QML is loaded once and reused by later rebuilds.
        if (!m_band_component)
            m_band_component = std::make_unique<QQmlComponent>(engine, BAND_FACE);
        QObject *made = m_band_component->create();
        band = qobject_cast<HeatChartBandBase *>(made);
        if (!band) {
            log_error("HeatChartGauge: Could not make a band: {}", m_band_component->errorString());
            // `made` is either null, which delete accepts, or an object of another type that
            // nobody else would free.
            delete made;
        } else {
            QQmlEngine::setObjectOwnership(band, QQmlEngine::CppOwnership);
        }
    }
    if (!band)
        band = new HeatChartBandBase; // no engine: the bare band (its picture, without the label)
    // Two parents with two jobs: the QObject parent is the gauge, the visual parent is the
    // container that places and shows the band.
    band->setParent(this);
    band->setParentItem(m_bands_container ? m_bands_container.data() : this);
    band->set_clock(clock());
    connect(band, &HeatChartBandBase::redrawn, this, &HeatChartGaugeBase::follow_band_scale);
    return band;
}

void HeatChartGaugeBase::drop_bands()
{
    for (const auto &band : std::as_const(m_bands))
        delete band.data();
    m_bands.clear();
}

void HeatChartGaugeBase::layout_bands()
{
    QQuickItem *container = m_bands_container ? m_bands_container.data() : this;
    const QList<HeatChartBandBase *> bands = band_items();
    if (bands.isEmpty())
        return;
    // Three bands in a container 300 high get 100 each, at y 0, 100 and 200. The early return
    // above keeps the divisor from being 0.
    const double height = container->height() / double(bands.size());
    for (qsizetype i = 0; i < bands.size(); ++i) {
        bands[i]->setPosition(QPointF(0, double(i) * height));
        bands[i]->setSize(QSizeF(container->width(), height));
    }
}

// Only ever widens: with a range up to 5000 and a band reaching 5200, the range becomes 5200.
// Narrowing happens in `rebuild()`, which sets the range anew from the columns.
void HeatChartGaugeBase::follow_band_scale()
{
    // The marker spans the scale the bands are drawn on: a band that outgrew it (a live lap
    // longer than the others) widens it.
    double scale = max_x();
    for (HeatChartBandBase *band : band_items())
        scale = std::max(scale, band->overall_max_x());
    if (scale != max_x())
        set_visible_range(chart::Range{0.0, scale}, scale);
}

// Tears everything down, then builds it up again in configured channel order. Look-ups, table rows
// and the lap map all refer to the old bands or their columns, so they are emptied together with
// them.
void HeatChartGaugeBase::rebuild()
{
    // A direct call, as from `toggle_mode()`, already does the work of a waiting trigger.
    m_rebuild_trigger->cancel();
    const QStringList channels = configured_channels();
    const QList<ChannelColumn> x_columns =
        m_gauge_data.value(m_mode == HeatChartMode::DISTANCE ? distance_channel() : time_channel());

    double overall = 0;
    clear_marker_lookups();
    m_plot_metas.clear();
    if (marker_view())
        for (const ChannelKey &row : std::as_const(m_table_rows))
            marker_view()->remove_marker(row.first, row.second);
    m_table_rows.clear();
    drop_bands();
    m_x_index_map.clear();

    // Takes each lap's last x as its end. Laps ending at 4980 and 5012.5 and one ending in NaN
    // give 5012.5; with no usable column the end stays 0.
    for (const ChannelColumn &x_column : x_columns)
        if (x_column && !x_column->values.empty() && std::isfinite(x_column->values.back().value))
            overall = std::max(overall, x_column->values.back().value);

    QList<HeatChartBandBase *> made;
    for (const QString &channel : channels) {
        if (!m_gauge_data.contains(channel))
            continue;
        for (const ChannelColumn &column : m_gauge_data.value(channel)) {
            if (!column || !column->source)
                continue;
            // The lap's own x column (the lists are kept in step, but a lap is matched by its source).
            ChannelColumn x_column;
            for (const ChannelColumn &c : x_columns)
                if (c && c->source == column->source)
                    x_column = c;
            // Without an x column of the same lap the samples have no place on the scale, so no
            // band is made.
            if (!x_column)
                continue;
            const SourceRef source = *column->source;
            const GaugeOverrides overrides = select_overrides(*column, CHANNEL_SECTION);
            HeatChartBandBase *band = make_band();
            band->set_channel(channel);
            band->set_columns(x_column, column);
            band->set_min_suggested_x(m_min_suggested_x);
            band->set_overall_max_x(overall);
            band->set_minval(overrides.minval);
            band->set_maxval(overrides.maxval);
            m_bands << band;
            made << band;
            // A later channel of the same lap overwrites the entry, so with two channels the
            // second one's band places the marker.
            m_x_index_map.insert(source, band);
            if (marker_view()) {
                marker_view()->add_marker(column);
                m_table_rows << ChannelKey(channel, source);
            }
            // The look-up can be registered before the map is filled, because the redraw below
            // refills this same object.
            auto meta = std::make_shared<PlotMeta>(PlotMeta{band->x_index()});
            m_plot_metas << meta;
            add_marker_lookup(meta, meta->plot_x_index, source);
        }
    }
    layout_bands();
    // The range is set before the redraws: each of them may widen it through
    // `follow_band_scale()`, and setting it afterwards would undo that.
    set_visible_range(chart::Range{0.0, overall}, overall);
    for (HeatChartBandBase *band : made)
        band->redraw();
    show_marker_x(marker_x_value());
}

// --- live data and the marker from elsewhere ---

void HeatChartGaugeBase::update_data(const SourceRef &, int, int)
{
    const QList<HeatChartBandBase *> bands = band_items();
    for (HeatChartBandBase *band : bands)
        band->request_redraw();
    // The requested redraws are still to come, so `max_x_value()` here is the one from a band's
    // last redraw and the right end follows a little behind the data.
    for (HeatChartBandBase *band : bands)
        if (band->max_x_value() > m_min_suggested_x)
            set_min_suggested_x(band->max_x_value());
}

void HeatChartGaugeBase::update_data_index(const SourceRef &source_ref, int index)
{
    // Null when the lap has no band or its band has been deleted.
    const QPointer<HeatChartBandBase> band = m_x_index_map.value(source_ref);
    if (!band)
        return;
    // The band colours every step-th sample: the nearest one below the index places the marker.
    const std::optional<double> x = band->sampled_x_at_or_below(std::ptrdiff_t(index) - 1);
    if (!x)
        return;
    show_marker_from_elsewhere(source_ref, index, *x);
}

} // namespace brimla
