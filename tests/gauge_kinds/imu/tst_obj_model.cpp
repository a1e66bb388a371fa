// The OBJ reader of the vehicle view: the statements the models use, faces fanned into
// triangles with their normals and colours, and the texts it refuses; a model is read from the
// application's resources only.
#include "gauge_kinds/imu/obj_model.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace brimla;

// Feeds short OBJ texts to parse_obj() and checks the mesh that comes back, or the refusal with
// its error text, then checks which locations load_obj_resource() accepts. The reading and
// refusing tests are driven by data rows, so a new statement or fault needs just another row. The
// last test uses a valid model on disk, which makes its location the reason for the refusal.
class TestObjModel : public QObject
{
    Q_OBJECT

private slots:
    void reads_models_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("triangles");
        QTest::addColumn<QVector3D>("first_normal");
        QTest::addColumn<QVector3D>("first_color");
        // The corners run counter-clockwise in the z = 0 plane, which gives faces in this order a
        // computed normal of +z.
        const QByteArray square = "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\n";
        QTest::newRow("quad fanned, flat normal") << square + "f 1 2 3 4\n" << 2 << QVector3D(0, 0, 1) << QVector3D(1, 1, 1);
        // Negative indices count back from the latest vertex: with four read, -4 -3 -2 are
        // vertices 1 2 3.
        QTest::newRow("negative indices") << square + "f -4 -3 -2\n" << 1 << QVector3D(0, 0, 1) << QVector3D(1, 1, 1);
        // The given normal has length 2 and points away from the computed one, so the expected -1
        // shows that it is both used and normalised.
        QTest::newRow("given normals, texture refs")
            << square + "vt 0 0\nvn 0 0 -2\nf 1/1/1 2/1/1 3/1/1\n" << 1 << QVector3D(0, 0, -1) << QVector3D(1, 1, 1);
        QTest::newRow("i//n corners") << square + "vn 1 0 0\nf 1//1 2//1 3//1\n" << 1 << QVector3D(1, 0, 0) << QVector3D(1, 1, 1);
        // Six numbers on a vertex are its position and then its colour; the flat normal is (0,0,1)
        // x (0,1,0) = (-1,0,0).
        QTest::newRow("vertex colours, other statements skipped")
            << QByteArray("# car\nmtllib car.mtl\no body\ng a\ns off\nusemtl red\nv 0 0 0 1 0 0\nv 0 0 1 1 0 0\n"
                          "v 0 1 0 1 0 0\nf 1 2 3\n")
            << 1 << QVector3D(-1, 0, 0) << QVector3D(1, 0, 0);
        // A face of n corners fans into n - 2 triangles, here 5 - 2 = 3.
        QTest::newRow("pentagon") << square + "v 0.5 1.5 0\nf 1 2 3 5 4\n" << 3 << QVector3D(0, 0, 1) << QVector3D(1, 1, 1);
    }
    void reads_models()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, triangles);
        QFETCH(QVector3D, first_normal);
        QFETCH(QVector3D, first_color);
        QString error;
        const auto mesh = parse_obj(text, &error);
        QVERIFY2(mesh, qPrintable(error));
        QCOMPARE(mesh->triangle_count(), triangles);
        // Corners are not shared between triangles: a quad gives 2 * 3 = 6 vertices.
        QCOMPARE(int(mesh->vertices.size()), triangles * 3 * ObjMesh::FLOATS_PER_VERTEX);
        const float *v = mesh->vertices.data();
        // Within a vertex the normal is at floats 3 to 5, the colour at 6 to 8, and a 1.0 follows
        // at 9.
        QCOMPARE(QVector3D(v[3], v[4], v[5]), first_normal);
        QCOMPARE(QVector3D(v[6], v[7], v[8]), first_color);
        QCOMPARE(v[9], 1.0f);
    }

    void bounds()
    {
        const auto mesh = parse_obj("v -1 0 2\nv 3 -4 0\nv 0 5 -6\nf 1 2 3\n");
        QVERIFY(mesh);
        // Taken axis by axis, so a bound may combine several vertices: -1, -4 and -6 come from
        // three different ones.
        QCOMPARE(mesh->minimum, QVector3D(-1, -4, -6));
        QCOMPARE(mesh->maximum, QVector3D(3, 5, 2));
    }

    void refuses_data()
    {
        QTest::addColumn<QByteArray>("text");
        const QByteArray tri = "v 0 0 0\nv 1 0 0\nv 0 1 0\n";
        QTest::newRow("index past the vertices") << tri + "f 1 2 4\n";
        // OBJ indices start at 1, so 0 names no vertex.
        QTest::newRow("index 0") << tri + "f 0 1 2\n";
        // With three vertices, -3 is the lowest index that still names one.
        QTest::newRow("negative index before the first") << tri + "f -4 1 2\n";
        QTest::newRow("normal index outside") << tri + "f 1//1 2//1 3//1\n";
        QTest::newRow("vertex that does not read") << QByteArray("v 0 zero 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
        QTest::newRow("infinite coordinate") << QByteArray("v 0 inf 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
        QTest::newRow("face of two corners") << tri + "f 1 2\n";
        QTest::newRow("no faces") << tri;
        QTest::newRow("not a model") << QByteArray("\x89PNG\r\n\x1a\n");
    }
    void refuses()
    {
        QFETCH(QByteArray, text);
        QString error;
        QVERIFY(!parse_obj(text, &error));
        QVERIFY(!error.isEmpty());
    }

    void only_resources_are_read()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("model.obj"));
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write("v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
        // Closing writes out the buffered text before the file is offered for loading.
        out.close();
        QString error;
        QVERIFY(!load_obj_resource(file, &error));
        QVERIFY(!load_obj_resource(QUrl::fromLocalFile(file).toString(), &error));
        QVERIFY(load_obj_resource(QStringLiteral(":/qt/qml/Brimla/GaugeKinds/imu/models/car.obj"), &error));
        // Both spellings of a resource location are accepted, the :/ path and the qrc URL.
        QVERIFY(load_obj_resource(QStringLiteral("qrc:/qt/qml/Brimla/GaugeKinds/imu/models/car.obj"), &error));
        QVERIFY(!load_obj_resource(QStringLiteral(":/qt/qml/Brimla/GaugeKinds/imu/models/missing.obj"), &error));
    }
};

QTEST_GUILESS_MAIN(TestObjModel)
#include "tst_obj_model.moc"
