// The 3D vehicle view as a user sees it, rendered in a real window (run under xvfb-run): the
// model moved by each reading from its rest pose, a rest coordinate placing it until that axis
// reads again, no model and no readings taken from a file outside the resources, a tap asking
// to customise while a drag turns the model, the wheel moving it nearer or farther, and the car
// on screen following a sideways acceleration.
#include "tests/gauge_kinds/support/kind_render_test.h"
#include "uix/testing/render_harness.h"

#include <QQuick3DObject>
#include <QSignalSpy>
#include <QVector3D>
#include <QWheelEvent>
#include <QtTest>

#include <cmath>

using namespace brimla;
using namespace brimla::gauge_testing;
using brimla::testing::RenderHarness;

namespace {

// Loads a small QML scene holding one ImuView, sets its properties as a gauge would, and compares
// the loaded model's position and rotation, or the red pixels in a grabbed frame, with expected
// values. show() must come first in a test, since it builds the scene and finds the view that the
// other helpers read. Wheel, click and drag events go through the window, so they take the same
// path as a user's input.
const QSize SIZE(600, 400);
const char *CAR = "qrc:/qt/qml/Brimla/GaugeKinds/imu/models/car.obj";

// The arguments fill the lowest placeholder first, so the path goes in last and a percent sign in
// it is not taken for a later placeholder.
QString scene(const QString &model_path)
{
    return QStringLiteral("import QtQuick\nimport Brimla.GaugeKinds\nItem {\n    width: %1; height: %2\n"
                          "    ImuView { objectName: \"view\"; anchors.fill: parent; model_path: \"%3\" }\n}\n")
        .arg(SIZE.width())
        .arg(SIZE.height())
        .arg(model_path);
}

// Compares by the length of the difference, as float coordinates such as -0.3 are not exact.
bool fuzzy(const QVector3D &a, const QVector3D &b)
{
    return (a - b).length() < 1e-4f;
}

// Pixels of the car's red body paint, lit or in shade.
QRect body_bounds(const QImage &image, int *count)
{
    // Starts as a null rectangle, and uniting it with a pixel gives that pixel. An image without
    // red therefore returns a null rectangle and a count of 0.
    QRect bounds;
    *count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Red must be bright and clearly stronger than the other two channels; the scene's
            // background (30, 30, 40) already fails the first condition.
            if (c.red() > 150 && c.red() > 1.6 * c.green() && c.red() > 1.6 * c.blue()) {
                ++*count;
                bounds |= QRect(x, y, 1, 1);
            }
        }
    }
    return bounds;
}

} // namespace

class TestImuView : public GaugeRenderTest
{
    Q_OBJECT

    QQuickItem *m_view = nullptr;

    // The scene's import of Brimla.GaugeKinds needs the plugins in place before the first show().
    void start_case() override { gauge_kinds_testing::import_gauge_kinds_plugins(); }
    // The view belongs to the scene in the window, so the pointer must not outlive it.
    void forget_window() override { m_view = nullptr; }

    void show(const QString &model_path = QLatin1String(CAR))
    {
        QString errors;
        QQuickItem *root = show_scene(SIZE, QColor(30, 30, 40), scene(model_path), &errors);
        QVERIFY2(root, qPrintable(errors));
        m_view = root->findChild<QQuickItem *>(QStringLiteral("view"));
        QVERIFY(m_view);
    }

    // Null when the view has loaded no model. position() and rotation() dereference it unchecked,
    // so they may be called only with a model present.
    QObject *model() const { return m_view->property("imu_obj").value<QObject *>(); }
    QVector3D position() const { return model()->property("position").value<QVector3D>(); }
    QVector3D rotation() const { return model()->property("eulerRotation").value<QVector3D>(); }

