/*
 * Answers which system the build targets and turns screen density and window sizes into layout
 * choices and lengths. The OS tests are fixed by the preprocessor, while processor and density are
 * read anew at each call. Overloads without a parameter feed the live value to the ones that hold
 * the rule.
 */
#include "core/platform/platform.h"

#include "core/platform/android_layer.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSysInfo>

namespace brimla {

bool is_android()
{
#if defined(Q_OS_ANDROID)
    return true;
#else
    return false;
#endif
}

bool is_ios()
{
#if defined(Q_OS_IOS)
    return true;
#else
    return false;
#endif
}

bool is_mobile_platform() { return is_android() || is_ios(); }

bool is_windows()
{
#if defined(Q_OS_WIN)
    return true;
#else
    return false;
#endif
}

bool is_macosx()
{
#if defined(Q_OS_MACOS)
    return true;
#else
    return false;
#endif
}

bool is_android_10plus()
{
    return is_android() && android::api_level() > 28;
}

bool is_raspberry_pi(const QString &cpu_architecture)
{
    return !is_mobile_platform() && cpu_architecture.startsWith(QLatin1String("arm"));
}

bool is_raspberry_pi() { return is_raspberry_pi(QSysInfo::currentCpuArchitecture()); }

double dp_density()
{
    // The cast gives null without an application and for a plain QCoreApplication, so
    // primaryScreen is asked only when a GUI application exists.
    const QScreen *screen = qobject_cast<QGuiApplication *>(QCoreApplication::instance())
                                ? QGuiApplication::primaryScreen()
                                : nullptr;
    return screen ? screen->devicePixelRatio() : 1.0;
}

bool is_small_form_factor(double density) { return density >= 2.0; }
bool is_small_form_factor() { return is_small_form_factor(dp_density()); }
bool is_on_a_phone() { return is_mobile_platform() && is_small_form_factor(); }

bool is_small_screen(const QSize &window_size)
{
    // Widening one factor makes the whole product 64-bit. 1024 x 575 = 588800 is small, 1024 x 576
    // = 589824 is not.
    return qint64(window_size.width()) * window_size.height() < 589824;
}

QString get_window_orientation(const QSize &window_size, bool reverse_orientation)
{
    // A square window counts as vertical. The inequality below flips the answer: 800 x 600
    // reversed gives true != true, so "vertical".
    const bool horizontal = window_size.width() > window_size.height();
    return horizontal != reverse_orientation ? QStringLiteral("horizontal") : QStringLiteral("vertical");
}

double pct_h(const QSize &window_size, double fraction) { return window_size.height() * fraction; }
double pct_w(const QSize &window_size, double fraction) { return window_size.width() * fraction; }

double spct(double value, double sp_scale)
{
    return value * (sp_scale > 1.0 ? sp_scale * 0.9 : sp_scale);
}

} // namespace brimla
