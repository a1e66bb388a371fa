#pragma once

#include "core/alerts/dashboard_state.h"
#include "core/settings/system_settings.h"
#include "core/sources/source_ref.h"
#include "core/tracks/track_manager.h"
#include "core/util/ordered_map.h"
#include "gauge/base/base_gauge.h"
#include "gauge/host/analysis_widget.h"
#include "gauge/host/host_callbacks.h"
#include "uix/color/color_sequence.h"

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

#include <QQmlEngine>

namespace brimla {

class Clock;

// The host of exactly one gauge on a dashboard page.
//
// It keeps the laps selected on the page and the channels its gauge needs, asks the page for
// the channels of each lap (`request_data`, ADD_LIVE_LAP_DELAY after a lap or channels were
// added), hands the answers to the gauge (`add_results`, then widens the gauge's range to the
// data's), and forwards index moves, live growth and live clearing. Its floating controls are
// the options panel (a gear button whose menu edits, deletes or restacks the gauge) and the bar
// of the gauge's own option buttons. Editing opens the "Customize Gauge" dialog on a deep copy
// of the configuration; SAVE builds a new gauge from the edited copy.
//
// Every listener of an event receives the host first. Requests are tagged with the gauge they
// were made for: an answer that arrives after that gauge was replaced or removed, or for a lap
// that is no longer selected, is dropped. While the host holds no gauge, data, growth, clear
// and lock calls are ignored.
//
// A host made in QML, or with create(), has a QML engine, which it needs to make gauges and
// its controls; one made with `new` gets one with set_engine(). Timers run on the clock that
// was the default clock when the host was made. Main loop only.
class ChannelAnalysisWidget : public brimla::AnalysisWidget
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool options_enabled READ options_enabled WRITE set_options_enabled NOTIFY options_enabled_changed)
    Q_PROPERTY(bool laps_selected READ laps_selected NOTIFY laps_selected_changed)
    Q_PROPERTY(bool channels_selected READ channels_selected NOTIFY channels_selected_changed)
    Q_PROPERTY(brimla::SystemSettings *settings READ settings WRITE set_settings NOTIFY settings_changed)
    Q_PROPERTY(brimla::DashboardState *dashboard_state READ dashboard_state WRITE set_dashboard_state NOTIFY dashboard_state_changed)
    Q_PROPERTY(brimla::TrackManager *track_manager READ track_manager WRITE set_track_manager NOTIFY track_manager_changed)
    Q_PROPERTY(brimla::ColorSequence *color_sequence READ color_sequence WRITE set_color_sequence NOTIFY color_sequence_changed)
    Q_PROPERTY(bool locked READ locked WRITE set_locked NOTIFY locked_changed)
    Q_PROPERTY(QObject *datastore_wrapper READ datastore_wrapper WRITE set_datastore_wrapper NOTIFY datastore_wrapper_changed)
    Q_PROPERTY(bool livestream_mode READ livestream_mode WRITE set_livestream_mode NOTIFY livestream_mode_changed)
    Q_PROPERTY(brimla::BaseGauge *gauge READ gauge NOTIFY gauge_changed)
    // The options panel (GaugeButtonsPanel) and the option bar, once the controls are built.
    Q_PROPERTY(QQuickItem *options_panel READ options_panel NOTIFY controls_changed)
    Q_PROPERTY(QQuickItem *option_bar READ option_bar CONSTANT)
    // How far the options panel stands from its place at the top centre, to keep clear of the
    // controls set with set_controls_keep_clear.
    Q_PROPERTY(QPointF options_panel_offset READ options_panel_offset NOTIFY options_panel_offset_changed)

