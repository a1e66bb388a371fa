/*
 * Turns telemetry columns, grouped by lap, into one overview panel per lap and moves each of them
 * to a chosen sample. OverviewGauge collects the columns, rebuilds its panels in refresh_view and
 * hands each the config and its lap's columns; once a panel has both, it arms a delayed bind().
 * That pass reads the options, wraps the columns it finds in records and gives them to the corners
 * and the car as "data_contexts". From then on an index move travels from gauge to panel to
 * record, and the setter an icon put on its record scales, colours and shows the value. The list
 * m_data_ctxs links the two phases: bind() fills it and update_data_index walks it.
 */
#include "gauge_kinds/overview/overview_gauge.h"

#include "core/timing/clock.h"
#include "core/util/logger.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlComponent>
#include <QQuickWindow>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace brimla {

namespace {

const QString PANEL_QML = QStringLiteral("qrc:/qt/qml/Brimla/GaugeKinds/overview/OverviewPanel.qml");
const QColor GREY = QColor::fromRgbF(0.5f, 0.5f, 0.5f, 1.0f);
constexpr double GRID_SPACING = 5;

// A car sensor's default options: on or off, its channel and its thresholds.
struct SensorDefaults
{
    const char *key;
    const char *enabled;
    const char *channel;
    const char *thresholds;
};
// All values are text because they stand in for stored option text and go through the same
// parsing. Inverted sensors have "warn" above "alert": oil pressure warns at 10 and alerts at 5.
constexpr SensorDefaults SENSOR_DEFAULTS[] = {
    {"engine_temp", "1", "EngineTemp", R"({"warn":210, "alert":230, "inverted":false})"},
    {"coolant_press", "0", "CoolantPres", R"({"warn":10, "alert":5, "inverted":true})"},
    {"oil_temp", "1", "OilTemp", R"({"warn":230, "alert":250, "inverted":false})"},
    {"oil_press", "1", "OilPress", R"({"warn":10, "alert":5, "inverted":true})"},
    {"trans_temp", "0", "TransTemp", R"({"warn":220, "alert":250, "inverted":false})"},
    {"diff_temp", "0", "DiffTemp", R"({"warn":220, "alert":250, "inverted":false})"},
    {"fuel_level", "1", "FuelLevel", R"({"warn":30, "alert":10, "inverted":true})"},
    {"heart_rate", "0", "HeartRate", R"({"warn":100, "alert":120, "inverted":false})"}};

// The options of the overview and their defaults (a missing option takes its default).
const QHash<QString, QString> &option_defaults()
{
    // Built once, on the first call, and shared from then on.
    static const QHash<QString, QString> defaults = [] {
        QHash<QString, QString> d{{"tire_temp_channel_prefix", "TireTmp"},
                                  {"brake_temp_channel_prefix", "BrakeTmp"},
                                  {"tire_pressure_channel_prefix", "TPress"}};
        // Each sensor yields three options: "oil_temp" gives "oil_temp_en" = "1",
        // "oil_temp_channel" = "OilTemp" and "oil_temp_thresholds" with its JSON.
        for (const SensorDefaults &sensor : SENSOR_DEFAULTS) {
            const QString key = QLatin1String(sensor.key);
            d.insert(key + QStringLiteral("_en"), QLatin1String(sensor.enabled));
            d.insert(key + QStringLiteral("_channel"), QLatin1String(sensor.channel));
            d.insert(key + QStringLiteral("_thresholds"), QLatin1String(sensor.thresholds));
        }
        for (const char *corner : {"lf", "rf", "lr", "rr"}) {
            d.insert(QStringLiteral("tire_zones_%1").arg(corner), QStringLiteral("4"));
            d.insert(QStringLiteral("brake_temp_%1_en").arg(corner), QStringLiteral("0"));
            d.insert(QStringLiteral("tire_press_%1_en").arg(corner), QStringLiteral("1"));
        }
        return d;
    }();
    return defaults;
}

// A binding pass that cannot go on: the options are missing or unreadable.
struct BindError : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

// Typed reading of the "overview_prefs" options. Every getter goes through text(), so the fallback
// to the defaults is decided in one place.
class Options
{
public:
    explicit Options(const ConfigMap &map) : m_map(map) {}

