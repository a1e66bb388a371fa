/*
 * Finds the address and time offset of a recorded video, and the source of the live camera, from
 * JSON text. ask_video_data calls a provider through Qt's meta-object system, so the provider need
 * not be a VideoDataProvider. When it is one, get_video_data fetches the preference text that
 * store writes and hands it to the static lookup. Failures on this path end in the same map, an
 * empty "url" with offset 0.0, so callers test the address and not an error code.
 * live_camera_source stands apart and reads a different list.
 */
#include "gauge_kinds/video/video_data_provider.h"

#include "core/settings/user_prefs.h"
#include "core/util/json.h"
#include "core/util/logger.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QMetaMethod>

#include <cmath>

namespace brimla {

namespace {

// Turns an id into the text form used for JSON keys. A whole number loses its fraction, so 12 and
// 12.0 both give "12", while 12.5 and strings go through toString unchanged. An invalid or null id
// gives an empty string, which lookup takes as no id.
QString id_text(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return QString();
    bool ok = false;
    const double number = value.toDouble(&ok);
    // The 1e15 bound keeps the cast to qint64 in range and within the whole numbers a double holds
    // exactly.
    if (value.typeId() != QMetaType::QString && ok && std::isfinite(number) && number == std::floor(number)
        && std::abs(number) < 1e15)
        return QString::number(qint64(number));
    return value.toString();
}

QVariantMap no_video()
{
    return {{QStringLiteral("url"), QString()}, {QStringLiteral("time offset"), 0.0}};
}

} // namespace

VideoDataProvider::VideoDataProvider(UserPrefs *prefs, QObject *parent) : QObject(parent), m_prefs(prefs) {}

QVariantMap VideoDataProvider::get_video_data(const QVariant &eventdevice_id, const QVariant &cam_id,
                                              const QVariant &) const
{
    // The QPointer turns null once the preferences object is destroyed, so this also covers a
    // provider that outlives it.
    if (!m_prefs)
        return no_video();
    // The "{}" default makes an unset option parse as an empty list, which finds no device and
    // logs no warning.
    return lookup(m_prefs->get_pref(SECTION, OPTION, QStringLiteral("{}")), eventdevice_id, cam_id);
}

QVariantMap VideoDataProvider::lookup(const QString &list_text, const QVariant &eventdevice_id, const QVariant &cam_id)
{
    const QString device = id_text(eventdevice_id);
    const QString camera = id_text(cam_id);
    if (device.isEmpty() || camera.isEmpty())
        return no_video();
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(list_text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) {
        log_warning("VideoDataProvider: the list of videos is not a JSON object: {}", error.errorString());
        return no_video();
    }
    const QJsonValue cameras = doc.object().value(device);
    if (cameras.isUndefined())
        return no_video();
    // toObject gives an empty object when the device's value has another type, so the entry is
    // then undefined and the next check tells the cases apart.
    const QJsonValue entry = cameras.toObject().value(camera);
    if (!cameras.isObject() || !entry.isObject()) {
        // A camera that is merely absent from a proper device map stays silent; only values of the
        // wrong type are logged.
        if (!entry.isUndefined() || !cameras.isObject())
            log_warning("VideoDataProvider: no usable entry for event device {} camera {}", device, camera);
        return no_video();
    }
    const QJsonValue url = entry.toObject().value(QStringLiteral("url"));
    const QJsonValue offset = entry.toObject().value(QStringLiteral("time offset"));
    // A missing offset is accepted and becomes 0.0 below, but one that is present as text or null
    // rejects the whole entry.
    if (!url.isString() || (!offset.isUndefined() && !offset.isDouble())) {
        log_warning("VideoDataProvider: no usable entry for event device {} camera {}", device, camera);
        return no_video();
    }
    const double minutes = offset.toDouble(0.0);
    if (!std::isfinite(minutes))
        return no_video();
    return {{QStringLiteral("url"), url.toString()}, {QStringLiteral("time offset"), minutes}};
}

void VideoDataProvider::store(UserPrefs *prefs, const QVariantMap &videos)
{
    if (!prefs)
        return;
    // The list is written whole, without merging in what was stored, so callers pass the entries
    // of all devices.
    prefs->init_pref_section(SECTION);
    prefs->set_pref(SECTION, OPTION, QString::fromUtf8(json::write(QVariant(videos), json::Style::Inline)));
}

QVariantMap ask_video_data(QObject *provider, const QVariant &eventdevice_id, const QVariant &cam_id,
                           const QVariant &video_widget_width)
{
    QVariantMap answer = no_video();
    if (!provider)
        return answer;
    const QMetaObject *meta = provider->metaObject();
    // The lookup matches the exact signature, so a method with other parameter types counts as
    // absent.
    const int index = meta->indexOfMethod("get_video_data(QVariant,QVariant,QVariant)");
    if (index < 0) {
        log_warning("VideoGauge: the data provider has no get_video_data");
        return answer;
    }
    const QMetaMethod method = meta->method(index);
    QVariant result;
    // The return argument passed to invoke must match the method's declared type, hence one branch
    // for each accepted type. The direct connection runs the call in this thread, so the result is
    // filled in when invoke returns.
    if (method.returnType() == QMetaType::QVariantMap) {
        QVariantMap map;
        if (!method.invoke(provider, Qt::DirectConnection, Q_RETURN_ARG(QVariantMap, map), Q_ARG(QVariant, eventdevice_id),
                           Q_ARG(QVariant, cam_id), Q_ARG(QVariant, video_widget_width)))
            return answer;
        result = map;
    } else if (method.returnType() == QMetaType::QVariant) {
        if (!method.invoke(provider, Qt::DirectConnection, Q_RETURN_ARG(QVariant, result), Q_ARG(QVariant, eventdevice_id),
                           Q_ARG(QVariant, cam_id), Q_ARG(QVariant, video_widget_width)))
            return answer;
    } else {
        log_warning("VideoGauge: the data provider's get_video_data answers no map");
        return answer;
    }
    const QVariantMap map = result.toMap();
    const QVariant url = map.value(QStringLiteral("url"));
    // An address of another type, such as a QUrl, is not converted and becomes empty.
    answer.insert(QStringLiteral("url"), url.typeId() == QMetaType::QString ? url.toString() : QString());
    bool ok = false;
    const double offset = map.value(QStringLiteral("time offset")).toDouble(&ok);
    answer.insert(QStringLiteral("time offset"), ok && std::isfinite(offset) ? offset : 0.0);
    return answer;
}

QString live_camera_source(const QString &camera_list_text)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(camera_list_text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) {
        log_warning("VideoGauge: the camera list is not a JSON object: {}", error.errorString());
        return QString();
    }
    const QJsonValue source = doc.object().value(QStringLiteral("0"));
    if (!source.isString()) {
        log_warning("VideoGauge: the camera list names no camera \"0\"");
        return QString();
    }
    return source.toString();
}

} // namespace brimla
