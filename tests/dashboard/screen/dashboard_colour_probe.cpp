// A run of the application as a new user: lists the event devices given on the command line in
// turn, ticks laps 1 and 2 of the last one and writes the colour of every digital tile of the
// page shown, one "channel=#rrggbb" line each, to the file named first. The colour sequence's
// map lasts as long as the process, so runs that are to be compared are separate processes
// (tst_dashboard_in_app starts this one).
#include "tests/dashboard/screen/dashboard_app_support.h"
#include "gauge/digital/digital_gauge.h"

#include <QFile>
#include <QGuiApplication>
#include <QQuickStyle>
#include <QStandardPaths>

#include "app/app_qml_plugins.h"

using namespace brimla;
using namespace brimla::dashboard_testing;

int main(int argc, char **argv)
{
    QGuiApplication qapp(argc, argv);
    const QStringList args = qapp.arguments();
    if (args.size() < 3)
        return 2;
    testing::init_app_test_case();
    QList<int> devices;
    for (const QString &arg : args.mid(2))
        devices << arg.toInt();

    DashboardApp app(false);
    if (!app.open(devices.first()))
        return 3;
    for (int device : devices.mid(1))
        if (!app.list(device))
            return 4;
    const int shown = devices.last();
    const QList<SourceRef> laps{SourceRef(1, shown), SourceRef(2, shown)};
    if (!app.tick_lap(1, shown) || !app.tick_lap(2, shown))
        return 5;
    if (!DashboardApp::wait_for([&] { return app.page_has_data(laps); }))
        return 6;

    QStringList lines;
    for (ChannelAnalysisWidget *host : app.hosts())
        if (auto *digital = qobject_cast<DigitalGauge *>(host->gauge()))
            lines << QStringLiteral("%1=%2").arg(digital->channel_name(),
                                                 to_qcolor(digital->legacy_background_color()).name());
    QFile out(args.at(1));
    if (lines.isEmpty() || !out.open(QIODevice::WriteOnly))
        return 7;
    out.write(lines.join(QLatin1Char('\n')).toUtf8());
    return 0;
}
