/*
 * Shows one sample of a lap on a model view and on value bars, and decides which model the view
 * shows. `ModelCollection` reads a folder's `models.json` and turns its entries into paths;
 * `IMUGauge` looks up the stored or newly chosen model there and writes the path to the view. For
 * values, `update_data_index()` takes the lap's channels in their held order and passes each to
 * `set_display_value()`. View and settings may arrive in either order, so both are checked at each
 * use.
 */
#include "gauge_kinds/imu/imu_gauge.h"

#include "core/settings/system_settings.h"
#include "core/settings/user_prefs.h"
#include "core/timing/clock.h"
#include "core/util/logger.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace brimla {

namespace {

// A plain file name of the folder: no folder part, no way out of it.
bool is_plain_file_name(const QString &name)
{
    // `head.obj` passes; `sub/head.obj`, `..` and an empty name do not. Both kinds of slash are
    // refused on every platform.
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'))
           && name != QLatin1String(".") && name != QLatin1String("..");
}

// Reads the file anew at each call. On failure it logs and returns an empty object, which callers
// see as no models and an empty default name.
QJsonObject read_catalogue(const QString &folder)
{
    QFile file(folder + QStringLiteral("/models.json"));
    if (!file.open(QIODevice::ReadOnly)) {
        log_error("ModelCollection: Could not read {}", file.fileName());
        return {};
    }
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
    if (!doc.isObject()) {
        log_error("ModelCollection: {} is not a model catalogue: {}", file.fileName(), error.errorString());
        return {};
    }
    return doc.object();
}

} // namespace

ModelCollection::ModelCollection(QObject *parent) : QObject(parent) {}

// Reads nothing itself; the catalogue is opened when models are asked for.
void ModelCollection::set_folder(const QString &folder)
{
    if (folder == m_folder)
        return;
    m_folder = folder;
    emit folder_changed();
}

QVariantList ModelCollection::get_models() const
{
    QVariantList models;
    for (const QJsonValue &entry : read_catalogue(m_folder).value(QStringLiteral("models")).toArray()) {
        const QJsonObject model = entry.toObject();
        const QString obj = model.value(QStringLiteral("obj")).toString();
        const QString preview = model.value(QStringLiteral("preview")).toString();
        // A missing `obj` or `preview` key reads as an empty string and fails here too, so an
        // entry needs both. One bad entry costs only itself, not the list.
        if (!is_plain_file_name(obj) || !is_plain_file_name(preview)) {
            log_warning("ModelCollection: Model entry {} left out: its files must lie in {}",
                        QString::fromUtf8(QJsonDocument(model).toJson(QJsonDocument::Compact)), m_folder);
            continue;
        }
        models.append(QVariantMap{{QStringLiteral("name"), model.value(QStringLiteral("name")).toString()},
                                  {QStringLiteral("obj"), obj},
                                  {QStringLiteral("preview"), preview},
                                  {QStringLiteral("obj_path"), m_folder + QLatin1Char('/') + obj},
                                  {QStringLiteral("preview_path"), m_folder + QLatin1Char('/') + preview}});
    }
    return models;
}

// The name comes straight from the catalogue and may match no entry; `current_model_path()` puts
// it through `model_file()` for that reason.
QString ModelCollection::get_default_model() const
{
    return read_catalogue(m_folder).value(QStringLiteral("default_model")).toString();
}

// Matches the `obj` file name, not the display `name`; the first match wins, and an unknown name
// gives an empty string.
QString ModelCollection::model_file(const QString &name) const
{
    for (const QVariant &model : get_models()) {
        const QVariantMap map = model.toMap();
        if (map.value(QStringLiteral("obj")).toString() == name)
            return map.value(QStringLiteral("obj_path")).toString();
    }
    return {};
}

const char *const IMUGauge::MODEL_PATH = ":/qt/qml/Brimla/GaugeKinds/imu/models";
const char *const IMUGauge::MODEL_PREF_SECTION = "dashboard_preferences";

IMUGauge::IMUGauge(QQuickItem *parent) : BaseGauge(parent)
{
    // With the settings the stored model can be read: shown from the next frame on.
    connect(this, &BaseGauge::settings_changed, this, [this] {
        // The settings are tested because the signal can also come when there are none. By the
        // time the callback runs the view may have been set; without a view `load_model()` does
        // nothing.
        if (settings())
            clock()->schedule(0, this, [this] { load_model(); });
    });
}

void IMUGauge::set_qvid(const QString &qvid)
{
    if (qvid == m_qvid)
        return;
    m_qvid = qvid;
    emit qvid_changed();
}

