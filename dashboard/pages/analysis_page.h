#pragma once

#include "core/alerts/dashboard_state.h"
#include "core/data/channel_meta.h"
#include "core/settings/system_settings.h"
#include "core/sources/source_ref.h"
#include "core/tracks/track_manager.h"
#include "core/util/config_map.h"
#include "core/util/ordered_map.h"
#include "gauge/base/base_gauge.h"
#include "uix/color/color_sequence.h"

#include <QList>
#include <QPointer>
#include <QQuickItem>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <mutex>
#include <optional>

namespace brimla {

class ChannelAnalysisWidget;
class ClockTrigger;

// What a page asks of its data source (the dashboard screen): whether data can be asked for
// yet, one lap's channel columns (answered on a later frame through the callback, never within
// the call; ["*"] asks for every channel) and the channel descriptions of one event device or of
// all of them.
class AnalysisDataSource : public QObject
{
    Q_OBJECT

public:
    using DataCallback = std::function<void(const ChannelResults &)>;

    explicit AnalysisDataSource(QObject *parent = nullptr) : QObject(parent) {}

    virtual bool is_open() const = 0;
    virtual void get_channel_data(const SourceRef &source, const QStringList &channels, DataCallback callback) = 0;
    // The channels of the event device `session`, or of every event device without one.
    virtual QList<ChannelMeta> get_channel_list(const std::optional<QVariant> &session = std::nullopt) = 0;
};

// One slide of the dashboard's carousel: a surface of gauges showing the laps selected on the
// dashboard. The base holds the page's properties, builds the page on its first entry (once
// the data source is open) and tracks whether it is shown; the layouts fill the hooks.
//
// Appearance: a black background over the page's own area and, while unlocked, a green line
// ("27AE60", 1 dp wide, inset 1 dp) along its edges.
class AnalysisPage : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("AnalysisPage is the base of the page layouts")
    Q_PROPERTY(bool locked READ locked WRITE set_locked NOTIFY locked_changed)
    Q_PROPERTY(QObject *datastore_wrapper READ datastore_wrapper WRITE set_datastore_wrapper NOTIFY datastore_wrapper_changed)
    Q_PROPERTY(brimla::TrackManager *track_manager READ track_manager WRITE set_track_manager NOTIFY track_manager_changed)
    Q_PROPERTY(brimla::AnalysisDataSource *datastore READ datastore WRITE set_datastore NOTIFY datastore_changed)
    Q_PROPERTY(QString dash_aspect_ratio READ dash_aspect_ratio WRITE set_dash_aspect_ratio NOTIFY dash_aspect_ratio_changed)
    Q_PROPERTY(QString dash_name READ dash_name WRITE set_dash_name NOTIFY dash_name_changed)
    Q_PROPERTY(QString dash_type READ dash_type NOTIFY dash_type_changed)
    Q_PROPERTY(brimla::DashboardState *dashboard_state READ dashboard_state WRITE set_dashboard_state NOTIFY dashboard_state_changed)
    Q_PROPERTY(QString page_key READ page_key WRITE set_page_key NOTIFY page_key_changed)
    Q_PROPERTY(QString prefs_section READ prefs_section WRITE set_prefs_section NOTIFY prefs_section_changed)
    Q_PROPERTY(bool is_visible READ is_visible NOTIFY is_visible_changed)
    Q_PROPERTY(bool is_initialized READ is_initialized NOTIFY is_initialized_changed)
    Q_PROPERTY(bool is_loading READ is_loading NOTIFY is_loading_changed)
    Q_PROPERTY(QVariant preset_config READ preset_config WRITE set_preset_config NOTIFY preset_config_changed)
    Q_PROPERTY(bool livestream_mode READ livestream_mode WRITE set_livestream_mode NOTIFY livestream_mode_changed)

public:
    using PlaybackProgressCallback = std::function<void(const SourceRef &, std::optional<int>)>;
    using PlaybackStateCallback = BaseGauge::PlaybackStateCallback;

