/*
 * Leads through the setup steps one at a time and ends the wizard once. load must come first, and
 * after the settings are set, since it reads from their folder. show_next then describes the first
 * incomplete step, and advance marks that step complete and asks again. Running out of steps and
 * an explicit finish both end in finish_now, whose m_finished flag turns show_next and advance
 * into empty answers.
 */
#include "app/setup/setup_controller.h"

#include "core/util/logger.h"

#include <QDir>
#include <QUrl>

namespace brimla {

namespace {
const QString SETUP_SECTION = QStringLiteral("setup");
const QString USER_PREFS_SECTION = QStringLiteral("user_prefs");
const QString NO_CONVERSION = QStringLiteral("no conversion");
} // namespace

SetupController::SetupController(QObject *parent)
    : QObject(parent), m_complete(SETUP_COMPLETE_DELAY_SEC, false, this)
{
    // The view hears of the end through this timer alone, so setup_complete comes after
    // finished_changed, not with it.
    connect(&m_complete, &ClockTrigger::triggered, this, &SetupController::setup_complete);
}

void SetupController::set_settings(SystemSettings *settings)
{
    if (m_settings == settings)
        return;
    m_settings = settings;
    emit settings_changed();
}

QString SetupController::base_dir() const
{
    const QString dir = m_settings ? m_settings->base_dir() : QString();
    return dir.isEmpty() ? QStringLiteral(".") : dir;
}

void SetupController::load()
{
    log_info("SetupView: base dir {}", base_dir());
    m_steps = SetupSteps::load(base_dir());
    emit steps_changed();
}

void SetupController::set_current(int index)
{
    if (m_current == index)
        return;
    m_current = index;
    emit current_index_changed();
}

QVariantMap SetupController::show_next()
{
    if (m_finished)
        return {};
    // Each turn either returns or marks an unknown step complete, and that mark is what moves the
    // search on. If the first of three steps is unknown, the first turn passes it over and the
    // second describes step index 1.
    for (;;) {
        const int index = m_steps.first_incomplete();
        if (index < 0) {
            set_current(-1);
            // A wizard without its file has nothing to record: it comes back when the file does.
            finish_now(m_steps.readable() ? std::optional<bool>(false) : std::nullopt);
            return {};
        }
        const QString key = m_steps.steps().at(index).key;
        const std::optional<SetupStepInfo> info = setup_factory(key);
        if (!info) {
            log_warning("SetupView: Unknown setup step {}; passed over", key);
            m_steps.set_complete(index);
            emit steps_changed();
            continue;
        }
        set_current(index);
        const QString picture = QDir(base_dir()).absoluteFilePath(QStringLiteral("resource/setup/") + info->background);
        return {{QStringLiteral("key"), info->key},
                {QStringLiteral("class_name"), info->class_name},
                {QStringLiteral("title"), info->title},
                {QStringLiteral("background_source"), QUrl::fromLocalFile(picture).toString()},
                {QStringLiteral("info_text"), info->text},
                {QStringLiteral("is_last"), m_steps.is_last(index)}};
    }
}

QVariantMap SetupController::advance()
{
    if (m_finished)
        return {};
    // The mark has to come before show_next, which would otherwise find the same step incomplete
    // and show it again. m_current is the index that show_next set last.
    m_steps.set_complete(m_current);
    emit steps_changed();
    return show_next();
}

void SetupController::finish(bool setup_enabled)
{
    finish_now(setup_enabled);
}

void SetupController::finish_now(std::optional<bool> setup_enabled)
{
    if (m_finished)
        return;
    // Set before any signal goes out, so a slot that calls finish again returns at once and can't
    // store a second answer or restart the timer.
    m_finished = true;
    emit finished_changed();
    // An empty optional leaves the stored preference untouched. The timer starts in either case,
    // so the view is told even when nothing was stored.
    if (setup_enabled && m_settings)
        m_settings->userPrefs()->set_pref(SETUP_SECTION, QStringLiteral("setup_enabled"), *setup_enabled);
    m_complete.start();
}

QString SetupController::preferred_units() const
{
    if (!m_settings)
        return NO_CONVERSION;
    return m_settings->userPrefs()->get_pref(USER_PREFS_SECTION, QStringLiteral("preferred_units"), NO_CONVERSION);
}

void SetupController::set_preferred_units(const QString &units)
{
    if (m_settings)
        m_settings->userPrefs()->set_pref(USER_PREFS_SECTION, QStringLiteral("preferred_units"), units);
}

} // namespace brimla
