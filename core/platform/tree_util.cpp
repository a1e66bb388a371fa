/*
 * Searches QObject trees by property value or by class. The searches share object_children as
 * their step from parent to children: filter_tree and treeQuery go through the finished
 * breadth-first list, while treeFindClass and treeFind recurse with a visitor. The pointers
 * returned are borrowed from the tree.
 */
#include "core/platform/tree_util.h"

namespace brimla {

QList<QObject *> object_children(QObject *object)
{
    return object ? object->children() : QList<QObject *>{};
}

QList<QObject *> walk_tree(QObject *root)
{
    return breadth_first<QObject>(root, object_children);
}

QList<QObject *> filter_tree(QObject *root, const std::function<bool(QObject *)> &predicate)
{
    QList<QObject *> out;
    for (QObject *o : walk_tree(root))
        if (predicate(o))
            out.append(o);
    return out;
}

QList<QObject *> treeQuery(QObject *root, const QList<std::pair<QByteArray, QVariant>> &properties)
{
    return filter_tree(root, [&](QObject *o) {
        for (const auto &[name, value] : properties) {
            // An unknown property reads as an invalid QVariant, so the validity test keeps objects
            // without the property from matching an invalid value.
            const QVariant v = o->property(name.constData());
            if (v.isValid() && v == value)
                return true;
        }
        return false;
    });
}

QList<QObject *> treeFindClass(QObject *root, const QMetaObject &meta)
{
    QList<QObject *> out;
    depth_first<QObject>(root, object_children, [&](QObject *o) {
        if (o->metaObject()->inherits(&meta))
            out.append(o);
        // Going on below a match is what finds objects of the class nested in one another.
        return true;
    });
    return out;
}

QObject *treeFind(QObject *root, const QByteArray &property, const QVariant &value)
{
    QObject *found = nullptr;
    depth_first<QObject>(root, object_children, [&](QObject *o) {
        // A false answer only stops the descent below one node; depth_first still visits its
        // siblings. This check keeps them from replacing the first match.
        if (found)
            return false;
        const QVariant v = o->property(property.constData());
        if (v.isValid() && v == value) {
            found = o;
            return false;
        }
        return true;
    });
    return found;
}

} // namespace brimla
