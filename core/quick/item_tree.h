#pragma once

#include "core/platform/tree_util.h"

#include <QQuickItem>

namespace brimla {

// The tree queries over the visual item tree (child items in stacking order).
QList<QQuickItem *> item_children(QQuickItem *item);
QList<QQuickItem *> walk_item_tree(QQuickItem *root);
QList<QQuickItem *> filter_item_tree(QQuickItem *root, const std::function<bool(QQuickItem *)> &predicate);
QList<QQuickItem *> tree_find_item_class(QQuickItem *root, const QMetaObject &meta);
QQuickItem *tree_find_item(QQuickItem *root, const QByteArray &property, const QVariant &value);

} // namespace brimla
