/*
 * Draws laps of coloured dots, with a highlight disc per lap, as scene graph meshes, and a
 * background grid as a textured picture. Calls that add or drop dots change only the stored
 * chunks, mark them and ask for an update; updatePaintNode later turns the marks into node changes
 * and rewrites just the marked chunks. Nodes of dropped chunks wait in a list until then, because
 * nodes may be deleted only during that step. Clearing or adding a lap requests a full rebuild of
 * the node tree. The grid works alike: the picture is painted on request and becomes a texture at
 * the next paint step.
 */
#include "gauge_kinds/scatterplot/scatter_dots.h"

#include <QPainter>
#include <QQuickWindow>
#include <QSGGeometryNode>
#include <QSGImageNode>
#include <QSGVertexColorMaterial>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace brimla {

namespace {

// A segment is one triangle of three vertices, so a dot takes 36 vertices and a highlight 96.
constexpr int DOT_SEGMENTS = 12;
constexpr int HIGHLIGHT_SEGMENTS = 32;

// The mesh starts without vertices. The ownership flags tie geometry and material to the node, so
// deleting the node, or the parent it is appended to, frees them too.
QSGGeometryNode *new_mesh_node(QSGNode *parent)
{
    auto *node = new QSGGeometryNode;
    auto *geometry = new QSGGeometry(QSGGeometry::defaultAttributes_ColoredPoint2D(), 0);
    geometry->setDrawingMode(QSGGeometry::DrawTriangles);
    node->setGeometry(geometry);
    node->setFlag(QSGNode::OwnsGeometry);
    // Unbatched: a merged batch missed the first drawing of a mesh added beside others.
    auto *material = new QSGVertexColorMaterial;
    material->setFlag(QSGMaterial::NoBatching);
    node->setMaterial(material);
    node->setFlag(QSGNode::OwnsMaterial);
    parent->appendChildNode(node);
    return node;
}

// Clamping first keeps the cast within a byte; 0.5 becomes 127.5 and rounds to 128.
unsigned char channel_byte(double value) { return static_cast<unsigned char>(std::lround(std::clamp(value, 0.0, 1.0) * 255)); }

// A filled circle as `segments` triangles around its centre, in premultiplied colour.
void put_disc(QSGGeometry::ColoredPoint2D *&out, const QPointF &centre, double diameter, const QList<double> &color,
              int segments)
{
    // Missing components count as 1, so an empty list means opaque white. The vertex colour
    // material expects colours already multiplied by alpha: (1, 0.5, 0, 0.5) is stored as 128, 64,
    // 0, 128.
    const double a = color.size() > 3 ? std::clamp(color[3], 0.0, 1.0) : 1.0;
    const auto c = [&](int i) { return channel_byte((color.size() > i ? color[i] : 1.0) * a); };
    const unsigned char r = c(0), g = c(1), b = c(2), alpha = channel_byte(a);
    const double radius = diameter / 2;
    const float cx = float(centre.x()), cy = float(centre.y());
    for (int k = 0; k < segments; ++k) {
        // With 12 segments each triangle spans 30 degrees, and the last ends at the full turn
        // where the first began. `out` is a reference that moves on by three vertices a segment,
        // so successive discs fill one buffer without gaps.
        const double a0 = 2 * std::numbers::pi * k / segments, a1 = 2 * std::numbers::pi * (k + 1) / segments;
        (out++)->set(cx, cy, r, g, b, alpha);
        (out++)->set(float(cx + radius * std::cos(a0)), float(cy + radius * std::sin(a0)), r, g, b, alpha);
        (out++)->set(float(cx + radius * std::cos(a1)), float(cy + radius * std::sin(a1)), r, g, b, alpha);
    }
}

} // namespace

// --- layers ---

std::size_t ScatterDots::Layer::size() const
{
    std::size_t n = 0;
    for (const Chunk &chunk : chunks)
        n += chunk.size();
    return n;
}

