#include "uix/popup/popup_stack.h"

#include "core/util/logger.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QKeyEvent>
#include <QWheelEvent>

#include <algorithm>
#include <memory>

namespace brimla::uix {

namespace {

const char* RULE_NAME = "brimla_popup_stack";

bool is_popup(const QObject* object)
{
    return object && object->inherits("QQuickPopup");
}

// A shown popup's item: its QObject parent is the popup.
QObject* popup_of(const QQuickItem* item)
{
    QObject* popup = item ? item->parent() : nullptr;
    return is_popup(popup) ? popup : nullptr;
}

QQuickItem* find_overlay(QQuickWindow* window)
{
    QQuickItem* content = window ? window->contentItem() : nullptr;
    if (!content)
        return nullptr;
    for (QQuickItem* child : content->childItems()) {
        if (child->inherits("QQuickOverlay"))
            return child;
    }
    return nullptr;
}

// The overlay is made by Qt Quick Controls when something first asks for it: ask the way QML does.
QQuickItem* make_overlay(QQuickWindow* window, QQmlEngine* engine)
{
    if (!engine || !window->contentItem())
        return nullptr;
    QQmlComponent component(engine);
    component.setData("import QtQuick\nimport QtQuick.Controls\n"
                      "Item { readonly property Item overlay_item: Overlay.overlay }\n",
                      QUrl(QStringLiteral("qrc:/brimla/uix/popup_stack_probe.qml")));
    std::unique_ptr<QObject> probe(component.createWithInitialProperties(
        {{QStringLiteral("parent"), QVariant::fromValue<QObject*>(window->contentItem())}}));
    if (!probe) {
        log_warning("PopupStack: Could not reach the window's overlay: {}", component.errorString().trimmed());
        return nullptr;
    }
    return find_overlay(window);
}

}  // namespace

// --- the rule of one overlay ---

PopupStackRule::PopupStackRule(QQuickItem* overlay) : QObject(overlay), m_overlay(overlay)
{
    setObjectName(QString::fromLatin1(RULE_NAME));
    // Popups shown before the rule came keep their places.
    for (QQuickItem* child : overlay->childItems()) {
        if (popup_of(child))
            m_stack.append(child);
    }
    connect(overlay, &QQuickItem::childrenChanged, this, &PopupStackRule::on_children_changed);
    connect(overlay, &QQuickItem::windowChanged, this, &PopupStackRule::watch_window);
    watch_window();
}

void PopupStackRule::watch_window()
{
    if (m_window)
        m_window->removeEventFilter(this);
    m_window = m_overlay ? m_overlay->window() : nullptr;
    // In front of the overlay's own filter (the filter installed last runs first).
    if (m_window)
        m_window->installEventFilter(this);
}

bool PopupStackRule::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_window || m_delivering)
        return false;
    if (event->type() == QEvent::KeyPress)
        return escape_top(static_cast<QKeyEvent*>(event));
    if (event->type() != QEvent::Wheel)
        return false;
    const QList<QObject*> shown = shown_popups();
    if (shown.size() < 2)
        return false;
    // Over the top popup: straight to the window's items, past the overlay's filter.
    QQuickItem* top = nullptr;
    for (const QPointer<QQuickItem>& item : m_stack) {
        if (item && popup_of(item) == shown.last())
            top = item;
    }
    const QPointF at = static_cast<QWheelEvent*>(event)->position();
    if (!top || !top->contains(top->mapFromScene(at)))
        return false;
    m_delivering = true;
    static_cast<QObject*>(m_window.data())->event(event);
    m_delivering = false;
    return true;
}

PopupStackRule* PopupStackRule::of(QQuickWindow* window)
{
    QQuickItem* overlay = find_overlay(window);
    return overlay ? overlay->findChild<PopupStackRule*>(QString::fromLatin1(RULE_NAME), Qt::FindDirectChildrenOnly)
                   : nullptr;
}

void PopupStackRule::on_children_changed()
{
    if (!m_overlay)
        return;
    // The overlay tells of a child leaving before the child's parent changes: ask the overlay.
    const QList<QQuickItem*> children = m_overlay->childItems();
    const qsizetype before = m_stack.size();
    m_stack.removeIf([&children](const QPointer<QQuickItem>& item) { return !item || !children.contains(item.data()); });
    bool changed = m_stack.size() != before;
    for (QQuickItem* child : children) {
        QObject* popup = popup_of(child);
        if (!popup || m_stack.contains(child))
            continue;
        // One above the highest of those already shown. Qt makes a modal popup's dimmer after the
        // popup's item has entered the overlay, from the popup's z: it comes out at the same level.
        qreal z = 0;
        for (const QPointer<QQuickItem>& shown : m_stack)
            z = std::max(z, shown->z() + 1);
        popup->setProperty("z", z);
        m_stack.append(child);
        changed = true;
    }
    if (changed) {
        watch_window();
        emit stack_changed();
    }
}

