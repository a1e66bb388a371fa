/*
 * Holds a fixed table of wizard screens and reads the list of steps to show from a JSON file. A
 * file that cannot be used gives an empty list, and later calls work by index on the list in
 * memory. Keys from the file are not compared with the table while loading, so an unknown one
 * shows up only when setup_factory returns nothing for it.
 */
#include "app/setup/setup_steps.h"

#include "core/util/logger.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QVariantMap>

#include <array>

namespace brimla {

namespace {
// The table is built on the first call and then shared. Its size is part of the type: a thirteenth
// entry needs the count changed here and in the declaration below, and too few entries would leave
// blank ones at the end that match an empty key.
const std::array<SetupStepInfo, 12> &step_table()
{
    static const std::array<SetupStepInfo, 12> table{{
        {"intro", "IntroSetupView", "Welcome", "background_intro.jpg",
         "Ready to race with Brimla? Let's get started with a short intro."},
        {"for_racers", "ForRacersSetupView", "Racers", "background_racers.jpg",
         "Live stream your race to Brimla and instantly review your performance when you come off track. "
         "No cables to connect or memory cards to transfer."},
        {"for_pit_crew", "ForPitCrewSetupView", "Pit Crews", "background_pit_crew.jpg",
         "Monitor sensors to gain insight into engine and chassis performance, handle critical issues, "
         "and plan fuel stops - all in real-time."},
        {"for_race_coaches", "ForRaceCoachesSetupView", "Race Coaches", "background_race_coaches.jpg",
         "Remotely coach your customers live or after the event with powerful analysis tools. "
         "Easily compare sessions between other racers and events!"},
        {"for_fans", "ForFansSetupView", "Fans", "background_fans.jpg",
         "Follow your favorite racers, compare laps, and watch live events from anywhere in the world."},
        {"brimla_login", "BrimlaLoginSetupView", "Log in", "background_brimlalogin.jpg",
         "Ready to dig in? It's quick to register if you don't have an account."},
        {"preferences", "PreferencesSetupView", "Preferences", "background_preferences.jpg",
         "Select some basic preferences:"},
        {"tour", "TourSetupView", "Tour", "background_tour.jpg", "We'll now give you a brief tour of Brimla."},
        {"events", "EventsSetupView", "Events", "background_events.jpg",
         "Look for upcoming races or browse previous events, and catch live racing events when they happen"},
        {"tracks", "TracksSetupView", " Tracks", "background_tracks.jpg",
         "Search for your favorite race tracks and compare laps from other racers."},
        {"dashboard", "DashboardSetupView", "Dashboard", "background_dashboard.jpg",
         "Easily design dashboards that match the power and beauty of your car. Use them to monitor "
         "real-time telemetry, or compare laps from previous events"},
        {"finish", "FinishSetupView", "All Set", "background_finish.jpg",
         "You're ready to go. Now hit the track or kick back and browse some laps!"},
    }};
    return table;
}
} // namespace

std::optional<SetupStepInfo> setup_factory(const QString &key)
{
    // The comparison is exact and case-sensitive: "tour" finds its screen, "Tour" finds nothing.
    for (const SetupStepInfo &info : step_table())
        if (info.key == key)
            return info;
    return std::nullopt;
}

QString SetupSteps::file_path(const QString &base_dir)
{
    // An empty base directory means the current working directory. With "/opt/app" the result is
    // "/opt/app/resource/setup/setup.json".
    return QDir(base_dir.isEmpty() ? QStringLiteral(".") : base_dir)
        .filePath(QStringLiteral("resource/setup/setup.json"));
}

SetupSteps SetupSteps::load(const QString &base_dir)
{
    SetupSteps steps;
    const QString path = file_path(base_dir);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        log_warning("SetupView: No setup steps: cannot read {}: {}", path, file.errorString());
        return steps;
    }
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError) {
        log_warning("SetupView: No setup steps: {} is not JSON: {}", path, error.errorString());
        return steps;
    }
    // Reading the value before the isObject test does no harm: for a document that is not an
    // object, object() is empty and the value undefined, which fails the test below.
    const QJsonValue list = doc.object().value(QStringLiteral("steps"));
    if (!doc.isObject() || !list.isArray()) {
        log_warning("SetupView: No setup steps: {} holds no \"steps\" list", path);
        return steps;
    }
    // From here on the file counts as readable, even if its list is empty or all its entries are
    // left out below.
    steps.m_readable = true;
    const QJsonArray entries = list.toArray();
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const QJsonObject entry = entries.at(i).toObject();
        const QJsonValue key = entry.value(QStringLiteral("key"));
        if (!entries.at(i).isObject() || !key.isString()) {
            // The logged number is the zero-based position in the file. Leaving an entry out
            // shifts the later ones: if entry 1 of 0 to 2 has no key, entry 2 becomes step 1.
            log_warning("SetupView: Setup step {} of {} has no key; left out", i, path);
            continue;
        }
        // A "complete" that is missing or not a JSON boolean counts as false, so the text "true"
        // leaves the step open. Repeated keys are kept as separate steps.
        steps.m_steps.append({key.toString(), entry.value(QStringLiteral("complete")).toBool(false)});
    }
    return steps;
}

int SetupSteps::first_incomplete() const
{
    // With completion true, false, true the result is 1: a later finished step does not hide an
    // earlier open one.
    for (int i = 0; i < m_steps.size(); ++i)
        if (!m_steps.at(i).complete)
            return i;
    return -1;
}

void SetupSteps::set_complete(int index)
{
    // An index out of range is ignored, so the -1 from first_incomplete can be passed on without a
    // check.
    if (index >= 0 && index < m_steps.size())
        m_steps[index].complete = true;
}

QVariantList SetupSteps::to_list() const
{
    QVariantList list;
    for (const Step &step : m_steps)
        list.append(QVariantMap{{QStringLiteral("key"), step.key}, {QStringLiteral("complete"), step.complete}});
    return list;
}

} // namespace brimla
