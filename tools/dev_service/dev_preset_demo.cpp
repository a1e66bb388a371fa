/*
 * Adds a fixed table of presets to a DevData and builds for each its JSON content, preview image
 * names, timestamps and ratings. Ids and days follow the order of the table, so moving a row
 * changes them. Nothing looks for presets added earlier, so call it once for each DevData.
 */
#include "tools/dev_service/dev_preset_demo.h"

#include "tools/dev_service/dev_data.h"

#include <QJsonArray>
#include <QJsonObject>

namespace brimla::dev {

namespace {

// One row of the table below. The id, timestamps and image names are not part of it because the
// loop works them out.
struct DemoPreset
{
    qint64 user_id;
    const char *name;
    const char *notes;
    const char *type;
    const char *aspect_ratio; // dashboard pages only; nullptr: none
    QList<int> ratings;       // of users 3, 4, 5 ... in turn
};

// A whole page: the lap's video above the speed and revs trace, the track map beside them.
// (The video itself comes from the "dashboard_video_sources" preference; docs/video.md.)
QJsonObject onboard_video_page()
{
    // Wraps a gauge type as {"config": {"Gauge Type": {"gauge": type}}}. Entries of extra stand
    // beside "Gauge Type" inside config, as the line chart's channels do.
    const auto gauge = [](const char *type, const QJsonObject &extra = {}) {
        QJsonObject config = extra;
        config.insert(QStringLiteral("Gauge Type"), QJsonObject{{QStringLiteral("gauge"), QString::fromUtf8(type)}});
        return QJsonObject{{QStringLiteral("config"), config}};
    };
    const QJsonObject trace{{QStringLiteral("Channel"),
                             QJsonObject{{QStringLiteral("channel"), QJsonArray{QStringLiteral("Speed"), QStringLiteral("RPM")}}}}};
    // The gauges are an array of arrays: the first group holds the video and the line chart, the
    // second the track map.
    return QJsonObject{{QStringLiteral("dash_type"), QStringLiteral("flowgauge")},
                       {QStringLiteral("dash_name"), QStringLiteral("Onboard video")},
                       {QStringLiteral("gauges"), QJsonArray{QJsonArray{gauge("Video"), gauge("Line Chart", trace)},
                                                             QJsonArray{gauge("Track Map")}}}};
}

} // namespace

void add_preset_demo(DevData &data)
{
    static const QList<DemoPreset> demo{
        {1, "Qualifying sectors", "Sector times and the delta to the best lap", "brimla_dash", "16:9", {5, 4}},
        {2, "Rain setup", "Tyre temperatures and pressures for wet running", "brimla_dash", "4:3", {4, 3}},
        {1, "Endurance stint", "Fuel, laps and stint time for long runs", "brimla_dash", "16:9", {5}},
        {2, "Brake bias study", "Brake pressures front and rear over distance", "brimla_dash", nullptr, {3, 4, 4}},
        {1, "Onboard video", "Video with the speed trace and the track map", "brimla_dash", "21:9", {4, 5}},
        {2, "Engine health", "Oil, water and fuel pressures with warning colours", "brimla_dash", "16:9", {2, 3}},
        {1, "Corner speeds", "Minimum corner speeds against the best lap", "brimla_dash", nullptr, {}},
        {2, "Launch control", "Clutch, revs and wheel speeds at the start", "brimla_dash", "16:10", {5, 5, 4}},
        {1, "Tyre warm-up", "Tyre surface temperatures on out-laps", "brimla_dash", "16:9", {3}},
        {2, "Gearbox", "Gear, shift times and revs", "brimla_dash", "4:3", {4}},
        {1, "Track day", "A simple page for a first day on track", "brimla_dash", "16:9", {5, 4, 5}},
        {2, "Data engineer", "Raw channels and the scatter plot of lateral grip", "brimla_dash", nullptr, {3, 5}},
        {1, "Driver coaching", "Throttle and brake traces of two laps", "brimla_dash", "16:9", {4, 4}},
        {2, "Pit wall", "Lap times, gaps and the alert bar", "brimla_dash", "4:3", {5}},
        {2, "Classic tacho", "A white-on-black tachometer", "analog_gauge", nullptr, {4, 5}},
        {4, "Carbon dial", "A carbon-textured dial with a red needle", "analog_gauge", nullptr, {3}},
        {2, "Shift lights", "A bar that turns red near the limiter", "linear_gauge", nullptr, {5, 4}},
        {4, "Large lap time", "Big digits for the lap time", "digital_gauge", nullptr, {4}},
    };
    // Taken once and then counted up here, so the new presets get consecutive ids in table order.
    qint64 id = DevData::next_id(data.presets);
    int index = 0;
    for (const DemoPreset &entry : demo) {
        DevPreset preset;
        preset.id = id++;
        preset.user_id = entry.user_id;
        preset.name = QString::fromUtf8(entry.name);
        preset.notes = QString::fromUtf8(entry.notes);
        preset.type = QString::fromUtf8(entry.type);
        // A dashboard page starts with an empty list of gauges, while the other types hold just
        // their name.
        QJsonObject content{{QStringLiteral("name"), preset.name}};
        if (preset.type == QLatin1String("brimla_dash"))
            content.insert(QStringLiteral("gauges"), QJsonArray{});
        // The match is by name, so renaming that row in the table would leave it with an empty
        // page. The replacement must come before the aspect ratio is inserted, or the "21:9" of
        // this row would be lost.
        if (preset.name == QLatin1String("Onboard video"))
            content = onboard_video_page();
        if (entry.aspect_ratio)
            content.insert(QStringLiteral("dash_aspect_ratio"), QString::fromUtf8(entry.aspect_ratio));
        preset.preset_data = content;
        preset.preview_image_name = QStringLiteral("preset_%1.png").arg(preset.id);
        preset.preview_image_url = QStringLiteral("/previews/preset_%1.png").arg(preset.id);
        // The remainder keeps the day between 1 and 28, valid in whatever month, and arg() pads it
        // to two digits: index 0 gives 01, index 17 gives 18. The updated time is the same day one
        // month later.
        preset.created = QStringLiteral("2025-09-%1T10:00:00Z").arg(index % 28 + 1, 2, 10, QLatin1Char('0'));
        preset.updated = QStringLiteral("2025-10-%1T10:00:00Z").arg(index % 28 + 1, 2, 10, QLatin1Char('0'));
        // Ratings go to users from 3 upwards, skipping the owner so that nobody rates their own
        // preset. Two ratings on a preset of user 4 would come from users 3 and 5; {4, 3} on one
        // of user 2 come from users 3 and 4. The raters are not checked against the users in the
        // data.
        qint64 rater = 3;
        for (const int rating : entry.ratings) {
            if (rater == preset.user_id)
                ++rater;
            preset.ratings.insert(rater++, rating);
        }
        data.presets.insert(preset.id, preset);
        ++index;
    }
}

} // namespace brimla::dev
