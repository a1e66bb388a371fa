/*
 * Builds the stored page configurations as JSON text: analog_config makes the entry of one gauge,
 * and the two page functions put three such entries into a layout template and return it as UTF-8.
 */
#include "page_fixtures.h"

namespace brimla::page_testing {

QString analog_config(const QString &channel, int splitter_height)
{
    // The object stays open here so that a height can still be added; the return closes it. The
    // channel is inserted unescaped, so it must not contain quotes or backslashes.
    QString config = QStringLiteral(R"({"Gauge Type": {"gauge": "Analog"}, "Channel": {"channel": "%1"})").arg(channel);
    if (splitter_height > 0)
        config += QStringLiteral(R"(, "Splitter height": %1)").arg(splitter_height);
    return config + QStringLiteral("}");
}

QByteArray grouped_page()
{
    return QStringLiteral(R"({"locked": false, "dash_type": "flowgauge", "dash_name": "Engine",
        "gauges": [[{"config": %1}, {"config": %2}], [{"config": %3}]]})")
        .arg(analog_config("RPM", 300), analog_config("Speed", 300), analog_config("EngineTemp", 240))
        .toUtf8();
}

QByteArray freeform_page()
{
    return QStringLiteral(R"({"locked": false, "dash_type": "freeform", "dash_name": "Free",
        "gauges": [
          {"center_x": 0.25, "center_y": 0.3, "size_hint_x": 0.4, "size_hint_y": 0.5, "config": %1},
          {"center_x": 0.75, "center_y": 0.7, "size_hint_x": 0.4, "size_hint_y": 0.5, "config": %2},
          {"center_x": 0.5, "center_y": 0.5, "size_hint_x": 0.3, "size_hint_y": 0.4, "config": %3}]})")
        .arg(analog_config("RPM"), analog_config("Speed"), analog_config("EngineTemp"))
        .toUtf8();
}

} // namespace brimla::page_testing
