/*
 * Turns rest values and sensor readings into property writes on the model object, one axis at a
 * time. A rest setter stores its value and then writes it to the model; a reading setter stops on
 * a repeated value and otherwise writes the rest coordinate plus or minus the scaled reading. Each
 * offset therefore starts from the stored rest pose and never from where the model stands, so
 * readings do not add up.
 */
#include "gauge_kinds/imu/imu_view.h"

#include <QVariant>

namespace brimla {

namespace {

// Stores a value and tells whether it changed.
bool assign(double &member, double value)
{
    if (member == value)
        return false;
    member = value;
    return true;
}

const char *const COORDINATES[] = {"x", "y", "z"};

} // namespace

ImuViewBase::ImuViewBase(QQuickItem *parent) : QQuickItem(parent) {}

void ImuViewBase::place(Axis axis, double value)
{
    if (m_imu_obj)
        m_imu_obj->setProperty(COORDINATES[axis], value);
}

void ImuViewBase::turn(Axis axis, double degrees)
{
    if (!m_imu_obj)
        return;
    // The rotation is one vector property, so it is read back and a single component replaced;
    // writing a fresh vector would reset the other two axes.
    QVector3D rotation = m_imu_obj->property("eulerRotation").value<QVector3D>();
    rotation[axis] = float(degrees);
    m_imu_obj->setProperty("eulerRotation", rotation);
}

void ImuViewBase::set_position_x(double v)
{
    if (assign(m_position_x, v))
        emit position_x_changed();
    place(X, v);
}

void ImuViewBase::set_position_y(double v)
{
    if (assign(m_position_y, v))
        emit position_y_changed();
    place(Y, v);
}

void ImuViewBase::set_position_z(double v)
{
    if (assign(m_position_z, v))
        emit position_z_changed();
    place(Z, v);
}

void ImuViewBase::set_rotation_x(double v)
{
    if (assign(m_rotation_x, v))
        emit rotation_x_changed();
    turn(X, v);
}

void ImuViewBase::set_rotation_y(double v)
{
    if (assign(m_rotation_y, v))
        emit rotation_y_changed();
    turn(Y, v);
}

void ImuViewBase::set_rotation_z(double v)
{
    if (assign(m_rotation_z, v))
        emit rotation_z_changed();
    turn(Z, v);
}

void ImuViewBase::set_accel_x(double v)
{
    if (!assign(m_accel_x, v))
        return;
    emit accel_x_changed();
    emit accel_changed();
    // With the rest depth -5 and a reading of 0.5 the model goes to -5 - 0.5 * 5 = -7.5.
    place(Z, m_position_z - v * ACCELX_SCALING);
}

void ImuViewBase::set_accel_y(double v)
{
    if (!assign(m_accel_y, v))
        return;
    emit accel_y_changed();
    emit accel_changed();
    place(X, m_position_x + v * ACCELY_SCALING);
}

void ImuViewBase::set_accel_z(double v)
{
    if (!assign(m_accel_z, v))
        return;
    emit accel_z_changed();
    emit accel_changed();
    // A reading of 1 leaves the rest height unchanged; 1.5 gives -0.3 - 0.5 * 2 = -1.3.
    place(Y, m_position_y - (v - 1.0) * ACCELZ_SCALING);
}

void ImuViewBase::set_gyro_yaw(double v)
{
    if (!assign(m_gyro_yaw, v))
        return;
    emit gyro_yaw_changed();
    emit gyro_changed();
    // From the rest angle 180 a yaw of 10 turns the model to 170.
    turn(Y, m_rotation_y - v * GYRO_SCALING);
}

void ImuViewBase::set_gyro_pitch(double v)
{
    if (!assign(m_gyro_pitch, v))
        return;
    emit gyro_pitch_changed();
    emit gyro_changed();
    turn(X, m_rotation_x - v * GYRO_SCALING);
}

void ImuViewBase::set_gyro_roll(double v)
{
    if (!assign(m_gyro_roll, v))
        return;
    emit gyro_roll_changed();
    emit gyro_changed();
    turn(Z, m_rotation_z + v * GYRO_SCALING);
}

void ImuViewBase::set_imu_obj(QObject *model)
{
    if (model == m_imu_obj)
        return;
    m_imu_obj = model;
    if (m_imu_obj) {
        // Readings already held are not applied here; each one shows on the new model once its
        // value changes.
        m_imu_obj->setProperty("position", QVector3D(float(m_position_x), float(m_position_y), float(m_position_z)));
        m_imu_obj->setProperty("eulerRotation", QVector3D(float(m_rotation_x), float(m_rotation_y), float(m_rotation_z)));
    }
    emit imu_obj_changed();
}

QVariantList ImuViewBase::define_rotate_angle(double dx, double dy) const
{
    // The floor of 1 avoids dividing by zero while the view has no size. A drag of 50 pixels in a
    // view 200 wide gives 90 degrees.
    return {dx / std::max(1.0, width()) * 360.0, -(dy / std::max(1.0, height())) * 360.0};
}

} // namespace brimla
