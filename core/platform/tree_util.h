#pragma once

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QVariant>

#include <functional>
#include <utility>

namespace brimla {

// Queries over an object tree. The children function defines the tree: QObject
// children here; core/quick/item_tree.h answers the visual item tree.
template <typename Node>
using ChildrenFunction = std::function<QList<Node *>(Node *)>;

// The root and all its descendants in breadth-first order.
template <typename Node>
QList<Node *> breadth_first(Node *root, const ChildrenFunction<Node> &children)
{
    QList<Node *> out;
    if (!root)
        return out;
    out.append(root);
    for (qsizetype i = 0; i < out.size(); ++i)
        out.append(children(out.at(i)));
    return out;
}

QList<QObject *> object_children(QObject *object);

// breadth_first over QObject children.
QList<QObject *> walk_tree(QObject *root);
QList<QObject *> filter_tree(QObject *root, const std::function<bool(QObject *)> &predicate);
// Objects of walk_tree that have at least one of the properties with the given value.
QList<QObject *> treeQuery(QObject *root, const QList<std::pair<QByteArray, QVariant>> &properties);

// Depth first: the object itself when it is of the class (or derived), then
// every descendant of that class, children in order.
QList<QObject *> treeFindClass(QObject *root, const QMetaObject &meta);
template <typename T>
QList<T *> treeFindClass(QObject *root)
{
    QList<T *> out;
    for (QObject *o : treeFindClass(root, T::staticMetaObject))
        out.append(static_cast<T *>(o));
    return out;
}
// The first object, depth first from the given one, whose property equals the value.
QObject *treeFind(QObject *root, const QByteArray &property, const QVariant &value);

// Helpers for any children function (the visual item tree uses them).
template <typename Node>
void depth_first(Node *node, const ChildrenFunction<Node> &children, const std::function<bool(Node *)> &visit)
{
    if (!node || !visit(node))
        return;
    for (Node *child : children(node))
        depth_first(child, children, visit);
}

} // namespace brimla
