#pragma once

#include <QString>

namespace brimla::video {

// What a video source is, after the check that runs before FFmpeg sees it.
struct VideoSource
{
    enum class Kind { Refused, File, Network, Camera };

    Kind kind = Kind::Refused;
    // Why it was refused (empty otherwise).
    QString reason;
    // The address FFmpeg opens: "file:" and the absolute path for a local file (so no part of
    // a name is ever read as a protocol), the device path for a camera, the address itself for
    // the network.
    QString url;
    // The protocols FFmpeg may use for it, nested ones included ("protocol_whitelist").
    QString protocols;

    bool accepted() const { return kind != Kind::Refused; }
    bool is_camera() const { return kind == Kind::Camera; }
};

// The protocols an address may name: file, http, https, tcp, tls, rtsp, rtp and udp.
bool is_allowed_protocol(const QString &scheme);

// Checks a widget's source:
// - "/dev/videoN" (N a number) is a camera when it is a character device; any other path
//   under "/dev/video" is refused;
// - text with "://" is an address whose scheme must be one of the allowed protocols; a
//   "file://" address is checked as a local path;
// - anything else is a local path (relative to the working folder), taken as it stands: it
//   must be an existing regular file. Nothing is looked up among the application's
//   resources.
VideoSource check_video_source(const QString &source);

} // namespace brimla::video