    QString text(const QString &key) const
    {
        const QVariant value = m_map.value(key);
        // Only an invalid or null value counts as missing. A key without a default gives an empty
        // text.
        if (!value.isValid() || value.isNull())
            return option_defaults().value(key);
        return value.toString();
    }
    // A whole number, read from text ("4") or a number; anything else is logged and takes the
    // option's default, so one damaged option of a shared preset never blanks the panel.
    int whole(const QString &key) const
    {
        bool ok = false;
        // Text such as "4.5" fails here as well: a "tire_zones_lf" of "4.5" is logged and becomes
        // 4.
        const int number = text(key).trimmed().toInt(&ok);
        if (ok)
            return number;
        log_warning("OverviewPanel: option {} is no whole number: '{}', taking its default", key, text(key));
        return option_defaults().value(key).toInt();
    }
    // A zone count: "None" means 0, and so does the empty text a settings panel stores for an
    // emptied number.
    int zones(const QString &key) const
    {
        // This test must come before whole(), which would log an empty text or "None" as damaged
        // and return the default of 4 zones instead of 0.
        if (text(key) == QLatin1String("None") || text(key).trimmed().isEmpty())
            return 0;
        // A negative count becomes 0, so the zone loop in bind() does not run.
        return qMax(0, whole(key));
    }

private:
    ConfigMap m_map;
};

struct Corner
{
    const char *key; // in option names
    const char *code; // in channel names
};
// The order must match OverviewPanelBase::m_corners, since bind() walks both with one index: 0 is
// "lf" here and corner_lf there.
constexpr Corner CORNERS[] = {{"lf", "LF"}, {"rf", "RF"}, {"lr", "LR"}, {"rr", "RR"}};
// The car sensors, in binding order.
constexpr const char *SENSORS[] = {"engine_temp", "coolant_press", "oil_temp", "oil_press",
                                   "diff_temp",   "trans_temp",    "heart_rate", "fuel_level"};

} // namespace

SensorThresholds parse_sensor_thresholds(const QString &text)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    const QJsonObject object = document.object();
    const QJsonValue warn = object.value(QLatin1String("warn"));
    const QJsonValue alert = object.value(QLatin1String("alert"));
    // The checks can follow the lookups because a failed parse leaves an empty object, whose
    // values are undefined rather than numbers. Both thresholds are needed: {"warn":210} alone
    // gives none, and neither does a number in quotes.
    if (error.error != QJsonParseError::NoError || !document.isObject() || !warn.isDouble() || !alert.isDouble())
        return {};
    SensorThresholds thresholds;
    thresholds.warn = warn.toDouble();
    thresholds.alert = alert.toDouble();
    // A missing or non-boolean "inverted" reads as false without discarding the thresholds.
    thresholds.inverted = object.value(QLatin1String("inverted")).toBool(false);
    return thresholds;
}

QSize overview_grid(int sources, bool landscape)
{
    if (sources >= 1 && sources <= 3)
        return landscape ? QSize(sources, 1) : QSize(1, sources);
    return QSize(2, 2);
}

// --- a car sensor ---

OverviewIconBase::OverviewIconBase(QQuickItem *parent) : QQuickItem(parent), m_heat_color(GREY), m_disabled_color(GREY)
{
}

// Rebinds even for an equal map, because the icon has to put its setter on the records it is
// handed. The flag tells "not handed yet" from an empty map.
void OverviewIconBase::set_data_contexts(const QVariantMap &contexts)
{
    m_data_contexts = contexts;
    m_has_contexts = true;
    emit data_contexts_changed();
    bind();
}