    static constexpr double OPEN_POLL_INTERVAL = 0.1;

    explicit AnalysisPage(QQuickItem *parent = nullptr);
    ~AnalysisPage() override;

    // --- operations, in slot order (the base fills on_enter and on_exit) ---
    virtual void init_view() {}
    // Builds the page on its first entry (retrying every 0.1 s until the data source is open)
    // and shows it at once.
    Q_INVOKABLE virtual void on_enter();
    Q_INVOKABLE virtual void on_exit();
    virtual void refresh_view() {}
    virtual void session_updated() {}
    virtual void update_data(const SourceRef &, int, int) {}
    virtual void clear_data(const SourceRef &) {}
    virtual void update_index_mark(const SourceRef &, std::optional<int>, BaseGauge * = nullptr) {}
    virtual void add_lap(const SourceRef &) {}
    virtual void remove_lap(const SourceRef &) {}

    // --- properties ---
    bool locked() const { return m_locked; }
    void set_locked(bool locked);
    QObject *datastore_wrapper() const { return m_datastore_wrapper; }
    void set_datastore_wrapper(QObject *wrapper);
    TrackManager *track_manager() const { return m_track_manager; }
    void set_track_manager(TrackManager *manager);
    AnalysisDataSource *datastore() const { return m_datastore; }
    void set_datastore(AnalysisDataSource *datastore);
    QString dash_aspect_ratio() const { return m_dash_aspect_ratio; }
    void set_dash_aspect_ratio(const QString &ratio);
    QString dash_name() const { return m_dash_name; }
    void set_dash_name(const QString &name);
    QString dash_type() const { return m_dash_type; }
    DashboardState *dashboard_state() const { return m_dashboard_state; }
    void set_dashboard_state(DashboardState *state);
    QString page_key() const { return m_page_key; }
    void set_page_key(const QString &key);
    QString prefs_section() const { return m_prefs_section; }
    void set_prefs_section(const QString &section);
    bool is_visible() const { return m_is_visible; }
    bool is_initialized() const { return m_is_initialized; }
    bool is_loading() const { return m_is_loading; }
    QVariant preset_config() const { return m_preset_config; }
    void set_preset_config(const QVariant &config);
    bool livestream_mode() const { return m_livestream_mode; }
    void set_livestream_mode(bool live);
    const PlaybackProgressCallback &update_playback_progress_cb() const { return m_update_playback_progress_cb; }
    void set_update_playback_progress_cb(PlaybackProgressCallback cb) { m_update_playback_progress_cb = std::move(cb); }
    const PlaybackStateCallback &update_playback_state_cb() const { return m_update_playback_state_cb; }
    void set_update_playback_state_cb(PlaybackStateCallback cb) { m_update_playback_state_cb = std::move(cb); }

signals:
    void locked_changed();
    void datastore_wrapper_changed();
    void track_manager_changed();
    void datastore_changed();
    void dash_aspect_ratio_changed();
    void dash_name_changed();
    void dash_type_changed();
    void dashboard_state_changed();
    void page_key_changed();
    void prefs_section_changed();
    void is_visible_changed();
    void is_initialized_changed();
    void is_loading_changed();
    void preset_config_changed();
    void livestream_mode_changed();

protected:
    void set_dash_type(const QString &type);
    void set_is_loading(bool loading);
    QSGNode *updatePaintNode(QSGNode *node, UpdatePaintNodeData *) override;
    void geometryChange(const QRectF &new_geometry, const QRectF &old_geometry) override;

private:
    void try_init_view();

    QQuickItem *m_border = nullptr; // over the layout's content

