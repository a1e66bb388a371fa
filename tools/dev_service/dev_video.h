#pragma once

#include <QByteArray>
#include <QString>

namespace brimla::dev {

class DevService;

// The demo's lap videos: every event device has a clip for camera 0 and camera 1 at
// video_path(id, camera), generated once per process with the ffmpeg program (a test pattern
// with the video's running time written on it, 640 x 360, 10 frames a second, as long as
// VIDEO_SECONDS) and served with byte ranges, so a player can seek in it. Public, as players
// fetch it without the token.
constexpr int VIDEO_SECONDS = 180;
QString video_path(qint64 eventdevice_id, int camera);

// The MP4 bytes of a camera's clip (empty when ffmpeg is missing or fails).
QByteArray demo_video(int camera);

// Registers the video routes on the service.
void add_video_routes(DevService &service);

} // namespace brimla::dev
