/*
 * Feeds geographic points, colours and markers from the item's callers into the model, and turns
 * the scene the model builds into scene graph nodes. Setters and operations run on the GUI thread:
 * they change the model, have the scene redrawn where needed, paint icons and labels into images,
 * raise serial numbers and ask for a repaint. The paint pass then compares those serials with the
 * ones stored in its nodes and rebuilds just the parts that differ. A change that raises no serial
 * therefore stays invisible, even after a repaint. Positions stay in upward pixels until a vertex
 * or image rectangle is made.
 */
#include "track_map_view.h"

#include "core/timing/clock.h"
#include "uix/geometry/geometry.h"
#include "uix/theme/fonts.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QQuickWindow>
#include <QSGGeometryNode>
#include <QSGImageNode>
#include <QSGVertexColorMaterial>

#include <cmath>
#include <vector>

namespace brimla {

// Reads a point given either as a list, latitude first, or as a map with both named keys. A
// missing, null or unreadable value gives nothing, which the callers use as "no point".
std::optional<GeoPoint> geo_point_from_variant(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    const QVariantList pair = value.toList();
    // A list of two or more entries is settled here, without trying the map form: [51.5, -0.1, 30]
    // gives latitude 51.5 and longitude -0.1, while a non-numeric entry among the first two gives
    // nothing.
    if (pair.size() >= 2) {
        bool ok_lat = false, ok_lon = false;
        const double lat = pair[0].toDouble(&ok_lat);
        const double lon = pair[1].toDouble(&ok_lon);
        if (ok_lat && ok_lon)
            return GeoPoint(lat, lon);
        return std::nullopt;
    }
    const QVariantMap map = value.toMap();
    if (map.contains(QStringLiteral("latitude")) && map.contains(QStringLiteral("longitude")))
        return GeoPoint(map.value(QStringLiteral("latitude")).toDouble(),
                        map.value(QStringLiteral("longitude")).toDouble());
    return std::nullopt;
}

// Unreadable entries are skipped, so the result can be shorter than the input and its indexes need
// not match. A flat pair such as [51.5, -0.1] gives an empty list, because each entry must itself
// be a point.
QList<GeoPoint> geo_points_from_variant(const QVariant &value)
{
    QList<GeoPoint> out;
    for (const QVariant &v : value.toList())
        if (const auto p = geo_point_from_variant(v))
            out.append(*p);
    return out;
}

namespace {

// Writes the list form that geo_point_from_variant reads, so a value read from a property can be
// set again. No point becomes an invalid variant.
QVariant point_variant(const std::optional<GeoPoint> &p)
{
    if (!p)
        return QVariant();
    return QVariantList{p->latitude, p->longitude};
}

// The icons are white pictures, tinted by multiplying each pixel with the colour.
const QImage &base_icon(TrackMapScene::Icon::Kind kind)
{
    // Each picture is loaded once, at the first call. The conversion matters to tinted_icon, which
    // reads the rows as 32-bit pixels and relies on colour channels already multiplied by alpha.
    static const QImage start = QImage(QStringLiteral(":/qt/qml/Brimla/Views/tracks/images/startfinish_64px.png"))
                                    .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    static const QImage sector = QImage(QStringLiteral(":/qt/qml/Brimla/Views/tracks/images/sector_64px.png"))
                                     .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    return kind == TrackMapScene::Icon::StartFinish ? start : sector;
}

// Keeps one finished image per kind and colour, so repeated redraws skip the pixel loop. The cache
// has no lock; it is reached through prepare_images, outside the paint pass.
QImage tinted_icon(TrackMapScene::Icon::Kind kind, const Rgba &tint)
{
    static QHash<QString, QImage> cache;
    const QColor c = to_qcolor(tint);
    // The kind's number followed by alpha, red, green and blue in hex: an opaque green start icon
    // has the key "0#ff00ff00".
    const QString key = QString::number(int(kind)) + c.name(QColor::HexArgb);
    auto it = cache.constFind(key);
    if (it != cache.constEnd())
        return *it;
    QImage image = base_icon(kind).copy();
    for (int y = 0; y < image.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = row[x];
            // The tint's alpha also scales the colour channels, to keep the pixel premultiplied.
            // An opaque white pixel tinted red at half alpha goes from (255, 255, 255, 255) to
            // (127, 0, 0, 127).
            row[x] = qRgba(int(qRed(p) * c.redF() * c.alphaF()), int(qGreen(p) * c.greenF() * c.alphaF()),
                           int(qBlue(p) * c.blueF() * c.alphaF()), int(qAlpha(p) * c.alphaF()));
        }
    }
    // Bounds the memory when many colours are used: the cache is emptied as a whole once it holds
    // 65 images. Images already handed out stay valid, since QImage copies share their data by
    // reference count.
    if (cache.size() > 64)
        cache.clear();
    cache.insert(key, image);
    return image;
}

// Rounds to a whole size of at least 1. Measuring and painting both take their font from here; a
// different font in either would make the text miss its measured box.
QFont sector_font(double size)
{
    QFont font = FontRegistry::text_font(QStringLiteral("regular"), std::max(1, int(std::lround(size))));
    return font;
}

QImage label_image(const TrackMapScene::Label &label)
{
    // Rounded up so that no part of the text box is cut, and at least 1 by 1 because a painter
    // cannot work on a null image: 12.3 by 9 becomes 13 by 9.
    const QSize size(std::max(1, int(std::ceil(label.size.width()))), std::max(1, int(std::ceil(label.size.height()))));
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has uninitialised pixels, so the background must be cleared before the text is
    // painted.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(sector_font(label.font_size));
    painter.setPen(Qt::black);
    painter.drawText(QRectF(QPointF(0, 0), label.size), Qt::AlignLeft | Qt::AlignVCenter, label.text);
    return image;
}

// --- tessellation of strokes into vertex-coloured triangles, in item coordinates ---

using Vertex = QSGGeometry::ColoredPoint2D;

// Collects plain triangles for one geometry node. The height must be set before the first vertex,
// as the flip happens while vertices are added and is not repeated later.
struct Mesh
{
    std::vector<Vertex> vertices;
    double height = 0.0; // of the item: upward pixels are flipped once here
    // The current colour, premultiplied; it is stamped on each vertex added until the next
    // set_color.
    uchar r = 0, g = 0, b = 0, a = 0;

