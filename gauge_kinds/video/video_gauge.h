#pragma once

#include "gauge/base/base_gauge.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

class QQmlComponent;

namespace brimla {

class VideoDataProvider;
class VideoGaugeElement;

// The video gauge (type "Video"): for each lap, the video recorded while it was driven, held at
// the frame of the lap's current sample; in live mode one live camera. Up to four videos in a
// 2 x 2 grid (rows and columns without a video take no room), a mute button in the option bar,
// "No video loaded" while there is none. Its face is VideoGauge.qml; each video a
// VideoGaugeElement (VideoGaugeElement.qml).
//
// The videos come from `datastore_wrapper` when the page hands one (get_video_data), else from
// a VideoDataProvider on the preferences of `settings`. Laps are fed "ElapsedTime" and
// "SessionTime" (minutes); a lap without SessionTime starts at 0 on its video's clock.
class VideoGaugeBase : public brimla::BaseGauge
{
    Q_OBJECT
    QML_NAMED_ELEMENT(VideoGaugeBase)
    Q_PROPERTY(bool mute READ mute WRITE set_mute NOTIFY mute_changed)
    Q_PROPERTY(QString state READ state WRITE set_state NOTIFY state_changed)
    Q_PROPERTY(bool skip_data_index_update READ skip_data_index_update WRITE set_skip_data_index_update NOTIFY
                   skip_data_index_update_changed)
    Q_PROPERTY(QQuickItem *grid_box READ grid_box WRITE set_grid_box NOTIFY grid_box_changed)
    Q_PROPERTY(int videos_count READ videos_count NOTIFY videos_changed)

public:
    static constexpr int MAX_VIDEOS = 4;
    static inline const QString LIVE_KEY = QStringLiteral("live");

    explicit VideoGaugeBase(QQuickItem *parent = nullptr);
    ~VideoGaugeBase() override;

    // --- the host contract ---
    void add_results(const QStringList &channels, const ChannelResults &results) override;
    void remove_channel(const QString &channel, const SourceRef &source_ref) override;
    void update_data_index(const SourceRef &source_ref, int index) override;
    void refresh_view() override;
    void destroy_gauge() override;
    QList<QQuickItem *> create_option_buttons() override;
    // The preferences changed: a refresh is scheduled.
    void user_preferences_updated();

    // Operations nothing on the dashboard calls.
    void load_next_frame();
    bool current_frame_rendered() const;
    bool initialization_completed() const;

    bool mute() const { return m_mute; }
    void set_mute(bool mute);
    QString state() const { return m_state; }
    void set_state(const QString &state);
    bool skip_data_index_update() const { return m_skip_data_index_update; }
    void set_skip_data_index_update(bool skip);
    QQuickItem *grid_box() const { return m_grid_box; }
    void set_grid_box(QQuickItem *box);
    int videos_count() const { return int(m_grid.size()); }

    const QList<SourceRef> &selected_laps() const { return m_selected_laps; }
    QList<double> elapsed_time_data(const SourceRef &source) const { return m_elapsed_time_datas.value(source); }
    QList<double> session_time_data(const SourceRef &source) const { return m_session_time_datas.value(source); }
    // The videos in the grid, in order; the element of a lap; the live one.
    const QList<VideoGaugeElement *> &grid() const { return m_grid; }
    VideoGaugeElement *element_for(const SourceRef &source) const;
    VideoGaugeElement *live_element() const;

    // The camera lookup of the elements: camera number 0 for "Camera 1", 1 for "Camera 2"; any
    // other name is refused (false, logged). Nothing for the id and width in live mode.
    bool get_video_data_cb(const QString &camera, const QVariant &eventdevice_id, const QVariant &width,
                           QVariantMap *answer);
    // Calls the host's playback-state callback.
    void call_playback_state(const QString &state) const;

signals:
    void mute_changed();
    void state_changed();
    void skip_data_index_update_changed();
    void grid_box_changed();
    void videos_changed();

private slots:
    void toggle_mute();

private:
    void lap_added(const SourceRef &source);
    void lap_removed(const SourceRef &source);
    void videos_map_changed();
    void on_livestream_mode();
    VideoGaugeElement *make_element();
    void add_to_grid(VideoGaugeElement *element);
    void remove_from_grid(VideoGaugeElement *element);
    QObject *provider();

    QHash<SourceRef, QList<double>> m_elapsed_time_datas;
    QHash<SourceRef, QList<double>> m_session_time_datas;
    QHash<SourceRef, VideoGaugeElement *> m_active_video_widgets;
    VideoGaugeElement *m_live_element = nullptr;
    QList<SourceRef> m_selected_laps;
    QList<VideoGaugeElement *> m_grid;
    QHash<SourceRef, int> m_last_index;
    bool m_mute = false;
    QString m_state = QStringLiteral("pause");
    bool m_skip_data_index_update = false;
    std::optional<QColor> m_remembered_color;
    QPointer<QQuickItem> m_grid_box;
    QPointer<QQuickItem> m_mute_button;
    std::unique_ptr<QQmlComponent> m_element_component;
    VideoDataProvider *m_default_provider = nullptr;
};

} // namespace brimla