public:
    using DataIndexCallback = BaseGauge::DataIndexCallback;
    using PlaybackStateCallback = BaseGauge::PlaybackStateCallback;

    // The restacking modes of `update_z_index`.
    static inline const QString RAISE = QStringLiteral("RAISE");
    static inline const QString LOWER = QStringLiteral("LOWER");
    static inline const QString RAISE_TO_TOP = QStringLiteral("RAISE TO TOP");
    static inline const QString LOWER_TO_BOTTOM = QStringLiteral("LOWER TO BOTTOM");
    static inline const QString EDIT = QStringLiteral("EDIT");
    static inline const QString DELETE = QStringLiteral("DELETE");

    explicit ChannelAnalysisWidget(QQuickItem *parent = nullptr);
    ~ChannelAnalysisWidget() override;

    // A host made through the engine (so that it has the engine's context), parented to `parent`.
    static ChannelAnalysisWidget *create(QQmlEngine *engine, QQuickItem *parent = nullptr);

    // The engine that makes gauges and controls: the one set here, else the item's own.
    QQmlEngine *engine() const;
    void set_engine(QQmlEngine *engine);

    // --- operations the page calls ---

    // Builds a new gauge from the map (which becomes gauge_config); true when one was built.
    // The type is checked first: without one the toast "Please select a gauge type" shows and
    // the result is false; a type that cannot be made leaves the previous gauge and its map.
    Q_INVOKABLE bool update_gauge(const QVariant &config);
    bool update_gauge(const ConfigMap &config);
    // Opens the "Customize Gauge" (or "Add Gauge") dialog around the gauge editor.
    Q_INVOKABLE void show_customize_dialog();
    Q_INVOKABLE bool has_current_gauge() const { return m_gauge != nullptr; }
    // destroy_gauge, then the gauge leaves the gauge area; `gauge` becomes nothing.
    Q_INVOKABLE void remove_gauge();

    void add_lap(const SourceRef &source);
    void remove_lap(const SourceRef &source);
    Q_INVOKABLE void clear_laps();
    // Merges the names into the selection and requests every selected channel again.
    Q_INVOKABLE void select_channels(const QStringList &channels);
    // "*" removes every channel held for the lap.
    void remove_channel(const QString &channel, const SourceRef &source);
    // The gauge shows the sample; the host keeps the index of each lap, and a gauge that
    // receives the lap's data later (a page built or a gauge rebuilt meanwhile) shows it too.
    void update_data_index(const SourceRef &source, std::optional<int> index);
    void update_data(const SourceRef &source, int appended_count, int removed_count);
    void clear_data(const SourceRef &source);

    // --- state ---

    BaseGauge *gauge() const { return m_gauge; }
    QList<SourceRef> selected_laps() const { return m_selected_laps.keys(); }
    QStringList selected_channels() const { return m_selected_channels; }
    // (channel name, lap) to the column received, or nullptr when the answer lacked it.
    const OrderedMap<ChannelKey, ChannelDataPtr> &channel_data() const { return m_channel_data; }
    // Data requests fired so far (for diagnostics and tests).
    int requests_fired() const { return m_requests_fired; }
    // The last index given for the lap, nothing before the first.
    std::optional<int> current_index(const SourceRef &source) const { return m_current_indexes.find(source); }

    // Rectangles, in the coordinates of `reference` (the page), that the floating options panel
    // keeps clear of: the buttons a dashboard lays over its pages. The panel moves aside while
    // its place lies on one of them.
    void set_controls_keep_clear(QQuickItem *reference, const QList<QRectF> &rects);
    QPointF options_panel_offset() const { return m_options_panel_offset; }

    // --- the gear menu ---

    // The menu's items: EDIT and DELETE, and the four restacking items when the host sits in
    // a free-form page's movable container (FreeScatter). Fixed at the menu's first opening.
    Q_INVOKABLE QStringList customize_menu_items();
    // Opened by the gear button unless the host is locked.
    Q_INVOKABLE void open_customize_menu();
    // An item of the menu was chosen.
    Q_INVOKABLE void menu_item_chosen(const QString &item);
    // Whether an item sits (directly) in a container whose class is FreeScatter.
    static bool sits_in_free_form_container(const QQuickItem *item);

    // --- the customize dialog ---

    // The deep copy under edit while the dialog is open (nothing otherwise).
    std::optional<ConfigMap> edited_config() const { return m_edited_config; }
    // Starts an edit on a deep copy and asks the page for the channels (the first steps of
    // show_customize_dialog, without the dialog).
    void begin_customize();
    // The dialog's SAVE: visual-settings clean-up, then update_gauge(copy). True when the
    // dialog may close.
    Q_INVOKABLE bool save_customize_dialog();
    // The dialog's CANCEL: the copy is thrown away; a host without a gauge fires `remove`.
    Q_INVOKABLE void cancel_customize_dialog();
    // The dialog, while open.
    QObject *customize_dialog() const { return m_dialog; }

    // --- properties ---

    bool options_enabled() const { return m_options_enabled; }
    void set_options_enabled(bool enabled);
    bool laps_selected() const { return !m_selected_laps.isEmpty(); }
    bool channels_selected() const { return !m_selected_channels.isEmpty(); }
    SystemSettings *settings() const { return m_settings; }
    void set_settings(SystemSettings *settings);
    DashboardState *dashboard_state() const { return m_dashboard_state; }
    void set_dashboard_state(DashboardState *state);
    TrackManager *track_manager() const { return m_track_manager; }
    void set_track_manager(TrackManager *manager);
    ColorSequence *color_sequence() const { return m_color_sequence; }
    void set_color_sequence(ColorSequence *sequence);
    bool locked() const { return m_locked; }
    void set_locked(bool locked);
    QObject *datastore_wrapper() const { return m_datastore_wrapper; }
    void set_datastore_wrapper(QObject *wrapper);
    bool livestream_mode() const { return m_livestream_mode; }
    void set_livestream_mode(bool live);
    const DataIndexCallback &data_index_callback() const { return m_data_index_callback; }
    void set_data_index_callback(DataIndexCallback callback);
    const PlaybackStateCallback &update_playback_state_cb() const { return m_update_playback_state_cb; }
    void set_update_playback_state_cb(PlaybackStateCallback callback);

    QQuickItem *options_panel() const { return m_options_panel; }
    QQuickItem *option_bar() const { return m_option_bar; }
    QQuickItem *gauge_area() const { return m_gauge_area; }
    // The option buttons currently placed.
    QList<QQuickItem *> option_buttons() const;

