# The video widget (video/): CustomVideo and its FFmpeg decoder, one decoding thread per video.
find_package(PkgConfig REQUIRED)
pkg_check_modules(BRIMLA_FFMPEG REQUIRED IMPORTED_TARGET libavformat libavcodec libswscale libavutil libavdevice)
set(BRIMLA_UIX_VIDEO_SOURCES
  video/video_source.h video/video_source.cpp
  video/custom_video_ffmpeg.h video/custom_video_ffmpeg.cpp
  video/custom_video.h video/custom_video.cpp)
set(BRIMLA_UIX_VIDEO_LIBS PkgConfig::BRIMLA_FFMPEG)
