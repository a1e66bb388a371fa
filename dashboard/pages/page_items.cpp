/*
 * Creates QML items of Brimla.Dashboard from C++ and provides an item that keeps its one content
 * item at its own size. Compiled components are stored as named children of the engine, so a type
 * is compiled on its first use and then found by name.
 */
#include "dashboard/pages/page_items.h"

#include "core/util/logger.h"

#include <QQmlComponent>
#include <QQmlEngine>

namespace brimla {

QQuickItem *create_dashboard_item(QQmlEngine *engine, const QString &type, const QVariantMap &properties)
{
    if (!engine) {
        log_error("AnalysisViewFactory: no QML engine to make a {}", type);
        return nullptr;
    }
    const QString name = QStringLiteral("brimla_dashboard_component_") + type;
    auto *component = engine->findChild<QQmlComponent *>(name, Qt::FindDirectChildrenOnly);
    if (!component) {
        component = new QQmlComponent(engine, engine);
        component->setObjectName(name);
        component->setData(QStringLiteral("import Brimla.Dashboard\n%1 {}\n").arg(type).toUtf8(),
                           QUrl(QStringLiteral("qrc:/brimla/dashboard_pages/%1.qml").arg(type)));
    }
    // Tested on every call, because a component that failed to compile stays stored too: later
    // requests log the same error without compiling again.
    if (component->isError()) {
        log_error("AnalysisViewFactory: cannot make a {}: {}", type, component->errorString().trimmed());
        return nullptr;
    }
    QObject *object = component->createWithInitialProperties(properties);
    auto *item = qobject_cast<QQuickItem *>(object);
    if (!item) {
        log_error("AnalysisViewFactory: cannot make a {}: {}", type, component->errorString().trimmed());
        // Reached with a null object when creation failed, or with an object that is not a visual
        // item; delete accepts both.
        delete object;
        return nullptr;
    }
    // The item is returned without a parent being set here, so the caller must give it an owner.
    // C++ ownership keeps the QML engine from collecting it meanwhile.
    QQmlEngine::setObjectOwnership(item, QQmlEngine::CppOwnership);
    return item;
}

void FillItem::set_content(QQuickItem *content)
{
    m_content = content;
    if (content) {
        // The visual parent makes the content appear in this cell; the QObject parent ties its
        // lifetime to the cell.
        content->setParentItem(this);
        content->setParent(this);
        content->setPosition({0, 0});
        content->setSize(size());
    }
}

void FillItem::geometryChange(const QRectF &new_geometry, const QRectF &old_geometry)
{
    QQuickItem::geometryChange(new_geometry, old_geometry);
    // Content that has since been moved under another visual parent is left alone, so two parents
    // do not compete over its size.
    if (m_content && m_content->parentItem() == this)
        m_content->setSize(new_geometry.size());
}

} // namespace brimla
