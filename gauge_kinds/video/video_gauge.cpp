/*
 * Feeds lap times, the marker and the playback state to a grid of video elements. Incoming columns
 * are stored per lap as sorted minutes; a lap not met before then gets its video's address and
 * offset from the provider, and an element that does the seeking. After that an index from the
 * host is turned into elapsed minutes and passed to that element. The grid list decides which
 * elements are deleted, while a separate map by lap serves the marker. A live camera stays out of
 * that map.
 */
#include "gauge_kinds/video/video_gauge.h"

#include "core/platform/platform.h"
#include "core/settings/system_settings.h"
#include "core/settings/user_prefs.h"
#include "core/theme/color_scheme.h"
#include "core/util/logger.h"
#include "gauge_kinds/per_lap_gauge.h"
#include "gauge_kinds/video/video_data_provider.h"
#include "gauge_kinds/video/video_gauge_element.h"
#include "uix/behaviors/auto_hide_behavior.h"
#include "uix/theme/icons.h"

#include <QQmlComponent>

#include <algorithm>

namespace brimla {

namespace {

const QString ELEMENT_QML = QStringLiteral("qrc:/qt/qml/Brimla/GaugeKinds/video/VideoGaugeElement.qml");
constexpr char32_t VOLUME_UP_GLYPH = 0xF028;
constexpr char32_t VOLUME_MUTE_GLYPH = 0xF6A9;

bool is_transparent(const QColor &color)
{
    return color.alpha() == 0;
}

} // namespace

VideoGaugeBase::VideoGaugeBase(QQuickItem *parent) : BaseGauge(parent)
{
    connect(this, &BaseGauge::livestream_mode_changed, this, &VideoGaugeBase::on_livestream_mode);
    connect(this, &BaseGauge::update_playback_state_cb_changed, this,
            [this] { call_playback_state(QStringLiteral("reset")); });
}

VideoGaugeBase::~VideoGaugeBase()
{
    // The elements (and their decoders) go before the gauge's members.
    for (VideoGaugeElement *element : std::as_const(m_grid))
        delete element;
    // Elements handed to deleteLater() have left the grid before, so the loop deletes none of them
    // twice.
    m_grid.clear();
}

QObject *VideoGaugeBase::provider()
{
    if (datastore_wrapper())
        return datastore_wrapper();
    // Without settings nothing is stored and the result is null, so the next call tries again. The
    // provider made here is a child of the gauge.
    if (!m_default_provider && settings() && settings()->userPrefs())
        m_default_provider = new VideoDataProvider(settings()->userPrefs(), this);
    return m_default_provider;
}

void VideoGaugeBase::call_playback_state(const QString &state) const
{
    if (update_playback_state_cb())
        update_playback_state_cb()(state);
}

bool VideoGaugeBase::get_video_data_cb(const QString &camera, const QVariant &eventdevice_id, const QVariant &width,
                                       QVariantMap *answer)
{
    int cam_id = -1;
    if (camera == QLatin1String("Camera 1"))
        cam_id = 0;
    else if (camera == QLatin1String("Camera 2"))
        cam_id = 1;
    if (cam_id < 0) {
        log_error("VideoGauge: unknown camera {}", camera);
        // *answer stays untouched, and the element's refresh() then leaves its video as it is.
        return false;
    }
    const bool live = livestream_mode();
    *answer = ask_video_data(provider(), live ? QVariant() : eventdevice_id, cam_id, live ? QVariant() : width);
    return true;
}

// --- data ---

void VideoGaugeBase::add_results(const QStringList &, const ChannelResults &results)
{
    std::optional<SourceRef> noted;
    for (const QString &key : results.keys()) {
        const ChannelDataPtr column = results.value(key);
        if (!column || !column->source || column->values.empty())
            continue;
        noted = *column->source;
        QList<double> values;
        values.reserve(qsizetype(column->values.size()));
        for (const ChannelValue &v : column->values)
            if (!v.is_empty())
                values.append(v.value);
        // lap_added() takes first() as the lap's start and last() as its end, which needs
        // ascending values.
        std::sort(values.begin(), values.end());
        if (column->channel == QLatin1String("ElapsedTime"))
            m_elapsed_time_datas.insert(*column->source, values);
        else if (column->channel == QLatin1String("SessionTime"))
            m_session_time_datas.insert(*column->source, values);
    }
    // Comes after the loop because lap_added() reads the stored times. A lap fed again has its
    // lists replaced but gets no second element, and its element keeps the start and end it was
    // given.
    if (noted && !m_selected_laps.contains(*noted)) {
        m_selected_laps.append(*noted);
        lap_added(*noted);
    }
}

void VideoGaugeBase::remove_channel(const QString &, const SourceRef &source_ref)
{
    // The channel name plays no part: the first channel taken from a lap removes its video, and a
    // further call for the same lap finds nothing left to do.
    if (m_selected_laps.removeAll(source_ref) > 0)
        lap_removed(source_ref);
    m_elapsed_time_datas.remove(source_ref);
    m_session_time_datas.remove(source_ref);
    m_last_index.remove(source_ref);
    if (m_active_video_widgets.remove(source_ref) > 0)
        videos_map_changed();
}

void VideoGaugeBase::lap_added(const SourceRef &source)
{
    if (is_mobile_platform() || livestream_mode())
        return;
    if (m_grid.size() >= MAX_VIDEOS) {
        log_warning("VideoGauge: no room for the video of {}", source.to_string());
        return;
    }
    const QVariantMap data = ask_video_data(provider(), source.session(), 0, width());
    const QString url = data.value(QStringLiteral("url")).toString();
    if (url.isEmpty())
        return;
    VideoGaugeElement *element = make_element();
    element->setup(this, false, source,
                   [this](const QString &camera, const QVariant &id, const QVariant &width, QVariantMap *answer) {
                       return get_video_data_cb(camera, id, width, answer);
                   });
    element->set_lap_color(to_qcolor(lap_color(source)));
    element->set_gauge_config(gauge_config());
    // Has to precede the address: an element outside the grid neither finishes its initialization
    // nor reports a reset to the host when its video loads.
    add_to_grid(element);
    element->set_video_url(url);
    element->set_video_time_offset(data.value(QStringLiteral("time offset")).toDouble());
    m_active_video_widgets.insert(source, element);
    // Example: SessionTime 12.0 to 13.5 and ElapsedTime 0 to 1.5 give a start of 12.0 and an end
    // of 1.5 minutes. Without ElapsedTime the end is 0, so the video holds at the lap's start.
    const QList<double> session = m_session_time_datas.value(source);
    const QList<double> elapsed = m_elapsed_time_datas.value(source);
    element->set_session_time_start(session.isEmpty() ? 0.0 : session.first());
    element->set_max_elapsed_time(elapsed.isEmpty() ? 0.0 : elapsed.last());
    // The element's own refresh starts from what the gauge gave it.
    element->refresh();
    videos_map_changed();
}

void VideoGaugeBase::lap_removed(const SourceRef &source)
{
    if (VideoGaugeElement *element = element_for(source)) {
        element->set_state(QStringLiteral("pause"));
        element->unload();
        remove_from_grid(element);
        // Deferred, so the pointer still in m_active_video_widgets stays valid until
        // remove_channel() drops it.
        element->deleteLater();
    }
    call_playback_state(QStringLiteral("reset"));
}

VideoGaugeElement *VideoGaugeBase::make_element()
{
    VideoGaugeElement *element = make_face<VideoGaugeElement>(this, m_element_component, ELEMENT_QML, "VideoGauge");
    return element;
}

void VideoGaugeBase::add_to_grid(VideoGaugeElement *element)
{
    QQuickItem *box = m_grid_box ? m_grid_box.data() : this;
    element->setParentItem(box);
    element->setParent(box);
    element->set_in_grid(true);
    m_grid.append(element);
    emit videos_changed();
}

void VideoGaugeBase::remove_from_grid(VideoGaugeElement *element)
{
    element->set_in_grid(false);
    m_grid.removeAll(element);
    element->setParentItem(nullptr);
    if (m_live_element == element)
        m_live_element = nullptr;
    emit videos_changed();
}

void VideoGaugeBase::videos_map_changed()
{
    QList<VideoGaugeElement *> shown = m_active_video_widgets.values();
    if (m_live_element)
        shown.append(m_live_element);
    for (VideoGaugeElement *element : std::as_const(shown))
        element->set_gauge_config(gauge_config());
    // A single video needs no colour to tell it apart, so its strip is made transparent and the
    // colour kept. Example: lap A is alone and its red is remembered; when lap B arrives, A is
    // transparent and gets red back, while B keeps its own colour.
    if (shown.size() == 1) {
        VideoGaugeElement *only = shown.first();
        // Skips a colour blanked on an earlier pass, which would otherwise overwrite the
        // remembered one.
        if (!is_transparent(only->lap_color()))
            m_remembered_color = only->lap_color();
        only->set_lap_color(QColor(0, 0, 0, 0));
    } else if (shown.size() > 1) {
        for (VideoGaugeElement *element : std::as_const(shown))
            if (is_transparent(element->lap_color()) && m_remembered_color)
                element->set_lap_color(*m_remembered_color);
    }
}

VideoGaugeElement *VideoGaugeBase::element_for(const SourceRef &source) const
{
    for (VideoGaugeElement *element : m_grid)
        if (!element->livestream_mode() && element->source_ref() == source)
            return element;
    return nullptr;
}

VideoGaugeElement *VideoGaugeBase::live_element() const
{
    return m_live_element;
}

void VideoGaugeBase::set_grid_box(QQuickItem *box)
{
    if (m_grid_box == box)
        return;
    m_grid_box = box;
    // Elements made before the box was supplied sit on the gauge and move over now; a null box
    // brings them back to the gauge.
    for (VideoGaugeElement *element : std::as_const(m_grid)) {
        element->setParentItem(box ? box : this);
        element->setParent(box ? static_cast<QObject *>(box) : this);
    }
    emit grid_box_changed();
}

// --- marker and state ---

void VideoGaugeBase::update_data_index(const SourceRef &source_ref, int index)
{
    if (m_skip_data_index_update || livestream_mode())
        return;
    // Laps without a video leave here, before the range check, so no index makes them throw.
    VideoGaugeElement *element = m_active_video_widgets.value(source_ref);
    if (!element)
        return;
    const QList<double> elapsed = m_elapsed_time_datas.value(source_ref);
    if (index < 0 || index > elapsed.size())
        throw GaugeIndexError("VideoGauge: index outside the lap");
    // With 600 samples, 0 to 599 move the video, 600 is accepted as one past the end and moves
    // nothing, and 601 throws.
    const bool past_end = index == elapsed.size();
    // Leaves before the index is recorded, so the same index is acted on once the video has
    // loaded.
    if (!element->loaded())
        return;
    const auto last = m_last_index.constFind(source_ref);
    if (last != m_last_index.cend() && *last == index)
        return;
    // Recorded past the end too: after 599, 600, 599 the last step counts as a change and reaches
    // the element again.
    m_last_index.insert(source_ref, index);
    if (past_end)
        return;
    // restart() seeks whatever the state, while update_elapsed_time() seeks in "pause" alone.
    if (index > 0)
        element->update_elapsed_time(elapsed.at(index), m_state);
    else
        element->restart(m_state);
}

void VideoGaugeBase::set_state(const QString &state)
{
    if (m_state == state)
        return;
    m_state = state;
    emit state_changed();
    // An element with no picture for the lap is held in "pause"; update_elapsed_time() starts it
    // when the marker reaches a part its video covers.
    for (VideoGaugeElement *element : std::as_const(m_grid))
        element->set_state(element->has_video_available() ? state : QStringLiteral("pause"));
}

void VideoGaugeBase::set_mute(bool mute)
{
    if (m_mute == mute)
        return;
    m_mute = mute;
    emit mute_changed();
    for (VideoGaugeElement *element : std::as_const(m_grid))
        element->set_volume(mute ? 0.0 : 1.0);
    if (m_mute_button)
        m_mute_button->setProperty("text", icons::glyph_text(mute ? VOLUME_MUTE_GLYPH : VOLUME_UP_GLYPH));
}

void VideoGaugeBase::set_skip_data_index_update(bool skip)
{
    if (m_skip_data_index_update == skip)
        return;
    m_skip_data_index_update = skip;
    emit skip_data_index_update_changed();
}

void VideoGaugeBase::refresh_view()
{
    for (VideoGaugeElement *element : std::as_const(m_grid))
        element->refresh();
}

void VideoGaugeBase::user_preferences_updated()
{
    schedule_refresh_view();
}

void VideoGaugeBase::destroy_gauge()
{
    for (VideoGaugeElement *element : std::as_const(m_grid))
        element->unload();
    if (AutoHideWidgetBehavior *behavior = AutoHideWidgetBehavior::of(this, false))
        behavior->disable_interaction_behavior();
}

QList<QQuickItem *> VideoGaugeBase::create_option_buttons()
{
    QQuickItem *button = make_icon_button(icons::glyph_text(m_mute ? VOLUME_MUTE_GLYPH : VOLUME_UP_GLYPH));
    if (!button)
        return {};
    button->setObjectName(QStringLiteral("mute_button"));
    // Connected by name because QQuickItem declares no release() signal. The names are resolved at
    // run time, so toggle_mute() has to stay a slot under this name.
    connect(button, SIGNAL(release()), this, SLOT(toggle_mute()));
    m_mute_button = button;
    AutoHideWidgetBehavior::of(this)->_set_parent_widget_to_fade(button);
    return {button};
}

void VideoGaugeBase::toggle_mute()
{
    set_mute(!m_mute);
}

// --- live mode ---

void VideoGaugeBase::on_livestream_mode()
{
    // Lap videos already in the grid keep the live camera out, and leaving live mode changes
    // nothing here.
    if (!livestream_mode() || is_mobile_platform() || !m_grid.isEmpty())
        return;
    set_state(QStringLiteral("play"));
    QString source;
    if (settings() && settings()->userPrefs())
        source = live_camera_source(settings()->userPrefs()->get_dashboard_camera_urls());
    VideoGaugeElement *element = make_element();
    element->setup(this, true, SourceRef::live(QVariant()),
                   [this](const QString &camera, const QVariant &id, const QVariant &width, QVariantMap *answer) {
                       return get_video_data_cb(camera, id, width, answer);
                   });
    element->set_gauge_config(gauge_config());
    add_to_grid(element);
    m_live_element = element;
    element->set_video_url(source);
    element->set_state(QStringLiteral("play"));
    videos_map_changed();
}

// --- operations nothing on the dashboard calls ---

void VideoGaugeBase::load_next_frame()
{
    for (VideoGaugeElement *element : std::as_const(m_grid)) {
        if (!element->loaded())
            continue;
        // 1e12 seconds lies beyond the end of a video, so a recorded one is marked unavailable,
        // paused and covered; a live one stays available.
        if (element->end_of_video())
            element->check_availability(1e12);
        else
            element->load_next_frame();
    }
}

bool VideoGaugeBase::current_frame_rendered() const
{
    // A video at its end, or whose lap starts after it, counts as rendered since no further frame
    // is to be expected. An empty grid gives true.
    return std::all_of(m_grid.begin(), m_grid.end(), [](VideoGaugeElement *e) {
        return (e->loaded() && e->end_of_video()) || (e->loaded() && e->lap_start_beyond_video())
               || (e->frame_rendered() && e->initialization_completed());
    });
}

bool VideoGaugeBase::initialization_completed() const
{
    return std::all_of(m_grid.begin(), m_grid.end(),
                       [](VideoGaugeElement *e) { return e->initialization_completed(); });
}

} // namespace brimla