    // The delta goes in as the angle, with no pixel delta; 120 is one notch of a common wheel.
    // sendEvent() delivers before it returns, so the effect can be compared on the next line.
    void wheel(int delta)
    {
        const QPointF at(SIZE.width() / 2.0, SIZE.height() / 2.0);
        QWheelEvent event(at, m_harness->window()->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false, Qt::MouseEventNotSynthesized);
        QCoreApplication::sendEvent(m_harness->window(), &event);
    }

private slots:
    void readings_move_the_model_data()
    {
        QTest::addColumn<QString>("reading");
        QTest::addColumn<double>("value");
        QTest::addColumn<QVector3D>("position");
        QTest::addColumn<QVector3D>("rotation");
        // The rest pose from which the rows are worked out: slightly below the centre, 5 units
        // deep, tilted by -5 degrees and turned by 180.
        const QVector3D rest(0, -0.3f, -5), attitude(-5, 180, 0);
        QTest::newRow("at rest") << QString() << 0.0 << rest << attitude;
        QTest::newRow("accel_x 1: 5 units deeper") << "accel_x" << 1.0 << QVector3D(0, -0.3f, -10) << attitude;
        // Depth is -5 - 5 * reading, so -0.4 gives -5 + 2 = -3.
        QTest::newRow("accel_x -0.4: nearer") << "accel_x" << -0.4 << QVector3D(0, -0.3f, -3) << attitude;
        QTest::newRow("accel_y 0.5: sideways") << "accel_y" << 0.5 << QVector3D(0.5f, -0.3f, -5) << attitude;
        QTest::newRow("accel_z 1.0: rest height") << "accel_z" << 1.0 << rest << attitude;
        // Height is -0.3 - 2 * (reading - 1), so 1.5 gives -0.3 - 1 = -1.3 and a reading of 1
        // changes nothing.
        QTest::newRow("accel_z 1.5: 1 lower") << "accel_z" << 1.5 << QVector3D(0, -1.3f, -5) << attitude;
        QTest::newRow("accel_z 0.5: 1 higher") << "accel_z" << 0.5 << QVector3D(0, 0.7f, -5) << attitude;
        // Yaw and pitch are subtracted from the rest angle (180 - 10 = 170, -5 - 10 = -15),
        // whereas roll is added.
        QTest::newRow("gyro_yaw 10") << "gyro_yaw" << 10.0 << rest << QVector3D(-5, 170, 0);
        QTest::newRow("gyro_pitch 10") << "gyro_pitch" << 10.0 << rest << QVector3D(-15, 180, 0);
        QTest::newRow("gyro_roll 10") << "gyro_roll" << 10.0 << rest << QVector3D(-5, 180, 10);
        // A placed coordinate is taken as it is, without scale or rest offset.
        QTest::newRow("position_y placed") << "position_y" << 0.25 << QVector3D(0, 0.25f, -5) << attitude;
        QTest::newRow("rotation_y placed") << "rotation_y" << 90.0 << rest << QVector3D(-5, 90, 0);
    }
    void readings_move_the_model()
    {
        QFETCH(QString, reading);
        QFETCH(double, value);
        QFETCH(QVector3D, position);
        QFETCH(QVector3D, rotation);
        show();
        QVERIFY(model());
        // The rest row has no reading and leaves the view untouched.
        if (!reading.isEmpty())
            m_view->setProperty(reading.toLatin1().constData(), value);
        // The fetched columns position and rotation hide the methods of the same names, hence
        // this.
        QVERIFY2(fuzzy(this->position(), position), qPrintable(QStringLiteral("%1 %2 %3").arg(this->position().x()).arg(this->position().y()).arg(this->position().z())));
        QVERIFY(fuzzy(this->rotation(), rotation));
    }

    // A reading replaces only its own coordinate; a rest coordinate set afterwards holds until
    // that axis reads again.
    void rest_coordinates_hold_until_the_next_reading()
    {
        show();
        m_view->setProperty("gyro_roll", 10.0);
        m_view->setProperty("accel_y", 0.5);
        QVERIFY(fuzzy(rotation(), QVector3D(-5, 180, 10)));
        // An untouched model already has a roll of 0, so setting 0 here must still displace the 10
        // that came from the reading.
        m_view->setProperty("rotation_z", 0.0);
        QVERIFY(fuzzy(rotation(), QVector3D(-5, 180, 0)));
        QVERIFY(fuzzy(position(), QVector3D(0.5f, -0.3f, -5)));
        m_view->setProperty("gyro_roll", 4.0);
        QVERIFY(fuzzy(rotation(), QVector3D(-5, 180, 4)));
    }