    void set_color(const Rgba &c)
    {
        // QSGVertexColorMaterial expects premultiplied colours, so the channels are scaled by
        // alpha: (1.0, 0.5, 0.0, 0.5) becomes the bytes 128, 64, 0, 128. A colour without a fourth
        // component counts as opaque.
        const double alpha = c.size() > 3 ? std::clamp(c[3], 0.0, 1.0) : 1.0;
        auto ch = [&](int i) { return uchar(std::lround(std::clamp(c.value(i), 0.0, 1.0) * alpha * 255.0)); };
        r = ch(0);
        g = ch(1);
        b = ch(2);
        a = uchar(std::lround(alpha * 255.0));
    }
    void vertex(QPointF p)
    {
        Vertex v;
        // With a height of 100, an upward y of 30 becomes 70 in the item, where y grows downward.
        v.set(float(p.x()), float(height - p.y()), r, g, b, a);
        vertices.push_back(v);
    }
    void triangle(QPointF p, QPointF q, QPointF s)
    {
        vertex(p);
        vertex(q);
        vertex(s);
    }
    // A fan of triangles around the centre, with more slices for larger discs: radius 1.5 gives
    // the minimum of 8, radius 10 gives 20, and radius 30 stops at 24.
    void disc(QPointF c, double radius)
    {
        const int n = std::clamp(int(radius * 2.0), 8, 24);
        for (int i = 0; i < n; ++i) {
            const double a0 = 2.0 * M_PI * i / n, a1 = 2.0 * M_PI * (i + 1) / n;
            triangle(c, c + QPointF(std::cos(a0), std::sin(a0)) * radius, c + QPointF(std::cos(a1), std::sin(a1)) * radius);
        }
    }
    // Makes a rectangle from two triangles by moving both ends sideways by half the width. From
    // (0, 0) to (10, 0) with half 2 the offset is (0, 2), so the corners lie at y 2 and -2.
    void segment(QPointF p, QPointF q, double half)
    {
        const QPointF d = q - p;
        const double len = std::hypot(d.x(), d.y());
        // Coinciding points have no direction, and the division below would give coordinates that
        // are not numbers.
        if (len <= 0.0)
            return;
        const QPointF n(-d.y() / len * half, d.x() / len * half);
        triangle(p + n, p - n, q + n);
        triangle(q + n, p - n, q - n);
    }
    // A polyline with round caps and joints.
    void stroke(const TrackMapScene::Stroke &s)
    {
        if (s.points.isEmpty())
            return;
        set_color(s.color);
        const double half = s.width / 2.0;
        // Lines under two pixels wide get no discs, which saves at least 8 triangles per point. A
        // single point is the exception: it has no segment, so its disc is all there is to see.
        const bool round = half >= 1.0 || s.points.size() == 1;
        for (qsizetype i = 0; i + 1 < s.points.size(); ++i)
            segment(s.points[i], s.points[i + 1], half);
        // Two points are left out because the closing edge would only run back over the segment
        // already drawn.
        if (s.closed && s.points.size() > 2)
            segment(s.points.last(), s.points.first(), half);
        if (round)
            for (const QPointF &p : s.points)
                disc(p, std::max(half, 0.5));
    }
    // The width straddles the radius: radius 10 and width 4 cover 8 to 12 from the centre. When
    // the width exceeds twice the radius, the inner edge stops at 0 and the ring becomes a filled
    // disc.
    void ring(const TrackMapScene::Ring &ring)
    {
        set_color(ring.color);
        const double inner = std::max(0.0, ring.radius - ring.width / 2.0);
        const double outer = ring.radius + ring.width / 2.0;
        const int n = 48;
        for (int i = 0; i < n; ++i) {
            const double a0 = 2.0 * M_PI * i / n, a1 = 2.0 * M_PI * (i + 1) / n;
            const QPointF u0(std::cos(a0), std::sin(a0)), u1(std::cos(a1), std::sin(a1));
            const QPointF c = ring.center;
            triangle(c + u0 * inner, c + u0 * outer, c + u1 * outer);
            triangle(c + u0 * inner, c + u1 * outer, c + u1 * inner);
        }
    }
};

// Root of the item's nodes, kept between paint passes together with the serials of what it last
// built. Child nodes belong to their parents, so deleting the root deletes the whole tree.
struct MapNode : QSGNode
{
    // The slot holds the layer's place in the drawing order while the geometry node comes and
    // goes. Without it, a layer that was empty and fills again would be appended last and cover
    // the layers above it.
    struct LayerNode
    {
        QSGNode *slot = nullptr;
        QSGGeometryNode *node = nullptr;
        quint64 serial = 0;
    };
    MapNode()
    {
        // Drawing order: outline and paths, icons and numbers, markers.
        appendChildNode(layers_parent);
        appendChildNode(images);
        appendChildNode(rings_parent);
    }
    // These three groups are created before the constructor's body runs, so it can append them.
    QSGNode *layers_parent = new QSGNode;
    QSGNode *images = new QSGNode;
    QSGNode *rings_parent = new QSGNode;
    // Matched to the scene's layers by index; the list grows but does not shrink.
    QList<LayerNode> layers;
    quint64 images_serial = 0;
    LayerNode rings;
};

// Puts the vertices into the layer's geometry node, creating it at first need and reusing it
// afterwards. The slot is created even for an empty mesh, which fixes the layer's place and marks
// it as visited.
void fill_layer(MapNode::LayerNode &layer, QSGNode *parent, const std::vector<Vertex> &vertices)
{
    if (!layer.slot) {
        layer.slot = new QSGNode;
        parent->appendChildNode(layer.slot);
    }
    if (vertices.empty()) {
        // An empty geometry is not drawn reliably: no node at all.
        if (layer.node) {
            layer.slot->removeChildNode(layer.node);
            // The ownership flags set below make this free the geometry and the material as well.
            delete layer.node;
            layer.node = nullptr;
        }
        return;
    }
    if (!layer.node) {
        auto *geometry = new QSGGeometry(QSGGeometry::defaultAttributes_ColoredPoint2D(), 0);
        geometry->setDrawingMode(QSGGeometry::DrawTriangles);
        layer.node = new QSGGeometryNode;
        layer.node->setGeometry(geometry);
        // Without this flag and the one for the material, deleting the node would leave both
        // allocated.
        layer.node->setFlag(QSGNode::OwnsGeometry);
        layer.node->setMaterial(new QSGVertexColorMaterial);
        layer.node->setFlag(QSGNode::OwnsMaterial);
        layer.slot->appendChildNode(layer.node);
    }
    QSGGeometry *geometry = layer.node->geometry();
    // Drops the old contents and sizes the buffer for the new vertices. There are no indices:
    // every three vertices form one triangle.
    geometry->allocate(int(vertices.size()));
    std::memcpy(geometry->vertexData(), vertices.data(), vertices.size() * sizeof(Vertex));
    // The renderer does not notice a changed vertex buffer by itself and would keep drawing the
    // old one.
    layer.node->markDirty(QSGNode::DirtyGeometry);
}

} // namespace

