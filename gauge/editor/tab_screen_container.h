#pragma once

#include "gauge/editor/base_gauge_customization_view.h"

#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include <QQmlEngine>

namespace brimla {

// One tab of the gauge editor. It builds its content with its builder the first time it is
// shown (show()), hands it, in this order, settings, its section of the map, the track store
// and the edited gauge, relays the content's three events and gives it get_channel_meta_fn.
// The content fills the tab.
class TabScreenContainer : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the gauge editor")
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QQuickItem *content READ content NOTIFY content_changed)

public:
    TabScreenContainer(const CustomizationBuilder &builder, const ConfigMap &section, QQuickItem *parent = nullptr);

    QString title() const { return m_builder.title; }
    const CustomizationBuilder &builder() const { return m_builder; }
    ConfigMap gauge_config() const { return m_section; }

    void set_engine(QQmlEngine *engine) { m_engine = engine; }
    void set_settings(SystemSettings *settings) { m_settings = settings; }
    void set_track_manager(TrackManager *manager) { m_track_manager = manager; }
    void set_selected_gauge(BaseGauge *gauge) { m_selected_gauge = gauge; }
    void set_get_channel_meta_fn(BaseGaugeCustomizationView::ChannelMetaFn fn) { m_get_channel_meta_fn = std::move(fn); }

    // Builds the content when there is none yet.
    Q_INVOKABLE void show();
    QQuickItem *content() const { return m_content; }

signals:
    // The content's events, relayed.
    void extended_screen_builders(const brimla::ScreenBuilders &builders);
    void config_updated();
    void request_available_channels(const brimla::ChannelsAnswer &callback);

    void content_changed();

protected:
    void geometryChange(const QRectF &new_geometry, const QRectF &old_geometry) override;

private:
    CustomizationBuilder m_builder;
    ConfigMap m_section;
    QPointer<QQmlEngine> m_engine;
    QPointer<SystemSettings> m_settings;
    QPointer<TrackManager> m_track_manager;
    QPointer<BaseGauge> m_selected_gauge;
    BaseGaugeCustomizationView::ChannelMetaFn m_get_channel_meta_fn;
    QPointer<QQuickItem> m_content;
    bool m_building = false;
};

} // namespace brimla