bool PopupStackRule::escape_top(QKeyEvent* event)
{
    if (event->key() != Qt::Key_Escape)
        return false;
    const QList<QObject*> shown = shown_popups();
    if (shown.isEmpty())
        return false;
    // A popup that closes on Escape by itself (a combo box's list) and is on top closes first;
    // the toolkit's dialogs and menus answer Escape through their own handlers.
    QObject* top = shown.last();
    // One that is closing already (its exit transition running) has had its Escape.
    if (!top->property("opened").toBool())
        return false;
    const QMetaObject* meta = top->metaObject();
    int enumerator = meta->indexOfEnumerator("ClosePolicy");
    if (enumerator < 0)
        enumerator = meta->indexOfEnumerator("ClosePolicyFlag");
    const int on_escape = enumerator >= 0 ? meta->enumerator(enumerator).keyToValue("CloseOnEscape") : -1;
    if (on_escape <= 0 || !(top->property("closePolicy").toInt() & on_escape))
        return false;
    QMetaObject::invokeMethod(top, "close");
    event->accept();
    return true;
}

QList<QObject*> PopupStackRule::shown_popups() const
{
    QList<QQuickItem*> items;
    for (const QPointer<QQuickItem>& item : m_stack) {
        if (item)
            items.append(item);
    }
    // Lowest first, as the overlay draws them.
    std::stable_sort(items.begin(), items.end(), [](QQuickItem* a, QQuickItem* b) { return a->z() < b->z(); });
    QList<QObject*> popups;
    for (QQuickItem* item : items) {
        if (QObject* popup = popup_of(item))
            popups.append(popup);
    }
    return popups;
}

int PopupStackRule::level_of(const QObject* popup) const
{
    return int(shown_popups().indexOf(const_cast<QObject*>(popup)));
}

// --- the attached object ---

PopupStack::PopupStack(QObject* popup) : QObject(popup), m_popup(popup)
{
    if (is_popup(popup)) {
        const QMetaObject* meta = popup->metaObject();
        const int signal = meta->indexOfSignal("parentChanged()");
        const int slot = metaObject()->indexOfMethod("follow_window()");
        if (signal >= 0 && slot >= 0)
            QMetaObject::connect(popup, signal, this, slot);
    }
    follow_window();
}

PopupStack* PopupStack::qmlAttachedProperties(QObject* popup)
{
    return new PopupStack(popup);
}

int PopupStack::level() const
{
    return m_level;
}

void PopupStack::install(QQuickWindow* window)
{
    install(window, nullptr);
}

void PopupStack::install(QQuickWindow* window, QQmlEngine* engine)
{
    if (!window || PopupStackRule::of(window))
        return;
    QQuickItem* overlay = find_overlay(window);
    if (!overlay)
        overlay = make_overlay(window, engine ? engine : qmlEngine(window->contentItem()));
    if (!overlay) {
        log_warning("PopupStack: The window has no overlay for its popups");
        return;
    }
    new PopupStackRule(overlay);
}

QList<QObject*> PopupStack::shown_popups(QQuickWindow* window)
{
    PopupStackRule* rule = PopupStackRule::of(window);
    return rule ? rule->shown_popups() : QList<QObject*>{};
}

void PopupStack::follow_window()
{
    if (!m_popup)
        return;
    QQuickItem* parent_item = is_popup(m_popup) ? m_popup->property("parent").value<QQuickItem*>()
                                                : qobject_cast<QQuickItem*>(m_popup.data());
    if (parent_item != m_parent_item) {
        if (m_window_connection)
            disconnect(m_window_connection);
        m_parent_item = parent_item;
        if (parent_item)
            m_window_connection = connect(parent_item, &QQuickItem::windowChanged, this, &PopupStack::follow_window);
    }
    QQuickWindow* window = parent_item ? parent_item->window() : nullptr;
    if (!window)
        return;
    install(window, qmlEngine(m_popup));
    use_rule(PopupStackRule::of(window));
}

void PopupStack::use_rule(PopupStackRule* rule)
{
    if (rule == m_rule)
        return;
    if (m_rule)
        disconnect(m_rule, nullptr, this, nullptr);
    m_rule = rule;
    const auto update = [this]() {
        const int level = m_rule ? m_rule->level_of(m_popup) : -1;
        if (level == m_level)
            return;
        m_level = level;
        emit level_changed();
    };
    if (rule)
        connect(rule, &PopupStackRule::stack_changed, this, update);
    update();
}

}  // namespace brimla::uix