    // Only models of the application's resources are read; without one the view is empty.
    void no_model_outside_the_resources_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("none") << QString();
        QTest::newRow("a file of the disk") << QStringLiteral(BRIMLA_SOURCE_DIR "/resource/imu/car.obj");
        // The location is an accepted one, but no file is there, so the load itself has to fail.
        QTest::newRow("a missing resource") << QStringLiteral("qrc:/qt/qml/Brimla/GaugeKinds/imu/models/none.obj");
    }
    void no_model_outside_the_resources()
    {
        QFETCH(QString, path);
        show(path);
        QVERIFY(!model());
        // A reading that arrives without a model must neither fail nor make the renderer visible.
        m_view->setProperty("accel_y", 0.5);
        QVERIFY(!m_view->findChild<QQuickItem *>(QStringLiteral("renderer"))->isVisible());
        int count = 0;
        body_bounds(m_harness->grab_window(), &count);
        QCOMPARE(count, 0);
    }

    void a_tap_asks_to_customise_a_drag_turns()
    {
        show();
        // The string form is needed because customize is not a signal of QQuickItem, the type of
        // the pointer.
        QSignalSpy customize(m_view, SIGNAL(customize()));
        QQuickWindow *window = m_harness->window();
        const QPoint centre(SIZE.width() / 2, SIZE.height() / 2);
        QTest::mouseClick(window, Qt::LeftButton, {}, centre);
        QTRY_COMPARE(customize.size(), 1);

        QTest::mousePress(window, Qt::LeftButton, {}, centre);
        QTest::mouseMove(window, centre + QPoint(6, 0));
        QTest::mouseMove(window, centre + QPoint(12, 0));
        QTest::mouseRelease(window, Qt::LeftButton, {}, centre + QPoint(12, 0));
        // Still the one signal of the click: a press that moved must not count as a tap when
        // released.
        QCOMPARE(customize.size(), 1);
        // 12 of 600 pixels: 7.2 degrees of drag, a fifth of it on the model.
        QVERIFY2(std::abs(m_view->property("rotation_y").toDouble() - 181.44) < 1e-6,
                 qPrintable(m_view->property("rotation_y").toString()));
        QVERIFY(std::abs(rotation().y() - 181.44f) < 1e-4f);
    }

    void the_wheel_moves_the_model_nearer_or_farther()
    {
        show();
        wheel(120);
        // One notch is 0.2 units: -5 + 0.2 = -4.8, and two notches back give -4.8 - 0.4 = -5.2.
        QVERIFY(std::abs(m_view->property("position_z").toDouble() - -4.8) < 1e-9);
        // The model holds floats, so its tolerance is wider than that of the view's double.
        QVERIFY(std::abs(position().z() - -4.8f) < 1e-5f);
        wheel(-120);
        wheel(-120);
        QVERIFY(std::abs(m_view->property("position_z").toDouble() - -5.2) < 1e-9);
    }

    void the_car_on_screen_follows_the_readings()
    {
        show();
        int at_rest = 0;
        // The baseline for both later comparisons, so it is taken before any reading is set.
        const QRect rest = body_bounds(m_harness->grab_window(), &at_rest);
        m_harness->grab_window().save(QDir::temp().filePath(QStringLiteral("imu_view.png")));
        QVERIFY2(at_rest > 2000, qPrintable(QString::number(at_rest)));
        QVERIFY(std::abs(rest.center().x() - SIZE.width() / 2) < 20);

        m_view->setProperty("accel_y", 0.3);
        int moved = 0;
        const QRect right = body_bounds(m_harness->grab_window(), &moved);
        QVERIFY(moved > 2000);
        QVERIFY2(right.center().x() > rest.center().x() + 40, qPrintable(QString::number(right.center().x())));

        // The sideways 0.3 stays set while the depth goes from -5 to -10; the car must shrink to
        // less than half of its red area at rest.
        m_view->setProperty("accel_x", 1.0);
        int deeper = 0;
        body_bounds(m_harness->grab_window(), &deeper);
        QVERIFY2(deeper < at_rest / 2, qPrintable(QString::number(deeper)));
    }
};

QTEST_MAIN(TestImuView)
#include "tst_imu_view.moc"
