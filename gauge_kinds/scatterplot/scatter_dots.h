#pragma once

#include <QImage>
#include <QList>
#include <QPointF>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include <deque>
#include <vector>

class QSGGeometryNode;
class QSGNode;

namespace brimla {

// The dots of a scatter plot on the scene graph: per lap one layer of dots drawn at a refresh,
// the lap's highlight dot over them, and above every lap a layer of the dots its live samples
// added. A layer is a few vertex-coloured triangle meshes of at most CHUNK_DOTS dots each, so a
// live dot appended at the end or an old dot dropped at the front re-uploads one small mesh,
// never the whole drawing. Positions are centres in this item's coordinates.
class ScatterDots : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT

public:
    static constexpr std::size_t CHUNK_DOTS = 512;

    struct Dot
    {
        QPointF centre;
        QList<double> color; // r, g, b, a (0..1)
    };

    explicit ScatterDots(QQuickItem *parent = nullptr);
    ~ScatterDots() override;

    // Forgets every lap and dot.
    void clear();
    // A new lap layer on top of those before (its index).
    int add_lap();
    int lap_count() const { return int(m_laps.size()); }

    // A dot of `diameter` at `centre`; `live` puts it into the lap's live layer.
    void append_dot(int lap, const QPointF &centre, double diameter, const QList<double> &color, bool live);
    // Drops the lap's `count` oldest dots (refreshed ones first, then live ones); the number dropped.
    int remove_front(int lap, int count);
    void set_highlight(int lap, const QPointF &centre, double diameter, const QList<double> &color);

    // --- state, for tests ---
    int dot_count(int lap) const;
    // The lap's dot `i`, oldest first, refreshed and live ones in one row.
    Dot dot(int lap, int i) const;
    Dot highlight(int lap) const;
    double highlight_diameter(int lap) const;
    // Meshes rebuilt by the last frames (a live dot should touch one).
    int uploaded_meshes() const { return m_uploaded; }
    void reset_uploaded_meshes() { m_uploaded = 0; }

protected:
    QSGNode *updatePaintNode(QSGNode *old_node, UpdatePaintNodeData *data) override;

private:
    struct Chunk
    {
        std::vector<Dot> dots;
        std::vector<double> diameters;
        std::size_t first = 0; // dots before it were dropped
        bool dirty = true;
        QSGGeometryNode *node = nullptr;
        std::size_t size() const { return dots.size() - first; }
    };
    struct Layer
    {
        std::deque<Chunk> chunks;
        QSGNode *node = nullptr;
        std::size_t size() const;
        void append(const Dot &dot, double diameter);
        // Drops up to count dots from the front; the number dropped.
        int drop_front(int count, std::vector<QSGGeometryNode *> &dead);
        const Chunk *find(std::size_t &i) const;
    };
    struct Lap
    {
        Layer dots;
        Layer live;
        Dot highlight;
        double highlight_diameter = 0;
        bool highlight_dirty = true;
        QSGNode *highlight_box = nullptr;
        QSGGeometryNode *highlight_node = nullptr;
    };

    void upload(Chunk &chunk, QSGNode *parent);

    std::vector<Lap> m_laps;
    std::vector<QSGGeometryNode *> m_dead;
    bool m_reset = true;
    int m_uploaded = 0;
};

// The grid of a scatter plot: a picture drawn once per refresh (`draw`) and shown as one
// texture stretched over this item, so a move or a resize only moves the rectangle.
class ScatterGrid : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT

public:
    explicit ScatterGrid(QQuickItem *parent = nullptr);

    // Draws the grid of a w x h chart in `color`: plus-minus, the lines from the centre and four
    // rings; otherwise lines from the bottom left, a tenth of the size apart.
    void draw(double w, double h, bool plus_minus, const QColor &color);
    // The picture (lines of the top row first), for tests.
    const QImage &picture() const { return m_picture; }
    static QImage grid_picture(double w, double h, bool plus_minus, const QColor &color);

protected:
    QSGNode *updatePaintNode(QSGNode *old_node, UpdatePaintNodeData *data) override;
    void geometryChange(const QRectF &new_geometry, const QRectF &old_geometry) override;

private:
    QImage m_picture;
    bool m_dirty = false;
};

} // namespace brimla
