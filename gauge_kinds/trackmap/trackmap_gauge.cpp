/*
 * Shows the laps' positions as paths on a track map, with a marker per lap, optional heat
 * colouring, and zoom by buttons, wheel or pinch. Delivered columns gather in m_columns;
 * refresh_view picks a track near the data, turns the columns into m_paths and redraws the view
 * from them. Between refreshes, update_data extends the paths and update_data_index moves the
 * markers, both working on the m_paths of the last refresh. Zoom changes go through
 * set_zoom_scale, whose signal resizes the map and updates the buttons; above FOLLOW_ZOOM a clock
 * trigger keeps the marker in the middle.
 */
#include "gauge_kinds/trackmap/trackmap_gauge.h"

#include "core/platform/platform.h"
#include "core/timing/clock.h"
#include "core/util/logger.h"
#include "uix/behaviors/auto_hide_behavior.h"
#include "uix/theme/icons.h"
#include "views/tracks/race_track_view.h"
#include "views/tracks/track_map_view.h"

#include <QEventPoint>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <limits>

namespace brimla {

namespace {

// Code points from Unicode's private use area: what they draw depends on the icon font in use.
constexpr char32_t CENTER_GLYPH = 0xF78C;
constexpr char32_t ZOOM_IN_GLYPH = 0xF00E;
constexpr char32_t ZOOM_OUT_GLYPH = 0xF010;

const QString LATITUDE = QStringLiteral("Latitude");
const QString LONGITUDE = QStringLiteral("Longitude");

// Drops empty ids and later repeats but keeps the order: a, "", b, a becomes a, b.
QStringList unique_ids(const QStringList &ids)
{
    QStringList out;
    for (const QString &id : ids)
        if (!id.isEmpty() && !out.contains(id))
            out << id;
    return out;
}

// Zoom steps land on tenths, so the bounds compare exactly.
double round_step(double zoom) { return std::round(zoom * 1e6) / 1e6; }

std::optional<ConfigMap> section_of(const ConfigMap &config, const QString &section)
{
    return config.map(section);
}

} // namespace

// A position column wins over the latitude / longitude pair. A pair is as long as its shorter
// column, 118 for 120 latitudes and 118 longitudes, so `at` can read both at any index below this
// size.
std::size_t TrackmapLapPath::size() const
{
    if (position)
        return position->values.size();
    if (latitude && longitude)
        return std::min(latitude->values.size(), longitude->values.size());
    return 0;
}

// Indexes are sample numbers of the columns. A sample without a position gives nothing rather than
// being skipped, so callers can keep other columns in step with it.
std::optional<GeoPoint> TrackmapLapPath::at(std::size_t index) const
{
    if (index >= size())
        return std::nullopt;
    if (position) {
        const ChannelValue &v = position->values[index];
        if (v.is_empty() || !v.is_position())
            return std::nullopt;
        return GeoPoint(v.latitude(), v.longitude);
    }
    // The size is above 0 here and there is no position column, so both pointers are set.
    const ChannelValue &lat = latitude->values[index];
    const ChannelValue &lon = longitude->values[index];
    if (lat.is_empty() || lon.is_empty())
        return std::nullopt;
    return GeoPoint(lat.value, lon.value);
}

TrackmapGaugeBase::TrackmapGaugeBase(QQuickItem *parent)
    : BaseGauge(parent), m_follow_trigger(std::make_unique<ClockTrigger>(0.0, false, nullptr, clock()))
{
    set_title(NO_TRACK_SELECTED_MSG);
    setAcceptTouchEvents(true);
    connect(m_follow_trigger.get(), &ClockTrigger::triggered, this, &TrackmapGaugeBase::translate_view);
    connect(this, &BaseGauge::settings_changed, this, &TrackmapGaugeBase::on_settings);
    // Both followers of the zoom hang on its signal, so whatever changes the zoom has to go
    // through set_zoom_scale.
    connect(this, &TrackmapGaugeBase::zoom_scale_changed, this, &TrackmapGaugeBase::_update_track_sizes);
    connect(this, &TrackmapGaugeBase::zoom_scale_changed, this, &TrackmapGaugeBase::_update_zoom_buttons);
}

TrackmapGaugeBase::~TrackmapGaugeBase()
{
    // The legend was put under C++ ownership when it was made, so the QML engine does not delete
    // it; deleting a null pointer does nothing.
    delete m_legend;
}

// --- faces and preferences ---

void TrackmapGaugeBase::set_track_view(TrackMapView *view)
{
    if (m_track_view == view)
        return;
    m_track_view = view;
    // The map's size depends on the gauge's size and the zoom, neither of which changes when a
    // view is attached, so it has to be set here.
    _update_track_sizes();
    emit track_view_changed();
}

void TrackmapGaugeBase::set_transform_container(QQuickItem *container)
{
    if (m_container == container)
        return;
    m_container = container;
    _update_track_sizes();
    emit transform_container_changed();
}

void TrackmapGaugeBase::set_legend_slot(QQuickItem *slot)
{
    if (m_legend_slot == slot)
        return;
    m_legend_slot = slot;
    emit legend_slot_changed();
}

// Null until the gauge has settings; the callers treat that as having no preferences.
UserPrefs *TrackmapGaugeBase::prefs() const { return settings() ? settings()->userPrefs() : nullptr; }

void TrackmapGaugeBase::on_settings()
{
    if (UserPrefs *p = prefs())
        p->init_pref_section(PREF_SECTION);
}

QStringList TrackmapGaugeBase::get_pref_track_selections() const
{
    UserPrefs *p = prefs();
    return p ? p->get_pref_list(PREF_SECTION, PREF_OPTION) : QStringList();
}

void TrackmapGaugeBase::set_pref_track_selections(const QStringList &ids)
{
    if (UserPrefs *p = prefs())
        p->set_pref_list(PREF_SECTION, PREF_OPTION, unique_ids(ids));
}

// Nothing when the track section, its id or a usable value is missing. _auto_select_trackmap then
// goes by the saved selections alone.
std::optional<QString> TrackmapGaugeBase::get_selected_trackmap_id() const
{
    const std::optional<ConfigMap> track = section_of(gauge_config(), TRACK_SECTION);
    if (!track || !track->contains(QStringLiteral("track_id")))
        return std::nullopt;
    const QVariant id = track->value(QStringLiteral("track_id"));
    if (id.isNull() || !id.isValid())
        return std::nullopt;
    return id.toString();
}

QVariant TrackmapGaugeBase::current_track_variant() const { return track_to_variant(m_current_track); }

// Judged by the first channel's columns, one per lap. True with no channels at all. refresh_view
// uses it to give a single lap the channel's colour instead of a lap colour.
bool TrackmapGaugeBase::simple_view() const
{
    if (m_columns.channels().isEmpty())
        return true;
    return m_columns.columns(m_columns.channels().first()).size() == 1;
}

void TrackmapGaugeBase::set_unknown_track(bool unknown)
{
    if (m_unknown_track == unknown)
        return;
    m_unknown_track = unknown;
    emit unknown_track_changed();
}

// --- the host contract ---

void TrackmapGaugeBase::destroy_gauge()
{
    if (AutoHideWidgetBehavior *behavior = AutoHideWidgetBehavior::of(this, false))
        behavior->disable_interaction_behavior();
}

QList<QQuickItem *> TrackmapGaugeBase::create_option_buttons()
{
    QList<QQuickItem *> buttons;
    auto make = [this, &buttons](char32_t glyph, const char *name, const char *slot) -> QQuickItem * {
        QQuickItem *button = make_icon_button(icons::glyph_text(glyph));
        if (!button)
            return nullptr;
        button->setObjectName(QString::fromLatin1(name));
        // The signal and slot are matched by name at run time: renaming one of the slots still
        // compiles, but the button stops working with a warning in the log.
        connect(button, SIGNAL(press()), this, slot);
        buttons << button;
        return button;
    };
    make(CENTER_GLYPH, "center_button", SLOT(on_center_map()));
    // On mobile platforms the two zoom pointers stay unset, and _update_zoom_buttons returns early
    // because of that.
    if (!is_mobile_platform()) {
        m_zoom_in = make(ZOOM_IN_GLYPH, "zoom_in_button", SLOT(on_zoom_in()));
        m_zoom_out = make(ZOOM_OUT_GLYPH, "zoom_out_button", SLOT(on_zoom_out()));
        // Sets the first enabled state, as no zoom signal need come after the buttons are made; at
        // MIN_ZOOM the zoom-out button starts disabled.
        _update_zoom_buttons();
    }
    if (!buttons.isEmpty())
        AutoHideWidgetBehavior::of(this)->_set_parent_widget_to_fade(buttons.first());
    return buttons;
}

void TrackmapGaugeBase::add_results(const QStringList &channels, const ChannelResults &results)
{
    for (const QString &channel : channels) {
        m_columns.ensure(channel);
        const ChannelDataPtr column = results.value(channel);
        if (!column)
            return;
        m_columns.add(channel, column);
    }
    emit simple_view_changed();
    schedule_refresh_view();
}

void TrackmapGaugeBase::remove_channel(const QString &channel, const SourceRef &source_ref)
{
    // Nothing was held for this channel and lap, so what is drawn still holds.
    if (!m_columns.remove(channel, source_ref))
        return;
    emit simple_view_changed();
    schedule_refresh_view();
}

void TrackmapGaugeBase::clear_data(const SourceRef &source_ref)
{
    if (!m_track_view)
        return;
    // Only the drawn path is emptied. The columns and m_paths stay, so update_data can go on
    // appending to the same lap.
    m_track_view->clear_path(path_key(source_ref));
    m_track_view->redraw_track();
}

// Tells apart two kinds of nothing: an empty list while no column is held, and no list at all when
// the columns cannot make paths. The paths refer to the columns by pointer, which lets update_data
// see a live lap grow without building them again.
std::optional<QList<TrackmapLapPath>> TrackmapGaugeBase::_reload_latlong_paths_view() const
{
    QList<TrackmapLapPath> paths;
    if (m_columns.empty())
        return paths;
    const QStringList channels = m_columns.channels();
    if (channels.contains(POSITION_CHANNEL)) {
        for (const ChannelColumn &column : m_columns.columns(POSITION_CHANNEL)) {
            TrackmapLapPath path;
            path.source = column->source.value_or(SourceRef());
            path.position = column;
            paths << path;
        }
        return paths;
    }
    if (channels.contains(LATITUDE) && channels.contains(LONGITUDE)) {
        const QList<ChannelColumn> lats = m_columns.columns(LATITUDE);
        const QList<ChannelColumn> lons = m_columns.columns(LONGITUDE);
        // Laps are paired by their place in the two lists, and the sources are compared to prove
        // the pairing. One mismatch gives up on all paths, since later pairs could be shifted too.
        // With 3 latitude and 2 longitude columns, the third is left unpaired.
        for (qsizetype i = 0; i < std::min(lats.size(), lons.size()); ++i) {
            if (lats[i]->source != lons[i]->source) {
                log_error("TrackMapGauge: inconsistent source ref for Latitude / Longitude channels! {} {}",
                          lats[i]->source ? lats[i]->source->to_string() : QStringLiteral("None"),
                          lons[i]->source ? lons[i]->source->to_string() : QStringLiteral("None"));
                return std::nullopt;
            }
            TrackmapLapPath path;
            path.source = lats[i]->source.value_or(SourceRef());
            path.latitude = lats[i];
            path.longitude = lons[i];
            paths << path;
        }
        return paths;
    }
    log_error("TrackmapGauge: Could not find Position or Lat/Lon in channel data. Channels: {}", channels);
    return std::nullopt;
}

// The median latitude and the median longitude over the samples of all laps, so a few stray fixes
// barely matter: 0, 38.1, 38.2, 38.2, 38.3 gives 38.2. The two are sorted apart, so the point need
// not lie on the driven line.
std::optional<GeoPoint> TrackmapGaugeBase::_get_map_center()
{
    std::vector<double> lats, lons;
    if (const auto paths = _reload_latlong_paths_view()) {
        for (const TrackmapLapPath &path : *paths)
            for (std::size_t i = 0; i < path.size(); ++i)
                if (const auto p = path.at(i)) {
                    lats.push_back(p->latitude);
                    lons.push_back(p->longitude);
                }
    }
    if (lats.empty() || lons.empty()) {
        log_error("TrackmapGauge: Failure to get map center, missing data {} {}",
                  lats.empty() ? QStringLiteral("for latitude") : QString(),
                  lons.empty() ? QStringLiteral("and longitude") : QString());
        return std::nullopt;
    }
    std::sort(lats.begin(), lats.end());
    std::sort(lons.begin(), lons.end());
    // For an even count this takes the upper of the two middle values: index 2 of 4.
    return GeoPoint(lats[lats.size() / 2], lons[lons.size() / 2]);
}

// The fallback once the caller has found no saved track among the nearby ones; that is why `saved`
// only goes to the log here and the first nearby track is taken.
std::optional<TrackMap> TrackmapGaugeBase::_find_trackmap(const QList<TrackMap> &nearby, const QStringList &saved) const
{
    log_debug("TrackMapGauge: previously selected tracks {}", saved);
    if (nearby.isEmpty())
        return std::nullopt;
    return nearby.first();
}

// Answers the data's centre only when a track was found as well; no position data and no nearby
// track both give nothing. The preferences are brought up to date first, so the search below
// already knows the configured track.
std::optional<GeoPoint> TrackmapGaugeBase::_auto_select_trackmap()
{
    TrackManager *tracks = track_manager();
    const std::optional<QString> configured = get_selected_trackmap_id();
    QStringList saved = unique_ids(get_pref_track_selections());
    if (configured && tracks) {
        if (const std::optional<TrackMap> track = tracks->get_track_by_id(*configured)) {
            // One selection is kept per place: the configured track pushes out the saved ones near
            // its centre. With A and B saved, C configured and A near C, the list becomes B, C.
            if (const std::optional<GeoPoint> reference = track->centerpoint())
                for (const TrackMap &near : tracks->find_nearby_tracks(*reference))
                    saved.removeAll(near.track_id);
            saved << *configured;
        }
    }
    set_pref_track_selections(saved);

    const std::optional<GeoPoint> center = _get_map_center();
    if (!center) {
        log_info("TrackMapGauge: cannot get map center, skipping");
        return std::nullopt;
    }
    ConfigMap config = gauge_config();
    config.child(TRACK_SECTION).set_value(QStringLiteral("last_center"), QVariantList{center->latitude, center->longitude});

    std::optional<TrackMap> found;
    if (tracks) {
        const QList<TrackMap> nearby = tracks->find_nearby_tracks(*center);
        // The order of the nearby list decides, not that of the saved ids: the first nearby track
        // that was ever saved wins.
        for (const TrackMap &track : nearby)
            if (saved.contains(track.track_id)) {
                found = track;
                break;
            }
        if (!found)
            found = _find_trackmap(nearby, saved);
    }
    if (!found) {
        log_info("TrackMapGauge: No track found");
        return std::nullopt;
    }
    // Choosing the same track again would load its points anew and signal a change that did not
    // happen.
    if (!m_current_track || m_current_track->track_id != found->track_id)
        _select_track(*found);
    if (m_track_view)
        m_track_view->redraw_track();
    return center;
}

void TrackmapGaugeBase::_select_track(const TrackMap &track)
{
    if (m_track_view) {
        m_track_view->setTrackPoints(track.map_points);
        m_track_view->set_sector_points(track.sector_points);
        m_track_view->set_start_point(track.start_finish_point);
        m_track_view->set_finish_point(track.finish_point);
    }
    // Title and current track are set even without a view. The signal comes last, so its receivers
    // already read the new track.
    set_title(track.full_name());
    m_current_track = track;
    emit current_track_changed();
}

void TrackmapGaugeBase::show_heat_legend(double minimum, double maximum, const QString &title)
{
    delete m_legend;
    QQmlEngine *engine = qmlEngine(this);
    if (!engine || !m_legend_slot)
        return;
    // Parsed once and kept, as a legend is made again with each refresh that has a heat range.
    if (!m_legend_component) {
        m_legend_component = std::make_unique<QQmlComponent>(engine);
        m_legend_component->setData("import Brimla.GaugeKinds\nHeatLegend { anchors.fill: parent }\n", QUrl());
    }
    // beginCreate holds back completion until completeCreate, so the range, the title and the
    // parent are in place before the item's completion handlers run. The legend fills its parent
    // through anchors and therefore needs the slot set as parent.
    QObject *made = m_legend_component->beginCreate(qmlContext(this));
    auto *legend = qobject_cast<QQuickItem *>(made);
    if (!legend) {
        log_error("TrackmapGauge: Could not make the heat legend: {}", m_legend_component->errorString());
        delete made;
        return;
    }
    QQmlEngine::setObjectOwnership(legend, QQmlEngine::CppOwnership);
    legend->setObjectName(QStringLiteral("heat_legend_view"));
    legend->setProperty("min_value", minimum);
    legend->setProperty("max_value", maximum);
    legend->setProperty("title", title);
    legend->setParentItem(m_legend_slot);
    m_legend_component->completeCreate();
    m_legend = legend;
}

// Builds the whole picture again from the columns: track, then cleared view, paths, heat range and
// finally each lap's marker and path. Clearing comes before the paths are read, so unusable
// columns leave an empty map rather than an old one.
void TrackmapGaugeBase::refresh_view()
{
    // Allows a new track search: update_data does not look again while the track counts as
    // unknown.
    set_unknown_track(false);
    _auto_select_trackmap();
    if (!m_track_view)
        return;
    m_track_view->clear_markers();
    m_track_view->clear_paths();
    m_track_view->clear_heat_values();

    const std::optional<QList<TrackmapLapPath>> paths = _reload_latlong_paths_view();
    if (!paths) {
        m_paths.clear();
        // Until a later refresh finds usable columns, update_data warns and returns.
        m_has_paths = false;
        log_error("TrackmapGauge: Could not get latlon_paths");
        return;
    }
    m_paths = *paths;
    m_has_paths = true;

    // Heat: one range over every lap's column of the heat channel.
    QHash<SourceRef, ChannelColumn> heat_columns;
    QString heat_channel;
    if (const std::optional<ConfigMap> heat = section_of(gauge_config(), HEAT_SECTION)) {
        const QVariant channel = heat->value(QStringLiteral("channel"));
        if (channel.isValid() && !channel.isNull())
            heat_channel = channel.toString();
    }
    if (!heat_channel.isEmpty()) {
        const QList<ChannelColumn> columns = m_columns.columns(heat_channel);
        if (columns.isEmpty()) {
            log_error("Did not get channel data values for heat channel {}", heat_channel);
        } else {
            std::optional<double> minimum, maximum;
            for (const ChannelColumn &column : columns) {
                if (!column || column->values.empty())
                    continue;
                // The limits come from the gauge's overrides for the column, not from its samples,
                // and the widest span wins: 0 to 100 and 20 to 140 give 0 to 140. One range for
                // all laps makes equal colours mean equal values.
                const GaugeOverrides o = select_overrides(*column, HEAT_SECTION);
                minimum = minimum ? std::min(*minimum, o.minval) : o.minval;
                maximum = maximum ? std::max(*maximum, o.maxval) : o.maxval;
                if (column->source)
                    heat_columns.insert(*column->source, column);
            }
            if (minimum && maximum) {
                m_track_view->set_heat_range(*minimum, *maximum);
                show_heat_legend(*minimum, *maximum, heat_channel);
            }
        }
    }

    const bool single = simple_view();
    for (const TrackmapLapPath &path : m_paths) {
        QList<GeoPoint> points;
        QList<double> heat_values;
        const ChannelColumn heat = heat_columns.value(path.source);
        for (std::size_t i = 0; i < path.size(); ++i) {
            const std::optional<GeoPoint> p = path.at(i);
            if (!p)
                continue;
            // Points and heat values grow together. A sample without a position adds to neither,
            // and a heat column that is too short is filled with NaN, so entry i of one belongs to
            // entry i of the other.
            points << *p;
            if (heat)
                heat_values << (i < heat->values.size() ? heat->values[i].value : std::numeric_limits<double>::quiet_NaN());
        }
        // White without a colour sequence; otherwise the channel's colour for a single lap and the
        // lap's own colour for several.
        const Rgba color = color_sequence()
            ? (single ? color_sequence()->get_color(ColorKey(POSITION_CHANNEL)) : lap_color(path.source))
            : Rgba{1.0, 1.0, 1.0, 1.0};
        const QString key = path_key(path.source);
        if (heat)
            m_track_view->add_heat_values(key, heat_values);
        m_track_view->add_marker(key, color);
        m_track_view->add_path(key, points, color);
    }
}

void TrackmapGaugeBase::update_data(const SourceRef &source_ref, int appended_count, int remove_count)
{
    if (!m_has_paths) {
        log_warning("Could not update trackmap gauge {}", source_ref.to_string());
        return;
    }
    QList<GeoPoint> points;
    for (const TrackmapLapPath &path : m_paths) {
        if (path.source != source_ref || appended_count <= 0)
            continue;
        const std::size_t n = path.size();
        if (n < std::size_t(appended_count))
            continue;
        // The new samples are the last ones of the column: with 500 samples of which 20 were
        // appended, 480 to 499 are read. Those without a position are left out.
        for (std::size_t i = n - std::size_t(appended_count); i < n; ++i)
            if (const auto p = path.at(i))
                points << *p;
    }
    if (points.isEmpty())
        return;
    if (m_track_view) {
        m_track_view->append_path(path_key(source_ref), points);
        m_track_view->remove_points_from_path(path_key(source_ref), remove_count);
    }
    // A live lap may start before any position is known, so the search is made here too. Setting
    // the track unknown after a failed try stops it from sorting all positions again at each
    // update.
    if (!m_current_track && !m_unknown_track) {
        const std::optional<GeoPoint> center = _auto_select_trackmap();
        if (!m_current_track) {
            log_info("TrackmapGauge: unknown track for lat / lon {} {}",
                     center ? QString::number(center->latitude, 'g', 10) : QStringLiteral("None"),
                     center ? QString::number(center->longitude, 'g', 10) : QStringLiteral("None"));
            set_unknown_track(true);
            set_title(NO_TRACK_SELECTED_MSG);
        }
    }
}

// An index outside the lap throws GaugeIndexError, even with no view attached. A lap without a
// path passes the point (0, 0) to the view, while a sample without a position passes nothing.
void TrackmapGaugeBase::update_data_index(const SourceRef &source_ref, int index)
{
    std::optional<GeoPoint> point = GeoPoint(0.0, 0.0);
    for (const TrackmapLapPath &path : m_paths) {
        if (path.source != source_ref)
            continue;
        if (index < 0 || std::size_t(index) >= path.size())
            throw GaugeIndexError("TrackmapGauge: index past the lap's positions");
        point = path.at(std::size_t(index));
        break;
    }
    if (!m_track_view)
        return;
    const std::optional<QPointF> at = m_track_view->update_marker(path_key(source_ref), point);
    // The map follows the marker only above FOLLOW_ZOOM. The move itself waits for the trigger,
    // and translate_view reads the target then, so the latest of several updates counts.
    if (m_zoom_scale > FOLLOW_ZOOM && at) {
        m_follow_target = *at;
        m_follow_trigger->start();
    }
}

// --- zoom and follow ---

void TrackmapGaugeBase::set_zoom_scale(double zoom)
{
    // Clamped before the comparison, so pushing on at either bound changes nothing and sends no
    // signal.
    zoom = std::clamp(zoom, MIN_ZOOM, MAX_ZOOM);
    if (zoom == m_zoom_scale)
        return;
    m_zoom_scale = zoom;
    emit zoom_scale_changed();
}

// Centring means zooming all the way out; at MIN_ZOOM _update_track_sizes also puts the container
// back to the origin.
void TrackmapGaugeBase::on_center_map() { set_zoom_scale(MIN_ZOOM); }
void TrackmapGaugeBase::on_zoom_in() { set_zoom_scale(round_step(m_zoom_scale + ZOOM_STEP)); }
void TrackmapGaugeBase::on_zoom_out() { set_zoom_scale(round_step(m_zoom_scale - ZOOM_STEP)); }

void TrackmapGaugeBase::_update_zoom_buttons()
{
    if (!m_zoom_in || !m_zoom_out)
        return;
    // These bounds can be compared exactly because the steps are rounded and set_zoom_scale clamps
    // to the very constants.
    m_zoom_in->setEnabled(m_zoom_scale < MAX_ZOOM);
    m_zoom_out->setEnabled(m_zoom_scale > MIN_ZOOM);
}

void TrackmapGaugeBase::_update_track_sizes()
{
    if (!m_track_view)
        return;
    const double w = width(), h = height(), z = m_zoom_scale;
    m_track_view->setSize(QSizeF(w * z, h * z));
    // Half of the extra size goes to each side, so the map grows about the gauge's centre: 400 px
    // wide at zoom 2 it is 800 px wide and starts at -200.
    m_track_view->setPosition(QPointF(-(w * z - w) / 2, -(h * z - h) / 2));
    // Following may have shifted the container; fully zoomed out, the whole map has to stand in
    // the gauge again.
    if (z == MIN_ZOOM && m_container)
        m_container->setPosition(QPointF(0, 0));
}

void TrackmapGaugeBase::translate_view()
{
    if (!m_container)
        return;
    const double s = m_container->scale();
    m_container->setRotation(0);
    // Puts the followed point in the middle: in a gauge 400 px wide, a target at x = 300 and scale
    // 1 place the container at -100, and -100 + 300 is 200. The formula knows no rotation, hence
    // the reset before it.
    m_container->setPosition(QPointF(width() / 2 - m_follow_target.x() * s, height() / 2 - m_follow_target.y() * s));
}

void TrackmapGaugeBase::geometryChange(const QRectF &new_geometry, const QRectF &old_geometry)
{
    BaseGauge::geometryChange(new_geometry, old_geometry);
    _update_track_sizes();
}

void TrackmapGaugeBase::wheelEvent(QWheelEvent *event)
{
    // One zoom step per event, whatever the size of the turn. A purely horizontal turn changes
    // nothing, but it is accepted as well and goes no further.
    const int angle = event->angleDelta().y();
    if (angle > 0)
        on_zoom_in();
    else if (angle < 0)
        on_zoom_out();
    event->accept();
}

// Follows the fingers that went down inside the gauge and zooms while exactly two are held; a
// third one pauses the pinch. m_touch_ids keeps the order of arrival, m_touch_points the latest
// places.
void TrackmapGaugeBase::touchEvent(QTouchEvent *event)
{
    const QRectF inside(0, 0, width(), height());
    for (const QEventPoint &point : event->points()) {
        const int id = point.id();
        const QPointF pos = point.position();
        switch (point.state()) {
        case QEventPoint::Pressed:
            // A finger that lands outside is not recorded, so its later moves are ignored by the
            // test under Updated.
            if (!inside.contains(pos))
                break;
            if (!m_touch_ids.contains(id)) {
                m_touch_ids << id;
                m_touch_points.insert(id, pos);
                if (m_touch_ids.size() == 2) {
                    const QPointF d = m_touch_points.value(m_touch_ids[0]) - pos;
                    // The spread at the moment the second finger lands is the zero point that the
                    // pinch is measured from.
                    m_pinch_start = std::hypot(d.x(), d.y());
                    m_pinch_delta = 0.0;
                }
            }
            break;
        case QEventPoint::Updated:
            if (!m_touch_ids.contains(id))
                break;
            m_touch_points.insert(id, pos);
            if (m_touch_ids.size() == 2 && inside.contains(pos)) {
                const QPointF d = m_touch_points.value(m_touch_ids[0]) - m_touch_points.value(m_touch_ids[1]);
                const double w = width();
                // The change of spread since the pinch began, scaled by the square of the width: a
                // gauge twice as wide zooms four times as much for the same movement in pixels.
                const double delta = (std::hypot(d.x(), d.y()) - m_pinch_start) * w * (w * PINCH_FACTOR);
                // `delta` counts from the start of the pinch, so the part already applied is taken
                // off: totals of 0.2 and then 0.5 add 0.2 and then 0.3 to the zoom.
                set_zoom_scale(std::max(MIN_ZOOM, m_zoom_scale + delta - m_pinch_delta));
                m_pinch_delta = delta;
            }
            break;
        case QEventPoint::Released:
            m_touch_ids.removeAll(id);
            m_touch_points.remove(id);
            m_pinch_delta = 0.0;
            break;
        default:
            break;
        }
    }
    // Accepting the press is what makes Qt deliver the later moves and the release to this item.
    event->accept();
}

} // namespace brimla
