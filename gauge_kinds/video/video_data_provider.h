#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace brimla {

class UserPrefs;

// Where the video gauge finds a lap's video: the provider answers, for an event device and a
// camera, the video's address ("url": a file path, a network address or a camera device path;
// empty when there is none) and its "time offset" (minutes added to the lap's first SessionTime
// value to give the lap's start in the video; negative when the video begins after the lap).
//
// A page may hand the gauge a provider of its own (`datastore_wrapper`, any object with an
// invokable get_video_data(QVariant, QVariant, QVariant) answering such a map). Where none is
// handed the gauge uses this one, which reads the list of recorded videos kept in the
// preferences: option "dashboard_video_sources" of section "dashboard_preferences", JSON text
// of a map from event-device id to a map from camera number ("0", "1") to
// {"url": text, "time offset": minutes}, e.g.
//   {"12": {"0": {"url": "https://host/videos/12-front.mp4", "time offset": -0.5}}}
// The text is parsed strictly as JSON; a damaged list, an unknown id or camera, or an entry of
// the wrong form answers no address (logged), never an exception.
class VideoDataProvider : public QObject
{
    Q_OBJECT

public:
    static inline const QString SECTION = QStringLiteral("dashboard_preferences");
    static inline const QString OPTION = QStringLiteral("dashboard_video_sources");

    explicit VideoDataProvider(UserPrefs *prefs, QObject *parent = nullptr);

    // `eventdevice_id` nothing in live mode; `cam_id` 0 or 1; the width is not used (every
    // camera has one video).
    Q_INVOKABLE QVariantMap get_video_data(const QVariant &eventdevice_id, const QVariant &cam_id,
                                           const QVariant &video_widget_width) const;

    // The same answer from a list's text (for tests and other stores).
    static QVariantMap lookup(const QString &list_text, const QVariant &eventdevice_id, const QVariant &cam_id);
    // Stores the list (event-device id -> camera -> {"url", "time offset"}) as JSON text.
    static void store(UserPrefs *prefs, const QVariantMap &videos);

private:
    QPointer<UserPrefs> m_prefs;
};

// Asks `provider` for the video of an event device's camera: the answer's "url" (empty without
// one) and "time offset" (0 without one). A provider without get_video_data answers nothing.
QVariantMap ask_video_data(QObject *provider, const QVariant &eventdevice_id, const QVariant &cam_id,
                           const QVariant &video_widget_width);

// The camera list of the preferences (UserPrefs::get_dashboard_camera_urls) read strictly as
// JSON: the source of camera "0", or empty (logged) when the text is no JSON object or has no
// text under "0".
QString live_camera_source(const QString &camera_list_text);

} // namespace brimla
