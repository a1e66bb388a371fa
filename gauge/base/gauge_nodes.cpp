#include "gauge/base/gauge_nodes.h"

#include <QQuickWindow>
#include <QSGGeometryNode>
#include <QSGImageNode>
#include <QSGTransformNode>
#include <QSGVertexColorMaterial>

#include <cstring>

namespace brimla::gauge_nodes {

namespace {

// A layer's place among its siblings. It is a transform node (an identity) because Qt Quick's
// software renderer positions a node that joins an already drawn tree from the state it keeps
// of the node's parent, which it keeps for transform nodes: under a plain node, a layer that
// first shows after the first frame would be drawn at the window's origin.
QSGNode *slot_of(QSGNode *parent, QSGNode *&slot)
{
    if (!slot) {
        slot = new QSGTransformNode;
        parent->appendChildNode(slot);
    }
    return slot;
}

} // namespace

void show_image(QQuickWindow *window, QSGNode *parent, ImageLayer &layer, const QImage &image, const QRectF &rect,
                const QRectF &source)
{
    QSGNode *slot = slot_of(parent, layer.slot);
    if (image.isNull() || rect.isEmpty()) {
        if (layer.node) {
            slot->removeChildNode(layer.node);
            delete layer.node;
            layer.node = nullptr;
        }
        layer.key = 0;
        return;
    }
    const bool added = !layer.node;
    if (added) {
        layer.node = window->createImageNode();
        layer.node->setOwnsTexture(true);
        layer.node->setFiltering(QSGTexture::Linear);
        layer.key = 0;
    }
    if (layer.key != image.cacheKey()) {
        layer.node->setTexture(window->createTextureFromImage(image));
        layer.key = image.cacheKey();
    }
    layer.node->setSourceRect(source.isEmpty() ? QRectF(QPointF(0, 0), image.size()) : source);
    layer.node->setRect(rect);
    // Added once it has its texture: the software renderer reads a node's image as soon as
    // the node joins the tree.
    if (added)
        slot->appendChildNode(layer.node);
}

void show_mesh(QSGNode *parent, MeshLayer &layer, quint64 serial, const QSGGeometry::ColoredPoint2D *vertices,
               qsizetype vertex_count, const quint16 *indices, qsizetype index_count)
{
    QSGNode *slot = slot_of(parent, layer.slot);
    if (layer.serial == serial)
        return;
    layer.serial = serial;
    if (index_count == 0 && layer.node) {
        slot->removeChildNode(layer.node);
        delete layer.node;
        layer.node = nullptr;
    }
    if (index_count != 0 && !layer.node) {
        auto *geometry =
            new QSGGeometry(QSGGeometry::defaultAttributes_ColoredPoint2D(), 0, 0, QSGGeometry::UnsignedShortType);
        geometry->setDrawingMode(QSGGeometry::DrawTriangles);
        layer.node = new QSGGeometryNode;
        layer.node->setGeometry(geometry);
        layer.node->setFlag(QSGNode::OwnsGeometry);
        layer.node->setMaterial(new QSGVertexColorMaterial);
        layer.node->setFlag(QSGNode::OwnsMaterial);
        slot->appendChildNode(layer.node);
    }
    if (layer.node) {
        QSGGeometry *geometry = layer.node->geometry();
        geometry->allocate(int(vertex_count), int(index_count));
        std::memcpy(geometry->vertexData(), vertices, size_t(vertex_count) * sizeof(QSGGeometry::ColoredPoint2D));
        std::memcpy(geometry->indexData(), indices, size_t(index_count) * sizeof(quint16));
        layer.node->markDirty(QSGNode::DirtyGeometry);
    }
}

} // namespace brimla::gauge_nodes
