# The video gauge (video/): VideoGaugeBase with its face, the per-lap VideoGaugeElement on the
# toolkit's CustomVideo, and the video data provider on the preferences.
set(BRIMLA_VIDEO_SOURCES
  video/video_data_provider.h video/video_data_provider.cpp
  video/video_gauge_element.h video/video_gauge_element.cpp
  video/video_gauge.h video/video_gauge.cpp)
set(BRIMLA_VIDEO_QML video/VideoGauge.qml video/VideoGaugeElement.qml)
set(BRIMLA_VIDEO_RESOURCES)