void OverviewIconBase::set_key(const QString &key)
{
    if (m_key == key)
        return;
    m_key = key;
    emit key_changed();
    bind();
}

void OverviewIconBase::bind()
{
    // Contexts and key may arrive in either order; both setters call bind(), and the later one
    // gets past this test.
    if (!m_has_contexts || m_key.isEmpty())
        return;
    ChannelDataContext *record = context_of(m_data_contexts, m_key);
    if (!record)
        return;
    m_enabled = record->enabled();
    if (m_enabled) {
        // The record belongs to the panel and may outlive the icon, so its setter holds a guarded
        // pointer instead of a bare this.
        QPointer<OverviewIconBase> self(this);
        record->set_value_func = [self](double value) {
            if (self)
                self->show_value(value);
        };
        // Range and inversion have to be set before the thresholds below, because scale() reads
        // all three members.
        const ChannelColumn &column = record->channel_data;
        m_units = column ? column->units : QString();
        m_minval = column ? column->min : 0.0;
        m_maxval = column ? column->max : 0.0;
        m_inverted = record->inverted();
        // Without both thresholds the sensor shows its value but is judged by none of them.
        m_has_thresholds = record->warn_threshold && record->alert_threshold;
        if (m_has_thresholds) {
            // Thresholds are stored on the same scale as the value. If heat_scale gives 0.1 for a
            // warning at 10 and 0.05 for an alert at 5, an inverted sensor stores 0.9 and 0.95, so
            // the alert again lies above the warning.
            m_gradient.step_mid_threshold = scale(*record->warn_threshold);
            m_gradient.step_high_threshold = scale(*record->alert_threshold);
        }
    }
    // Both signals are sent for a disabled sensor too. The engine block listens to bound, while
    // tint and value_text are announced by value_changed yet depend on the enabled state set here.
    emit bound();
    emit value_changed();
}

double OverviewIconBase::scale(double value) const
{
    const double scaled = heat_scale(value, m_minval, m_maxval);
    // An empty range stays at 0 for an inverted sensor; turning it over would make it 1.
    return m_inverted && m_maxval > m_minval ? 1.0 - scaled : scaled;
}

void OverviewIconBase::show_value(double value)
{
    m_value = value;
    m_has_value = true;
    m_scaled_value = scale(value);
    if (m_has_thresholds) {
        // A value equal to a threshold belongs to the higher level: with scaled thresholds 0.7 and
        // 0.8, 0.69 is level 1, 0.7 is level 2 and 0.8 is level 3. Inverted sensors need no case
        // of their own, as scale() has already turned them over.
        const int level = m_scaled_value < m_gradient.step_mid_threshold    ? 1
                          : m_scaled_value < m_gradient.step_high_threshold ? 2
                                                                             : 3;
        m_heat_color = to_qcolor(m_gradient.get_color_value(m_scaled_value));
        // The engine block recomputes its colour on this signal, so it is sent only when the level
        // changes, not for every sample.
        if (level != m_alert_level) {
            m_alert_level = level;
            emit alert_level_changed();
        }
    }
    emit value_changed();
}

QString OverviewIconBase::value_text() const
{
    // The value as it is; only its colour is held within the range.
    return m_enabled && m_has_value ? format_corner_value(m_value, m_units) : QString();
}

// --- the engine block ---

void VEngineWidgetBase::set_icon(int slot, OverviewIconBase *icon)
{
    if (m_icons[slot] == icon)
        return;
    // Cuts every connection from the old icon to this block, so a replaced icon can no longer
    // change its colour.
    if (m_icons[slot])
        disconnect(m_icons[slot], nullptr, this, nullptr);
    m_icons[slot] = icon;
    if (icon) {
        connect(icon, &OverviewIconBase::alert_level_changed, this, &VEngineWidgetBase::update_heat_color);
        // Binding can switch a sensor on or off without changing its level, and tint() depends on
        // that.
        connect(icon, &OverviewIconBase::bound, this, &VEngineWidgetBase::heat_color_changed);
    }
    emit icons_changed();
    emit heat_color_changed();
}