    bool m_locked = false;
    QPointer<QObject> m_datastore_wrapper;
    QPointer<TrackManager> m_track_manager;
    QPointer<AnalysisDataSource> m_datastore;
    QString m_dash_aspect_ratio = QStringLiteral("unconstrained");
    QString m_dash_name;
    QString m_dash_type;
    QPointer<DashboardState> m_dashboard_state;
    QString m_page_key = QStringLiteral("analysis_page");
    QString m_prefs_section = QStringLiteral("dashboard");
    bool m_is_visible = false;
    bool m_is_initialized = false;
    bool m_is_loading = true;
    QVariant m_preset_config;
    bool m_livestream_mode = false;
    PlaybackProgressCallback m_update_playback_progress_cb = [](const SourceRef &, std::optional<int>) {};
    PlaybackStateCallback m_update_playback_state_cb = [](const QString &) {};
    ClockTrigger *m_open_poll = nullptr;
};

// The base of both page layouts: it makes the gauge hosts, answers their requests for data and
// channel lists, relays data, marker, clear and lap calls to them, keeps the markers of the
// page's hosts in step (the user's move wins for USER_INTERACTION_DELAY), removes hosts (asking
// first when they hold a gauge), changes their stacking order, sizes the page to its aspect
// ratio inside its parent, and saves the page's configuration UPDATE_CONFIG_DELAY after the last
// change.
//
// Saving: the layout's get_page_config is deep-copied on the main thread and that copy is
// stored with set_pref_dict; the preferences' writer thread only ever writes the JSON text taken
// from it, never the live gauge maps. Every configuration passes validate_page_config before the
// page is built from it; one that fails is refused (logged), the page stays empty and never
// saves over the stored map.
class BaseConfigurableAnalysisPage : public AnalysisPage
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("BaseConfigurableAnalysisPage is the base of the page layouts")
    Q_PROPERTY(brimla::SystemSettings *settings READ settings WRITE set_settings NOTIFY settings_changed)
    Q_PROPERTY(brimla::ColorSequence *color_sequence READ color_sequence WRITE set_color_sequence NOTIFY color_sequence_changed)

public:
    static inline const QString DASHBOARD_LOCKED_MSG = QStringLiteral("Dashboard Locked");
    static constexpr double UPDATE_CONFIG_DELAY = 0.1;
    static constexpr double USER_INTERACTION_DELAY = 1.0;

    explicit BaseConfigurableAnalysisPage(QQuickItem *parent = nullptr);
    ~BaseConfigurableAnalysisPage() override;

    // --- operations, in slot order ---
    QStringList get_available_channels();
    ChannelAnalysisWidget *create_analysis_widget();
    double default_gauge_size() const { return 200; }
    virtual void save_config() {}
    Q_INVOKABLE void schedule_save_config();
    void remove_all_gauges();
    QList<ChannelAnalysisWidget *> analysis_widgets() const;
    QList<BaseGauge *> gauges() const;
    void update_data(const SourceRef &source, int appended_count, int remove_count) override;
    void clear_data(const SourceRef &source) override;
    void update_index_mark(const SourceRef &source, std::optional<int> index, BaseGauge *source_widget = nullptr) override;
    void session_updated() override;
    void update_gauge_state(const QString &state);
    void add_lap(const SourceRef &source) override;
    void remove_lap(const SourceRef &source) override;
    void on_gauge_data_index(BaseGauge *gauge, const QList<MarkerEvent> &marker_events);
    void on_request_data(ChannelAnalysisWidget *host, const QStringList &channels, const SourceRef &source,
                         const AnalysisDataSource::DataCallback &callback);
    void on_request_available_channels(ChannelAnalysisWidget *host, const QList<SourceRef> &sources,
                                       const std::function<void(const QList<ChannelMeta> &)> &callback);
    void remove_analysis_widget(ChannelAnalysisWidget *host, bool auto_save_config = true);
    // mode: "RAISE", "LOWER", "RAISE TO TOP", "LOWER TO BOTTOM".
    void update_z_index(ChannelAnalysisWidget *host, const QString &mode);
    void on_remove_analysis_widget(ChannelAnalysisWidget *host);
    void on_gauge_updated(ChannelAnalysisWidget *host, const QStringList &channels);
    // The page configuration of the layout (a new map; the gauge maps in it are the hosts' own).
    virtual ConfigMap get_page_config() { return ConfigMap(); }

    // --- state ---
    const OrderedMap<QString, QList<QPointer<ChannelAnalysisWidget>>> &channel_widgets() const { return m_channel_widgets; }
    QList<SourceRef> source_refs() const;
    // The open "Remove gauge?" dialog, or nothing.
    QObject *pending_confirmation() const { return m_confirmation; }
    // Set when a configuration was refused: the page is empty and does not save.
    bool config_refused() const { return m_config_refused; }

    SystemSettings *settings() const { return m_settings; }
    void set_settings(SystemSettings *settings);
    ColorSequence *color_sequence() const { return m_color_sequence; }
    void set_color_sequence(ColorSequence *sequence);
    // The rectangles, in the page's coordinates, of the buttons the dashboard lays over the
    // page; the gauges' options panels keep clear of them.
    QList<QRectF> controls_keep_clear() const { return m_controls_keep_clear; }
    void set_controls_keep_clear(const QList<QRectF> &rects);

