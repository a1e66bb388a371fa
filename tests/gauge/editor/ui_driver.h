#pragma once

#include "uix/testing/render_harness.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

#include <functional>

// Finds items the way a user sees them (by their texts and names) and clicks them.
namespace ui_driver {

inline void collect(QQuickItem *item, const std::function<bool(QQuickItem *)> &match, QList<QQuickItem *> &out)
{
    if (!item)
        return;
    if (match(item))
        out << item;
    for (QQuickItem *child : item->childItems())
        collect(child, match, out);
}

// Visible items under the window that match.
inline QList<QQuickItem *> find_all(QQuickWindow *window, const std::function<bool(QQuickItem *)> &match)
{
    QList<QQuickItem *> out;
    collect(window->contentItem(), [&match](QQuickItem *item) { return item->isVisible() && match(item); }, out);
    return out;
}

inline QQuickItem *find_named(QQuickWindow *window, const QString &name)
{
    const auto found = find_all(window, [&name](QQuickItem *item) { return item->objectName() == name; });
    return found.isEmpty() ? nullptr : found.first();
}

// The visible item named `name` whose parent's `property` reads `value` (a row's button).
inline QQuickItem *find_in_row(QQuickWindow *window, const QString &name, const char *property, const QString &value)
{
    const auto found = find_all(window, [&](QQuickItem *item) {
        return item->objectName() == name && item->parentItem() &&
               item->parentItem()->property(property).toString() == value;
    });
    return found.isEmpty() ? nullptr : found.first();
}

// A visible button (or tab) showing the text.
inline QQuickItem *find_button(QQuickWindow *window, const QString &text)
{
    const auto found = find_all(window, [&text](QQuickItem *item) {
        return item->inherits("QQuickAbstractButton") && item->property("text").toString() == text;
    });
    return found.isEmpty() ? nullptr : found.last();
}

inline QPoint center_of(QQuickItem *item)
{
    return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
}

inline void click(QQuickWindow *window, QQuickItem *item)
{
    QVERIFY2(item, "nothing to click");
    QTest::mouseClick(window, Qt::LeftButton, {}, center_of(item));
}

} // namespace ui_driver