void VEngineWidgetBase::update_heat_color()
{
    int worst = 0;
    // Disabled icons are skipped because they keep the level they last had. Enabled icons at 1 and
    // 2 beside a disabled one at 3 give 2.
    for (const QPointer<OverviewIconBase> &icon : m_icons)
        if (icon && icon->enabled())
            worst = qMax(worst, icon->alert_level());
    m_heat_color = to_qcolor(ThreeStepColorGradient().get_color_for_alert_level(worst));
    m_has_level = true;
    emit heat_color_changed();
}

QColor VEngineWidgetBase::tint() const
{
    bool any = false;
    for (const QPointer<OverviewIconBase> &icon : m_icons)
        any = any || (icon && icon->enabled());
    // Until the first level arrives m_heat_color is an invalid QColor, so grey takes its place.
    return any && m_has_level ? m_heat_color : GREY;
}

// --- one lap ---

OverviewPanelBase::OverviewPanelBase(QQuickItem *parent)
    : QQuickItem(parent), m_bind_trigger(std::make_unique<ClockTrigger>(0.0, false, nullptr, Clock::default_clock()))
{
    connect(m_bind_trigger.get(), &ClockTrigger::triggered, this, [this] { bind(); });
}

// Defined here because the header only forward-declares ClockTrigger, and unique_ptr needs the
// full type to delete it.
OverviewPanelBase::~OverviewPanelBase() = default;

void OverviewPanelBase::set_channel_datas(const Columns &columns)
{
    m_channel_datas = columns;
    m_has_columns = true;
    schedule_bind();
}

void OverviewPanelBase::set_gauge_config(const ConfigMap &config)
{
    m_gauge_config = config;
    m_has_config = true;
    schedule_bind();
}

void OverviewPanelBase::schedule_bind()
{
    // Flags are used instead of emptiness checks, so an empty column map still leads to a binding
    // pass.
    if (m_has_columns && m_has_config)
        m_bind_trigger->arm();
}

// Setting a part starts no binding pass. The part receives its data from the next bind(), so it
// has to be in place by then.
void OverviewPanelBase::set_part(QPointer<QQuickItem> &slot, QQuickItem *item)
{
    if (slot == item)
        return;
    slot = item;
    emit parts_changed();
}

// The order of calls matters: records are appended here, and update_data_index serves them in that
// order.
ChannelDataContext *OverviewPanelBase::add_record(const ChannelColumn &column)
{
    auto *record = new ChannelDataContext(column, this);
    m_data_ctxs.append(record);
    return record;
}