void ScatterDots::Layer::append(const Dot &dot, double diameter)
{
    // The limit counts dropped dots as well, since they stay in the vector. Only the last chunk is
    // marked, so the cost of adding a dot is bounded by one chunk, not by the whole lap.
    if (chunks.empty() || chunks.back().dots.size() >= CHUNK_DOTS)
        chunks.emplace_back();
    Chunk &chunk = chunks.back();
    chunk.dots.push_back(dot);
    chunk.diameters.push_back(diameter);
    chunk.dirty = true;
}

// Drops up to `count` of the oldest dots by moving `first` forward, and removes a chunk once
// nothing is left in it. With 3 and 5 dots in two chunks and a count of 4, the first chunk goes,
// the second loses one dot and 4 is returned. Nodes of removed chunks are handed to `dead` rather
// than deleted here.
int ScatterDots::Layer::drop_front(int count, std::vector<QSGGeometryNode *> &dead)
{
    int dropped = 0;
    while (count > 0 && !chunks.empty()) {
        Chunk &chunk = chunks.front();
        const int k = int(std::min<std::size_t>(std::size_t(count), chunk.size()));
        chunk.first += std::size_t(k);
        count -= k;
        dropped += k;
        if (chunk.size() == 0) {
            if (chunk.node)
                dead.push_back(chunk.node);
            chunks.pop_front();
        } else {
            chunk.dirty = true;
        }
    }
    return dropped;
}

// On success `i` has become the position within the returned chunk: 7 over chunks of 3 and 10 dots
// gives the second chunk and 4. On failure it has been reduced by the layer's size, which lets a
// search carry on in the next layer.
const ScatterDots::Chunk *ScatterDots::Layer::find(std::size_t &i) const
{
    for (const Chunk &chunk : chunks) {
        if (i < chunk.size())
            return &chunk;
        i -= chunk.size();
    }
    return nullptr;
}

// --- the dots ---

ScatterDots::ScatterDots(QQuickItem *parent) : QQuickItem(parent) { setFlag(ItemHasContents, true); }

ScatterDots::~ScatterDots() = default;

void ScatterDots::clear()
{
    m_laps.clear();
    // The pointers are forgotten, not deleted: the reset makes updatePaintNode delete the children
    // of the root, and these nodes are among them.
    m_dead.clear();
    m_reset = true;
    update();
}

int ScatterDots::add_lap()
{
    m_laps.emplace_back();
    // The live layers must stay above the dots and highlights of every lap, so a new lap's nodes
    // cannot simply be appended; the whole tree is laid out again and all chunks are uploaded
    // anew.
    m_reset = true;
    update();
    return int(m_laps.size()) - 1;
}

void ScatterDots::append_dot(int lap, const QPointF &centre, double diameter, const QList<double> &color, bool live)
{
    if (lap < 0 || lap >= lap_count())
        return;
    Lap &l = m_laps[std::size_t(lap)];
    (live ? l.live : l.dots).append(Dot{centre, color}, diameter);
    update();
}

// Takes from the settled dots first and from the live ones for the remainder: with 5 settled, 3
// live and a count of 6, the live layer loses one. The result is smaller than `count` when the lap
// runs out.
int ScatterDots::remove_front(int lap, int count)
{
    if (lap < 0 || lap >= lap_count() || count <= 0)
        return 0;
    Lap &l = m_laps[std::size_t(lap)];
    int dropped = l.dots.drop_front(count, m_dead);
    dropped += l.live.drop_front(count - dropped, m_dead);
    update();
    return dropped;
}

void ScatterDots::set_highlight(int lap, const QPointF &centre, double diameter, const QList<double> &color)
{
    if (lap < 0 || lap >= lap_count())
        return;
    Lap &l = m_laps[std::size_t(lap)];
    l.highlight = Dot{centre, color};
    l.highlight_diameter = diameter;
    l.highlight_dirty = true;
    update();
}

int ScatterDots::dot_count(int lap) const
{
    if (lap < 0 || lap >= lap_count())
        return 0;
    const Lap &l = m_laps[std::size_t(lap)];
    return int(l.dots.size() + l.live.size());
}

// Indexes run through the settled dots and then the live ones. The first find leaves `at` relative
// to the live layer when it fails, so the second can use it directly.
ScatterDots::Dot ScatterDots::dot(int lap, int i) const
{
    if (lap < 0 || lap >= lap_count() || i < 0)
        return {};
    const Lap &l = m_laps[std::size_t(lap)];
    std::size_t at = std::size_t(i);
    const Chunk *chunk = l.dots.find(at);
    if (!chunk)
        chunk = l.live.find(at);
    return chunk ? chunk->dots[chunk->first + at] : Dot{};
}

