#pragma once
#include "core/alerts/alert_engine.h"
#include "core/alerts/dashboard_state.h"
#include "core/live/brimla_livestream.h"
#include "core/live/sensor_data.h"
#include "core/quick/screen_behavior.h"
#include "core/sources/source_ref.h"
#include "dashboard/dashboard_color_sequence.h"
#include "dashboard/pages/analysis_page.h"
#include "dashboard/selection/dashboard_sources.h"
#include "dashboard/selection/lap_selection_worker.h"
#include "views/alerts/popup_alert_view.h"
#include "dashboard/laps/laps_list_view.h"
#include "dashboard/playback/data_playback_control.h"
#include "dashboard/screen/analysis_carousel.h"
#include "uix/flyin/flyin_panel_logic.h"

#include <QJsonObject>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqmlregistration.h>
#include <memory>

namespace brimla {

class BrimlaConnection;
class SystemSettings;
class TrackManager;

// What the dashboard's pages read: the selected sources' columns and the merged channel
// metadata of the listed event devices, answered by the screen's sources.
class DashboardDataSource : public AnalysisDataSource
{
    Q_OBJECT

public:
    explicit DashboardDataSource(DashboardSources *sources, QObject *parent = nullptr)
        : AnalysisDataSource(parent), m_sources(sources) {}

    bool is_open() const override { return true; }
    void get_channel_data(const SourceRef &source, const QStringList &channels, DataCallback callback) override;
    QList<ChannelMeta> get_channel_list(const std::optional<QVariant> &session = std::nullopt) override;

private:
    DashboardSources *m_sources;
};

// The dashboard tab: a carousel of dashboard pages over the selected laps, the laps fly-in,
// the playback control, the lock and preferences button, the page arrows and the alert bar.
// Its look is DashboardScreen.qml, whose root is this item and which hands its parts over
// through the properties below. The screen follows the live stream of one event device
// (samples into its live lap, completed laps into the laps list) and runs the alert rules
// over each channel's newest live value.
class DashboardScreen : public ScreenBehavior
{
    Q_OBJECT
    QML_NAMED_ELEMENT(DashboardScreenBase)

    Q_PROPERTY(QObject *preset_manager READ preset_manager WRITE set_preset_manager NOTIFY inputs_changed)
    // The kind key of dashboard page presets.
    Q_PROPERTY(QString mapping_type READ mapping_type CONSTANT)
    Q_PROPERTY(QObject *main_screen_reference READ main_screen_reference WRITE set_main_screen_reference NOTIFY inputs_changed)
    Q_PROPERTY(brimla::BrimlaConnection *brimla_connection READ brimla_connection WRITE set_brimla_connection NOTIFY brimla_connection_changed)
    Q_PROPERTY(QObject *brimla READ brimla WRITE set_brimla NOTIFY inputs_changed)
    Q_PROPERTY(brimla::BrimlaLivestream *brimla_livestream READ brimla_livestream WRITE set_brimla_livestream NOTIFY inputs_changed)
    Q_PROPERTY(brimla::TrackManager *track_manager READ track_manager WRITE set_track_manager NOTIFY inputs_changed)
    // Parts of the look.
    Q_PROPERTY(brimla::LapsListView *laps_view READ laps_view WRITE set_laps_view NOTIFY parts_changed)
    Q_PROPERTY(QObject *playback_control READ playback_control WRITE set_playback_control NOTIFY parts_changed)
    Q_PROPERTY(brimla::PopupAlertViewBase *popup_alert READ popup_alert WRITE set_popup_alert NOTIFY parts_changed)
    Q_PROPERTY(brimla::AnalysisCarousel *tabs READ tabs WRITE set_tabs NOTIFY parts_changed)
    // The laps fly-in (a FlyinPanel: its `logic` and `sliding_part`).
    Q_PROPERTY(QQuickItem *laps_flyin READ laps_flyin WRITE set_laps_flyin NOTIFY parts_changed)
    // The buttons laid over the pages (the arrows, the preferences and lock button): the
    // gauges' options panels keep clear of them.
    Q_PROPERTY(QVariantList overlay_controls READ overlay_controls WRITE set_overlay_controls NOTIFY parts_changed)
    Q_PROPERTY(brimla::ColorSequence *color_sequence READ color_sequence CONSTANT)
    Q_PROPERTY(QQuickItem *current_screen READ current_screen NOTIFY current_screen_changed)
    Q_PROPERTY(bool current_locked READ current_locked NOTIFY current_screen_changed)
    Q_PROPERTY(int pages_count READ pages_count NOTIFY pages_changed)
    Q_PROPERTY(int listed_count READ listed_count NOTIFY listed_changed)
    // The laps panel counts as showing while it is not hidden. Setting it shows or hides it at once.
    Q_PROPERTY(bool laps_showing READ laps_showing WRITE set_laps_showing NOTIFY laps_showing_changed)

public:
    static constexpr int MAX_CACHED_LAPS = LapSelectionWorker::MAX_CACHED_LAPS;
    static constexpr double LAPS_LIST_AUTO_HIDE_TIME = 1.0;
    static constexpr double USER_INTERACTION_DELAY = 1.0;
    static constexpr double LAPS_SHOW_DELAY = 0.25;
    static constexpr const char *MAPPING_TYPE_BRIMLA_DASH = "brimla_dash";

