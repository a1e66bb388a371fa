#pragma once

#include <QImage>
#include <QRectF>
#include <QSGGeometry>
#include <QtGlobal>

#include <vector>

class QQuickWindow;
class QSGGeometryNode;
class QSGImageNode;
class QSGNode;

// Scene-graph layers the gauges draw with. Each layer keeps its place in its parent's drawing
// order through a slot node that is made on first use, and holds a drawing node only while it
// has something to draw (a node without a texture or with an empty geometry is not drawn
// reliably). These run on the render thread, from updatePaintNode.
namespace brimla::gauge_nodes {

// An image drawn into a rectangle. It remembers the image it shows (by cache key), so that an
// unchanged image is not uploaded again.
struct ImageLayer
{
    QSGNode *slot = nullptr;
    QSGImageNode *node = nullptr;
    qint64 key = 0;
};

// Shows `image` over `rect` (from `source` of the image, the whole image when empty); a null
// image or an empty rectangle takes the layer's node out.
void show_image(QQuickWindow *window, QSGNode *parent, ImageLayer &layer, const QImage &image, const QRectF &rect,
                const QRectF &source = QRectF());

// Triangles of coloured vertices. It remembers the serial of the mesh it holds, so that an
// unchanged mesh is not copied again; a changed one refills the same node and geometry (the
// renderer keeps its batches).
struct MeshLayer
{
    QSGNode *slot = nullptr;
    QSGGeometryNode *node = nullptr;
    quint64 serial = 0;
};

void show_mesh(QSGNode *parent, MeshLayer &layer, quint64 serial, const QSGGeometry::ColoredPoint2D *vertices,
               qsizetype vertex_count, const quint16 *indices, qsizetype index_count);

// The same for a mesh of any vertex type laid out as ColoredPoint2D.
template<typename Vertex>
void show_mesh(QSGNode *parent, MeshLayer &layer, quint64 serial, const std::vector<Vertex> &vertices,
               const std::vector<quint16> &indices)
{
    static_assert(sizeof(Vertex) == sizeof(QSGGeometry::ColoredPoint2D));
    show_mesh(parent, layer, serial, reinterpret_cast<const QSGGeometry::ColoredPoint2D *>(vertices.data()),
              qsizetype(vertices.size()), indices.data(), qsizetype(indices.size()));
}

} // namespace brimla::gauge_nodes