void OverviewPanelBase::bind()
{
    // The records of the last pass go once nothing reads them any more.
    for (ChannelDataContext *record : std::as_const(m_data_ctxs))
        record->deleteLater();
    // The list is emptied at once although the objects live on until the event loop deletes them,
    // so an index move cannot reach old records. If the options are missing, it stays empty and an
    // index move does nothing.
    m_data_ctxs.clear();
    try {
        const auto settings = m_gauge_config.map(QStringLiteral("Settings"));
        const auto overview = settings ? settings->map(QStringLiteral("overview")) : std::nullopt;
        const auto prefs = overview ? overview->map(QStringLiteral("overview_prefs")) : std::nullopt;
        if (!prefs)
            throw BindError("no \"Settings\" -> \"overview\" -> \"overview_prefs\" options");
        const Options options(*prefs);
        const auto column = [this](const QString &channel) { return m_channel_datas.value(channel); };
        for (int c = 0; c < 4; ++c) {
            const QString key = QLatin1String(CORNERS[c].key), code = QLatin1String(CORNERS[c].code);
            const int zones = options.zones(QStringLiteral("tire_zones_") + key);
            const bool brake = options.whole(QStringLiteral("brake_temp_%1_en").arg(key)) != 0;
            const bool pressure = options.whole(QStringLiteral("tire_press_%1_en").arg(key)) != 0;
            QVariantMap contexts;
            // Zones count from 0 in the context keys but from 1 in the channel names: with the
            // default prefix, zone 0 of "lf" reads "TireTmpLF1" and is stored as "zone0". A zone
            // without a column is left out and the others keep their numbers.
            for (int zone = 0; zone < zones; ++zone)
                if (const ChannelColumn tyre = column(options.text("tire_temp_channel_prefix") + code + QString::number(zone + 1)))
                    contexts.insert(QStringLiteral("zone%1").arg(zone), QVariant::fromValue<QObject *>(add_record(tyre)));
            if (const ChannelColumn tpress = column(options.text("tire_pressure_channel_prefix") + code); pressure && tpress)
                contexts.insert(QStringLiteral("TirePress"), QVariant::fromValue<QObject *>(add_record(tpress)));
            if (const ChannelColumn btemp = column(options.text("brake_temp_channel_prefix") + code); brake && btemp)
                contexts.insert(QStringLiteral("BrakeTmp"), QVariant::fromValue<QObject *>(add_record(btemp)));
            if (QQuickItem *corner = m_corners[c]) {
                // The parts are plain items reached by property name, so these names must match
                // the ones the QML face declares. For an undeclared name setProperty raises no
                // error; it just adds a dynamic property.
                corner->setProperty("data_contexts", contexts);
                corner->setProperty("tire_zones", zones);
                corner->setProperty("brake_enabled", brake);
                corner->setProperty("tire_pressure_enabled", pressure);
            }
        }
        QVariantMap car;
        for (const char *sensor : SENSORS) {
            const QString name = QLatin1String(sensor);
            const ChannelColumn sensor_column = column(options.text(name + QStringLiteral("_channel")));
            const bool enabled = options.whole(name + QStringLiteral("_en")) != 0;
            const SensorThresholds thresholds = parse_sensor_thresholds(options.text(name + QStringLiteral("_thresholds")));
            if (!sensor_column)
                continue;
            ChannelDataContext *record = add_record(sensor_column);
            // Unlike a corner's brake or pressure, a disabled sensor still gets a record, through
            // which its icon learns that it is off. Its column therefore also takes part in the
            // index check.
            record->set_enabled(enabled);
            record->warn_threshold = thresholds.warn;
            record->alert_threshold = thresholds.alert;
            record->set_inverted(thresholds.inverted);
            car.insert(name, QVariant::fromValue<QObject *>(record));
        }
        if (m_car)
            m_car->setProperty("data_contexts", car);
    } catch (const BindError &error) {
        log_error("OverviewPanel: Cannot bind the lap: {}", QString::fromStdString(error.what()));
    }
}

void OverviewPanelBase::update_data_index(int index)
{
    for (ChannelDataContext *record : std::as_const(m_data_ctxs)) {
        const ChannelColumn &column = record->channel_data;
        // A null column counts as out of range too. The sign is tested before the cast, which
        // would turn -1 into a huge number.
        if (!column || index < 0 || std::size_t(index) >= column->values.size())
            throw GaugeIndexError("OverviewPanel: index out of range");
        const ChannelValue &sample = column->values[std::size_t(index)];
        // An empty sample leaves the last value on show instead of clearing it.
        if (!sample.is_empty())
            record->set_value(sample.value);
    }
}

// --- the gauge ---

OverviewGauge::OverviewGauge(QQuickItem *parent) : BaseGauge(parent) {}

OverviewGauge::~OverviewGauge() = default;

void OverviewGauge::add_results(const QStringList &channels, const ChannelResults &results)
{
    for (const QString &channel : channels) {
        m_columns.ensure(channel);
        // A channel without a result is still passed to ensure(), but no column is added for it.
        if (const ChannelDataPtr column = results.value(channel))
            m_columns.add(channel, column);
    }
    schedule_refresh_view();
}