    explicit DashboardScreen(QQuickItem *parent = nullptr);
    ~DashboardScreen() override;

    QObject *preset_manager() const { return m_preset_manager; }
    void set_preset_manager(QObject *v) { m_preset_manager = v; emit inputs_changed(); }
    QString mapping_type() const { return QString::fromLatin1(MAPPING_TYPE_BRIMLA_DASH); }
    QObject *main_screen_reference() const { return m_main; }
    void set_main_screen_reference(QObject *v) { m_main = v; emit inputs_changed(); }
    BrimlaConnection *brimla_connection() const { return m_connection; }
    void set_brimla_connection(BrimlaConnection *connection);
    QObject *brimla() const { return m_brimla; }
    void set_brimla(QObject *v) { m_brimla = v; emit inputs_changed(); }
    BrimlaLivestream *brimla_livestream() const { return m_livestream; }
    void set_brimla_livestream(BrimlaLivestream *v) { m_livestream = v; emit inputs_changed(); }
    TrackManager *track_manager() const { return m_track_manager; }
    void set_track_manager(TrackManager *manager);

    LapsListView *laps_view() const { return m_laps; }
    void set_laps_view(LapsListView *laps);
    QObject *playback_control() const;
    void set_playback_control(QObject *control);
    PopupAlertViewBase *popup_alert() const { return m_popup; }
    void set_popup_alert(PopupAlertViewBase *popup) { m_popup = popup; emit parts_changed(); }
    AnalysisCarousel *tabs() const { return m_tabs; }
    void set_tabs(AnalysisCarousel *tabs);
    QQuickItem *laps_flyin() const { return m_flyin; }
    void set_laps_flyin(QQuickItem *flyin);
    QVariantList overlay_controls() const;
    void set_overlay_controls(const QVariantList &controls);
    ColorSequence *color_sequence() { return &m_color_sequence; }
    QQuickItem *current_screen() const { return m_current; }
    bool current_locked() const { return m_current && m_current->locked(); }
    int pages_count() const { return int(m_pages.size()); }
    int listed_count() const { return int(m_sources.listed_eventdevices().size()); }
    bool laps_showing() const { return _laps_list_showing(); }
    void set_laps_showing(bool showing);
    // The laps panel: shown 0.25 s later; hidden (sliding unless `now`).
    Q_INVOKABLE void _show_laps();
    Q_INVOKABLE void _hide_laps(bool now = false);
    bool _laps_list_showing() const;
    // A show asked for by _show_laps() is still to come.
    bool laps_show_pending() const { return m_show_laps->is_pending(); }
    // Whether the window's key and pointer handlers are bound (from an entry to the next exit).
    bool window_handlers_bound() const { return m_bound_window != nullptr; }

    // The parts of the dashboard, for its owner and tests.
    DashboardSources *sources() { return &m_sources; }
    LapSelectionWorker *worker() { return m_worker.get(); }
    DashboardState *dashboard_state() { return &m_dashboard_state; }
    AlertEngine *alert_engine() { return &m_alert_engine; }
    AnalysisPageCollection *page_collection() { return &m_collection; }
    DashboardDataSource *datastore() { return &m_datastore; }
    QList<BaseConfigurableAnalysisPage *> pages() const { return m_pages; }

    // Lists an event device and its laps in the laps list.
    Q_INVOKABLE void add_eventdevice(const QString &eventdevice_uri);
    // Pages.
    Q_INVOKABLE void screen_left();
    Q_INVOKABLE void screen_right();
    Q_INVOKABLE void _toggle_lock();
    // Sets the current page's lock (the combo button follows).
    Q_INVOKABLE void set_current_locked(bool locked);
    Q_INVOKABLE void add_gauge();
    // The page settings dialog's SAVE: the page's name and aspect ratio, saved and toasted.
    Q_INVOKABLE void _save_page_settings(QQuickItem *page, const QString &name, const QString &aspect_ratio);
    // A new page from a page configuration (a preset's data): made by its "dash_type", named by
    // its "dash_name", showing every selected lap, saved under a new key and slid to. A
    // configuration that cannot become a page shows the "Error" dialog and adds nothing.
    Q_INVOKABLE bool _add_dashboard(const QVariantMap &config);
    // An empty grouped page ("New dashboard").
    Q_INVOKABLE void add_page();
    // Presets of dashboard pages. A system preset chosen in "Import Dashboard": a page from the
    // local store's preset of that id (nothing for an id the store does not hold). A cloud
    // preset (a BrimlaPreset, or its map form): a page from its `preset_data` (a map, or the
    // JSON text of one). Both run through _add_dashboard, so a configuration that cannot become
    // a page shows the "Error" dialog; a missing or empty configuration makes an empty free-form
    // page named after the preset.
    Q_INVOKABLE bool _on_system_preset_selected(const QVariant &preset_id);
    Q_INVOKABLE bool _on_shared_preset_selected(const QVariant &preset);
    // The current page's configuration (a copy of its own), the data of "Save Dashboard".
    Q_INVOKABLE QVariantMap current_page_config();
    Q_INVOKABLE bool remove_current_page();
    void _init_view();
    void _load_dashboard_defaults();

