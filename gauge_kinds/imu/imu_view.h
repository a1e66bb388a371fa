#pragma once

#include <QPointer>
#include <QQuickItem>
#include <QVector3D>
#include <QtQml/qqmlregistration.h>

namespace brimla {

// The pose logic of the 3D vehicle view (its face is ImuView.qml, which builds the scene and
// hands over the model as `imu_obj`). Each reading replaces only its own coordinate of the model:
// accel_x the depth, accel_y the sideways place, accel_z the height (1 g at rest), the rates the
// rotations about y, x and z. Every write of a rest coordinate places the model there, also one
// that repeats the value, until that axis reads again. Nothing happens while no model is loaded.
class ImuViewBase : public QQuickItem
{
    Q_OBJECT
    QML_NAMED_ELEMENT(ImuViewBase)
    Q_PROPERTY(double position_x READ position_x WRITE set_position_x NOTIFY position_x_changed)
    Q_PROPERTY(double position_y READ position_y WRITE set_position_y NOTIFY position_y_changed)
    Q_PROPERTY(double position_z READ position_z WRITE set_position_z NOTIFY position_z_changed)
    Q_PROPERTY(double rotation_x READ rotation_x WRITE set_rotation_x NOTIFY rotation_x_changed)
    Q_PROPERTY(double rotation_y READ rotation_y WRITE set_rotation_y NOTIFY rotation_y_changed)
    Q_PROPERTY(double rotation_z READ rotation_z WRITE set_rotation_z NOTIFY rotation_z_changed)
    Q_PROPERTY(double accel_x READ accel_x WRITE set_accel_x NOTIFY accel_x_changed)
    Q_PROPERTY(double accel_y READ accel_y WRITE set_accel_y NOTIFY accel_y_changed)
    Q_PROPERTY(double accel_z READ accel_z WRITE set_accel_z NOTIFY accel_z_changed)
    Q_PROPERTY(double gyro_yaw READ gyro_yaw WRITE set_gyro_yaw NOTIFY gyro_yaw_changed)
    Q_PROPERTY(double gyro_pitch READ gyro_pitch WRITE set_gyro_pitch NOTIFY gyro_pitch_changed)
    Q_PROPERTY(double gyro_roll READ gyro_roll WRITE set_gyro_roll NOTIFY gyro_roll_changed)
    Q_PROPERTY(QVector3D accel READ accel NOTIFY accel_changed)
    Q_PROPERTY(QVector3D gyro READ gyro NOTIFY gyro_changed)
    Q_PROPERTY(QObject *imu_obj READ imu_obj WRITE set_imu_obj NOTIFY imu_obj_changed)
    Q_PROPERTY(double zoom_scaling READ zoom_scaling CONSTANT)
    Q_PROPERTY(int touchwheel_zoom_multiplier READ touchwheel_zoom_multiplier CONSTANT)
    Q_PROPERTY(double rotation_scaling READ rotation_scaling CONSTANT)
    Q_PROPERTY(int drag_customize_threshold READ drag_customize_threshold CONSTANT)

public:
    static constexpr double ACCELX_SCALING = 5.0;
    static constexpr double ACCELY_SCALING = 1.0;
    static constexpr double ACCELZ_SCALING = 2.0;
    static constexpr double GYRO_SCALING = 1.0;
    static constexpr double ZOOM_SCALING = 0.2;
    static constexpr int TOUCHWHEEL_ZOOM_MULTIPLIER = 1;
    static constexpr double ROTATION_SCALING = 0.2;
    static constexpr int DRAG_CUSTOMIZE_THRESHOLD = 10;

    explicit ImuViewBase(QQuickItem *parent = nullptr);

    double position_x() const { return m_position_x; }
    double position_y() const { return m_position_y; }
    double position_z() const { return m_position_z; }
    double rotation_x() const { return m_rotation_x; }
    double rotation_y() const { return m_rotation_y; }
    double rotation_z() const { return m_rotation_z; }
    double accel_x() const { return m_accel_x; }
    double accel_y() const { return m_accel_y; }
    double accel_z() const { return m_accel_z; }
    double gyro_yaw() const { return m_gyro_yaw; }
    double gyro_pitch() const { return m_gyro_pitch; }
    double gyro_roll() const { return m_gyro_roll; }
    QVector3D accel() const { return QVector3D(float(m_accel_x), float(m_accel_y), float(m_accel_z)); }
    QVector3D gyro() const { return QVector3D(float(m_gyro_yaw), float(m_gyro_pitch), float(m_gyro_roll)); }
    QObject *imu_obj() const { return m_imu_obj; }
    double zoom_scaling() const { return ZOOM_SCALING; }
    int touchwheel_zoom_multiplier() const { return TOUCHWHEEL_ZOOM_MULTIPLIER; }
    double rotation_scaling() const { return ROTATION_SCALING; }
    int drag_customize_threshold() const { return DRAG_CUSTOMIZE_THRESHOLD; }

    void set_position_x(double v);
    void set_position_y(double v);
    void set_position_z(double v);
    void set_rotation_x(double v);
    void set_rotation_y(double v);
    void set_rotation_z(double v);
    void set_accel_x(double v);
    void set_accel_y(double v);
    void set_accel_z(double v);
    void set_gyro_yaw(double v);
    void set_gyro_pitch(double v);
    void set_gyro_roll(double v);
    // The model the readings move (the face's Model once its geometry is loaded, else null); a
    // new model is placed at the rest pose.
    void set_imu_obj(QObject *model);

    // The drag angles (degrees about x and y) of one drag step of dx, dy pixels.
    Q_INVOKABLE QVariantList define_rotate_angle(double dx, double dy) const;

signals:
    void position_x_changed();
    void position_y_changed();
    void position_z_changed();
    void rotation_x_changed();
    void rotation_y_changed();
    void rotation_z_changed();
    void accel_x_changed();
    void accel_y_changed();
    void accel_z_changed();
    void gyro_yaw_changed();
    void gyro_pitch_changed();
    void gyro_roll_changed();
    void accel_changed();
    void gyro_changed();
    void imu_obj_changed();

private:
    enum Axis { X = 0, Y = 1, Z = 2 };
    void place(Axis axis, double value);
    void turn(Axis axis, double degrees);

    double m_position_x = 0, m_position_y = -0.3, m_position_z = -5.0;
    double m_rotation_x = -5, m_rotation_y = 180, m_rotation_z = 0;
    double m_accel_x = 0, m_accel_y = 0, m_accel_z = 0;
    double m_gyro_yaw = 0, m_gyro_pitch = 0, m_gyro_roll = 0;
    QPointer<QObject> m_imu_obj;
};

} // namespace brimla
