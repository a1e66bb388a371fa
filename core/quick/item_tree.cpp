/*
 * Searches the visual tree below a Qt Quick item, using one null-tolerant child lookup that is
 * handed to two generic walks. Filtering by predicate runs over a list gathered breadth first,
 * while the searches by class and by property test items during a depth-first walk.
 */
#include "core/quick/item_tree.h"

namespace brimla {

QList<QQuickItem *> item_children(QQuickItem *item)
{
    return item ? item->childItems() : QList<QQuickItem *>{};
}

QList<QQuickItem *> walk_item_tree(QQuickItem *root)
{
    return breadth_first<QQuickItem>(root, item_children);
}

QList<QQuickItem *> filter_item_tree(QQuickItem *root, const std::function<bool(QQuickItem *)> &predicate)
{
    QList<QQuickItem *> out;
    for (QQuickItem *i : walk_item_tree(root))
        if (predicate(i))
            out.append(i);
    return out;
}

QList<QQuickItem *> tree_find_item_class(QQuickItem *root, const QMetaObject &meta)
{
    QList<QQuickItem *> out;
    depth_first<QQuickItem>(root, item_children, [&](QQuickItem *i) {
        if (i->metaObject()->inherits(&meta))
            out.append(i);
        return true;
    });
    return out;
}

QQuickItem *tree_find_item(QQuickItem *root, const QByteArray &property, const QVariant &value)
{
    QQuickItem *found = nullptr;
    depth_first<QQuickItem>(root, item_children, [&](QQuickItem *i) {
        if (found)
            return false;
        const QVariant v = i->property(property.constData());
        // An item without the property gives an invalid QVariant, so a search for an invalid value
        // finds nothing.
        if (v.isValid() && v == value) {
            found = i;
            return false;
        }
        return true;
    });
    return found;
}

} // namespace brimla