    // Live-stream handlers.
    void _on_livestream_started(const QVariant &eventdevice_id, const QVariant &device_id);
    void _on_livestream_ended(const QVariant &eventdevice_id, const QVariant &device_id);
    void _on_livestream_list_telemetry_sessions(const QJsonObject &body);
    void _on_livestream_eventdevice(const QJsonObject &body);
    void _on_livestream_sensor_data(const SensorData &data);
    void _on_livestream_connection_error(const QString &error);
    void _on_livestream_connection_open();
    void _on_livestream_connection_close();
    void _check_alerts(const LapData &lap);

signals:
    void inputs_changed();
    void brimla_connection_changed();
    void parts_changed();
    void current_screen_changed();
    void pages_changed();
    void listed_changed();
    void laps_showing_changed();
    void event_selected(const QString &event_uri);
    // A page configuration could not become a page: the look shows the dialog.
    void add_dashboard_failed(const QString &title, const QString &message);
    void eventdevice_selected(const QString &user_uri);
    // A touch went down on the screen (the look brightens the preferences and lock buttons).
    void touched();

protected:
    void on_enter() override;
    void on_exit() override;
    void componentComplete() override;
    void itemChange(ItemChange change, const ItemChangeData &value) override;
    void geometryChange(const QRectF &new_geometry, const QRectF &old_geometry) override;
    // The window's key-down and pointer-position handlers; they never consume an event.
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Touches down on the screen, seen on their way to the children.
    bool childMouseEventFilter(QQuickItem *item, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void touchEvent(QTouchEvent *event) override;

private:
    void poll_attributes();
    void wire_parts();
    // A preset's page configuration made ready for _add_dashboard: a missing or empty one
    // becomes an empty free-form page named `name`; data that holds no map sets `error`.
    static QVariantMap preset_page_config(const QVariant &data, const QString &name, QString *error);
    bool add_preset_page(const QVariant &data, const QString &name);
    BaseConfigurableAnalysisPage *make_page(const QString &key, const QVariantMap &config, bool from_preset,
                                            QString *error = nullptr);
    void _on_current_slide(QQuickItem *slide);
    void flip(bool next);
    void _update_playback_progress(const SourceRef &source, std::optional<int> index);
    void bind_window_handlers();
    void unbind_window_handlers();
    void on_key_down(const QKeyEvent *event);
    void on_touch_down(const QPointerEvent *event);
    // Schedules the laps panel's hide when the point (scene coordinates) lies on the screen
    // outside the panel while a lap row is ticked.
    void laps_auto_hide_test(const QPointF &scene_position);
    bool shown_in_window() const;
    uix::FlyinPanelLogic *flyin_logic() const;
    // The page shown gets every source's current sample index.
    void show_current_indexes(BaseConfigurableAnalysisPage *page);
    void update_controls_keep_clear();
    void follow_geometry(QQuickItem *item);

    QPointer<QObject> m_preset_manager;
    QPointer<QObject> m_main;
    QPointer<BrimlaConnection> m_connection;
    QPointer<QObject> m_brimla;
    QPointer<BrimlaLivestream> m_livestream;
    QPointer<TrackManager> m_track_manager;
    QPointer<LapsListView> m_laps;
    QPointer<DataPlaybackControl> m_control;
    QPointer<PopupAlertViewBase> m_popup;
    QPointer<AnalysisCarousel> m_tabs;
    QPointer<QQuickItem> m_flyin;
    QList<QPointer<QQuickItem>> m_overlay_controls;
    QPointer<QQuickWindow> m_bound_window;
    // The touch last seen going down (a touch passes the filter once per child it is offered to).
    const QPointerEvent *m_last_touch_event = nullptr;
    quint64 m_last_touch_timestamp = 0;
    QMetaObject::Connection m_enter_on_load;

    DashboardState m_dashboard_state;
    AlertEngine m_alert_engine{&m_dashboard_state};
    DashboardColorSequence m_color_sequence;
    DashboardSources m_sources;
    DashboardDataSource m_datastore{&m_sources};
    AnalysisPageCollection m_collection;
    std::unique_ptr<LapSelectionWorker> m_worker;
    QList<BaseConfigurableAnalysisPage *> m_pages;
    QPointer<BaseConfigurableAnalysisPage> m_current;
    QList<QMetaObject::Connection> m_live_connections;
    ClockTrigger *m_attr_poll = nullptr;
    ClockTrigger *m_auto_hide = nullptr;
    ClockTrigger *m_show_laps = nullptr;
    bool m_initialized = false;
    bool m_parts_wired = false;
};

} // namespace brimla