TrackMapView::TrackMapView(QQuickItem *parent) : QQuickItem(parent)
{
    // Qt Quick does not call updatePaintNode on an item without this flag.
    setFlag(ItemHasContents);
    // Runs the refit asked for by _trigger_redraw; as a child of the view it is destroyed with it.
    m_redraw_trigger = new ClockTrigger(REDRAW_TRIGGER, false, this);
    connect(m_redraw_trigger, &ClockTrigger::triggered, this, &TrackMapView::_update_map);
    // The model knows no fonts, so it asks for label sizes through this function. It must be set
    // before the model lays out sector numbers, and must use the font that label_image paints
    // with.
    m_model.measure_text = [](const QString &text, double size) {
        const QFontMetricsF metrics(sector_font(size));
        return QSizeF(metrics.horizontalAdvance(text), metrics.height());
    };
}

TrackMapView::~TrackMapView() = default;

// --- properties ---

void TrackMapView::set_simplified_view(bool on)
{
    if (m_model.simplified_view == on)
        return;
    m_model.simplified_view = on; // takes effect at the next redraw
    emit simplified_view_changed();
}

void TrackMapView::set_heat_min(double v)
{
    // An unchanged value emits nothing, which also ends two-way bindings. Neither heat limit
    // redraws by itself; a new range shows at the next full redraw.
    if (m_model.heat_min == v)
        return;
    m_model.heat_min = v;
    emit heat_min_changed();
}

