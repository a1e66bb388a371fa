#pragma once

#include "gauge/editor/base_gauge_customization_view.h"
#include "gauge/editor/tab_screen_container.h"

#include <QJSValue>
#include <QList>
#include <QPointer>
#include <QQuickItem>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <QQmlEngine>

namespace brimla {

class Clock;

// The rules of GaugeEditorView, the tabbed content of the "Customize Gauge" and "Add Gauge"
// dialogs: which tabs there are, which is current, and what each gets. The editor edits the
// map it is given (the host's deep copy) in place and never the host's live map.
//
// Setting gauge_config makes the base tabs ("Gauge Type", unless static_gauge); when the map
// names a type, the type's tabs follow on the next frame, after the host has set the other
// inputs. Each tab builds its content the first time it becomes current. A tab's
// extended_screen_builders replaces every tab after the base tabs; its config_updated moves on
// to the next tab; its request_available_channels is answered at once.
class GaugeEditorLogic : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool static_gauge READ static_gauge WRITE set_static_gauge NOTIFY static_gauge_changed)
    Q_PROPERTY(QVariantList available_channels READ available_channels_variant WRITE set_available_channels_variant NOTIFY available_channels_changed)
    Q_PROPERTY(QVariant gauge_config READ gauge_config_variant WRITE set_gauge_config_variant NOTIFY gauge_config_changed)
    Q_PROPERTY(brimla::TrackManager *track_manager READ track_manager WRITE set_track_manager NOTIFY track_manager_changed)
    Q_PROPERTY(brimla::SystemSettings *settings READ settings WRITE set_settings NOTIFY settings_changed)
    Q_PROPERTY(QJSValue popup_save_callback READ popup_save_callback WRITE set_popup_save_callback NOTIFY popup_save_callback_changed)
    Q_PROPERTY(brimla::BaseGauge *selected_gauge READ selected_gauge WRITE set_selected_gauge NOTIFY selected_gauge_changed)
    // For the look: the tab titles in order, the current tab, and the item the tabs fill.
    Q_PROPERTY(QStringList tab_titles READ tab_titles NOTIFY tabs_changed)
    Q_PROPERTY(int current_index READ current_index WRITE set_current_index NOTIFY current_index_changed)
    Q_PROPERTY(QQuickItem *tab_area READ tab_area WRITE set_tab_area NOTIFY tab_area_changed)

public:
    static inline const QString GAUGE_TYPE_TAB = QStringLiteral("Gauge Type");

    explicit GaugeEditorLogic(QQuickItem *parent = nullptr);
    ~GaugeEditorLogic() override;

    bool static_gauge() const { return m_static_gauge; }
    void set_static_gauge(bool on);
    QList<ChannelMeta> available_channels() const { return m_available_channels; }
    void set_available_channels(const QList<ChannelMeta> &channels);
    QVariantList available_channels_variant() const;
    void set_available_channels_variant(const QVariantList &channels);
    ConfigMap gauge_config() const { return m_gauge_config; }
    bool has_gauge_config() const { return m_has_gauge_config; }
    void set_gauge_config(const ConfigMap &config);
    QVariant gauge_config_variant() const;
    void set_gauge_config_variant(const QVariant &config);
    TrackManager *track_manager() const { return m_track_manager; }
    void set_track_manager(TrackManager *manager);
    SystemSettings *settings() const { return m_settings; }
    void set_settings(SystemSettings *settings);
    QJSValue popup_save_callback() const { return m_popup_save_callback; }
    void set_popup_save_callback(const QJSValue &callback);
    BaseGauge *selected_gauge() const { return m_selected_gauge; }
    void set_selected_gauge(BaseGauge *gauge);
    // The engine that builds the tabs' contents: the one set here, else the item's own.
    void set_engine(QQmlEngine *engine) { m_engine = engine; }
    QQmlEngine *engine() const;

    // The current (tab title, builder) pairs; setting them rebuilds the tabs.
    ScreenBuilders screen_builders() const { return m_screen_builders; }
    void set_screen_builders(const ScreenBuilders &builders);
    // The tabs every type keeps: "Gauge Type" unless static_gauge.
    ScreenBuilders base_screen_builders() const;

    QList<TabScreenContainer *> tabs() const;
    TabScreenContainer *tab(const QString &title) const;
    QStringList tab_titles() const;
    int current_index() const { return m_current_index; }
    void set_current_index(int index);
    TabScreenContainer *current_tab() const;
    QQuickItem *tab_area() const { return m_tab_area; }
    void set_tab_area(QQuickItem *area);

    // The editor's get_channel_meta_fn.
    std::optional<ChannelMeta> get_channel_meta() const;
    // Passes the arguments to popup_save_callback.
    Q_INVOKABLE void do_save_callback(const QVariantList &arguments = {});

    // The builder of the "Gauge Type" tab.
    static CustomizationBuilder gauge_selection_builder();

signals:
    void static_gauge_changed();
    void available_channels_changed();
    void gauge_config_changed();
    void track_manager_changed();
    void settings_changed();
    void popup_save_callback_changed();
    void selected_gauge_changed();
    void tabs_changed();
    void current_index_changed();
    void tab_area_changed();

protected:
    void geometryChange(const QRectF &new_geometry, const QRectF &old_geometry) override;

private:
    void on_extended_screen_builders(const ScreenBuilders &builders);
    void on_config_updated(TabScreenContainer *tab);
    void place_tabs();
    static QString builder_key(const CustomizationBuilder &builder);

    bool m_static_gauge = false;
    QList<ChannelMeta> m_available_channels;
    ConfigMap m_gauge_config;
    bool m_has_gauge_config = false;
    QPointer<TrackManager> m_track_manager;
    QPointer<SystemSettings> m_settings;
    QJSValue m_popup_save_callback;
    QPointer<BaseGauge> m_selected_gauge;
    QPointer<QQmlEngine> m_engine;
    Clock *m_clock = nullptr;

    ScreenBuilders m_screen_builders;
    // (title, builder) to its tab, in tab order.
    QList<std::pair<QString, QPointer<TabScreenContainer>>> m_tabs;
    int m_current_index = -1;
    bool m_following = true;
    QPointer<QQuickItem> m_tab_area;
    quint64 m_config_generation = 0;
};

} // namespace brimla
