/*
 * Reads OBJ text into one interleaved vertex array and hands it to Qt Quick 3D. A new source makes
 * rebuild() call load_obj_resource(), which checks the path and the file size before parse_obj()
 * sees any text. Parsing is all or nothing: the first statement that fails ends it with an error
 * text and no mesh. Triangles share no vertices, so each corner is written out in full and no
 * index buffer is needed.
 */
#include "gauge_kinds/imu/obj_model.h"

#include "core/util/logger.h"

#include <QFile>
#include <QList>

#include <array>
#include <cmath>

namespace brimla {

namespace {

// Both members are 0-based places in the lists read so far. A position of -1 makes the face
// invalid, while a normal of -1 means none was given and the flat normal is used.
struct Corner {
    int position = -1;
    int normal = -1;
};

bool fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

// Past the end of the line value() gives an empty text, which does not convert, so a short line
// fails just like an unreadable number. Infinities and NaN are refused too, as they would spoil
// the bounds. On failure `out` may be partly filled.
bool read_floats(const QList<QByteArray> &parts, int first, int count, float *out)
{
    for (int i = 0; i < count; ++i) {
        bool ok = false;
        const float value = parts.value(first + i).toFloat(&ok);
        if (!ok || !std::isfinite(value))
            return false;
        out[i] = value;
    }
    return true;
}

// An OBJ index (1-based, or negative counting back from the end) as a 0-based one; -1 when it
// does not name one of `size` elements.
int resolve_index(const QByteArray &text, qsizetype size)
{
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    if (!ok || value == 0)
        return -1;
    // With 8 elements, 1 becomes 0 and -1 becomes 7, while 9 becomes 8 and -9 becomes -1, both
    // outside the range.
    const qint64 index = value > 0 ? value - 1 : size + value;
    return index >= 0 && index < size ? int(index) : -1;
}

} // namespace

std::optional<ObjMesh> parse_obj(const QByteArray &text, QString *error)
{
    std::vector<std::array<float, 6>> positions; // x y z r g b
    std::vector<QVector3D> normals;
    ObjMesh mesh;
    int line_number = 0;
    for (const QByteArray &raw : text.split('\n')) {
        ++line_number;
        // This also strips a carriage return and folds runs of blanks into one, so the split below
        // yields no empty parts.
        const QByteArray line = raw.simplified();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const QList<QByteArray> parts = line.split(' ');
        const QByteArray &kind = parts.first();
        if (kind == "v") {
            std::array<float, 6> v{0, 0, 0, 1, 1, 1};
            // The colour counts only when all three numbers are there: the keyword, x, y, z, r, g
            // and b make 7 parts. With fewer, the extra parts are ignored and the vertex stays
            // white.
            if (!read_floats(parts, 1, 3, v.data()) || (parts.size() >= 7 && !read_floats(parts, 4, 3, v.data() + 3))) {
                fail(error, QStringLiteral("line %1: a vertex that does not read").arg(line_number));
                return std::nullopt;
            }
            positions.push_back(v);
        } else if (kind == "vn") {
            float n[3];
            if (!read_floats(parts, 1, 3, n)) {
                fail(error, QStringLiteral("line %1: a normal that does not read").arg(line_number));
                return std::nullopt;
            }
            normals.emplace_back(n[0], n[1], n[2]);
        } else if (kind == "f") {
            std::vector<Corner> corners;
            for (qsizetype i = 1; i < parts.size(); ++i) {
                const QList<QByteArray> refs = parts[i].split('/');
                Corner corner;
                // The size is that of the list at this line, so a face can only name vertices that
                // stand above it in the text.
                corner.position = resolve_index(refs.value(0), qsizetype(positions.size()));
                if (refs.size() >= 3 && !refs[2].isEmpty()) {
                    corner.normal = resolve_index(refs[2], qsizetype(normals.size()));
                    // A bad normal index is turned into a bad position so that the check below
                    // refuses the face; otherwise it would pass as a corner without a normal.
                    if (corner.normal < 0)
                        corner.position = -1;
                }
                if (corner.position < 0) {
                    fail(error, QStringLiteral("line %1: a face index outside the model").arg(line_number));
                    return std::nullopt;
                }
                corners.push_back(corner);
            }
            if (corners.size() < 3) {
                fail(error, QStringLiteral("line %1: a face of fewer than three corners").arg(line_number));
                return std::nullopt;
            }
            // The fan keeps the first corner in every triangle: corners 0, 1, 2, 3 give (0, 1, 2)
            // and (0, 2, 3), so n corners make n - 2 triangles.
            for (size_t i = 1; i + 1 < corners.size(); ++i) {
                // Tested before each triangle is added, so a single face with many corners cannot
                // run past the limit either.
                if (mesh.triangle_count() >= OBJ_MAX_TRIANGLES) {
                    fail(error, QStringLiteral("more than %1 triangles").arg(OBJ_MAX_TRIANGLES));
                    return std::nullopt;
                }
                const std::array<Corner, 3> tri{corners[0], corners[i], corners[i + 1]};
                const auto at = [&](const Corner &c) {
                    const auto &p = positions[size_t(c.position)];
                    return QVector3D(p[0], p[1], p[2]);
                };
                // The direction of this normal follows the order of the corners in the face.
                const QVector3D flat = QVector3D::normal(at(tri[0]), at(tri[1]), at(tri[2]));
                for (const Corner &c : tri) {
                    const auto &p = positions[size_t(c.position)];
                    const QVector3D n = c.normal >= 0 ? normals[size_t(c.normal)].normalized() : flat;
                    mesh.vertices.insert(mesh.vertices.end(), {p[0], p[1], p[2], n.x(), n.y(), n.z(), p[3], p[4], p[5], 1.0f});
                }
            }
        }
    }
    if (mesh.vertices.empty()) {
        fail(error, QStringLiteral("no faces"));
        return std::nullopt;
    }
    // The bounds start from a real vertex, because starting from zero would stretch the box to the
    // origin. The check above makes sure that one exists.
    mesh.minimum = mesh.maximum = QVector3D(mesh.vertices[0], mesh.vertices[1], mesh.vertices[2]);
    for (size_t i = 0; i < mesh.vertices.size(); i += ObjMesh::FLOATS_PER_VERTEX) {
        for (int axis = 0; axis < 3; ++axis) {
            mesh.minimum[axis] = std::min(mesh.minimum[axis], mesh.vertices[i + size_t(axis)]);
            mesh.maximum[axis] = std::max(mesh.maximum[axis], mesh.vertices[i + size_t(axis)]);
        }
    }
    return mesh;
}

std::optional<ObjMesh> load_obj_resource(const QString &path, QString *error)
{
    QString file_path = path;
    // "qrc:/models/car.obj" becomes ":/models/car.obj", the form that QFile opens.
    if (file_path.startsWith(QLatin1String("qrc:/")))
        file_path.remove(0, 3);
    if (!file_path.startsWith(QLatin1String(":/"))) {
        fail(error, QStringLiteral("not a resource of the application"));
        return std::nullopt;
    }
    QFile file(file_path);
    if (!file.open(QIODevice::ReadOnly)) {
        fail(error, QStringLiteral("cannot be read"));
        return std::nullopt;
    }
    // Checked before readAll(), so an oversized file is never read into memory.
    if (file.size() > OBJ_MAX_FILE_BYTES) {
        fail(error, QStringLiteral("larger than %1 bytes").arg(OBJ_MAX_FILE_BYTES));
        return std::nullopt;
    }
    return parse_obj(file.readAll(), error);
}

ObjGeometry::ObjGeometry(QQuick3DObject *parent) : QQuick3DGeometry(parent) {}

void ObjGeometry::set_source(const QString &source)
{
    if (source == m_source)
        return;
    m_source = source;
    emit source_changed();
    rebuild();
}

void ObjGeometry::rebuild()
{
    // The old attributes must go first, since addAttribute() adds to those already there.
    clear();
    const int before = m_triangle_count;
    m_triangle_count = 0;
    if (!m_source.isEmpty()) {
        QString error;
        if (const auto mesh = load_obj_resource(m_source, &error)) {
            const int stride = ObjMesh::FLOATS_PER_VERTEX * int(sizeof(float));
            // QByteArray copies the bytes, so the mesh may end with this block.
            setVertexData(QByteArray(reinterpret_cast<const char *>(mesh->vertices.data()),
                                     qsizetype(mesh->vertices.size() * sizeof(float))));
            // With 4-byte floats a vertex takes 40 bytes: position at 0, normal at 12, colour at
            // 24.
            setStride(stride);
            setPrimitiveType(QQuick3DGeometry::PrimitiveType::Triangles);
            setBounds(mesh->minimum, mesh->maximum);
            addAttribute(QQuick3DGeometry::Attribute::PositionSemantic, 0, QQuick3DGeometry::Attribute::F32Type);
            addAttribute(QQuick3DGeometry::Attribute::NormalSemantic, 3 * int(sizeof(float)),
                         QQuick3DGeometry::Attribute::F32Type);
            addAttribute(QQuick3DGeometry::Attribute::ColorSemantic, 6 * int(sizeof(float)),
                         QQuick3DGeometry::Attribute::F32Type);
            m_triangle_count = mesh->triangle_count();
        } else {
            log_error("ObjGeometry: Could not load model {}: {}", m_source, error);
        }
    }
    // Needed after a failed load or an empty source as well, so that the former mesh leaves the
    // scene.
    update();
    // Both properties derive from the triangle count, so a change between two models of equal
    // count stays silent.
    if (before != m_triangle_count)
        emit loaded_changed();
}

} // namespace brimla
