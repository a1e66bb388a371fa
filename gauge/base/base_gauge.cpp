/*
 * Holds the state that gauges share: the channel columns they were given, the current value with
 * its text, the colour and the objects handed in from outside. add_results stores columns by
 * channel and source, recomputes the colour and refreshes the view at once, while
 * schedule_refresh_view goes through a clock trigger. Setters that can compare old and new return
 * early when nothing changed; otherwise they store first, then emit, and some then run a hook such
 * as on_value or on_gauge_config. Overrides and visual settings are read out of the nested
 * configuration map, with a fallback wherever a level or a value is absent.
 */
#include "gauge/base/base_gauge.h"
#include "core/util/checked_integer.h"

#include "core/timing/clock.h"
#include "gauge/base/gauge_images.h"
#include "core/util/logger.h"

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>

#include <cmath>

namespace brimla {

namespace {

// A stored number, or nothing for a missing key, a null or a value that is no number.
std::optional<double> stored_number(const ConfigMap &map, const QString &key, const QString &channel)
{
    if (!map.contains(key))
        return std::nullopt;
    const QVariant value = map.value(key);
    // A missing key and a null both mean that there is no override, so they pass silently; only a
    // value of the wrong kind is logged.
    if (is_json_null(value))
        return std::nullopt;
    if (!is_json_number(value)) {
        log_warning("BaseGauge: Ignoring override {} of channel {}: not a number", key, channel);
        return std::nullopt;
    }
    // A double can still be NaN or infinite. As a bound of the range it would spoil everything
    // computed from it, and since NaN never equals itself, the unchanged test in set_minval would
    // never hold.
    const double number = value.toDouble();
    if (!std::isfinite(number)) {
        log_warning("BaseGauge: Ignoring override {} of channel {}: not finite", key, channel);
        return std::nullopt;
    }
    return number;
}

// A stored colour of four numbers, or nothing.
std::optional<Rgba> stored_color(const ConfigMap &map, const QString &key, const QString &channel)
{
    const QVariant value = map.value(key);
    if (!map.contains(key) || is_json_null(value))
        return std::nullopt;
    // A value that is no list, such as a plain number, comes out as an empty list and is refused
    // by the length check.
    const QVariantList items = to_plain(value).toList();
    if (items.size() != 4) {
        log_warning("BaseGauge: Ignoring override {} of channel {}: not a colour", key, channel);
        return std::nullopt;
    }
    Rgba color;
    for (const QVariant &item : items) {
        if (!is_json_number(item)) {
            log_warning("BaseGauge: Ignoring override {} of channel {}: not a colour", key, channel);
            return std::nullopt;
        }
        // A component out of range is held, not refused: 1.5 becomes 1.0 and -0.2 becomes 0.0. One
        // component that is no number drops the whole colour instead.
        color.append(qBound(0.0, item.toDouble(), 1.0));
    }
    return color;
}

// Stands in where there is no colour sequence to ask, and for a stored base colour that is absent
// or unusable.
const Rgba WHITE{1, 1, 1, 1};

} // namespace

// The trigger is given m_clock, so m_clock has to be declared before m_refresh_trigger in the
// class: members are initialised in the order of their declaration, not in the order written here.
BaseGauge::BaseGauge(QQuickItem *parent)
    : QQuickItem(parent), m_clock(Clock::default_clock()),
      m_refresh_trigger(std::make_unique<ClockTrigger>(REFRESH_DELAY, false, nullptr, m_clock))
{
    // Passing `this` as the context makes Qt drop the connection when the gauge is destroyed, so
    // the lambda cannot run on a dead object.
    connect(m_refresh_trigger.get(), &ClockTrigger::triggered, this, [this] { refresh_view(); });
    connect(this, &BaseGauge::reload_data, this, [this] { on_reload_data(); });
}

BaseGauge::~BaseGauge() = default;

// start() re-arms a waiting trigger, so a burst of requests ends in one refresh, REFRESH_DELAY
// after the last of them.
void BaseGauge::schedule_refresh_view() { m_refresh_trigger->start(); }

void BaseGauge::_update_color()
{
    if (!m_color_sequence)
        return;
    // One key for the held (channel, source) pairs in their order.
    QList<ColorKey> parts;
    // The key depends only on which pairs are held. A column of a new channel or source changes
    // it; fresh data under a held pair does not.
    for (const ChannelKey &key : m_channel_values.keys())
        parts << ColorKey(key.first, key.second);
    set_color(m_color_sequence->get_color(ColorKey::combined(parts)));
}

// The argument can stay unread because set_color_sequence stores the sequence before it calls
// this.
void BaseGauge::on_color_sequence(ColorSequence *) { _update_color(); }

// This and the three methods below do nothing here. An update_data_index that cannot take an index
// may throw GaugeIndexError, which deliver_data_index turns into false.
void BaseGauge::update_data_index(const SourceRef &, int) {}
void BaseGauge::update_data(const SourceRef &, int, int) {}
void BaseGauge::clear_data(const SourceRef &) {}
void BaseGauge::remove_channel(const QString &, const SourceRef &) {}

// No value counts as 0, which need not be the low end: on a range of -50 to 50 an empty gauge
// stands where 0 stands, not at -50. The brimla:: prefix is needed because the method hides the
// free function of the same name.
double BaseGauge::value_to_percent() const { return brimla::value_to_percent(m_value.value_or(0), m_minval, m_maxval); }

// set_value calls this after value_changed has been emitted, so a slot connected directly to that
// signal still finds the previous formatted text.
void BaseGauge::on_value()
{
    refresh_value();
    refresh_value_label();
}

void BaseGauge::refresh_value_label()
{
    QString text;
    if (m_value) {
        const int precision = m_precision.value_or(0);
        text = m_value_formatter ? m_value_formatter(*m_value) : format_fixed(*m_value, precision);
        // 12.5 at precision 2 is formatted as 12.50 and loses its last zero again. At precision 0
        // the step is skipped, since the zeros of 100 belong to the number.
        if (precision != 0)
            text = strip_trailing_zeros(text);
    }
    if (text == m_formatted_value)
        return;
    m_formatted_value = text;
    emit formatted_value_changed();
}

// Without settings, without a catalogue or with a channel the catalogue does not hold, the type
// stays unknown and the formatter is chosen from that type and the precision.
ValueFormatter BaseGauge::get_value_formatter(const QString &channel, int precision) const
{
    int type = SystemChannels::CHANNEL_TYPE_UNKNOWN;
    if (m_settings && m_settings->systemChannels()) {
        SystemChannels *catalogue = m_settings->systemChannels();
        if (catalogue->has_channel(channel))
            type = catalogue->find_channel_meta(channel).type;
    }
    return value_formatter_for_type(type, precision);
}

void BaseGauge::add_results(const QStringList &, const ChannelResults &results)
{
    for (const QString &channel : results.keys()) {
        const ChannelDataPtr column = results.value(channel);
        if (!column)
            continue;
        // A column without a source goes under an empty SourceRef, so it shares its key with any
        // other sourceless column of the channel. The same channel from two laps gets two entries.
        m_channel_values.insert(ChannelKey(channel, column->source.value_or(SourceRef())), column);
    }
    // The colour comes first so that the refresh already sees the one that belongs to the new
    // columns.
    _update_color();
    refresh_view();
}

// Changes the given list in place and returns that same list; a column equal to a held one is not
// added again.
QList<ChannelColumn> &BaseGauge::append_channel_data(QList<ChannelColumn> &columns, const ChannelColumn &column)
{
    for (const ChannelColumn &held : columns)
        if (held == column)
            return columns;
    columns.append(column);
    return columns;
}

// Looks up section, "overrides" and channel in turn. Where a level is missing or no map, the entry
// stays empty and every field takes its fallback. Fields fall back one by one: an entry with just
// max_value keeps the column's own minimum.
GaugeOverrides BaseGauge::select_overrides(const ChannelData &column, const QString &section_key) const
{
    const QString &channel = column.channel;
    ConfigMap entry;
    if (m_has_gauge_config) {
        if (const auto section = as_config_map(m_gauge_config.value(section_key)))
            if (const auto overrides = as_config_map(section->value(QStringLiteral("overrides"))))
                if (const auto found = as_config_map(overrides->value(channel)))
                    entry = *found;
    }
    GaugeOverrides result;
    result.minval = stored_number(entry, QStringLiteral("min_value"), channel).value_or(column.min);
    result.maxval = stored_number(entry, QStringLiteral("max_value"), channel).value_or(column.max);
    const auto precision = stored_number(entry, QStringLiteral("precision"), channel);
    // The fraction is cut off and the result held from 0 to 15: 2.9 gives 2, -3 gives 0 and 40
    // gives 15. The bounds are applied while it is still a double, because converting one beyond
    // int's range is undefined.
    result.precision = precision ? int(qBound(0.0, std::trunc(*precision), 15.0)) : column.precision;
    const QVariant autoselect = entry.value(QStringLiteral("autoselect_color"));
    // Only a real boolean counts; a stored 0 or a text leaves the automatic colour on. The stored
    // base_color is therefore read only after an explicit false.
    result.autoselect_color = autoselect.typeId() == QMetaType::Bool ? autoselect.toBool() : true;
    if (result.autoselect_color)
        result.base_color = m_color_sequence ? m_color_sequence->get_color(channel) : WHITE;
    else
        result.base_color = stored_color(entry, QStringLiteral("base_color"), channel).value_or(WHITE);
    return result;
}

// False means that the gauge did not take the index, either because there was none or because it
// threw GaugeIndexError. Other exceptions pass through to the caller.
bool BaseGauge::deliver_data_index(const SourceRef &source_ref, std::optional<int> index)
{
    if (!index)
        return false;
    try {
        update_data_index(source_ref, *index);
    } catch (const GaugeIndexError &) {
        return false;
    }
    return true;
}

// The key is made from the source alone, so all channels of one lap get the same colour, unlike
// the automatic colour in select_overrides, which goes by channel.
Rgba BaseGauge::lap_color(const SourceRef &source_ref) const
{
    return m_color_sequence ? m_color_sequence->get_color(lap_color_key(source_ref)) : WHITE;
}

QQuickItem *BaseGauge::make_icon_button(const QString &glyph_text)
{
    QQmlEngine *engine = qmlEngine(this);
    if (!engine) {
        log_error("BaseGauge: No QML engine to make an option button");
        return nullptr;
    }
    QQmlComponent component(engine, QUrl(QStringLiteral("qrc:/qt/qml/Brimla/Gauge/base/GaugeIconButton.qml")));
    QObject *object = component.createWithInitialProperties({{QStringLiteral("text"), glyph_text}});
    auto *item = qobject_cast<QQuickItem *>(object);
    if (!item) {
        log_error("BaseGauge: Could not make an option button: {}", component.errorString());
        // The object is null when creation failed, and deleting null does nothing; otherwise it is
        // a root that is no QQuickItem and would leak.
        delete object;
        return nullptr;
    }
    // Keeps the JavaScript garbage collector from deleting the button. No parent is set here, so
    // the caller has to place it and see to its deletion.
    QQmlEngine::setObjectOwnership(item, QQmlEngine::CppOwnership);
    return item;
}

// --- properties ---

void BaseGauge::set_gauge_config(const ConfigMap &config)
{
    // The flag is tested too, so that a first configuration that is empty, like the map held from
    // the start, is still taken and announced.
    if (m_has_gauge_config && m_gauge_config.is_same(config))
        return;
    m_gauge_config = config;
    m_has_gauge_config = true;
    emit gauge_config_changed();
    on_gauge_config();
}

QVariant BaseGauge::gauge_config_variant() const
{
    return m_has_gauge_config ? QVariant::fromValue(m_gauge_config) : QVariant();
}

// A null is no map either, so it is logged and the held configuration stays; this property cannot
// clear it.
void BaseGauge::set_gauge_config_variant(const QVariant &config)
{
    if (const auto map = as_config_map(config))
        set_gauge_config(*map);
    else
        log_warning("BaseGauge: Ignoring a gauge configuration that is not a map");
}

void BaseGauge::set_settings(SystemSettings *settings)
{
    if (m_settings == settings)
        return;
    m_settings = settings;
    emit settings_changed();
}

void BaseGauge::set_track_manager(TrackManager *manager)
{
    if (m_track_manager == manager)
        return;
    m_track_manager = manager;
    emit track_manager_changed();
}

void BaseGauge::set_dashboard_state(DashboardState *state)
{
    if (m_dashboard_state == state)
        return;
    m_dashboard_state = state;
    emit dashboard_state_changed();
}

void BaseGauge::set_color_sequence(ColorSequence *sequence)
{
    if (m_color_sequence == sequence)
        return;
    m_color_sequence = sequence;
    emit color_sequence_changed();
    on_color_sequence(sequence);
}

void BaseGauge::set_title(const QString &title)
{
    if (m_title == title)
        return;
    m_title = title;
    emit title_changed();
}

void BaseGauge::set_minval(double value)
{
    if (m_minval == value)
        return;
    m_minval = value;
    emit minval_changed();
}

void BaseGauge::set_maxval(double value)
{
    if (m_maxval == value)
        return;
    m_maxval = value;
    emit maxval_changed();
}

void BaseGauge::set_precision(std::optional<int> precision)
{
    if (m_precision == precision)
        return;
    m_precision = precision;
    emit precision_changed();
}

QVariant BaseGauge::precision_variant() const { return m_precision ? QVariant(*m_precision) : QVariant(); }

void BaseGauge::set_precision_variant(const QVariant &precision)
{
    // Null clears the precision, which the label then treats as 0. A number goes through
    // checked_integer because 1e12 does not fit an int; it is refused here with the old precision
    // kept, whereas select_overrides would hold it at 15.
    if (is_json_null(precision))
        set_precision(std::nullopt);
    else if (const std::optional<int> whole = is_json_number(precision) ? checked_integer<int>(precision.toDouble())
                                                                          : std::nullopt)
        set_precision(*whole);
    else if (is_json_number(precision))
        log_warning("BaseGauge: Ignoring a precision beyond the range of a whole number");
    else
        log_warning("BaseGauge: Ignoring a precision that is not a number");
}

void BaseGauge::set_value(std::optional<double> value)
{
    // Two absent values are equal, so clearing twice emits once, while 0 and no value differ and
    // do emit.
    if (m_value == value)
        return;
    m_value = value;
    emit value_changed();
    on_value();
}

QVariant BaseGauge::value_variant() const { return m_value ? QVariant(*m_value) : QVariant(); }

void BaseGauge::set_value_variant(const QVariant &value)
{
    if (is_json_null(value))
        set_value(std::nullopt);
    else if (is_json_number(value))
        set_value(value.toDouble());
    else
        log_warning("BaseGauge: Ignoring a value that is not a number");
}

void BaseGauge::set_value_formatter(ValueFormatter formatter)
{
    // Callables offer no useful equality, so there is no unchanged test and each call emits. The
    // shown text keeps its form until refresh_value_label runs again.
    m_value_formatter = std::move(formatter);
    emit value_formatter_changed();
}

void BaseGauge::set_is_dragging(bool dragging)
{
    if (m_is_dragging == dragging)
        return;
    m_is_dragging = dragging;
    emit is_dragging_changed();
}

void BaseGauge::set_color(const QList<double> &color)
{
    if (m_color == color)
        return;
    m_color = color;
    emit color_changed();
}

void BaseGauge::set_locked(bool locked)
{
    if (m_locked == locked)
        return;
    m_locked = locked;
    emit locked_changed();
}

void BaseGauge::set_livestream_mode(bool live)
{
    if (m_livestream_mode == live)
        return;
    m_livestream_mode = live;
    emit livestream_mode_changed();
}

void BaseGauge::set_datastore_wrapper(QObject *wrapper)
{
    if (m_datastore_wrapper == wrapper)
        return;
    m_datastore_wrapper = wrapper;
    emit datastore_wrapper_changed();
}

void BaseGauge::set_update_playback_state_cb(PlaybackStateCallback callback)
{
    m_update_playback_state_cb = std::move(callback);
    emit update_playback_state_cb_changed();
}

// One trigger serves both states, so the interval is set anew on every call; otherwise the one
// from the other state would still apply. Until loading is done the rebuild waits early_delay
// after the latest request.
void arm_rebuild(ClockTrigger *trigger, bool loaded, double early_delay)
{
    if (!loaded) {
        trigger->set_interval(early_delay);
        trigger->start(); // every request re-arms it
    } else {
        trigger->set_interval(0);
        trigger->arm(); // runs before the next frame
    }
}

// An unset configuration, a missing level and a level that is no map all end in an empty map, so
// the caller cannot tell them from a stored look without keys.
ConfigMap BaseGauge::stored_visual_settings() const
{
    if (const auto settings = as_config_map(m_gauge_config.value(QStringLiteral("Settings"))))
        if (const auto found = as_config_map(settings->value(QStringLiteral("visual_settings"))))
            return *found;
    return {};
}

} // namespace brimla
