#pragma once

#include <QByteArray>
#include <QString>
#include <QVector3D>
#include <QtQuick3D/QQuick3DGeometry>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <vector>

namespace brimla {

// A Wavefront OBJ model as triangles ready for drawing: per vertex a position, a normal and an
// RGBA colour (interleaved, 10 floats), three vertices per triangle.
struct ObjMesh {
    static constexpr int FLOATS_PER_VERTEX = 10;
    std::vector<float> vertices;
    QVector3D minimum, maximum;
    int triangle_count() const { return int(vertices.size() / (3 * FLOATS_PER_VERTEX)); }
};

// Reads the OBJ subset that the vehicle models use: "v x y z" (with an optional "r g b" colour,
// white without), "vn", "vt" (ignored), and "f" faces of three or more corners ("i", "i/t",
// "i//n", "i/t/n", negative indices counting back), fanned into triangles. A face without normals
// takes its flat normal. Other statements (o, g, s, usemtl, mtllib) are skipped. Nothing for
// text that is not such a model: an index outside the vertices, a number that does not read,
// no face at all, or more than MAX_TRIANGLES triangles.
std::optional<ObjMesh> parse_obj(const QByteArray &text, QString *error = nullptr);

// Reads a model file of the application's resources (":/..." or "qrc:/..."); anything else is
// refused. Files over MAX_FILE_BYTES are refused too.
std::optional<ObjMesh> load_obj_resource(const QString &path, QString *error = nullptr);

constexpr int OBJ_MAX_TRIANGLES = 200000;
constexpr qint64 OBJ_MAX_FILE_BYTES = 16 * 1024 * 1024;

// The geometry of one OBJ model of the resources for a Qt Quick 3D Model:
//     Model { geometry: ObjGeometry { source: ":/models/car.obj" } }
// `loaded` tells whether the source was read; a source that cannot be read is logged and leaves
// the geometry empty.
class ObjGeometry : public QQuick3DGeometry
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString source READ source WRITE set_source NOTIFY source_changed)
    Q_PROPERTY(bool loaded READ loaded NOTIFY loaded_changed)
    Q_PROPERTY(int triangle_count READ triangle_count NOTIFY loaded_changed)

public:
    explicit ObjGeometry(QQuick3DObject *parent = nullptr);

    QString source() const { return m_source; }
    void set_source(const QString &source);
    bool loaded() const { return m_triangle_count > 0; }
    int triangle_count() const { return m_triangle_count; }

signals:
    void source_changed();
    void loaded_changed();

private:
    void rebuild();

    QString m_source;
    int m_triangle_count = 0;
};

} // namespace brimla
