#pragma once

#include "gauge/base/base_gauge.h"

#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace brimla {

// The catalogue of the vehicle models in a folder: "models.json" there, a map with "models" (a
// list of maps with "name", "obj" and "preview", file names in the folder) and "default_model"
// (a file name). Read anew on every question; a missing or unreadable catalogue is logged and
// answers no models and no default. Entries whose file names leave the folder are left out.
class ModelCollection : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString folder READ folder WRITE set_folder NOTIFY folder_changed)

public:
    explicit ModelCollection(QObject *parent = nullptr);

    QString folder() const { return m_folder; }
    void set_folder(const QString &folder);

    // Each model as {name, obj, preview}, with `obj_path` and `preview_path` joined onto the folder.
    Q_INVOKABLE QVariantList get_models() const;
    // The default model's file name; empty when the catalogue names none.
    Q_INVOKABLE QString get_default_model() const;
    // The path of the model file `name` in the folder, when the catalogue lists it; else empty.
    Q_INVOKABLE QString model_file(const QString &name) const;

signals:
    void folder_changed();

private:
    QString m_folder;
};

// The IMU gauge: three accelerometer axes and three gyro axes, each a bar with its name, around
// the 3D vehicle view, which moves and turns with them; a tap on the vehicle opens the model
// picker. Its face is IMUGauge.qml, which hands over the view and the six bars.
//
// The i-th column held for a lap feeds the i-th display: accelerometer X, Y, Z, gyro yaw, pitch,
// roll. A marker move shows that lap's values at the index.
class IMUGauge : public BaseGauge
{
    Q_OBJECT
    QML_NAMED_ELEMENT(IMUGaugeBase)
    Q_PROPERTY(QString qvid READ qvid WRITE set_qvid NOTIFY qvid_changed)
    Q_PROPERTY(double zoom READ zoom WRITE set_zoom NOTIFY zoom_changed)
    Q_PROPERTY(QQuickItem *imu_view READ imu_view WRITE set_imu_view NOTIFY imu_view_changed)
    Q_PROPERTY(QVariantList bars READ bars WRITE set_bars NOTIFY bars_changed)
    Q_PROPERTY(QString model_folder READ model_folder CONSTANT)

public:
    static constexpr double ACCEL_SCALING = 0.1;
    static constexpr double GYRO_SCALING = 0.5;
    static constexpr int DISPLAY_COUNT = 6;
    // The models of the application's resources.
    static const char *const MODEL_PATH;
    // The preference section of the stored model (option `qvid` + "_model").
    static const char *const MODEL_PREF_SECTION;

    explicit IMUGauge(QQuickItem *parent = nullptr);

    QString qvid() const { return m_qvid; }
    void set_qvid(const QString &qvid);
    double zoom() const { return m_zoom; }
    void set_zoom(double zoom);
    QQuickItem *imu_view() const { return m_imu_view; }
    void set_imu_view(QQuickItem *view);
    QVariantList bars() const { return m_bars; }
    void set_bars(const QVariantList &bars);
    QString model_folder() const { return QString::fromLatin1(MODEL_PATH); }

    // The display at `position` (0..5) shows `value`: the view gets it scaled, the bar as it is.
    Q_INVOKABLE void set_display_value(int position, double value);
    void update_data_index(const SourceRef &source_ref, int index) override;

    // The stored model's file name (the preference), empty when none is stored.
    QString stored_model() const;
    // Stores the chosen model (a file path in the model folder, as the picker gives it) and shows it.
    Q_INVOKABLE void choose_model(const QString &model_path);
    // The path the view shows: the stored model when the catalogue lists it, else the default.
    Q_INVOKABLE QString current_model_path() const;

signals:
    void qvid_changed();
    void zoom_changed();
    void imu_view_changed();
    void bars_changed();

protected:
    void on_color_sequence(ColorSequence *sequence) override;

private:
    QString model_pref_key() const { return m_qvid + QStringLiteral("_model"); }
    void load_model();

    QString m_qvid = QStringLiteral("imu");
    double m_zoom = 1;
    QPointer<QQuickItem> m_imu_view;
    QVariantList m_bars;
};

} // namespace brimla
