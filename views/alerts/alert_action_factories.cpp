/*
 * Turns an alert action into a QML item: the action's class name is looked up in the table given
 * to the constructor, and the type name found there picks a QML file whose component is built once
 * and then reused. The editor and preview factories share this path with different tables, while
 * the action selector is built from source text composed for each request. Both paths need the QML
 * engine the factory belongs to, and every failure ends in a null item.
 */
#include "views/alerts/alert_action_factories.h"

#include "core/util/logger.h"
#include "views/alerts/alert_rule_editing.h"

#include <QQmlContext>
#include <QQmlEngine>

namespace brimla {

AlertActionViewFactory::AlertActionViewFactory(Table table, const char *name, QObject *parent)
    : QObject(parent), m_table(table), m_name(name)
{
}

QQuickItem *AlertActionViewFactory::create(QObject *action, QQuickItem *parent)
{
    QQmlEngine *engine = qmlEngine(this);
    auto *alert_action = qobject_cast<BaseAlertAction *>(action);
    // A null action, or an object that is no alert action, is reported as "None" through the same
    // branch as a class without a row.
    const QString class_name = alert_action ? alert_editor::class_name(*alert_action) : QStringLiteral("None");
    const QString type = alert_action ? m_table(class_name) : QString();
    if (type.isEmpty()) {
        const QString message = QStringLiteral("%1: no view for %2").arg(QLatin1String(m_name), class_name);
        if (engine)
            engine->throwError(message);
        else
            log_error(message);
        return nullptr;
    }
    if (!engine)
        return nullptr;
    // Bound by reference, so a new component lands in the map. The key is the QML type and not the
    // class: ColorAlertAction and PopupAlertAction share one preview component.
    QQmlComponent *&component = m_components[type];
    if (!component)
        component = new QQmlComponent(
            engine, QUrl(QStringLiteral("qrc:/qt/qml/Brimla/Views/alerts/%1.qml").arg(type)), this);
    QQmlContext *context = parent ? qmlContext(parent) : nullptr;
    QObject *made = component->createWithInitialProperties({{QStringLiteral("alertaction"), QVariant::fromValue(action)}},
                                                           context ? context : engine->rootContext());
    auto *item = qobject_cast<QQuickItem *>(made);
    if (!item) {
        log_error(QStringLiteral("{}: {}"), QString::fromLatin1(m_name), component->errorString());
        // A root object that is no item has no other owner yet; after a failed creation this
        // deletes null, which does nothing.
        delete made;
        return nullptr;
    }
    // Owned by the parent; QML may still destroy() it early.
    QQmlEngine::setObjectOwnership(item, QQmlEngine::JavaScriptOwnership);
    // The QObject parent keeps the garbage collector from taking the item; the visual parent is a
    // separate link, needed for it to show.
    item->setParent(parent);
    item->setParentItem(parent);
    return item;
}

AlertActionEditorFactory::AlertActionEditorFactory(QObject *parent)
    : AlertActionViewFactory(&alert_editor::editor_view, "AlertActionEditorFactory", parent)
{
}

QQuickItem *AlertActionEditorFactory::create_selector(const QVariantList &offered, QQuickItem *parent)
{
    QQmlEngine *engine = qmlEngine(this);
    if (!engine)
        return nullptr;
    // The entries are declared, one per offered action, and read their texts from `offered`:
    // only their count goes into the source.
    QStringList refs;
    // Two offered actions give entries reading root.offered[0] and root.offered[1]; arg() puts the
    // same index into all three markers of an entry.
    for (qsizetype i = 0; i < offered.size(); ++i)
        refs << QStringLiteral("ItemSelectionRef { title: root.offered[%1].title; image_source: "
                               "root.offered[%1].image_source; key: root.offered[%1].class_name }")
                    .arg(i);
    const QByteArray source = QStringLiteral("import Brimla.Uix\n"
                                             "ItemSelectorView {\n"
                                             "    id: root\n"
                                             "    property var offered: []\n"
                                             "    item_references: [%1]\n"
                                             "}\n")
                                  .arg(refs.join(QStringLiteral(", ")))
                                  .toUtf8();
    // Local rather than kept in m_components, because the source changes with the number of
    // entries. The item made from it outlives it.
    QQmlComponent component(engine);
    component.setData(source, QUrl(QStringLiteral("qrc:/qt/qml/Brimla/Views/alerts/AlertActionSelector.qml")));
    QQmlContext *context = parent ? qmlContext(parent) : nullptr;
    QObject *made = component.createWithInitialProperties({{QStringLiteral("offered"), offered}},
                                                          context ? context : engine->rootContext());
    auto *item = qobject_cast<QQuickItem *>(made);
    if (!item) {
        log_error(QStringLiteral("AlertActionEditorFactory: {}"), component.errorString());
        delete made;
        return nullptr;
    }
    QQmlEngine::setObjectOwnership(item, QQmlEngine::JavaScriptOwnership);
    item->setParent(parent);
    item->setParentItem(parent);
    return item;
}

AlertActionPreviewFactory::AlertActionPreviewFactory(QObject *parent)
    : AlertActionViewFactory(&alert_editor::preview_view, "AlertActionPreviewFactory", parent)
{
}

} // namespace brimla