void TrackMapView::set_heat_max(double v)
{
    if (m_model.heat_max == v)
        return;
    m_model.heat_max = v;
    emit heat_max_changed();
}

QVariant TrackMapView::start_point() const { return point_variant(m_model.start_point); }
// A null or unreadable value clears the point, because the conversion then gives nothing.
void TrackMapView::set_start_point(const QVariant &point) { set_start_point(geo_point_from_variant(point)); }
void TrackMapView::set_start_point(const std::optional<GeoPoint> &point)
{
    // There is no comparison with the old point: each call notifies and redraws. The finish point
    // and the sector points behave the same way.
    m_model.start_point = point;
    emit start_point_changed();
    _draw_current_map();
}

void TrackMapView::set_start_point_color(const QColor &c)
{
    m_model.start_point_color = from_qcolor(c);
    emit start_point_color_changed();
    _draw_current_map();
}

QVariant TrackMapView::finish_point() const { return point_variant(m_model.finish_point); }
void TrackMapView::set_finish_point(const QVariant &point) { set_finish_point(geo_point_from_variant(point)); }
void TrackMapView::set_finish_point(const std::optional<GeoPoint> &point)
{
    m_model.finish_point = point;
    emit finish_point_changed();
    _draw_current_map();
}

void TrackMapView::set_finish_point_color(const QColor &c)
{
    m_model.finish_point_color = from_qcolor(c);
    emit finish_point_color_changed();
    _draw_current_map();
}