void OverviewGauge::remove_channel(const QString &channel, const SourceRef &source_ref)
{
    if (m_columns.remove(channel, source_ref))
        schedule_refresh_view();
}

// Panels are rebuilt rather than reused, so pointers taken from panels() or panel_for() are
// invalid after this call.
void OverviewGauge::refresh_view()
{
    for (OverviewPanelBase *panel : std::as_const(m_panel_list))
        delete panel;
    m_panel_list.clear();
    m_panels.clear();
    const QList<LapColumns::Lap> laps = m_columns.by_lap();
    // The window's shape decides the direction, or the gauge's own size while it is in no window.
    // A square counts as portrait. The grid is chosen only here; a later resize places the panels
    // within it.
    const QSizeF shape = window() ? QSizeF(window()->size()) : size();
    m_grid = overview_grid(int(laps.size()), shape.width() > shape.height());
    for (const LapColumns::Lap &lap : laps) {
        OverviewPanelBase::Columns columns;
        for (const ChannelColumn &column : lap.columns)
            columns.insert(column->channel, column);
        OverviewPanelBase *panel = add_panel(lap.source);
        panel->set_channel_datas(columns);
    }
    // Without laps one panel still shows the empty car. It gets a config but no columns, so its
    // setters arm no binding pass, and it is not entered in m_panels.
    if (m_panel_list.isEmpty())
        add_panel(std::nullopt);
    place_panels();
    emit panels_changed();
}

OverviewPanelBase *OverviewGauge::add_panel(const std::optional<SourceRef> &source)
{
    OverviewPanelBase *panel = make_face<OverviewPanelBase>(this, m_panel_component, PANEL_QML, "OverviewGauge");
    // The QObject parent governs the panel's lifetime and the parent item makes it part of the
    // scene; neither sets the other.
    panel->setParent(this);
    panel->setParentItem(this);
    panel->set_gauge_config(gauge_config());
    m_panel_list.append(panel);
    if (source)
        m_panels.insert(*source, panel);
    return panel;
}

void OverviewGauge::place_panels()
{
    const int columns = qMax(1, m_grid.width()), rows = qMax(1, m_grid.height());
    // Gaps lie only between cells: 805 wide with 2 columns gives (805 - 5) / 2 = 400, and the
    // second column starts at 405. A gauge narrower than its gaps gets cells of size 0 instead of
    // negative ones.
    const double cell_w = qMax(0.0, (width() - GRID_SPACING * (columns - 1)) / columns);
    const double cell_h = qMax(0.0, (height() - GRID_SPACING * (rows - 1)) / rows);
    for (int i = 0; i < m_panel_list.size(); ++i) {
        // Cells fill row by row: in a 2 x 2 grid the third panel (i = 2) lands in column 0, row 1.
        const int column = i % columns, row = i / columns;
        m_panel_list[i]->setPosition(QPointF(column * (cell_w + GRID_SPACING), row * (cell_h + GRID_SPACING)));
        m_panel_list[i]->setSize(QSizeF(cell_w, cell_h));
    }
}

void OverviewGauge::update_data_index(const SourceRef &source_ref, int index)
{
    // A source without a panel is ignored, while a GaugeIndexError from the panel goes on to the
    // caller.
    if (OverviewPanelBase *panel = m_panels.value(source_ref))
        panel->update_data_index(index);
}

void OverviewGauge::on_gauge_config()
{
    // The panels are kept; those that already have columns schedule a new binding pass.
    for (OverviewPanelBase *panel : std::as_const(m_panel_list))
        panel->set_gauge_config(gauge_config());
}

void OverviewGauge::geometryChange(const QRectF &new_geometry, const QRectF &old_geometry)
{
    BaseGauge::geometryChange(new_geometry, old_geometry);
    place_panels();
}

} // namespace brimla
