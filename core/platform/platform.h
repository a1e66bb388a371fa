#pragma once

#include <QSize>
#include <QString>
#include <QStringList>

namespace brimla {

// Platform tests. The platform is the one this build targets (Qt's OS macros).
bool is_android();
bool is_ios();
bool is_mobile_platform();
bool is_windows();
bool is_macosx();
// The Android API level is above 28 (always false elsewhere).
bool is_android_10plus();
// Not a mobile platform and the processor name begins with "arm".
bool is_raspberry_pi();
bool is_raspberry_pi(const QString &cpu_architecture);

// Device pixels per density-independent pixel of the primary screen (1.0 when
// there is no screen).
double dp_density();
// One dp is at least 2.0 device pixels.
bool is_small_form_factor();
bool is_small_form_factor(double density);
bool is_on_a_phone();
// width times height below 589824 (768 x 768) pixels.
bool is_small_screen(const QSize &window_size);

// "horizontal" when the window is wider than high, else "vertical"; reversed on request.
QString get_window_orientation(const QSize &window_size, bool reverse_orientation = false);
double pct_h(const QSize &window_size, double fraction);
double pct_w(const QSize &window_size, double fraction);
// value times the sp scale, that scale first reduced by 10 % when it is above 1.
double spct(double value, double sp_scale);

} // namespace brimla