ScatterDots::Dot ScatterDots::highlight(int lap) const
{
    return lap >= 0 && lap < lap_count() ? m_laps[std::size_t(lap)].highlight : Dot{};
}

double ScatterDots::highlight_diameter(int lap) const
{
    return lap >= 0 && lap < lap_count() ? m_laps[std::size_t(lap)].highlight_diameter : 0;
}

void ScatterDots::upload(Chunk &chunk, QSGNode *parent)
{
    if (!chunk.node)
        chunk.node = new_mesh_node(parent);
    QSGGeometry *geometry = chunk.node->geometry();
    // put_disc does not check bounds, so this size must match the loop below exactly: 10 remaining
    // dots need 10 * 12 * 3 = 360 vertices.
    geometry->allocate(int(chunk.size()) * DOT_SEGMENTS * 3);
    QSGGeometry::ColoredPoint2D *out = geometry->vertexDataAsColoredPoint2D();
    for (std::size_t i = chunk.first; i < chunk.dots.size(); ++i)
        put_disc(out, chunk.dots[i].centre, chunk.diameters[i], chunk.dots[i].color, DOT_SEGMENTS);
    // The renderer does not notice rewritten vertices unless the node is marked.
    chunk.node->markDirty(QSGNode::DirtyGeometry);
    chunk.dirty = false;
    ++m_uploaded;
}

// Qt calls this on the render thread while the GUI thread is blocked, so the laps can be read and
// their marks reset here without a lock.
QSGNode *ScatterDots::updatePaintNode(QSGNode *old_node, UpdatePaintNodeData *)
{
    QSGNode *root = old_node;
    if (!root || m_reset) {
        // Without an old node the scene graph has dropped ours: every node we knew is gone.
        if (!root)
            root = new QSGNode;
        while (QSGNode *child = root->firstChild())
            delete child;
        // These nodes went with the old tree, so deleting them again below would free them twice.
        m_dead.clear();
        // Later siblings are drawn over earlier ones, hence the separate loop for the live layers.
        // Laps A and B give A's dots, A's highlight, B's dots, B's highlight, A's live dots, B's
        // live dots.
        for (Lap &lap : m_laps) {
            lap.dots.node = new QSGNode;
            root->appendChildNode(lap.dots.node);
            lap.highlight_box = new QSGNode;
            root->appendChildNode(lap.highlight_box);
            lap.highlight_node = nullptr;
            lap.highlight_dirty = true;
        }
        for (Lap &lap : m_laps) {
            lap.live.node = new QSGNode;
            root->appendChildNode(lap.live.node);
        }
        // The chunk meshes were deleted with the old tree, so their pointers are reset and the
        // upload below creates them again under the new layer nodes.
        for (Lap &lap : m_laps)
            for (Layer *layer : {&lap.dots, &lap.live})
                for (Chunk &chunk : layer->chunks) {
                    chunk.node = nullptr;
                    chunk.dirty = true;
                }
        m_reset = false;
    }
    for (QSGGeometryNode *node : m_dead)
        delete node;
    m_dead.clear();
    for (Lap &lap : m_laps) {
        for (Layer *layer : {&lap.dots, &lap.live})
            for (Chunk &chunk : layer->chunks)
                if (chunk.dirty || !chunk.node)
                    upload(chunk, layer->node);
        if (lap.highlight_dirty || !lap.highlight_node) {
            if (!lap.highlight_node)
                lap.highlight_node = new_mesh_node(lap.highlight_box);
            // Always a disc, a transparent one while hidden: the renderer overlooks a mesh
            // that once had no vertices when it gets some.
            QSGGeometry *geometry = lap.highlight_node->geometry();
            geometry->allocate(HIGHLIGHT_SEGMENTS * 3);
            QSGGeometry::ColoredPoint2D *out = geometry->vertexDataAsColoredPoint2D();
            put_disc(out, lap.highlight.centre, lap.highlight_diameter, lap.highlight.color, HIGHLIGHT_SEGMENTS);
            lap.highlight_node->markDirty(QSGNode::DirtyGeometry);
            lap.highlight_dirty = false;
        }
    }
    return root;
}

