/*
 * Holds the state a gauge editor tab works with and carries its requests to the editor. A section
 * arrives through the variant setter or the typed one it forwards to, and on_gauge_config lets a
 * derived tab react before listeners are told. Channel lists come back through a callback wrapped
 * in ChannelsAnswer, while consumes_touch_moves decides whether pointer events stop at the tab.
 */
#include "gauge/editor/base_gauge_customization_view.h"

#include "core/util/logger.h"

#include <QJSEngine>
#include <QMouseEvent>
#include <QQmlEngine>
#include <QTouchEvent>

namespace brimla {

BaseGaugeCustomizationView::BaseGaugeCustomizationView(QQuickItem *parent) : QQuickItem(parent)
{
    // A QQuickItem accepts no mouse buttons by default, so without this the mouse handlers below
    // would not be called.
    setAcceptedMouseButtons(Qt::LeftButton);
}

void BaseGaugeCustomizationView::set_gauge_config(const ConfigMap &section)
{
    // The flag lets the first section through even when is_same matches the default map, so
    // has_gauge_config still turns true.
    if (m_has_gauge_config && m_gauge_config.is_same(section))
        return;
    m_gauge_config = section;
    m_has_gauge_config = true;
    // Runs before the signal, so bindings that re-read the tab find state already rebuilt for the
    // new section.
    on_gauge_config();
    emit gauge_config_changed();
}

QVariant BaseGaugeCustomizationView::gauge_config_variant() const
{
    return m_has_gauge_config ? QVariant::fromValue(m_gauge_config) : QVariant();
}

void BaseGaugeCustomizationView::set_gauge_config_variant(const QVariant &section)
{
    if (const auto map = as_config_map(section))
        set_gauge_config(*map);
    else
        log_warning("BaseGaugeCustomizationView: Ignoring a section that is not a map");
}

void BaseGaugeCustomizationView::set_settings(SystemSettings *settings)
{
    if (m_settings == settings)
        return;
    m_settings = settings;
    emit settings_changed();
}

void BaseGaugeCustomizationView::set_track_manager(TrackManager *manager)
{
    if (m_track_manager == manager)
        return;
    m_track_manager = manager;
    emit track_manager_changed();
}

void BaseGaugeCustomizationView::set_override_color(bool on)
{
    if (m_override_color == on)
        return;
    m_override_color = on;
    emit override_color_changed();
}

void BaseGaugeCustomizationView::set_allow_deselect(bool on)
{
    if (m_allow_deselect == on)
        return;
    m_allow_deselect = on;
    emit allow_deselect_changed();
}

void BaseGaugeCustomizationView::set_selected_gauge(BaseGauge *gauge)
{
    if (m_selected_gauge == gauge)
        return;
    m_selected_gauge = gauge;
    emit selected_gauge_changed();
}

std::optional<ChannelMeta> BaseGaugeCustomizationView::channel_meta() const
{
    if (!m_get_channel_meta_fn)
        return std::nullopt;
    return m_get_channel_meta_fn();
}

QVariant BaseGaugeCustomizationView::get_channel_meta() const
{
    const auto meta = channel_meta();
    // This variant reaches QML as null, whereas an invalid QVariant would arrive as undefined.
    if (!meta)
        return QVariant::fromValue(nullptr);
    return channel_metas_to_variant({*meta}).first();
}

void BaseGaugeCustomizationView::ask_for_channels(ChannelsAnswer::Function answer)
{
    emit request_available_channels(ChannelsAnswer(std::move(answer)));
}

void BaseGaugeCustomizationView::ask_for_channels(const QJSValue &callback)
{
    if (!callback.isCallable()) {
        log_warning("BaseGaugeCustomizationView: ask_for_channels needs a function");
        return;
    }
    QPointer<BaseGaugeCustomizationView> guard(this);
    // The answer may come after the tab is destroyed, so the lambda tests a QPointer first. It
    // also gives up when the view belongs to no QML engine, which is needed to convert the list.
    ask_for_channels([guard, callback](const QList<ChannelMeta> &channels) {
        if (!guard)
            return;
        QJSEngine *engine = qjsEngine(guard.data());
        if (!engine)
            return;
        QJSValue function = callback;
        function.call({engine->toScriptValue(channel_metas_to_variant(channels))});
    });
}

void BaseGaugeCustomizationView::mousePressEvent(QMouseEvent *event)
{
    // An ignored press is offered to the items beneath, such as a list that wants to scroll.
    if (consumes_touch_moves())
        event->accept();
    else
        event->ignore();
}

void BaseGaugeCustomizationView::mouseMoveEvent(QMouseEvent *event)
{
    if (consumes_touch_moves()) {
        // Keeps an enclosing Flickable from taking over the drag.
        setKeepMouseGrab(true);
        event->accept();
    } else {
        event->ignore();
    }
}

void BaseGaugeCustomizationView::touchEvent(QTouchEvent *event)
{
    if (consumes_touch_moves()) {
        if (event->type() == QEvent::TouchUpdate)
            setKeepTouchGrab(true);
        event->accept();
    } else {
        event->ignore();
    }
}

} // namespace brimla