signals:
    // The events; every listener receives the host first.
    void request_data(brimla::ChannelAnalysisWidget *host, const QStringList &channels,
                      const brimla::SourceRef &source, const brimla::DataAnswer &callback);
    void remove(brimla::ChannelAnalysisWidget *host);
    void request_available_channels(brimla::ChannelAnalysisWidget *host, const QList<brimla::SourceRef> &sources,
                                    const brimla::ChannelsAnswer &callback);
    void gauge_updated(brimla::ChannelAnalysisWidget *host, const QStringList &channels);
    void update_z_index(brimla::ChannelAnalysisWidget *host, const QString &mode);

    void options_enabled_changed();
    void laps_selected_changed();
    void channels_selected_changed();
    void settings_changed();
    void dashboard_state_changed();
    void track_manager_changed();
    void color_sequence_changed();
    void locked_changed();
    void datastore_wrapper_changed();
    void livestream_mode_changed();
    void gauge_changed();
    void controls_changed();
    void options_panel_offset_changed();

protected:
    void componentComplete() override;
    void itemChange(ItemChange change, const ItemChangeData &value) override;
    void geometryChange(const QRectF &new_geometry, const QRectF &old_geometry) override;
    bool childMouseEventFilter(QQuickItem *item, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void touchEvent(QTouchEvent *event) override;

    // What the fixed-slot twin changes.
    virtual bool copies_lock_into_gauge() const { return true; }
    virtual bool requests_without_channels() const { return false; }
    virtual void on_lap_added_twice(const SourceRef &source);
    virtual QString one_gauge_failure() const { return QStringLiteral("AnalysisWidget only allows one gauge"); }
    virtual bool has_options_panel() const { return true; }
    virtual bool static_editor() const { return false; }
    virtual double option_bar_height() const { return 35; }
    virtual bool fades_after_option_buttons() const { return true; }

    // A touch on the host: brightens the options panel unless locked.
    void touched();
    // Fades or brightens the options panel.
    void fade_options_panel();
    void brighten_options_panel();
    // The look that follows the lock: faded while locked, bright otherwise.
    void settle_options_panel();

private:
    struct Request;

    void schedule_request(const QStringList &channels, const SourceRef &source);
    void fire_request(const QStringList &channels, const SourceRef &source, quint64 generation);
    void on_data_answer(const QStringList &channels, const SourceRef &source, quint64 generation,
                        const ChannelAnswer &answer);
    void on_reload_gauge_data();
    void place_option_buttons(quint64 generation);
    void clear_option_buttons();
    void layout_option_bar();
    void ensure_controls();
    void ensure_customize_popup();
    void open_editor(const QList<ChannelMeta> &channels, quint64 edit);
    void close_dialog();
    void add_gauge(BaseGauge *gauge);
    void follow_window_frames();
    void place_options_panel();

    bool m_options_enabled = true;
    QPointer<SystemSettings> m_settings;
    QPointer<DashboardState> m_dashboard_state;
    QPointer<TrackManager> m_track_manager;
    QPointer<ColorSequence> m_color_sequence;
    bool m_locked = false;
    QPointer<QObject> m_datastore_wrapper;
    bool m_livestream_mode = false;
    DataIndexCallback m_data_index_callback;
    PlaybackStateCallback m_update_playback_state_cb;

    QPointer<QQmlEngine> m_engine;
    Clock *m_clock = nullptr;
    QPointer<BaseGauge> m_gauge;
    // Each gauge the host builds gets a new generation; requests carry the one they were made for.
    quint64 m_gauge_generation = 0;
    OrderedMap<SourceRef, SourceRef> m_selected_laps;
    QStringList m_selected_channels;
    OrderedMap<ChannelKey, ChannelDataPtr> m_channel_data;
    OrderedMap<SourceRef, int> m_current_indexes;
    int m_requests_fired = 0;

    QQuickItem *m_gauge_area = nullptr;
    QQuickItem *m_option_bar = nullptr;
    QPointer<QQuickItem> m_controls;
    QPointer<QQuickItem> m_options_panel;
    QList<QPointer<QQuickItem>> m_option_buttons;
    std::optional<QStringList> m_menu_items;
    // The options panel has settled to the lock (a second after the host was made).
    bool m_options_settled = false;
    QPointer<QQuickItem> m_keep_clear_reference;
    QList<QRectF> m_keep_clear;
    QPointF m_options_panel_offset;
    QMetaObject::Connection m_frame_connection;

    std::optional<ConfigMap> m_edited_config;
    quint64 m_edit_generation = 0;
    QPointer<QObject> m_dialog;
};

} // namespace brimla