// --- the grid ---

ScatterGrid::ScatterGrid(QQuickItem *parent) : QQuickItem(parent) { setFlag(ItemHasContents, true); }

QImage ScatterGrid::grid_picture(double w, double h, bool plus_minus, const QColor &color)
{
    // At least one pixel each way gives the painter a valid image; a width of 300.7 becomes 300.
    const int iw = std::max(1, int(std::clamp(std::floor(w), 1.0, 16384.0)));
    const int ih = std::max(1, int(std::clamp(std::floor(h), 1.0, 16384.0)));
    QImage picture(iw, ih, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    // Heights count from the bottom row, as the chart's values do.
    const auto hline = [&](double y) { painter.fillRect(0, std::clamp(int(ih - y), 0, ih - 1), iw, 1, color); };
    const auto vline = [&](double x) { painter.fillRect(std::clamp(int(x), 0, iw - 1), 0, 1, ih, color); };
    // A tenth of the size, but at least 1: a height of 8 would otherwise give a step of 0 and
    // loops that do not end.
    const int step_y = std::max(1, int(std::floor(h / 10))), step_x = std::max(1, int(std::floor(w / 10)));
    if (plus_minus) {
        // Lines go outwards from the centre in mirrored pairs. With a height of 200 the step is
        // 20, so the pairs are 100 and 100, 120 and 80, up to 180 and 20.
        const int cx = int(std::floor(w / 2)), cy = int(std::floor(h / 2));
        for (int i = cy; i < ih; i += step_y) {
            hline(i);
            hline(h - i);
        }
        for (int i = cx; i < iw; i += step_x) {
            vline(i);
            vline(w - i);
        }
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(Qt::NoBrush);
        const auto ring = [&](double pen, double x, double y, double rw, double rh) {
            painter.setPen(QPen(color, pen));
            painter.drawEllipse(QRectF(x, h - y - rh, rw, rh));
        };
        // The offsets centre each ring: at a width of 200, cx is 100, so this one starts at 50 and
        // is 100 wide, ending at 150.
        ring(2, cx * 0.5, cy * 0.5, w * 0.5, h * 0.5);
        ring(1, cx * 0.25, cy * 0.25, w * 0.75, h * 0.75);
        ring(1, cx * 0.75, cy * 0.75, w * 0.25, h * 0.25);
        ring(2, 0, 0, w, h);
    } else {
        // Lines start at the bottom and left edges, which fits values that begin at zero.
        for (int i = 0; i < ih; i += step_y)
            hline(i);
        for (int i = 0; i < iw; i += step_x)
            vline(i);
    }
    return picture;
}

void ScatterGrid::draw(double w, double h, bool plus_minus, const QColor &color)
{
    m_picture = grid_picture(w, h, plus_minus, color);
    m_dirty = true;
    update();
}

// The picture is not painted again here; until the next draw() the old one is stretched to the new
// size.
void ScatterGrid::geometryChange(const QRectF &new_geometry, const QRectF &old_geometry)
{
    QQuickItem::geometryChange(new_geometry, old_geometry);
    update();
}

QSGNode *ScatterGrid::updatePaintNode(QSGNode *old_node, UpdatePaintNodeData *)
{
    // Returning null leaves the old node to this method, so it is deleted first.
    if (m_picture.isNull()) {
        delete old_node;
        return nullptr;
    }
    auto *node = static_cast<QSGImageNode *>(old_node);
    if (!node) {
        node = window()->createImageNode();
        // A new node has no texture even if the picture has not changed since the last one was
        // made.
        m_dirty = true;
    }
    if (m_dirty) {
        node->setTexture(window()->createTextureFromImage(m_picture));
        // The node frees the texture when it is replaced or when the node itself goes.
        node->setOwnsTexture(true);
        m_dirty = false;
    }
    node->setFiltering(QSGTexture::Linear);
    node->setRect(boundingRect());
    return node;
}

} // namespace brimla