QVariantList TrackMapView::sector_points() const
{
    QVariantList out;
    for (const GeoPoint &p : m_model.sector_points)
        out.append(point_variant(p));
    return out;
}

void TrackMapView::set_sector_points(const QVariantList &points) { set_sector_points(geo_points_from_variant(points)); }
void TrackMapView::set_sector_points(const QList<GeoPoint> &points)
{
    m_model.sector_points = points;
    emit sector_points_changed();
    _draw_current_map();
}

void TrackMapView::set_sector_point_color(const QColor &c)
{
    m_model.sector_point_color = from_qcolor(c); // takes effect at the next redraw
    emit sector_point_color_changed();
}

void TrackMapView::set_track_color(const QColor &c)
{
    m_model.track_color = from_qcolor(c);
    emit track_color_changed();
    _draw_current_map();
}

void TrackMapView::set_marker_scale(double v)
{
    if (m_model.marker_scale == v)
        return;
    m_model.marker_scale = v;
    emit marker_scale_changed();
    // The scale affects the markers' rings, so the layers and images are left as they are.
    _draw_current_markers();
}

void TrackMapView::set_target_scale(double v)
{
    if (m_model.target_scale == v)
        return;
    // Stored and announced without a redraw; redraw_track or any other full redraw picks it up.
    m_model.target_scale = v;
    emit target_scale_changed();
}

// --- operations ---

void TrackMapView::setTrackPoints(const QVariant &points) { setTrackPoints(geo_points_from_variant(points)); }
void TrackMapView::setTrackPoints(const QList<GeoPoint> &points)
{
    // The model has no link to the item, so it must get the current size first: new points can
    // make it fit the drawing again, and the fit works from that size.
    m_model.set_size(size());
    m_model.setTrackPoints(points);
    prepare_images();
}

// Draws with the present fit, and brings in the properties whose setters do not redraw, such as
// the simplified view or the sector colour.
void TrackMapView::redraw_track() { _draw_current_map(); }

void TrackMapView::add_path(const QString &key, const QVariant &points, const QColor &color)
{
    add_path(key, geo_points_from_variant(points), from_qcolor(color));
}

void TrackMapView::add_path(const QString &key, const QList<GeoPoint> &points, const Rgba &color)
{
    m_model.set_size(size());
    m_model.add_path(key, points, color);
    prepare_images();
}

void TrackMapView::append_path(const QString &key, const QVariant &points)
{
    append_path(key, geo_points_from_variant(points));
}

void TrackMapView::append_path(const QString &key, const QList<GeoPoint> &points)
{
    // A refit moves icons and labels too, so their images are prepared again. When the new points
    // stay inside the fitted frame, a repaint is enough and the cost of preparing images is
    // avoided during steady appending.
    bool refit = false;
    if (!m_model.append_path(key, points, &refit))
        return;
    if (refit)
        prepare_images();
    update();
}

void TrackMapView::remove_points_from_path(const QString &key, int count)
{
    m_model.remove_points_from_path(key, count);
    update();
}

// Gives a summary, not the points. The count is that of the kept points, which can be lower than
// the number given; an unknown key gives an invalid variant.
QVariant TrackMapView::get_path(const QString &key) const
{
    const TrackPath *p = m_model.get_path(key);
    if (!p)
        return QVariant();
    return QVariantMap{{QStringLiteral("path_scale"), p->path_scale},
                       {QStringLiteral("color"), to_qcolor(p->color)},
                       {QStringLiteral("count"), p->path.size()}};
}

void TrackMapView::remove_path(const QString &key)
{
    // An unknown key changes nothing, so the redraw is skipped.
    if (m_model.remove_path(key))
        _draw_current_map();
}

void TrackMapView::clear_path(const QString &key)
{
    if (m_model.clear_path(key))
        _draw_current_map();
}