signals:
    void settings_changed();
    void color_sequence_changed();
    // A save was written to the preferences (after the debounce).
    void config_saved();

protected:
    // The configuration the layout builds from: a deep copy of `preset_config` when one is set
    // and not empty, else the stored map; validated first. Nothing when it was refused.
    std::optional<ConfigMap> take_page_config();
    // Stores the layout's configuration (a deep copy) under prefs_section / page_key.
    void store_page_config(const ConfigMap &config);
    // The item whose children are the free-form frames (first child of the page), or nothing.
    virtual QQuickItem *frame_container() const { return nullptr; }
    // The layout's page map with its own members.
    ConfigMap page_config_header() const;
    // Shows "Dashboard Locked" and answers true when the page is locked.
    bool refuse_when_locked() const;
    void itemChange(ItemChange change, const ItemChangeData &value) override;

private:
    void _adjust_size();
    void _do_save();

    QPointer<SystemSettings> m_settings;
    QPointer<ColorSequence> m_color_sequence;
    OrderedMap<QString, QList<QPointer<ChannelAnalysisWidget>>> m_channel_widgets;
    QList<SourceRef> m_source_refs;
    std::mutex m_add_remove_lap_lock;
    double m_last_user_marker_time = 0;
    ClockTrigger *m_save_trigger = nullptr;
    QPointer<QQuickItem> m_watched_parent;
    QPointer<QObject> m_confirmation;
    bool m_config_refused = false;
    QString m_warned_ratio;
    QList<QRectF> m_controls_keep_clear;
};

// The dashboard's pages in the order they were added, with the fan-out of data, marker, clear
// and lap calls: live growth and marker moves reach visible pages only, lap additions, removals
// and clears every page.
class AnalysisPageCollection : public QObject
{
    Q_OBJECT

public:
    explicit AnalysisPageCollection(QObject *parent = nullptr) : QObject(parent) {}

    QList<AnalysisPage *> screens() const;
    void add_screen(AnalysisPage *page);
    void remove_screen(AnalysisPage *page);
    void update_data(const SourceRef &source, int appended_count, int remove_count);
    void update_index_mark(const SourceRef &source, std::optional<int> index);
    void clear_data(const SourceRef &source);
    void add_lap(const SourceRef &source);
    void remove_lap(const SourceRef &source);
    AnalysisPage *get_next_screen(AnalysisPage *page) const;
    AnalysisPage *get_previous_screen(AnalysisPage *page) const;
    AnalysisPage *get_screen_by_key(const QString &key) const;
    void session_updated();
    void update_gauge_state(const QString &state);
    void set_track_manager(TrackManager *track_manager);
    void set_datastore(AnalysisDataSource *datastore);

private:
    QList<QPointer<AnalysisPage>> m_screens;
};

} // namespace brimla
