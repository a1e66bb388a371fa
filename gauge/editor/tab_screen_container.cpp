/*
 * Builds a tab's content on demand and connects it to the editor. show() runs the builder, writes
 * the shared objects and the config section into whatever properties the content declares, then
 * links its signals if it is a customization view, and finally adopts and sizes it. The setters
 * only store values that show() hands over once, so they must be called before it; content already
 * built does not see later changes.
 */
#include "gauge/editor/tab_screen_container.h"

#include "core/util/logger.h"

#include <QMetaProperty>
#include <QQmlEngine>

namespace brimla {

namespace {

// Writes a property the content declares; a content without it (a placeholder lacks some)
// is left alone.
void give(QObject *content, const char *name, const QVariant &value)
{
    const QMetaObject *meta = content->metaObject();
    const int index = meta->indexOfProperty(name);
    if (index < 0)
        return;
    const QMetaProperty property = meta->property(index);
    QVariant converted = value;
    if (property.metaType().flags() & QMetaType::PointerToQObject) {
        // An object pointer is written as the property's own pointer type.
        QObject *object = value.value<QObject *>();
        // The constructor copies the value from the given address, hence the address of the
        // pointer. A null object becomes a null of the property's type.
        converted = QVariant(property.metaType(), &object);
    }
    if (!property.write(content, converted))
        log_warning("TabScreenContainer: Could not give {} to {}", QString::fromLatin1(name),
                    QString::fromLatin1(meta->className()));
}

} // namespace

TabScreenContainer::TabScreenContainer(const CustomizationBuilder &builder, const ConfigMap &section,
                                       QQuickItem *parent)
    : QQuickItem(parent), m_builder(builder), m_section(section)
{
}

void TabScreenContainer::show()
{
    // m_building stops a second build if the builder itself leads back to show() before m_content
    // is set.
    if (m_content || m_building)
        return;
    m_building = true;
    // An engine set by the owner comes first; otherwise the one this item belongs to is used.
    QQmlEngine *engine = m_engine ? m_engine.data() : qmlEngine(this);
    QQuickItem *content = m_builder.builder ? m_builder.builder(engine) : nullptr;
    if (!content) {
        log_error("TabScreenContainer: Could not build the tab {}", m_builder.title);
        // Cleared on failure as well, so that the next show() tries again.
        m_building = false;
        return;
    }
    give(content, "settings", QVariant::fromValue<QObject *>(m_settings.data()));
    give(content, "gauge_config", QVariant::fromValue(m_section));
    give(content, "track_manager", QVariant::fromValue<QObject *>(m_track_manager.data()));
    give(content, "selected_gauge", QVariant::fromValue<QObject *>(m_selected_gauge.data()));
    // Linked after the properties are written, so signals the view emits while taking them are not
    // relayed. Content of another type gets the properties but no links.
    if (auto *view = qobject_cast<BaseGaugeCustomizationView *>(content)) {
        connect(view, &BaseGaugeCustomizationView::extended_screen_builders, this,
                &TabScreenContainer::extended_screen_builders);
        connect(view, &BaseGaugeCustomizationView::config_updated, this, &TabScreenContainer::config_updated);
        connect(view, &BaseGaugeCustomizationView::request_available_channels, this,
                &TabScreenContainer::request_available_channels);
        view->set_get_channel_meta_fn(m_get_channel_meta_fn);
    }
    // The QObject parent gives ownership, the parent item makes the content part of the visual
    // scene; one does not imply the other.
    content->setParent(this);
    content->setParentItem(this);
    content->setPosition({0, 0});
    content->setSize(size());
    m_content = content;
    m_building = false;
    emit content_changed();
}

void TabScreenContainer::geometryChange(const QRectF &new_geometry, const QRectF &old_geometry)
{
    QQuickItem::geometryChange(new_geometry, old_geometry);
    // Before the first show() there is nothing to resize, and show() applies the current size
    // itself.
    if (m_content)
        m_content->setSize(size());
}

} // namespace brimla