void TrackMapView::clear_paths()
{
    m_model.clear_paths();
    _draw_current_map();
}

// Does not redraw, so calling it before add_heat_values gives one redraw with both the range and
// the values in place.
void TrackMapView::set_heat_range(double minimum, double maximum)
{
    set_heat_min(minimum);
    set_heat_max(maximum);
}

void TrackMapView::add_heat_values(const QString &key, const QList<double> &values)
{
    m_model.add_heat_values(key, values);
    _draw_current_map();
}

void TrackMapView::remove_heat_values(const QString &key)
{
    m_model.remove_heat_values(key);
    _draw_current_map();
}

void TrackMapView::clear_heat_values()
{
    m_model.clear_heat_values();
    _draw_current_map();
}

void TrackMapView::add_marker(const QString &key, const QColor &color) { add_marker(key, from_qcolor(color)); }
void TrackMapView::add_marker(const QString &key, const Rgba &color)
{
    m_model.add_marker(key, color);
    _draw_current_map();
}

void TrackMapView::remove_marker(const QString &key)
{
    if (m_model.remove_marker(key))
        _draw_current_map();
}

void TrackMapView::clear_markers()
{
    m_model.clear_markers();
    _draw_current_map();
}

QVariant TrackMapView::get_marker(const QString &key) const
{
    const MarkerPoint *m = m_model.get_marker(key);
    if (!m)
        return QVariant();
    return QVariantMap{{QStringLiteral("x"), m->x}, {QStringLiteral("y"), m->y}, {QStringLiteral("color"), to_qcolor(m->color)}};
}

// A null or unreadable point does not hide the marker: the model gets no new place and answers
// with the present one. The result is invalid when the key has no drawn marker.
QVariant TrackMapView::update_marker(const QString &key, const QVariant &point)
{
    const auto pos = update_marker(key, geo_point_from_variant(point));
    return pos ? QVariant(*pos) : QVariant();
}

std::optional<QPointF> TrackMapView::update_marker(const QString &key, const std::optional<GeoPoint> &point)
{
    const auto local = m_model.update_marker(key, point);
    if (!local)
        return std::nullopt;
    // Raises only the serial of the rings, so frequent marker moves rebuild one small mesh and
    // leave paths and images alone.
    ++m_rings_serial;
    update();
    // The result is in the parent's coordinates. For an item at (100, 50) with height 200, local
    // (30, 40) is (30, 160) in the item and (130, 210) in the parent.
    return position() + geometry::to_item_point(*local, height());
}

// --- drawing ---

void TrackMapView::_trigger_redraw() { m_redraw_trigger->start(); }

void TrackMapView::geometryChange(const QRectF &new_geometry, const QRectF &old_geometry)
{
    QQuickItem::geometryChange(new_geometry, old_geometry);
    // The refit goes through the trigger instead of running inside the geometry change. A pure
    // move starts it as well, since the whole rectangle is compared.
    if (new_geometry != old_geometry)
        _trigger_redraw();
}

// The full path after a resize: new size, new fit, then new images. _draw_current_map differs in
// keeping the existing fit.
void TrackMapView::_update_map()
{
    m_model.set_size(size());
    m_model.update_map();
    prepare_images();
}

void TrackMapView::_draw_current_map()
{
    m_model.set_size(size());
    // The returned scene is dropped because the model keeps the same one, and prepare_images reads
    // it from there.
    m_model.draw_current_map();
    prepare_images();
}

void TrackMapView::_draw_current_markers()
{
    // Passing no point keeps each marker where it is and only has its ring made again. One raised
    // serial then covers them all.
    for (const QString &key : m_model.marker_keys())
        m_model.update_marker(key, std::nullopt);
    ++m_rings_serial;
    update();
}

