#pragma once

#include <QString>

class QGuiApplication;

// Shows the linear gauges (kind "linear") or the histogram gauges (kind "histogram") fed with
// generated data until the window is closed, or grabs the window into `grab_file` and quits.
int run_dial_preview(QGuiApplication &app, const QString &kind, const QString &grab_file);