void IMUGauge::set_zoom(double zoom)
{
    if (zoom == m_zoom)
        return;
    // NaN equals nothing, so it gets past the comparison above and is stopped here. Refusing 0
    // also keeps the division below defined.
    if (!std::isfinite(zoom) || zoom <= 0) {
        log_warning("IMUGauge: Zoom {} ignored: it must be a number above 0", zoom);
        return;
    }
    m_zoom = zoom;
    emit zoom_changed();
    // Dividing brings `position_z` nearer to 0 for a zoom above 1: 10 at zoom 2 becomes 5.
    if (m_imu_view)
        m_imu_view->setProperty("position_z", m_imu_view->property("position_z").toDouble() / zoom);
}

void IMUGauge::set_imu_view(QQuickItem *view)
{
    if (view == m_imu_view)
        return;
    m_imu_view = view;
    emit imu_view_changed();
}

void IMUGauge::set_bars(const QVariantList &bars)
{
    m_bars = bars;
    emit bars_changed();
}

// Positions 0 to 2 are the accelerations and 3 to 5 the rotations, in the order of the names
// below. The view gets the scaled value, the bar the raw one.
void IMUGauge::set_display_value(int position, double value)
{
    static const char *const VIEW_PROPERTIES[DISPLAY_COUNT] = {"accel_x", "accel_y", "accel_z",
                                                                "gyro_yaw", "gyro_pitch", "gyro_roll"};
    if (position < 0 || position >= DISPLAY_COUNT)
        return;
    double scaled = position < 3 ? value * ACCEL_SCALING : value * GYRO_SCALING;
    // The offset is added after scaling and for the view only: an `accel_z` of 0 reaches the view
    // as 0.9 and the bar as 0.
    if (position == 2)
        scaled += 0.9;
    if (m_imu_view)
        m_imu_view->setProperty(VIEW_PROPERTIES[position], scaled);
    // `value()` gives an invalid variant past the end of the list, so having fewer bars than
    // positions is fine.
    if (QObject *bar = m_bars.value(position).value<QObject *>())
        bar->setProperty("value", value);
}

// The lap's first held channel goes to position 0, the next to position 1 and so on; names are not
// looked at, so the order of the channels decides which property each one drives.
void IMUGauge::update_data_index(const SourceRef &source_ref, int index)
{
    const auto &held = channel_values();
    int position = 0;
    for (const ChannelKey &key : held.keys()) {
        if (!(key.second == source_ref))
            continue;
        const ChannelColumn column = held.value(key);
        // Tested for each column in turn, so if a later column is shorter the earlier positions
        // have already been shown when this throws. The test for a negative index must precede the
        // cast to `size_t` below.
        if (!column || index < 0 || qsizetype(index) >= qsizetype(column->values.size()))
            throw GaugeIndexError("IMUGauge: index outside the lap");
        set_display_value(position++, column->values[size_t(index)].value);
        // Further channels of the lap have no property to go to.
        if (position == DISPLAY_COUNT)
            break;
    }
}

void IMUGauge::on_color_sequence(ColorSequence *sequence)
{
    // Searches the whole QObject child tree, so gauges nested deeper are reached as well.
    for (BaseGauge *gauge : findChildren<BaseGauge *>())
        gauge->set_color_sequence(sequence);
}

// Empty both when nothing can be read yet and when nothing is stored; `current_model_path()` then
// takes the default without a warning.
QString IMUGauge::stored_model() const
{
    if (!settings() || !settings()->userPrefs())
        return {};
    return settings()->userPrefs()->get_pref(QLatin1String(MODEL_PREF_SECTION), model_pref_key());
}

// Falls back to the default when the stored model has left the catalogue. The result is empty if
// the default is not listed either.
QString IMUGauge::current_model_path() const
{
    ModelCollection models;
    models.set_folder(model_folder());
    const QString stored = stored_model();
    if (!stored.isEmpty()) {
        const QString path = models.model_file(stored);
        if (!path.isEmpty())
            return path;
        log_warning("IMUGauge: Stored model {} is not among the models; showing the default", stored);
    }
    return models.model_file(models.get_default_model());
}

void IMUGauge::choose_model(const QString &model_path)
{
    // Only the file name is kept, so `some/folder/head.obj` becomes `head.obj` and is looked up
    // again in the gauge's own folder. The preference thus stays valid if that folder moves.
    const QString name = QFileInfo(model_path).fileName();
    ModelCollection models;
    models.set_folder(model_folder());
    const QString path = models.model_file(name);
    if (path.isEmpty()) {
        log_warning("IMUGauge: Model {} is not among the models", model_path);
        return;
    }
    // Stored only after the look-up succeeded. Without settings the choice still reaches the view
    // but is not kept.
    if (settings() && settings()->userPrefs())
        settings()->userPrefs()->set_pref(QLatin1String(MODEL_PREF_SECTION), model_pref_key(), name);
    if (m_imu_view)
        m_imu_view->setProperty("model_path", path);
}

// Works out the path at the time of the call, so it picks up the preference as it then stands.
void IMUGauge::load_model()
{
    if (m_imu_view)
        m_imu_view->setProperty("model_path", current_model_path());
}

} // namespace brimla