// Must follow the model's redraw, since it works from the finished scene. Painting the images here
// leaves the paint pass with only the texture creation; image i belongs to icon or label i of the
// scene.
void TrackMapView::prepare_images()
{
    const TrackMapScene &scene = m_model.scene();
    m_icon_images.clear();
    for (const TrackMapScene::Icon &icon : scene.icons)
        m_icon_images.append(tinted_icon(icon.kind, icon.tint));
    m_label_images.clear();
    for (const TrackMapScene::Label &label : scene.labels)
        m_label_images.append(label_image(label));
    ++m_images_serial;
    ++m_rings_serial;
    update();
}

QSGNode *TrackMapView::updatePaintNode(QSGNode *old_node, UpdatePaintNodeData *)
{
    // Runs on the render thread while the GUI thread waits: it only reads the prepared scene.
    auto *root = static_cast<MapNode *>(old_node);
    // There is no old node at the first pass, or after the window released its scene graph. A new
    // root has no slots, so all layers are built again.
    if (!root)
        root = new MapNode;
    const TrackMapScene &scene = m_model.scene();
    const double h = height();

    while (root->layers.size() < scene.layers.size())
        root->layers.append(MapNode::LayerNode());
    for (qsizetype i = 0; i < root->layers.size(); ++i) {
        MapNode::LayerNode &layer = root->layers[i];
        // Slots beyond the scene's layers get serial 0 and an empty mesh, which removes their
        // geometry. With 5 slots and 3 layers, the last two are emptied once and skipped on later
        // passes.
        const quint64 serial = i < scene.layers.size() ? scene.layers[i].serial : 0;
        // The slot test forces a first visit even when the serials agree. Slots are thus created
        // in index order, which is the drawing order.
        if (layer.slot && layer.serial == serial)
            continue;
        layer.serial = serial;
        Mesh mesh;
        mesh.height = h;
        if (i < scene.layers.size())
            for (const TrackMapScene::Stroke &s : scene.layers[i].strokes)
                mesh.stroke(s);
        fill_layer(layer, root->layers_parent, mesh.vertices);
    }

    if (root->images_serial != m_images_serial) {
        root->images_serial = m_images_serial;
        // Images are replaced as a whole, not one by one. A child is detached before it is
        // deleted, and its texture goes with it.
        while (QSGNode *child = root->images->firstChild()) {
            root->images->removeChildNode(child);
            delete child;
        }
        QQuickWindow *w = window();
        auto add_image = [&](const QImage &image, const QRectF &upward) {
            // A null image or an empty rectangle has nothing to show, and without a window no node
            // or texture can be created.
            if (image.isNull() || upward.isEmpty() || !w)
                return;
            QSGImageNode *node = w->createImageNode();
            // Ties the texture's life to the node; otherwise each rebuild would leave the old
            // textures behind.
            node->setOwnsTexture(true);
            node->setFiltering(QSGTexture::Linear);
            node->setTexture(w->createTextureFromImage(image));
            // The source is the whole image in its own pixels; the rectangle set next scales it to
            // the size on the map.
            node->setSourceRect(QRectF(QPointF(0, 0), image.size()));
            node->setRect(geometry::to_item_rect(upward, h));
            root->images->appendChildNode(node);
        };
        // The second bound keeps the index inside the prepared images should the scene hold more
        // icons than were prepared.
        for (qsizetype i = 0; i < scene.icons.size() && i < m_icon_images.size(); ++i) {
            const TrackMapScene::Icon &icon = scene.icons[i];
            add_image(m_icon_images[i], QRectF(icon.bottom_left, QSizeF(icon.size, icon.size)));
        }
        for (qsizetype i = 0; i < scene.labels.size() && i < m_label_images.size(); ++i) {
            const TrackMapScene::Label &label = scene.labels[i];
            add_image(m_label_images[i], QRectF(label.bottom_left, label.size));
        }
    }

    // The slot test covers a new root, whose stored serial could happen to equal the current one.
    if (root->rings.serial != m_rings_serial || !root->rings.slot) {
        root->rings.serial = m_rings_serial;
        Mesh mesh;
        mesh.height = h;
        for (const TrackMapScene::Ring &ring : scene.rings)
            mesh.ring(ring);
        fill_layer(root->rings, root->rings_parent, mesh.vertices);
    }
    return root;
}

} // namespace brimla
